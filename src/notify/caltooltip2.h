#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

class COrvoButton;
struct NotifyWindowsDeps;

// The web tool tip: a small page of the calendar service in a speech-bubble frame (bitmap 160) above the
// pointer. The page is a secondary view of the calendar page's engine, so it is signed in and its links
// reach the program like the calendar page's. It closes with its button, when it loses activation, and
// when the engine closes its view at logout; it deletes itself.
class CCalToolTip2 : public QWidget
{
    Q_OBJECT
public:
    enum ControlId : int { IDC_CLOSE = 50100 };
    enum Bitmap : int { kBubble = 160, kCloseButton = 270 };
    static constexpr int kWidth = 240;
    static constexpr int kHeight = 64;

    explicit CCalToolTip2(const NotifyWindowsDeps &deps);
    ~CCalToolTip2() override;

    // Places the bubble at (x, y), mirrored and moved left by its width when it would pass the work area's
    // right edge.
    bool Create(QWidget *owner, int x, int y);
    // Shows `address` in the bubble; false when no page engine is up.
    bool Navigate(const QString &address);

    bool IsFlipped() const { return m_flipped; }
    QWidget *WebView() const { return m_view; }

    static const QString kWindowTitle;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    const NotifyWindowsDeps &m_deps;
    QWidget *m_owner = nullptr;
    QImage m_picture;
    bool m_flipped = false;
    bool m_wasActive = false;
    COrvoButton *m_close = nullptr;
    QPointer<QWidget> m_view;
};
