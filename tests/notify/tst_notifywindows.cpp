/*
 * Opens the notification windows through NotifyWindows and checks what they show, where they stand
 * and how they close. Rig supplies a temporary settings file, a fixed screen, a settable clock and
 * pointer, and timers fired by hand; sounds and opened links are recorded. Most tests call a Show
 * or Open method, find the window among the application's top-level widgets, click its buttons or
 * fire its timers, then compare. Closed windows go by deferred deletion, which has to be run
 * before a test can see them gone. The open-alert count is shared by the whole process, so
 * cleanup() checks it after each test.
 */
#include "mainwindow/faketimerdriver.h"
#include "notify/alarmdlg.h"
#include "notify/alertwnd.h"
#include "notify/caltooltip.h"
#include "notify/caltooltip2.h"
#include "notify/missedalarmsdlg.h"
#include "notify/notifywindows.h"
#include "orvokit/platform/desktopnotification.h"
#include "orvokit/widgets/screengeometry.h"
#include "service/settingsstore.h"
#include "skin/orvostatic.h"
#include "support/desktopstubs.h"
#include "support/recordingsoundplayer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kProgramDir = u"/opt/orvo"_s;
// The work area ends 30 pixels above the bottom of the 430-pixel screen, so a window placed by the
// screen instead of the work area would show up in the numbers. Its 400 pixels hold three alerts
// of 124 but not four.
const QRect kWorkArea(0, 0, 1024, 400);

// Everything the windows need, with timers the test fires and a pointer it moves.
struct Rig
{
    Rig()
        : settings(Key(), autoStart)
        , screens(QRect(0, 0, 1024, 430), kWorkArea)
        , deps(settings, sound)
    {
        deps.screens = &screens;
        deps.programDir = kProgramDir;
        deps.openLink = [this](const QString &address) { opened << address; };
        // Each window gets its own driver. made keeps only borrowed pointers in order of creation,
        // so made.back() belongs to the newest window and is valid only as long as that driver
        // lives.
        deps.makeTimers = [this] {
            auto timers = std::make_unique<FakeTimerDriver>();
            made.push_back(timers.get());
            return std::unique_ptr<TimerDriver>(std::move(timers));
        };
        // Clock and pointer are read at each call, so a test can change rig.now or rig.pointer
        // while windows are open.
        deps.now = [this] { return now; };
        deps.cursorPos = [this] { return pointer; };
        notify = std::make_unique<NotifyWindows>(deps);
    }
    // Ends the windows' manager while the settings, sounds and lists that deps refers to still
    // exist.
    ~Rig() { notify.reset(); }

    SettingsKey Key()
    {
        SettingsKey key;
        key.iniFile = dir.filePath(u"Calendar.conf"_s);
        return key;
    }

    // The caption is fixed text that fits the default clock of 14:00; a test that moves now has to
    // set its own. snoozeList points into this Rig, so the record must not outlive it.
    AlarmShowing Showing(const QString &title, int id = 7)
    {
        AlarmShowing showing;
        showing.id = id;
        showing.title = title;
        showing.caption = u"12월18일 오후02시00분"_s;
        showing.alarmTime = now;
        showing.openAddress = u"http://calendar.test/#event_edit:%1"_s.arg(id);
        showing.snoozeList = &snoozed;
        return showing;
    }

    QTemporaryDir dir;
    NoAutoStart autoStart;
    SettingsStore settings;
    RecordingSoundPlayer sound;
    FixedScreenGeometry screens;
    NotifyWindowsDeps deps;
    std::vector<FakeTimerDriver *> made;
    QStringList opened;
    QDateTime now = QDateTime(QDate(2026, 12, 18), QTime(14, 0));
    // Off the screen, so no window counts as being under the pointer unless a test moves it.
    QPoint pointer = QPoint(-100, -100);
    AlarmList snoozed;
    std::unique_ptr<NotifyWindows> notify;
};

// The desktop's notification service, recording what it is asked to show.
struct RecordingNotifier : DesktopNotifier
{
    struct Shown
    {
        QString summary;
        QString body;
        QStringList keys;
        ActionHandler onAction;
    };
    // The request is recorded even when available is false; the result alone tells the caller to
    // fall back to its own window. The handler is kept so that a test can play the user's click
    // later.
    bool Notify(const QString &summary, const QString &body, const QList<Action> &actions,
                ActionHandler onAction) override
    {
        QStringList keys;
        for (const Action &a : actions)
            keys << a.key;
        shown.append({summary, body, keys, std::move(onAction)});
        return available;
    }
    QList<Shown> shown;
    bool available = true;
};

// topLevelWidgets() promises no order, so a test that expects several windows has to sort or
// search the result.
template<typename T> QList<T *> Windows()
{
    // Closed windows are gone once their deferred deletion has run; an alert that has not risen yet is
    // hidden but counts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<T *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<T *>(w))
            found << t;
    return found;
}

QString Text(QWidget *window, const char *name)
{
    auto *button = window->findChild<QAbstractButton *>(QLatin1String(name));
    // A missing button gives a text no window shows, so the comparison fails with a readable value
    // instead of a crash.
    return button ? button->text() : u"<none>"_s;
}

void Click(QWidget *window, const char *name)
{
    auto *button = window->findChild<QAbstractButton *>(QLatin1String(name));
    QVERIFY2(button, name);
    button->click();
}

