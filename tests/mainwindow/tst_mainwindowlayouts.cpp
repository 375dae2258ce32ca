// The main window's layouts against the local service: every layout the program and the page choose, signed
// out, locked and unlocked, must show each text whole inside its control, keep its controls inside the
// window and clear of each other, and bring the counters back after a switch. The popup menu gives every
// command its own picture.
//
// ORVO_SCREENSHOT_DIR=<folder> writes a PNG of every layout checked, for looking at them.

#include "account/dlgbg.h"
#include "account/dlglock.h"
#include "account/logindlg.h"
#include "account/savedaccounts.h"
#include "mainwindow/faketimerdriver.h"
#include "mainwindow/mainmenu.h"
#include "mainwindow/orvosyncdlg.h"
#include "mainwindow/usagestats.h"
#include "orvokit/httpcontext.h"
#include "orvokit/platform/connectionstate.h"
#include "orvokit/platform/fullscreenwindow.h"
#include "orvokit/platform/idletime.h"
#include "orvokit/platform/powernotify.h"
#include "orvokit/platform/screensaver.h"
#include "orvokit/widgets/drawhelper.h"
#include "orvokit/widgets/screengeometry.h"
#include "pagehost/explorer.h"
#include "pagehost/navigationbridge.h"
#include "pagehost/webengineprocess.h"
#include "service/hostroles.h"
#include "service/servicesession.h"
#include "service/settingsstore.h"
#include "skin/orvobutton.h"
#include "skin/orvostatic.h"
#include "support/desktopstubs.h"
#include "support/localserviceprocess.h"
#include "support/pagescript.h"
#include "support/recordingmessages.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every other window answers at once; the layouts are all that is looked at here.
class QuietOpener : public RecordingMessages
{
public:
    bool ShowAlarmPopup(QWidget *, const AlarmShowing &) override { return true; }
    bool ShowAlarmAlert(const AlarmShowing &) override { return true; }
    bool ShowMailAlert(const MailNotice &) override { return true; }
    bool ShowMailCountAlert(const QString &, const QString &) override { return true; }
    int RunSync(bool) override { return 1; }
};

struct NoUsage : UsageLogger
{
    void Log(const QString &) override {}
    void SendUsageTime(quint32) override {}
};

struct Connected : ConnectionState
{
    bool IsConnected() const override { return true; }
};

struct NothingFullScreen : FullScreenProbe
{
    bool ForegroundCoversMonitor(const QRect &) const override { return false; }
};

struct NoScreenSaver : ScreenSaverProbe
{
    bool CheckScreenSaver() const override { return false; }
};

