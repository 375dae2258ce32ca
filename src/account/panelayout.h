#pragma once

#include <QRect>
#include <QString>

class CFPSMiniCalendarCtrl;
class QColor;
class LoginHost;
class QCursor;
class QLabel;
class QPainter;
class QWidget;
class ServiceSession;

// The panes are laid out in dialog units of the dialog font (8-point face: 6 x 13 pixel base units), as
// their templates give them.
namespace PaneLayout {
inline QRect Dlu(int x, int y, int w, int h)
{
    auto px = [](int v) { return (v * 6 + 2) / 4; };
    auto py = [](int v) { return (v * 13 + 4) / 8; };
    return QRect(px(x), py(y), px(w), py(h));
}
// Every pane of the background pane has this client size.
inline constexpr int kPaneWidth = 410;
inline constexpr int kPaneHeight = 225;

// Texts and addresses the three panes share.
inline QString SignUpText()
{
    return QStringLiteral("회원가입");
}
inline QString FindIdText()
{
    return QStringLiteral("아이디/비밀번호 찾기");
}
inline QString SeparatorText()
{
    return QStringLiteral("|");
}
inline constexpr const char *kSignUpPath = "/joininorvo/intro.join";  // on JoinHost, over HTTPS
inline constexpr const char *kFindIdPath = "/findid/html/index.html"; // on AccountHost, over HTTPS
inline constexpr int kHandCursor = 184;

// Makes `pane` a plain child of the background pane: no frame, not a window of its own, not movable.
void Embed(QWidget *pane);

// A picture control of `parent` at `rect`'s corner; it takes the size of its bitmap.
QLabel *MakePicture(QWidget *parent, int bitmapId, const QRect &rect);

// The sign-up and find-id links at the foot of the sign-in and lock panes, with the bar between them; a
// click opens the account page through `host`.
void AddAccountLinks(QWidget *pane, ServiceSession &session, LoginHost &host, const QCursor &hand,
                     const QColor &textColor);

// The month calendar at the right of the sign-in and lock panes: a clicked day goes to `host`.
CFPSMiniCalendarCtrl *AddMonthCalendar(QWidget *pane, int controlId, LoginHost &host);
// The light frame drawn around that calendar.
void DrawCalendarFrame(QPainter &painter);
} // namespace PaneLayout