// Saves a picture only when ORVO_GRAB_DIR names a folder; in an ordinary run it does nothing.
void Grab(QWidget *window, const QString &name)
{
    const QString out = qEnvironmentVariable("ORVO_GRAB_DIR");
    if (!out.isEmpty())
        window->grab().save(QDir(out).filePath(name + u".png"_s));
}

// Runs an alert's slide up to its full height.
void SlideUp(FakeTimerDriver &timers)
{
    // A full rise takes 16 ticks, since 124 pixels at 8 per tick is 15.5. The limit of 20 ends the
    // loop when the pointer over the alert keeps the timer running.
    for (int i = 0; i < 20 && timers.IsActive(CAlertWnd::kSlideUpTimer); ++i)
        timers.Fire(CAlertWnd::kSlideUpTimer);
}

} // namespace

class TestNotifyWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();

    void popupShowsTheAlarm_data();
    void popupShowsTheAlarm();
    void popupSoundFollowsTheSettings();
    void popupLinksOpenTheItem();
    void snoozeAppendsOrReplaces_data();
    void snoozeAppendsOrReplaces();
    void popupIsTopmostForOneSecond();

    void alertsStackAndWrap();
    void alertSlidesWaitsAndCloses();
    void alertSlidesOnRealTimers();
    void alertWaitsOnceMoreUnderThePointer();
    void alarmAlertDetailsOpensOnePopup();
    void mailAlerts_data();
    void mailAlerts();

    void toolTipShowsThePageRecords_data();
    void toolTipShowsThePageRecords();
    void toolTipClosesAfterThePointerLeft();

    void missedAlarmsGatherInOneWindow();
    void alarmsDueWhileNotRunningAreGatheredAtStart();
    void webToolTipShowsTheEnginesView_data();
    void webToolTipShowsTheEnginesView();
    void alertsBecomeDesktopNotificationsWhereWindowsCannotPlaceThemselves();
};

void TestNotifyWindows::cleanup()
{
    // Tests may leave windows open. They are deleted directly rather than closed, so none waits
    // for a deferred deletion that would reach into the next test.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<CAlarmDlg *>(w) || qobject_cast<CAlertWnd *>(w) || qobject_cast<CCalToolTip *>(w) ||
            qobject_cast<CMissedAlarmsDlg *>(w) || qobject_cast<CCalToolTip2 *>(w))
            delete w;
    // An alert still counted here would make the next test's first alert stack above it instead of
    // standing in the corner.
    QCOMPARE(CAlertWnd::OpenCount(), 0);
}

void TestNotifyWindows::popupShowsTheAlarm_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("secondLine");
    QTest::newRow("event") << u"주간 회의"_s << u"12월18일 오후02시00분"_s
                           << u"12월18일 오후02시00분 스케줄 입니다."_s;
    // Qt reads an ampersand in a button text as a shortcut marker, so R&D could lose the sign and
    // answer to Alt+D.
    QTest::newRow("ampersand shows literally") << u"R&D 검토"_s << u"x"_s << u"x 스케줄 입니다."_s;
    // A null caption must leave the default sentence alone rather than put nothing in front of the
    // fixed ending.
    QTest::newRow("no caption keeps the template text")
        << u"점심"_s << QString() << u"알림을 요청하셨습니다."_s;
}

void TestNotifyWindows::popupShowsTheAlarm()
{
    QFETCH(QString, title);
    QFETCH(QString, caption);
    QFETCH(QString, secondLine);
    Rig rig;
    AlarmShowing showing = rig.Showing(title);
    showing.caption = caption;
    QVERIFY(rig.notify->ShowAlarmPopup(nullptr, showing));
    const QList<CAlarmDlg *> popups = Windows<CAlarmDlg>();
    QCOMPARE(popups.size(), 1);
    CAlarmDlg *popup = popups.first();
    // The title is taken from the window itself or, where that is empty, from the title widget of
    // a self-drawn frame, so both kinds of frame pass.
    QCOMPARE(popup->windowTitle().isEmpty()
                 ? popup->findChild<QWidget *>(u"frameTitle"_s)->property("text").toString()
                 : popup->windowTitle(),
             CAlarmDlg::kTitle);
    QCOMPARE(Text(popup, "IDC_TITLE_LINK"), title);
    QVERIFY(popup->findChild<QAbstractButton *>(u"IDC_TITLE_LINK"_s)->shortcut().isEmpty());
    QCOMPARE(Text(popup, "IDC_SECOND_LINE"), secondLine);
    auto *choice = popup->findChild<QComboBox *>(u"IDC_SNOOZE_LIST"_s);
    // Entry 1 is the five-minute delay. The list stays disabled until the snooze box is ticked, so
    // a preset choice alone does not snooze.
    QCOMPARE(choice->currentIndex(), 1);
    QVERIFY(!choice->isEnabled());
    popup->findChild<QCheckBox *>(u"IDC_SNOOZE"_s)->setChecked(true);
    QVERIFY(choice->isEnabled());
    Grab(popup, u"alarmdlg-"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));

    // Two alarms at once: two pop-ups.
    const QPoint firstAt = popup->pos();
    QVERIFY(rig.notify->ShowAlarmPopup(nullptr, rig.Showing(u"둘째"_s, 8)));
    QCOMPARE(Windows<CAlarmDlg>().size(), 2);
    // Not exactly over the first.
    for (CAlarmDlg *other : Windows<CAlarmDlg>())
        if (other != popup)
            QCOMPARE(other->pos(), firstAt + QPoint(24, 24));
}

