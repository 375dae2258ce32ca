#include "mainwindow/mainmenu.h"

#include "orvokit/widgets/drawhelper.h"
#include "orvokit/widgets/menuxp.h"

#include <QAction>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace MainMenu {

namespace {

struct Item
{
    int id;
    const char16_t *text;
    int image; // index in the menu's image list, -1 none
};

// Menu 149 in order; id 0 is a separator.
const Item kItems[] = {
    {ID_LOGOUT, u"로그 아웃", 0},
    {0, nullptr, -1},
    {ID_TOPMOST, u"항상 위 (&A)", -1},
    {ID_OPTIONS, u"환경설정 (&C)", 1},
    {0, nullptr, -1},
    {ID_OUTLOOKSYNC, u"아웃룩 싱크 (&O)", 2},
    {ID_MINIMODE, kMiniText, -1},
    {0, nullptr, -1},
    {ID_WEBCALENDAR, u"웹 Orvo캘린더 (&W)", 3},
    {ID_NEWEVENT, u"일정등록하기 (&Q)", -1},
    {ID_NEWTODO, u"할일등록하기 (&T)", -1},
    {0, nullptr, -1},
    {ID_BLOG, u"캘린더 공식블로그 (&B)", -1},
    {ID_HELP, u"도움말/문의 (&Z)", 4},
    {0, nullptr, -1},
    {ID_ABOUT, u"프로그램 정보 (&F)", 5},
    {ID_LOCK, u"캘린더 잠그기 (&L)", -1},
    {ID_HIDESHOW, kHideText, -1},
    {ID_EXIT, u"프로그램 종료 (&X)", -1},
};

} // namespace

QMenu *Build(QWidget *parent, const std::function<void(int id)> &onCommand)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(u"popupMenu"_s);
    QList<QImage> strips;
    for (int id : {151, 153, 154, 254, 152, 150})
        strips << CDrawHelper::LoadBitmapById(id, QSize(15, 15));
    const QList<QImage> images = CMenuXP::ImageList(strips, 15);
    for (const Item &item : kItems) {
        if (item.id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(QString::fromUtf16(item.text));
        action->setData(item.id);
        action->setObjectName(u"menu%1"_s.arg(item.id));
        if (item.id == ID_TOPMOST)
            action->setCheckable(true);
        if (item.image >= 0)
            CMenuXP::SetMenuItemImage(action, images, item.image);
        const int id = item.id;
        QObject::connect(action, &QAction::triggered, menu, [onCommand, id] { onCommand(id); });
    }
    CMenuXP::SetXPLookNFeel(menu);
    return menu;
}

} // namespace MainMenu
