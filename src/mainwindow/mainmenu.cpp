/*
 * Builds the popup menu from two tables: one gives the order, ids and texts, the other the picture
 * of each command. Build loads the pictures into an image list, adds an action or a separator per
 * row and connects each action to the caller's callback. PictureIndex ties the tables together by
 * id, for Build and ImageId alike.
 */
#include "mainwindow/mainmenu.h"

#include "orvokit/widgets/drawhelper.h"
#include "orvokit/widgets/menuxp.h"

#include <QAction>
#include <QMenu>

#include <iterator>

using namespace Qt::StringLiterals;

namespace MainMenu {

namespace {

struct Item
{
    int id;
    const char16_t *text;
};

// Menu 149 in order; id 0 is a separator.
const Item kItems[] = {
    {ID_LOGOUT, u"로그 아웃"},
    {0, nullptr},
    {ID_TOPMOST, u"항상 위 (&A)"},
    {ID_OPTIONS, u"환경설정 (&C)"},
    {0, nullptr},
    {ID_OUTLOOKSYNC, u"아웃룩 싱크 (&O)"},
    {ID_MINIMODE, kMiniText},
    {0, nullptr},
    {ID_WEBCALENDAR, u"웹 Orvo캘린더 (&W)"},
    {ID_NEWEVENT, u"일정등록하기 (&Q)"},
    {ID_NEWTODO, u"할일등록하기 (&T)"},
    {0, nullptr},
    {ID_BLOG, u"캘린더 공식블로그 (&B)"},
    {ID_HELP, u"도움말/문의 (&Z)"},
    {0, nullptr},
    {ID_ABOUT, u"프로그램 정보 (&F)"},
    {ID_LOCK, u"캘린더 잠그기 (&L)"},
    {ID_HIDESHOW, kHideText},
    {ID_EXIT, u"프로그램 종료 (&X)"},
};

// The picture of each command. The image list is built in this order, so a command's picture is found by
// its id, never by where the item sits in the menu.
struct Picture
{
    int command;
    int bitmap;
};
// A row's position is also its index in the image list, which Build fills from this same table; a
// command added to kItems needs a row here to get a picture.
const Picture kPictures[] = {
    {ID_HIDESHOW, 151},    {ID_LOCK, 153},   {ID_NEWTODO, 154}, {ID_NEWEVENT, 254},    {ID_OPTIONS, 152},
    {ID_EXIT, 150},        {ID_LOGOUT, 271}, {ID_TOPMOST, 272}, {ID_OUTLOOKSYNC, 273}, {ID_MINIMODE, 274},
    {ID_WEBCALENDAR, 275}, {ID_BLOG, 276},   {ID_HELP, 277},    {ID_ABOUT, 278},
};

// ID_LOCK gives 1, the second row; an id without a row gives -1, which ImageId turns into 0.
int PictureIndex(int command)
{
    for (int i = 0; i < int(std::size(kPictures)); ++i)
        if (kPictures[i].command == command)
            return i;
    return -1;
}

} // namespace

QMenu *Build(QWidget *parent, const std::function<void(int id)> &onCommand)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(u"popupMenu"_s);
    QList<QImage> strips;
    for (const Picture &picture : kPictures)
        strips << CDrawHelper::LoadBitmapById(picture.bitmap, QSize(15, 15));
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
        CMenuXP::SetMenuItemImage(action, images, PictureIndex(item.id));
        // Copied out of the table so the lambda holds a plain number; with the menu as context the
        // connection ends when the menu is deleted.
        const int id = item.id;
        QObject::connect(action, &QAction::triggered, menu, [onCommand, id] { onCommand(id); });
    }
    CMenuXP::SetXPLookNFeel(menu);
    return menu;
}

int ImageId(int command)
{
    const int index = PictureIndex(command);
    return index < 0 ? 0 : kPictures[index].bitmap;
}

} // namespace MainMenu