void TestNotifyWindows::popupSoundFollowsTheSettings()
{
    Rig rig;
    rig.notify->ShowAlarmPopup(nullptr, rig.Showing(u"a"_s));
    QCOMPARE(rig.sound.requests.size(), 1);
    QCOMPARE(rig.sound.requests[0].path, kProgramDir + u"/alarm/alarm_1.wav"_s);
    // The fallback names the kind of sound to use in place of the file, which is why mail alerts
    // ask for a different one.
    QCOMPARE(rig.sound.requests[0].fallback, SoundFallback::Alarm);

    // A path from the settings is used as it stands, without the program folder in front.
    rig.settings.WriteText(SettingIndex::AlarmSoundFile, u"/home/u/ring.wav"_s);
    rig.notify->ShowAlarmPopup(nullptr, rig.Showing(u"b"_s));
    QCOMPARE(rig.sound.requests.size(), 2);
    QCOMPARE(rig.sound.requests[1].path, u"/home/u/ring.wav"_s);

    rig.settings.WriteNumber(SettingIndex::AlarmSound, 0);
    rig.notify->ShowAlarmPopup(nullptr, rig.Showing(u"c"_s));
    // Still two: with the setting at 0 no request is made at all, not even for the fallback.
    QCOMPARE(rig.sound.requests.size(), 2);
}

void TestNotifyWindows::popupLinksOpenTheItem()
{
    Rig rig;
    rig.notify->ShowAlarmPopup(nullptr, rig.Showing(u"a"_s, 42));
    CAlarmDlg *popup = Windows<CAlarmDlg>().first();
    Click(popup, "IDC_TITLE_LINK");
    Click(popup, "IDC_SECOND_LINE");
    // Both lines lead to the same address, so the list holds it twice. Following a link leaves the
    // pop-up open, so it can still be snoozed.
    QCOMPARE(rig.opened, QStringList(2, u"http://calendar.test/#event_edit:42"_s));
    QVERIFY(popup->isVisible());
}

void TestNotifyWindows::snoozeAppendsOrReplaces_data()
{
    QTest::addColumn<bool>("fromSnooze");
    QTest::addColumn<bool>("nodeStillThere");
    QTest::addColumn<int>("records");
    // The list starts with one record in each row. An alarm from the alarm list adds its own and
    // makes 2; one that came from the snooze list takes the place of its record and stays at 1.
    QTest::newRow("from the alarm list: appended") << false << true << 2;
    QTest::newRow("from the snooze list: replaced") << true << true << 1;
    // The list is emptied while the pop-up is open, so the old record cannot be replaced and the
    // new one is the only one.
    QTest::newRow("snooze record dropped meanwhile: appended") << true << false << 1;
}

void TestNotifyWindows::snoozeAppendsOrReplaces()
{
    QFETCH(bool, fromSnooze);
    QFETCH(bool, nodeStillThere);
    QFETCH(int, records);
    Rig rig;
    dataAlarm earlier;
    earlier.id = 7;
    earlier.title = u"회의"_s;
    earlier.alarmAt = rig.now;
    earlier.fired = true;
    rig.snoozed.push_back(earlier);
    AlarmShowing showing = rig.Showing(u"회의"_s);
    // Points at the record the alarm came from. After the clear() below that record is gone, so
    // the pop-up has to look for it in the list before using the pointer.
    showing.entry = &rig.snoozed.back();
    showing.fromSnooze = fromSnooze;
    rig.notify->ShowAlarmPopup(nullptr, showing);
    if (!nodeStillThere)
        rig.snoozed.clear();

    CAlarmDlg *popup = Windows<CAlarmDlg>().first();
    QPointer<CAlarmDlg> alive(popup);
    popup->findChild<QCheckBox *>(u"IDC_SNOOZE"_s)->setChecked(true);
    // Entry 3 adds 30 minutes to the rig's clock, 14:00, which gives the 14:30 expected below.
    popup->findChild<QComboBox *>(u"IDC_SNOOZE_LIST"_s)->setCurrentIndex(3); // " 30분"
    Click(popup, "IDOK");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive.isNull());
    QCOMPARE(int(rig.snoozed.size()), records);
    const dataAlarm &snoozed = rig.snoozed.back();
    QCOMPARE(snoozed.alarmAt, QDateTime(QDate(2026, 12, 18), QTime(14, 30)));
    // The earlier record was fired. The snoozed one must not be, or it would be passed over when
    // its time comes.
    QCOMPARE(snoozed.fired, false);
    QCOMPARE(snoozed.id, 7);
    QCOMPARE(snoozed.title, u"회의"_s);
}

