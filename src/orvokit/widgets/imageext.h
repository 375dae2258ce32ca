#pragma once

#include <QImage>
#include <QSize>

// An off-screen 24-bit picture to paint a skin into before it is turned into a window shape.
class CImageExt
{
public:
    bool Create(const QSize &size);
    void Destroy() { m_image = QImage(); }
    bool IsNull() const { return m_image.isNull(); }
    QImage &Image() { return m_image; }
    const QImage &Image() const { return m_image; }

private:
    QImage m_image;
};
