#pragma once

#include "orvokit/widgets/drawhelper.h"
#include "skin/orvoskinexport.h"

#include <QAbstractSlider>
#include <QCursor>
#include <QImage>

// A horizontal track bar drawn from pictures: a stretched channel, two track lines and a thumb that
// changes while pressed or focused. Every change is reported to the parent with a track-bar code.
class ORVOSKIN_EXPORT CLumSlider : public QAbstractSlider
{
    Q_OBJECT
public:
    // Track-bar notification codes.
    enum Code : int {
        TB_LINEUP = 0,
        TB_LINEDOWN = 1,
        TB_PAGEUP = 2,
        TB_PAGEDOWN = 3,
        TB_THUMBPOSITION = 4,
        TB_THUMBTRACK = 5,
        TB_TOP = 6,
        TB_BOTTOM = 7,
        TB_ENDTRACK = 8,
    };

    explicit CLumSlider(QWidget *parent = nullptr);
    ~CLumSlider() override;

    // Channel picture and the thumbs for normal, pressed and focused (a null thumb means the normal
    // one), and the margin of the thumb's travel on either side.
    void LoadBitmaps(const QImage &channel, const QImage &normalThumb, const QImage &pressedThumb,
                     const QImage &focusedThumb, int margin);
    // The same by bitmap id (program art first, then the skin library's); an id of 0 means the normal one.
    void LoadBitmaps(int channelId, int normalId, int pressedId, int focusedId, int margin);
    void ChangeBitmaps(const QImage &channel);
    void SetHotCursor(const QCursor &cursor);
    void SetAlternateColors(bool on);
    bool AlternateColors() const { return m_alternate; }

    void SetRange(int min, int max) { setRange(min, max); }
    void SetPageSize(int size) { setPageStep(size); }
    void SetLineSize(int size) { setSingleStep(size); }
    void SetPos(int pos) { setValue(pos); }
    int GetPos() const { return value(); }

    int ThumbX() const { return m_thumbX; }
    QSize ThumbSize() const { return m_normal.size(); }
    int Margin() const { return m_margin; }
    // The thumb's travel in pixels.
    int TravelWidth() const;

Q_SIGNALS:
    // The WM_HSCROLL a track bar sends its parent: code and the position after the change.
    void hScroll(int code, int position);

protected:
    bool SetPointToPos(const QPoint &point);
    void PostMessageToParent(int code);

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool m_alternate = false;
    int m_margin = 0;
    QImage m_focused, m_pressed, m_normal, m_channel;
    int m_thumbX = 0;
    int m_thumbY = 0;
    QCursor m_hotCursor;
    bool m_hasHotCursor = false;
    bool m_hovering = false;
    bool m_moved = false;
    bool m_dragging = false;
};