void TestNotifyWindows::popupIsTopmostForOneSecond()
{
    Rig rig;
    rig.notify->ShowAlarmPopup(nullptr, rig.Showing(u"a"_s));
    CAlarmDlg *popup = Windows<CAlarmDlg>().first();
    QVERIFY(popup->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(popup->testAttribute(Qt::WA_ShowWithoutActivating));
    // The cast holds because the rig's makeTimers hands every window a FakeTimerDriver.
    auto &timers = static_cast<FakeTimerDriver &>(popup->Timers());
    QCOMPARE(timers.Period(CAlarmDlg::kTopmostTimer), 1000);
    timers.Fire(CAlarmDlg::kTopmostTimer);
    QVERIFY(!(popup->windowFlags() & Qt::WindowStaysOnTopHint));
    // Qt hides a window when its flags change, so taking off the topmost flag has to be followed
    // by showing it again.
    QVERIFY(popup->isVisible());
    QVERIFY(!timers.IsActive(CAlarmDlg::kTopmostTimer));
}

void TestNotifyWindows::alertsStackAndWrap()
{
    Rig rig;
    for (int i = 0; i < 3; ++i)
        QVERIFY(rig.notify->ShowAlarmAlert(rig.Showing(u"알림 %1"_s.arg(i), i)));
    QList<CAlertWnd *> alerts = Windows<CAlertWnd>();
    // Placing is finished by a posted message, so the events have to run before the windows are
    // looked at again.
    QCoreApplication::processEvents();
    alerts = Windows<CAlertWnd>();
    QList<QPoint> anchors;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *a = qobject_cast<CAlertWnd *>(w))
            anchors << a->Anchor();
    // Sorted from the bottom up, which is the order in which the alerts were opened.
    std::sort(anchors.begin(), anchors.end(), [](QPoint a, QPoint b) { return a.y() > b.y(); });
    // Ten pixels from the right edge gives 826. Each anchor is the bottom of an alert, 124 above
    // the last: 400, 276, 152. The next would be 28, with its top at -96.
    const int x = 1024 - 188 - 10;
    QCOMPARE(anchors, (QList<QPoint>{{x, 400}, {x, 276}, {x, 152}}));
    // A fourth would reach above the work area's top: back to the corner.
    QVERIFY(rig.notify->ShowMailCountAlert(u"3"_s, u"http://mail.test/Mail-bin/api/maillist.cgi"_s));
    CAlertWnd *fourth = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *a = qobject_cast<CAlertWnd *>(w); a && a->m_mode == CAlertWnd::MailCount)
            fourth = a;
    QVERIFY(fourth);
    // Back in the corner the narrow alert gets an x for its own width, 1024 - 115 - 10 = 899.
    // Stacked on another alert it would have kept the 826 of the one below.
    QCOMPARE(fourth->Anchor(), QPoint(1024 - 115 - 10, 400));
    QCOMPARE(CAlertWnd::OpenCount(), 4);
}

void TestNotifyWindows::alertSlidesWaitsAndCloses()
{
    Rig rig;
    rig.notify->ShowAlarmAlert(rig.Showing(u"슬라이드"_s));
    QCoreApplication::processEvents(); // the placing message
    CAlertWnd *alert = Windows<CAlertWnd>().value(0);
    FakeTimerDriver &timers = *rig.made.back();
    QVERIFY(timers.IsActive(CAlertWnd::kRegionTimer));
    QCOMPARE(timers.Period(CAlertWnd::kSlideUpTimer), 20);
    QVERIFY(alert);
    timers.Fire(CAlertWnd::kSlideUpTimer);
    // After one tick the window is 8 pixels high and its lower edge stands on the work area's
    // bottom: 392 + 8 = 400. The window grows upward instead of moving in from outside.
    QCOMPARE(alert->geometry(), QRect(1024 - 198, 392, 188, 8));
    SlideUp(timers);
    // The sixteenth tick is cut short at the full 124 pixels, so the top is 276 and not 272.
    QCOMPARE(alert->geometry(), QRect(1024 - 198, 276, 188, 124));
    QCOMPARE(timers.Period(CAlertWnd::kWaitTimer), 5000);
    Grab(alert, u"alertwnd-alarm"_s);
    timers.Fire(CAlertWnd::kWaitTimer);
    // The wait timer has to be stopped by its own handler, or it would fire again during the slide
    // down.
    QVERIFY(!timers.IsActive(CAlertWnd::kWaitTimer));
    QCOMPARE(timers.Period(CAlertWnd::kSlideDownTimer), 20);
    QPointer<CAlertWnd> alive(alert);
    for (int i = 0; i < 15; ++i)
        timers.Fire(CAlertWnd::kSlideDownTimer);
    // QRect's bottom() is top plus height minus one, hence the + 1. Fifteen ticks take off 120
    // pixels and leave 4; the sixteenth would give -4, and that closes the alert.
    QCOMPARE(alert->geometry().bottom() + 1, 400);
    QCOMPARE(alert->height(), 4);
    timers.Fire(CAlertWnd::kSlideDownTimer);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive.isNull());
    QCOMPARE(CAlertWnd::OpenCount(), 0);
}