// One main window on a settings file of its own, pointed at the local service.
struct Rig
{
    explicit Rig(const QString &hostsFile)
        : key{u"Orvo"_s, u"Calendar"_s, dir.filePath(u"settings.ini"_s)}
        , settings(key, autoStart)
        , session(http, hosts, browser)
        , accounts(settings, [] { return qint64(1700000000); })
        , screens(QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040))
    {
        for (int role = 0; role < kHostRoleCount; ++role)
            hosts.SetBase(HostRole(role), QUrl(u"http://127.0.0.1:1"_s));
        if (!hostsFile.isEmpty()) {
            hosts.Load(hostsFile);
            HttpOptions options = hosts.Options();
            options.connectTimeoutMs = 2000;
            options.totalTimeoutMs = 5000;
            http.SetOptions(options);
        }
        // No periodic synchronisation asks anything at sign-in.
        settings.WriteNumber(SettingIndex::TmpInstall, 1);
        settings.WriteNumber(SettingIndex::AutoSyncTime, -1);
    }

    void Make()
    {
        MainWindowDeps deps{settings,   session,    http,        accounts, timers, netTimers, opener, usage,
                            connection, fullScreen, screenSaver, power,    {},     {},        {},     {},
                            {},         {},         &screens,    false,    {},     {}};
        deps.now = [] { return QDateTime(QDate(2026, 12, 18), QTime(10, 0)); };
        deps.sleep = [](int) {};
        deps.checkForUpdate = [] { return 1; };
        deps.launchUpdater = [] { return true; };
        window = std::make_unique<COrvoSyncDlg>(deps);
        window->move(600, 300);
        window->show();
        QCoreApplication::processEvents();
        timers.Fire(COrvoSyncDlg::kStartupTimer); // the background pane with its login form
    }

    void SignIn()
    {
        CLoginDlg *login = window->BackgroundPane()->LoginPane();
        QVERIFY(login);
        login->findChild<QComboBox *>(u"IdBox"_s)->setEditText(LocalServiceProcess::DemoAccount());
        login->findChild<QLineEdit *>(u"PasswordBox"_s)->setText(LocalServiceProcess::DemoPassword());
        login->findChild<QAbstractButton *>(u"SignIn"_s)->click();
        QVERIFY(window->IsLoggedIn());
    }

    void Unlock()
    {
        CDlgLock *lock = window->BackgroundPane()->LockPane();
        QVERIFY(lock && lock->isVisible());
        lock->findChild<QLineEdit *>(u"PasswordBox"_s)->setText(LocalServiceProcess::DemoPassword());
        lock->findChild<QAbstractButton *>(u"Unlock"_s)->click();
        QVERIFY(!window->IsLocked());
    }

    // The page's own links for the layouts, as the small page offers them.
    void PageWord(const QString &word)
    {
        const QString address =
            session.Url(HostRole::CalendarHost, u"/messenger/?size=small&todo_visible=1&mode="_s + word);
        QVERIFY(window->Bridge()->BeforeNavigate(address, true));
    }

    void WaitForPage() { QTRY_VERIFY_WITH_TIMEOUT(!window->IsNavigationBusy(), 15000); }

    // One step a user takes: "mini", "expanded", "lock", "unlock", or a layout word of the page.
    void Run(const QString &step)
    {
        WaitForPage(); // a switch is ignored while the page loads
        if (step == u"mini"_s) {
            window->MiniMode();
            QVERIFY(window->ViewKind() >= 2);
        } else if (step == u"expanded"_s) {
            window->ExpandedMode();
            QCOMPARE(window->ViewKind(), 1);
        } else if (step == u"lock"_s) {
            window->Lock();
            QVERIFY(window->IsLocked());
        } else if (step == u"unlock"_s) {
            Unlock();
        } else {
            PageWord(step);
        }
        WaitForPage();
    }

    QTemporaryDir dir;
    SettingsKey key;
    NoAutoStart autoStart;
    SettingsStore settings;
    HostRoles hosts;
    HttpContext http;
    NoBrowser browser;
    ServiceSession session;
    SavedAccounts accounts;
    FakeTimerDriver timers;
    FakeTimerDriver netTimers;
    QuietOpener opener;
    NoUsage usage;
    Connected connection;
    NothingFullScreen fullScreen;
    NoScreenSaver screenSaver;
    CPowerNotify power;
    FixedScreenGeometry screens;
    std::unique_ptr<COrvoSyncDlg> window;
};

