#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

// The hint picture of the event editor's tip button: a fixed picture (a time phrase written in the title
// saves the item at that time), shaped from its non-magenta pixels. It closes when it loses activation and
// then tells its creator with command 10000.
class CPhoneToolTip : public QWidget
{
    Q_OBJECT
public:
    enum : int { kPictureId = 261, ID_CLOSED = 10000 };

    CPhoneToolTip();
    ~CPhoneToolTip() override;

    // Creates the window at (x, y) in screen coordinates, flipped left when it would pass the right edge
    // of the work area there; owned by `owner`. False when it could not be made.
    bool Create(QWidget *owner, int x, int y);
    // Where command 10000 goes once the window is gone (posted, so it arrives after the close).
    void SetNotify(QWidget *target, std::function<void(int)> command);

    bool IsFlipped() const { return m_flipped; }
    QSize PictureSize() const { return m_picture.size(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QImage m_picture;
    bool m_flipped = false;
    QPointer<QWidget> m_notifyTarget;
    std::function<void(int)> m_command;
};