void TestNotifyWindows::alertSlidesOnRealTimers()
{
    Rig rig;
    // NotifyWindows is built after this change and makes its own timers when the function is
    // empty. This shows that the timer ids and periods also work with real time.
    rig.deps.makeTimers = nullptr; // the program's own timers
    NotifyWindows notify(rig.deps);
    notify.ShowMailCountAlert(u"2"_s, u"http://mail.test/x"_s);
    QPointer<CAlertWnd> alert = Windows<CAlertWnd>().value(0);
    QVERIFY(alert);
    // 16 steps of 20 ms to rise.
    QTRY_COMPARE_WITH_TIMEOUT(alert->height(), 124, 3000);
    QCOMPARE(alert->geometry().bottom() + 1, 400);
    QVERIFY(!alert->Timers().IsActive(CAlertWnd::kSlideUpTimer));
    QCOMPARE(alert->Timers().Period(CAlertWnd::kWaitTimer), 5000);
    // Starting the same id again replaces the 5000 ms period, so the slide down begins almost at
    // once.
    alert->Timers().Start(CAlertWnd::kWaitTimer, 1); // no need to wait the five seconds here
    QTRY_VERIFY_WITH_TIMEOUT(alert.isNull(), 3000);
    QCOMPARE(CAlertWnd::OpenCount(), 0);
}

void TestNotifyWindows::alertWaitsOnceMoreUnderThePointer()
{
    Rig rig;
    rig.notify->ShowMailAlert({{u"제목"_s, u"보낸 사람"_s, {}, u"m1"_s}, u"http://mail.test/x"_s});
    QCoreApplication::processEvents();
    CAlertWnd *alert = Windows<CAlertWnd>().value(0);
    FakeTimerDriver &timers = *rig.made.back();
    timers.Fire(CAlertWnd::kSlideUpTimer);
    // After one tick the alert covers y 392 to 399 and x 826 to 1013, so this point lies inside
    // it.
    rig.pointer = QPoint(900, 395); // over the rising window
    timers.Fire(CAlertWnd::kSlideUpTimer);
    // The longer wait of 7000 ms already starts during the rise, as soon as a tick finds the
    // pointer over the alert; without the pointer it is 5000 ms from full height.
    QCOMPARE(timers.Period(CAlertWnd::kWaitTimer), 7000);
    SlideUp(timers);
    QVERIFY(timers.IsActive(CAlertWnd::kSlideUpTimer)); // keeps running while the pointer is over it
    timers.Fire(CAlertWnd::kWaitTimer);
    // Still inside the alert, which now covers y 276 to 399. The first slide-down tick therefore
    // pauses and goes back to full height instead of shrinking.
    rig.pointer = QPoint(900, 300);
    timers.Fire(CAlertWnd::kSlideDownTimer);
    QVERIFY(alert->IsPaused());
    QCOMPARE(alert->height(), 124);
    QVERIFY(!timers.IsActive(CAlertWnd::kSlideUpTimer));
    QCOMPARE(timers.Period(CAlertWnd::kWaitTimer), 5000);
    // Once only: the next slide-down goes on under the pointer.
    timers.Fire(CAlertWnd::kWaitTimer);
    timers.Fire(CAlertWnd::kSlideDownTimer);
    // 124 - 8: this tick shrinks the alert although the pointer has not moved away, so a resting
    // pointer cannot hold an alert open for ever.
    QCOMPARE(alert->height(), 116);
}

void TestNotifyWindows::alarmAlertDetailsOpensOnePopup()
{
    Rig rig;
    AlarmShowing showing = rig.Showing(u"R&D 회의"_s, 5);
    rig.notify->ShowAlarmAlert(showing);
    QCoreApplication::processEvents();
    CAlertWnd *alert = Windows<CAlertWnd>().value(0);
    QVERIFY(alert);
    QCOMPARE(Text(alert, "IDC_MAIN_TEXT"), u"R&D 회의"_s);
    QCOMPARE(Text(alert, "IDC_THIRD_TEXT"), showing.caption);
    QCOMPARE(rig.sound.requests.size(), 1);
    Click(alert, "IDC_DETAILS");
    QCOMPARE(Windows<CAlarmDlg>().size(), 1);
    CAlarmDlg *popup = Windows<CAlarmDlg>().first();
    QCOMPARE(Text(popup, "IDC_TITLE_LINK"), u"R&D 회의"_s);
    // Without a parent the pop-up does not close together with the alert that opened it.
    QCOMPARE(popup->parentWidget(), nullptr);
    QCOMPARE(rig.sound.requests.size(), 1); // the alert has made the sound already
    // Even after that pop-up is gone, the alert opens no other.
    popup->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Click(alert, "IDC_DETAILS");
    QCOMPARE(Windows<CAlarmDlg>().size(), 0);
    Click(alert, "IDC_MAIN_TEXT");
    QCOMPARE(rig.opened, QStringList{showing.openAddress});
    QCOMPARE(Windows<CAlertWnd>().size(), 1); // the alert stays
}

void TestNotifyWindows::mailAlerts_data()
{
    QTest::addColumn<bool>("count");
    QTest::addColumn<int>("mailSound");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("mainText");
    QTest::addColumn<QString>("thirdText");
    QTest::addColumn<QString>("address");
    // The page is built from the server part of the list address, port included, and the message
    // id from the notice. The list's own path is dropped.
    QTest::newRow("new mail")
        << false << 1 << CAlertWnd::kMailHeading << u"A&B 견적서"_s << u"홍길동"_s
        << u"http://mail.test:8080/quillo/Index.orvo?error=login&COMMAND=view&MSGID=m-17"_s;
    // The address of the list page travels as a parameter, so its slashes, question mark and
    // equals sign are percent-encoded: %2Fquillo%2FIndex.orvo%3FCOMMAND%3Dlist.
    QTest::newRow("count, silent")
        << true << 0 << CAlertWnd::kCountHeading << u"안 읽은 메일"_s << u"3통"_s
        << u"http://mail.test:8080/quillo/Goto.orvo?url=%2Fquillo%2FIndex.orvo%3FCOMMAND%3Dlist"_s;
}