void Grab(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("ORVO_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QTest::qWait(1200); // let the page paint
    widget->grab().save(QDir(dir).filePath(name + u".png"_s));
}

// The box a control's text takes when drawn: its font's advance, inside the control's content margins.
struct TextNeed
{
    QString text;
    int width = 0;
    int height = 0;
    int room = 0; // the width the control gives it
    int roomHeight = 0;
};

TextNeed NeedOf(const QWidget *control)
{
    TextNeed need;
    if (const auto *button = qobject_cast<const COrvoButton *>(control)) {
        const CDrawHelper *skin = button->GetDrawHelper();
        if (!skin || button->CellCount() > 0 || button->text().isEmpty())
            return need; // a picture button draws no text
        const int state = 1;
        const QFontMetrics metrics(skin->Font(state));
        const QRect box = button->rect().marginsRemoved(skin->ContentMargins(state));
        need = {button->text(), metrics.horizontalAdvance(button->text()), metrics.height(), box.width(),
                box.height()};
    } else if (const auto *label = qobject_cast<const COrvoStatic *>(control)) {
        if (label->HasSkin() || label->text().isEmpty())
            return need;
        const QFontMetrics metrics(label->TextFont());
        need = {label->text(), metrics.horizontalAdvance(label->text()), metrics.height(), label->width(),
                label->height()};
    }
    return need;
}

// The window's own controls in the rows above the page: title, menu button, caption, counters, mail links.
QList<QWidget *> HeaderControls(const COrvoSyncDlg &w)
{
    QList<QWidget *> controls;
    for (int id :
         {int(COrvoDlg::IDC_TITLE), int(COrvoSyncDlg::MenuButton), int(COrvoSyncDlg::DateCaptionId),
          int(COrvoSyncDlg::SyncButton), int(COrvoSyncDlg::MailLabel), int(COrvoSyncDlg::NewMailCount),
          int(COrvoSyncDlg::ScheduleLabel), int(COrvoSyncDlg::ScheduleCount), int(COrvoSyncDlg::ShareLabel),
          int(COrvoSyncDlg::ShareCount), int(COrvoSyncDlg::InvitationLabel),
          int(COrvoSyncDlg::InvitationCount)})
        if (QWidget *control = w.Control(id); control && control->isVisible())
            controls << control;
    return controls;
}

QList<QWidget *> TitleBarButtons(const COrvoSyncDlg &w)
{
    QList<QWidget *> buttons;
    for (int id : {int(COrvoDlg::IDC_CLOSE), int(COrvoDlg::IDC_HIDE), int(COrvoDlg::IDC_MINIMODE),
                   int(COrvoDlg::IDC_EXPANDMODE), int(COrvoDlg::IDC_REFRESH), int(COrvoDlg::IDC_TRANSSLIDER)})
        if (QWidget *button = w.Control(id); button && button->isVisible())
            buttons << button;
    return buttons;
}

QString Name(const QWidget *control)
{
    const QVariant id = control->property("controlId");
    return id.isValid() ? u"%1 (%2)"_s.arg(control->objectName()).arg(id.toInt()) : control->objectName();
}

// Everything that would show the user a cut text or controls on top of each other.
QStringList LayoutFaults(const COrvoSyncDlg &w)
{
    QStringList faults;
    const QRect inside = w.rect();
    const QList<QWidget *> header = HeaderControls(w);
    for (const QWidget *control : header) {
        if (!inside.contains(control->geometry()))
            faults << u"%1 at %2,%3 %4x%5 leaves the %6x%7 window"_s.arg(Name(control))
                          .arg(control->x())
                          .arg(control->y())
                          .arg(control->width())
                          .arg(control->height())
                          .arg(w.width())
                          .arg(w.height());
        const TextNeed need = NeedOf(control);
        if (need.width > need.room || need.height > need.roomHeight + 4)
            faults << u"%1 shows \"%2\" (%3x%4) in %5x%6"_s.arg(Name(control), need.text)
                          .arg(need.width)
                          .arg(need.height)
                          .arg(need.room)
                          .arg(need.roomHeight);
    }
    // The title is measured by its text, the rest by their boxes.
    const QWidget *title = w.Control(COrvoDlg::IDC_TITLE);
    auto used = [title](const QWidget *control) {
        if (control == title) {
            // A title that ends right at the next control reads as running into it.
            const int gap = 3;
            const TextNeed need = NeedOf(control);
            return QRect(control->pos(), QSize(need.width + gap, control->height()));
        }
        return control->geometry();
    };
    QList<QWidget *> all = header + TitleBarButtons(w);
    for (int i = 0; i < all.size(); ++i)
        for (int j = i + 1; j < all.size(); ++j)
            if (used(all[i]).intersects(used(all[j])))
                faults << u"%1 and %2 overlap"_s.arg(Name(all[i]), Name(all[j]));
    if (w.Page()->isVisible() && w.Page()->width() > 0) {
        if (!inside.contains(w.Page()->geometry()))
            faults << u"the page leaves the window"_s;
        for (const QWidget *control : header)
            if (control->geometry().intersects(w.Page()->geometry()))
                faults << u"%1 lies on the page"_s.arg(Name(control));
    }
    return faults;
}

} // namespace

