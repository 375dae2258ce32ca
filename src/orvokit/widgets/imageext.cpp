/*
 * Allocates a black canvas, or drops the previous picture when the size is empty.
 */
#include "orvokit/widgets/imageext.h"

bool CImageExt::Create(const QSize &size)
{
    if (size.isEmpty()) {
        m_image = QImage();
        return false;
    }
    m_image = QImage(size, QImage::Format_RGB32);
    m_image.fill(Qt::black);
    return true;
}
