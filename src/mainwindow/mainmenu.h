#pragma once

#include <functional>

class QMenu;
class QWidget;

// The main window's popup menu (menu 149): the same menu opens from the menu button and the tray icon.
namespace MainMenu {

enum CommandId : int {
    ID_LOGOUT = 32782,
    ID_TOPMOST = 32783,
    ID_OPTIONS = 32784,
    ID_OUTLOOKSYNC = 32793,
    ID_MINIMODE = 32794,
    ID_WEBCALENDAR = 32785,
    ID_NEWEVENT = 32786,
    ID_NEWTODO = 32787,
    ID_BLOG = 32788,
    ID_HELP = 32789,
    ID_ABOUT = 32790,
    ID_LOCK = 32799,
    ID_HIDESHOW = 32791,
    ID_EXIT = 32792,
};

// The texts of the two items the window renames (hide/show, mini/expanded), as the menu starts.
inline constexpr char16_t kHideText[] = u"프로그램 숨기기 (&H)";
inline constexpr char16_t kMiniText[] = u"미니모드 (&M)";

// The menu in its order with its images; each action carries its id in data() and is named "menu<id>".
// Choosing an item calls `onCommand` with its id.
QMenu *Build(QWidget *parent, const std::function<void(int id)> &onCommand);

// The program bitmap (15 x 15) that pictures a command in the menu; 0 for an id the menu does not hold.
int ImageId(int command);

} // namespace MainMenu