class TestMainWindowLayouts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void signedOutFits();
    void everyLayoutFits_data();
    void everyLayoutFits();
    void mailCountStaysAcrossSwitches();
    void unlockPutsTheWindowBack_data();
    void unlockPutsTheWindowBack();
    void everyMenuCommandHasItsOwnPicture();
    void menuButtonComesUpAfterTheMenu();

private:
    LocalServiceProcess m_service;
    bool m_serviceUp = false;
};

#define REQUIRE_SERVICE()                                                                                    \
    if (!m_serviceUp)                                                                                        \
    QSKIP("the local service is not available")

void TestMainWindowLayouts::initTestCase()
{
    m_serviceUp = m_service.Start();
    if (!m_serviceUp)
        qWarning("local service unavailable: %s", qPrintable(m_service.ErrorString()));
}

void TestMainWindowLayouts::cleanupTestCase()
{
    m_service.Stop();
}

void TestMainWindowLayouts::signedOutFits()
{
    Rig rig({});
    rig.Make();
    const QStringList faults = LayoutFaults(*rig.window);
    Grab(rig.window.get(), u"layout-signed-out"_s);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
}

void TestMainWindowLayouts::everyLayoutFits_data()
{
    // Steps: "mini", "expanded", "lock", "unlock", "single" (the saved single list, set before signing in),
    // or a layout word of the page.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("viewKind");
    QTest::addColumn<int>("width");

    QTest::newRow("expanded") << QStringList{} << 1 << 548;
    QTest::newRow("mini") << QStringList{u"mini"_s} << 2 << 375;
    QTest::newRow("righthide") << QStringList{u"mini"_s, u"righthide"_s} << 3 << 190;
    QTest::newRow("righthide-rightshow")
        << QStringList{u"mini"_s, u"righthide"_s, u"rightshow"_s} << 2 << 375;
    QTest::newRow("lefthide") << QStringList{u"mini"_s, u"lefthide"_s} << 3 << 190;
    QTest::newRow("lefthide-leftshow") << QStringList{u"mini"_s, u"lefthide"_s, u"leftshow"_s} << 2 << 375;
    QTest::newRow("lefthide-max") << QStringList{u"mini"_s, u"lefthide"_s, u"max"_s} << 3 << 375;
    QTest::newRow("single-list") << QStringList{u"single"_s} << 3 << 190;
    QTest::newRow("mini-expanded") << QStringList{u"mini"_s, u"expanded"_s} << 1 << 548;
    QTest::newRow("locked-expanded") << QStringList{u"lock"_s} << 0 << 425;
    QTest::newRow("locked-mini") << QStringList{u"mini"_s, u"lock"_s} << 0 << 425;
    QTest::newRow("locked-lefthide") << QStringList{u"mini"_s, u"lefthide"_s, u"lock"_s} << 0 << 425;
    QTest::newRow("unlocked-expanded") << QStringList{u"lock"_s, u"unlock"_s} << 1 << 548;
    QTest::newRow("unlocked-mini") << QStringList{u"mini"_s, u"lock"_s, u"unlock"_s} << 2 << 375;
    QTest::newRow("unlocked-lefthide")
        << QStringList{u"mini"_s, u"lefthide"_s, u"lock"_s, u"unlock"_s} << 3 << 190;
    QTest::newRow("unlocked-righthide")
        << QStringList{u"mini"_s, u"righthide"_s, u"lock"_s, u"unlock"_s} << 3 << 190;
    QTest::newRow("unlocked-single-list") << QStringList{u"single"_s, u"lock"_s, u"unlock"_s} << 3 << 190;
}