void TestNotifyWindows::mailAlerts()
{
    QFETCH(bool, count);
    QFETCH(int, mailSound);
    QFETCH(QString, mainText);
    QFETCH(QString, thirdText);
    QFETCH(QString, address);
    Rig rig;
    rig.settings.WriteNumber(SettingIndex::IsMailSound, mailSound);
    const QString list = u"http://mail.test:8080/Mail-bin/api/maillist.cgi"_s;
    if (count)
        rig.notify->ShowMailCountAlert(u"3"_s, list);
    else
        rig.notify->ShowMailAlert({{u"A&B 견적서"_s, u"홍길동"_s, u"x"_s, u"m-17"_s}, list});
    QCoreApplication::processEvents();
    CAlertWnd *alert = Windows<CAlertWnd>().value(0);
    QVERIFY(alert);
    QCOMPARE(alert->AlertWidth(), count ? 115 : 188);
    QCOMPARE(Text(alert, "IDC_MAIN_TEXT"), mainText);
    QCOMPARE(Text(alert, "IDC_THIRD_TEXT"), thirdText);
    // Mail alerts have no details button, since there is no alarm pop-up behind them.
    QCOMPARE(alert->findChild<QAbstractButton *>(u"IDC_DETAILS"_s), nullptr);
    Click(alert, "IDC_MAIN_TEXT");
    Click(alert, "IDC_THIRD_TEXT");
    QCOMPARE(rig.opened, QStringList(2, address));
    // The column serves both as the setting and as the number of sounds expected: 1 gives one
    // request, 0 gives none.
    QCOMPARE(rig.sound.requests.size(), mailSound);
    if (mailSound) {
        QCOMPARE(rig.sound.requests[0].path, kProgramDir + u"/alarm/mail.wav"_s);
        QCOMPARE(rig.sound.requests[0].fallback, SoundFallback::Mail);
    }
    SlideUp(*rig.made.back());
    Grab(alert, count ? u"alertwnd-count"_s : u"alertwnd-mail"_s);
    Click(alert, "IDC_CLOSE");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(CAlertWnd::OpenCount(), 0);
}

void TestNotifyWindows::toolTipShowsThePageRecords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<QColor>>("colours");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("orientation");
    // The number before a title is its length: 5 for Hello, 6 for 결혼|기념일. That is how a title may
    // contain the separator itself. The M record's fourth field is not shown; its label reads 기념일.
    // Two rows are 59 high, which is 20 for each plus 19.
    QTest::newRow("two rows") << u"7|E|rgb(255, 0, 0)|10:00|5|Hello||8|M|#00FF00|ignored|6|결혼|기념일||"_s
                              << QPoint(100, 50) << QStringList{u"10:00"_s, u"기념일"_s}
                              << QStringList{u"Hello"_s, u"결혼|기념일"_s}
                              << QList<QColor>{QColor(255, 0, 0), QColor(0, 255, 0)}
                              << QRect(100, 50, 225, 59) << 0;
    QString twelve;
    // i % 10 keeps each title at two characters, as the length field of 2 says, also for records
    // 10 and 11.
    for (int i = 0; i < 12; ++i)
        twelve += u"%1|E|0000FF|%1시|2|t%2||"_s.arg(i).arg(i % 10);
    // Ten rows make 10 * 20 + 19 = 219. At x 900 the width of 225 would pass 1024, so the bubble
    // goes to the left of the point, 10 pixels away: 900 - 225 - 10 = 665.
    QTest::newRow("twelve records show ten, near the right edge")
        << twelve << QPoint(900, 50) << QStringList() << QStringList() << QList<QColor>()
        << QRect(665, 50, 225, 219) << 1;
}

void TestNotifyWindows::toolTipShowsThePageRecords()
{
    QFETCH(QString, text);
    QFETCH(QPoint, at);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, titles);
    QFETCH(QList<QColor>, colours);
    QFETCH(QRect, geometry);
    QFETCH(int, orientation);
    Rig rig;
    QVERIFY(!rig.notify->HasItemToolTip());
    rig.notify->OpenItemToolTip(nullptr, text, at);
    QVERIFY(rig.notify->HasItemToolTip());
    CCalToolTip *tip = Windows<CCalToolTip>().value(0);
    QVERIFY(tip);
    QCOMPARE(tip->geometry(), geometry);
    QCOMPARE(tip->Orientation(), orientation);
    // The row of twelve gives no labels, so for it the loop does nothing and only place,
    // orientation and row limit are checked.
    for (int i = 0; i < labels.size(); ++i) {
        auto *label = tip->findChild<COrvoStatic *>(u"label%1"_s.arg(i));
        auto *title = tip->findChild<COrvoStatic *>(u"title%1"_s.arg(i));
        QCOMPARE(label->text(), labels[i]);
        QCOMPARE(label->TextColor(), colours[i]);
        QCOMPARE(title->text(), titles[i]);
        QCOMPARE(title->TextColor(), QColor(136, 136, 136));
    }
    // Rows are numbered from 0, so label10 would be an eleventh one.
    QVERIFY(!tip->findChild<COrvoStatic *>(u"label10"_s));
    Grab(tip, u"caltooltip-"_s + QString::fromLatin1(QTest::currentDataTag()).left(9).replace(u' ', u'-'));

    rig.notify->CloseItemToolTip();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!rig.notify->HasItemToolTip());
    QCOMPARE(Windows<CCalToolTip>().size(), 0);
}

