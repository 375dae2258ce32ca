#pragma once

#include <QImage>
#include <QWidget>

// The to-do editor's importance bar: a channel picture whose left part, up to the position, is replaced by
// the "active" picture of the same size, so it reads as a row of levels. Changes reach the parent as
// notify(WM_BITMAPSLIDER_MOVING / WM_BITMAPSLIDER_MOVED, id, position).
class CBitmapSlider : public QWidget
{
    Q_OBJECT
public:
    static constexpr int WM_BITMAPSLIDER_MOVING = 10449;
    static constexpr int WM_BITMAPSLIDER_MOVED = 10450;

    explicit CBitmapSlider(QWidget *parent = nullptr);
    ~CBitmapSlider() override;

    void SetCtrlId(int id);
    int CtrlId() const { return m_id; }

    // Channel and active channel; the control takes the size of the channel.
    void SetBitmapChannel(const QImage &channel, const QImage &active);
    bool SetBitmapChannel(int channelId, int activeId);
    // As the to-do editor sets it up: bitmaps 207 and 208, range 0..5, position 3.
    void SetUpImportance();

    void SetRange(int min, int max, bool redraw = false);
    int GetRangeMin() const { return m_min; }
    int GetRangeMax() const { return m_max; }
    void SetPos(int pos);
    int GetPos() const { return m_pos; }
    void SetPageSize(int size) { m_page = size; }
    int GetPageSize() const { return m_page; }
    void SetMargin(int left, int top, int right, int bottom);
    void DrawFocusRect(bool draw) { m_drawFocusRect = draw; }

    // The pixel of a position and the position of a pixel.
    int Pos2Pixel(int pos) const;
    int Pixel2Pos(int pixel) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void notify(int message, int id, int position);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    int ChannelWidth() const;

    int m_id = 0;
    int m_max = 100;
    int m_min = 0;
    int m_pos = 0;
    int m_page = 20;
    int m_marginLeft = 0;
    int m_marginRight = 0;
    int m_marginTop = 0;
    int m_marginBottom = 0;
    QImage m_channel;
    QImage m_active;
    bool m_dragging = false;
    bool m_drawFocusRect = true;
};