void TestMainWindowLayouts::everyLayoutFits()
{
    REQUIRE_SERVICE();
    QFETCH(QStringList, steps);
    QFETCH(int, viewKind);
    QFETCH(int, width);

    Rig rig(m_service.HostsFile());
    if (steps.value(0) == u"single"_s) {
        rig.settings.WriteNumber(SettingIndex::Mode, 2);
        rig.settings.WriteText(SettingIndex::OpenURL, u"/messenger/?size=small&mode=TodoView"_s);
        steps.removeFirst();
    }
    rig.Make();
    rig.SignIn();
    COrvoSyncDlg &w = *rig.window;
    rig.WaitForPage();
    // The mail links come with the notification server's answer; every layout must leave room for them.
    QTRY_VERIFY_WITH_TIMEOUT(w.Control(COrvoSyncDlg::NewMailCount)->isVisible(), 10000);
    for (const QString &step : std::as_const(steps)) {
        rig.Run(step);
        if (QTest::currentTestFailed())
            return;
    }
    // A single list narrows the window when its page arrives, which sets no busy flag.
    QTRY_COMPARE_WITH_TIMEOUT(w.width(), width, 15000);
    QCOMPARE(w.ViewKind(), viewKind);
    // The page is given the whole of its control: what it cuts off inside is its own layout.
    // The engine takes a new size a moment after the control does.
    if (viewKind != 0)
        QTRY_COMPARE_WITH_TIMEOUT(
            Evaluate(w.Page()->Page(), u"window.innerWidth + 'x' + window.innerHeight"_s).toString(),
            u"%1x%2"_s.arg(w.Page()->width()).arg(w.Page()->height()), 5000);
    QStringList faults = LayoutFaults(w);
    Grab(&w, u"layout-"_s + QString::fromLatin1(QTest::currentDataTag()));
    // Busy days: two-digit counters and a three-digit mail count still fit.
    w.ShowNavigationCounts(u"99"_s, u"99"_s, u"99"_s);
    w.ShowMailCount(u"999"_s);
    faults += LayoutFaults(w);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u"; "_s)));
}

void TestMainWindowLayouts::mailCountStaysAcrossSwitches()
{
    REQUIRE_SERVICE();
    Rig rig(m_service.HostsFile());
    rig.Make();
    rig.SignIn();
    COrvoSyncDlg &w = *rig.window;
    QWidget *label = w.Control(COrvoSyncDlg::MailLabel);
    auto *count = qobject_cast<QAbstractButton *>(w.Control(COrvoSyncDlg::NewMailCount));
    QTRY_VERIFY_WITH_TIMEOUT(count->isVisible(), 10000);
    const QString shown = count->text();
    QVERIFY(!shown.isEmpty());
    for (int i = 0; i < 4; ++i) {
        rig.WaitForPage();                      // a switch is ignored while the page loads
        w.OnCommand(COrvoSyncDlg::ID_MINIMODE); // mini, expanded, mini, expanded
        QCOMPARE(w.ViewKind(), i % 2 ? 1 : 2);
        QVERIFY2(label->isVisible() && count->isVisible(), i % 2 ? "expanded" : "mini");
        QCOMPARE(count->text(), shown);
    }
    rig.WaitForPage();
    Grab(&w, u"layout-mail-after-switches"_s);
    // Locked, the counters go; unlocked, they come back with the count they had.
    rig.Run(u"lock"_s);
    QVERIFY(!count->isVisible());
    rig.Run(u"unlock"_s);
    QVERIFY(count->isVisible());
    QCOMPARE(count->text(), shown);
}

void TestMainWindowLayouts::unlockPutsTheWindowBack_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("logout"); // sign out and in again instead of locking
    QTest::newRow("expanded") << QStringList{} << false;
    QTest::newRow("mini") << QStringList{u"mini"_s} << false;
    QTest::newRow("lefthide") << QStringList{u"mini"_s, u"lefthide"_s} << false;
    QTest::newRow("expanded, signed in again") << QStringList{} << true;
    QTest::newRow("mini, signed in again") << QStringList{u"mini"_s} << true;
}