void TestNotifyWindows::toolTipClosesAfterThePointerLeft()
{
    Rig rig;
    rig.notify->OpenItemToolTip(nullptr, u"1|E|#000000|a|1|b||"_s, QPoint(10, 10));
    CCalToolTip *tip = Windows<CCalToolTip>().value(0);
    QEvent leave(QEvent::Leave);
    // The event is sent by hand because no real pointer moves in the test.
    QCoreApplication::sendEvent(tip, &leave);
    auto &timers = static_cast<FakeTimerDriver &>(tip->Timers());
    QCOMPARE(timers.Period(CCalToolTip::kLeaveTimer), 1000);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(15, 15));
    QCoreApplication::sendEvent(tip, &enter);
    // Coming back within the second has to stop the timer, or the bubble would close under the
    // pointer.
    QVERIFY(!timers.IsActive(CCalToolTip::kLeaveTimer));
    QCoreApplication::sendEvent(tip, &leave);
    timers.Fire(CCalToolTip::kLeaveTimer);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!rig.notify->HasItemToolTip());
}

void TestNotifyWindows::missedAlarmsGatherInOneWindow()
{
    Rig rig;
    rig.deps.calendarRoot = u"http://calendar.test"_s;
    auto make = [&](int id, const QString &title, bool event, const QString &caption) {
        dataAlarm a;
        a.id = id;
        a.title = title;
        a.isEvent = event;
        a.caption = caption;
        // The id doubles as hours before 14:00: item 3 was due at 11:00, item 2 at 12:00, item 1
        // at 13:00.
        a.alarmAt = rig.now.addSecs(-3600 * id);
        return a;
    };
    NotifyWindows notify(rig.deps);
    notify.ShowMissedAlarms(
        {make(3, u"R&D 회의"_s, true, u"12월18일 오전11시00분"_s), make(2, u"보고서"_s, false, {})});
    // The second call adds its alarm to the open window, where it becomes row 2, instead of
    // opening another.
    notify.ShowMissedAlarms({make(1, u"점심"_s, true, u"12월18일 오후01시00분"_s)});
    QCOMPARE(Windows<CMissedAlarmsDlg>().size(), 1);
    CMissedAlarmsDlg *window = notify.MissedAlarmsWindow();
    QVERIFY(window);
    QCOMPARE(window->findChild<QWidget *>(u"frameTitle"_s)->property("text").toString(), u"놓친 알림"_s);
    QCOMPARE(Text(window, "title0"), u"R&D 회의"_s);
    QCOMPARE(window->findChild<COrvoStatic *>(u"time0"_s)->text(), u"12월18일 오전11시00분"_s);
    // Item 2 has no caption, so its time text is made from alarmAt, 12:00.
    QCOMPARE(window->findChild<COrvoStatic *>(u"time1"_s)->text(), u"12월18일 오후12시00분"_s);
    QCOMPARE(Text(window, "title2"), u"점심"_s);
    Grab(window, u"missedalarmsdlg"_s);
    Click(window, "title0");
    Click(window, "title1");
    // An event opens by its id, while an item that is not an event leads to the common to-do page.
    QCOMPARE(rig.opened,
             (QStringList{u"http://calendar.test/#event_edit:3"_s, u"http://calendar.test/#todo_view"_s}));
    Click(window, "IDC_DISMISS");
    QCOMPARE(Windows<CMissedAlarmsDlg>().size(), 0);
    QVERIFY(!notify.MissedAlarmsWindow());
}

void TestNotifyWindows::alarmsDueWhileNotRunningAreGatheredAtStart()
{
    Rig rig;
    // The state folder does not exist yet, so storing the alarms has to create it.
    rig.deps.pendingAlarmsFile = rig.dir.filePath(u"state/pending-alarms.json"_s);
    dataAlarm later;
    later.id = 11;
    later.title = u"저녁 약속"_s;
    later.alarmAt = rig.now.addSecs(3 * 3600);
    {
        // The inner block ends the first run. What the second knows about the alarm can only come
        // from the file.
        NotifyWindows firstRun(rig.deps);
        firstRun.RememberPendingAlarms(AlarmList{later}, AlarmList{});
    }
    QVERIFY(QFile::exists(rig.deps.pendingAlarmsFile));
    // Started again the next morning: the evening's alarm is in the summary, once.
    rig.now = rig.now.addSecs(18 * 3600);
    NotifyWindows nextRun(rig.deps);
    nextRun.RememberPendingAlarms(AlarmList{}, AlarmList{});
    QVERIFY(nextRun.MissedAlarmsWindow());
    QCOMPARE(nextRun.MissedAlarmsWindow()->Alarms().size(), 1);
    QCOMPARE(nextRun.MissedAlarmsWindow()->Alarms().first().title, u"저녁 약속"_s);
    // A later call must not read the earlier run's alarms in again, so the number stays at 1.
    nextRun.RememberPendingAlarms(AlarmList{}, AlarmList{});
    QCOMPARE(nextRun.MissedAlarmsWindow()->Alarms().size(), 1);
}