void TestMainWindowLayouts::unlockPutsTheWindowBack()
{
    REQUIRE_SERVICE();
    QFETCH(QStringList, steps);
    QFETCH(bool, logout);
    Rig rig(m_service.HostsFile());
    rig.Make();
    rig.SignIn();
    COrvoSyncDlg &w = *rig.window;
    for (const QString &step : std::as_const(steps)) {
        rig.Run(step);
        if (QTest::currentTestFailed())
            return;
    }
    const QRect before = w.geometry();
    const QRect page = w.Page()->geometry();
    for (int round = 0; round < 2; ++round) {
        if (logout) {
            rig.WaitForPage();
            rig.window->Logout();
            QVERIFY(!w.IsLoggedIn());
            rig.SignIn();
            rig.WaitForPage();
        } else {
            rig.Run(u"lock"_s);
            rig.Run(u"unlock"_s);
        }
        QCOMPARE(w.geometry(), before);
        QCOMPARE(w.Page()->geometry(), page);
    }
}

void TestMainWindowLayouts::menuButtonComesUpAfterTheMenu()
{
    Rig rig({});
    rig.Make();
    auto *button = rig.window->findChild<COrvoButton *>(u"menuButton"_s);
    QVERIFY(button);
    QCOMPARE(button->CurrentState(), 1); // a title-bar button: never drawn focused
    const QPoint centre = button->rect().center();
    QTest::mouseMove(button, centre);
    QTest::mouseClick(button, Qt::LeftButton, {}, centre);
    QMenu *menu = rig.window->PopupMenu();
    QVERIFY(menu->isVisible());
    // The menu closes elsewhere and the focus comes back to the window: the button is drawn up.
    QCursor::setPos(rig.window->mapToGlobal(QPoint(200, 200)));
    menu->hide();
    QCoreApplication::processEvents();
    QCOMPARE(button->CurrentState(), 1);
}

void TestMainWindowLayouts::everyMenuCommandHasItsOwnPicture()
{
    Rig rig({});
    rig.Make();
    QMenu *menu = rig.window->PopupMenu();
    // The pictures the menu's image list holds for these commands, cell by cell.
    const std::pair<int, int> expected[] = {
        {MainMenu::ID_HIDESHOW, 151}, {MainMenu::ID_LOCK, 153},    {MainMenu::ID_NEWTODO, 154},
        {MainMenu::ID_NEWEVENT, 254}, {MainMenu::ID_OPTIONS, 152}, {MainMenu::ID_EXIT, 150},
    };
    QList<QImage> seen;
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        const int id = action->data().toInt();
        QVERIFY2(!action->icon().isNull(), qPrintable(action->text()));
        const QImage image = action->icon().pixmap(15, 15).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(15, 15));
        QVERIFY2(!seen.contains(image), qPrintable(action->text() + u" shares its picture"_s));
        seen << image;
        QCOMPARE(MainMenu::ImageId(id) > 0, true);
        for (auto [command, bitmap] : expected)
            if (command == id)
                QCOMPARE(MainMenu::ImageId(id), bitmap);
    }
    // The one checkable item shows its tick through its picture.
    QAction *topmost = rig.window->MenuAction(MainMenu::ID_TOPMOST);
    QVERIFY(topmost->icon().pixmap(15, 15, QIcon::Normal, QIcon::On).toImage() !=
            topmost->icon().pixmap(15, 15, QIcon::Normal, QIcon::Off).toImage());
    topmost->setChecked(true);
    menu->popup(QPoint(0, 0));
    QTRY_VERIFY(menu->isVisible());
    Grab(menu, u"layout-menu"_s);
    menu->hide();
}

int main(int argc, char *argv[])
{
    // The display run needs an X server (fonts are drawn there as users see them); skipped without one.
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == u"xcb"_s && qEnvironmentVariableIsEmpty("DISPLAY"))
        return 77;
    PrepareWebEngineProcess();
    QApplication app(argc, argv);
    TestMainWindowLayouts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindowlayouts.moc"