void TestNotifyWindows::webToolTipShowsTheEnginesView_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("flipped");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("room on the right") << QPoint(100, 70) << false << QRect(100, 70, 240, 64);
    // 900 + 240 would pass 1024, so the bubble flips and ends at the point: 900 - 240 = 660.
    QTest::newRow("at the right edge") << QPoint(900, 70) << true << QRect(660, 70, 240, 64);
}

void TestNotifyWindows::webToolTipShowsTheEnginesView()
{
    QFETCH(QPoint, at);
    QFETCH(bool, flipped);
    QFETCH(QRect, geometry);
    Rig rig;
    QWidget owner;
    QStringList asked;
    QPointer<QWidget> view;
    QWidget *askedBy = nullptr;
    // Stands in for the web engine. The view is made as a child of the bubble, and the QPointer
    // shows when it has been deleted.
    rig.deps.openWebView = [&](QWidget *from, QWidget *parent, const QString &address) -> QWidget * {
        asked << address;
        askedBy = from;
        view = new QWidget(parent);
        view->setStyleSheet(u"background: #ddeeff;"_s);
        view->setAttribute(Qt::WA_StyledBackground);
        return view.data();
    };
    NotifyWindows notify(rig.deps);
    const QString address = u"http://calendar.test/tooltip?cursor=20261218"_s;
    notify.OpenItemToolTip2(&owner, address, at);
    CCalToolTip2 *tip = Windows<CCalToolTip2>().value(0);
    QVERIFY(tip);
    QCOMPARE(asked, QStringList{address});
    QCOMPARE(askedBy, &owner);
    QCOMPARE(tip->geometry(), geometry);
    QCOMPARE(tip->IsFlipped(), flipped);
    // The view leaves 6 pixels free above, below and on the right: 6 + 52 + 6 = 64 and 234 + 6 =
    // 240. Flipping does not change this.
    QCOMPARE(view->geometry(), QRect(0, 6, 234, 52));
    Grab(tip, flipped ? u"caltooltip2-flipped"_s : u"caltooltip2"_s);
    // The engine closes its views at logout: the bubble goes too.
    delete view.data();
    QCoreApplication::processEvents();
    QCOMPARE(Windows<CCalToolTip2>().size(), 0);

    // Without an engine there is nothing to show.
    rig.deps.openWebView = [](QWidget *, QWidget *, const QString &) -> QWidget * { return nullptr; };
    NotifyWindows signedOut(rig.deps);
    signedOut.OpenItemToolTip2(&owner, address, at);
    QCOMPARE(Windows<CCalToolTip2>().size(), 0);
}

void TestNotifyWindows::alertsBecomeDesktopNotificationsWhereWindowsCannotPlaceThemselves()
{
    Rig rig;
    RecordingNotifier desktop;
    // A borrowed pointer; desktop is declared before notify and so outlives it.
    rig.deps.desktopAlerts = &desktop;
    NotifyWindows notify(rig.deps);
    const AlarmShowing alarm = rig.Showing(u"R&D 회의"_s, 9);
    QVERIFY(notify.ShowAlarmAlert(alarm));
    QVERIFY(
        notify.ShowMailAlert({{u"견적서"_s, u"홍길동"_s, {}, u"m-1"_s}, u"http://mail.test/Mail-bin/x"_s}));
    QVERIFY(notify.ShowMailCountAlert(u"3"_s, u"http://mail.test/Mail-bin/x"_s));
    QCOMPARE(Windows<CAlertWnd>().size(), 0);
    QCOMPARE(desktop.shown.size(), 3);
    QCOMPARE(desktop.shown[0].summary, u"캘린더 알림"_s);
    QCOMPARE(desktop.shown[0].body, alarm.caption + u"\nR&D 회의"_s);
    // default is the click on the notification itself; details opens the pop-up, as the button
    // does on the sliding alert.
    QCOMPARE(desktop.shown[0].keys, (QStringList{u"default"_s, u"details"_s}));
    QCOMPARE(desktop.shown[1].summary, u"새메일"_s);
    QCOMPARE(desktop.shown[1].body, u"보낸이: 홍길동\n견적서"_s);
    QCOMPARE(desktop.shown[2].body, u"안 읽은 메일 3통"_s);
    // One sound for each of the three, so moving to the desktop's notifications does not silence
    // them.
    QCOMPARE(rig.sound.requests.size(), 3);

    desktop.shown[0].onAction(u"default"_s);
    desktop.shown[1].onAction(u"default"_s);
    QCOMPARE(rig.opened,
             (QStringList{alarm.openAddress,
                          u"http://mail.test/quillo/Index.orvo?error=login&COMMAND=view&MSGID=m-1"_s}));
    desktop.shown[0].onAction(u"details"_s);
    QCOMPARE(Windows<CAlarmDlg>().size(), 1);
    QCOMPARE(rig.sound.requests.size(), 3); // the notification has made the sound

    // No notification service: the sliding window after all.
    desktop.available = false;
    QVERIFY(notify.ShowMailCountAlert(u"4"_s, u"http://mail.test/Mail-bin/x"_s));
    QCOMPARE(Windows<CAlertWnd>().size(), 1);
}

// Widgets need a full QApplication, which the guiless variant does not create.
QTEST_MAIN(TestNotifyWindows)
#include "tst_notifywindows.moc"
