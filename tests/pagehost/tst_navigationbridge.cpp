#include "recordingbridgehost.h"

#include "orvokit/platform/autostart.h"
#include "pagehost/navigationbridge.h"
#include "service/hostroles.h"
#include "service/settingsstore.h"
#include "support/desktopstubs.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kBase = QStringLiteral("http://calendar.test:8080");

QStringList EventEditorSaved(const QString &editorCall)
{
    return {QStringLiteral("menu items 0"), editorCall, QStringLiteral("usage input"),
            QStringLiteral("script event_update();"), QStringLiteral("menu items 1")};
}

QStringList TodoEditorSaved(const QString &editorCall)
{
    return {QStringLiteral("menu items 0"), editorCall, QStringLiteral("usage write"),
            QStringLiteral("script todo_reload();"), QStringLiteral("menu items 1")};
}

QStringList NarrowCounters()
{
    return {QStringLiteral("counter 0 5,30 15x15 20,30 20x15"),
            QStringLiteral("counter 1 40,30 15x15 55,30 20x15"),
            QStringLiteral("counter 2 75,30 15x15 90,30 20x15")};
}

QStringList WideCounters()
{
    return {QStringLiteral("counter 0 5,30 55x15 60,30 20x15"),    QStringLiteral("label 0 '스케줄'"),
            QStringLiteral("counter 1 80,30 45x15 125,30 20x15"),  QStringLiteral("label 1 '공유'"),
            QStringLiteral("counter 2 145,30 55x15 200,30 20x15"), QStringLiteral("label 2 '초대장'")};
}

} // namespace

class TestNavigationBridge : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void words_data();
    void words();
    void cancelledEditorHasNoFollowUp();
    void singleListRememberedOrLaidOut();
    void earlierAbsoluteListKeepsItsPath();
    void itemToolTipOpensOnceAndCloses();
    void frameNavigationRaisesNoBusyFlag();
    void onlyThePageItselfIsHeard_data();
    void onlyThePageItselfIsHeard();
    void menuUsesHoverSelection_data();
    void menuUsesHoverSelection();
    void anniversaryShortcutUsesHoverSelection();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    NoAutoStart m_autoStart;
    std::unique_ptr<SettingsStore> m_settings;
    HostRoles m_hosts;
    std::unique_ptr<RecordingBridgeHost> m_host;
    std::unique_ptr<CNavigationBridge> m_bridge;
};

void TestNavigationBridge::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    SettingsKey key;
    key.iniFile = m_dir->filePath(QStringLiteral("settings.ini"));
    m_settings = std::make_unique<SettingsStore>(key, m_autoStart);
    m_hosts.SetBase(HostRole::CalendarHost, QUrl(kBase));
    m_host = std::make_unique<RecordingBridgeHost>();
    m_bridge = std::make_unique<CNavigationBridge>(*m_host, *m_settings, m_hosts);
}

void TestNavigationBridge::cleanup()
{
    m_bridge.reset();
    m_host.reset();
    m_settings.reset();
    m_dir.reset();
}

void TestNavigationBridge::words_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QStringList>("calls");

    const QString page = kBase + QStringLiteral("/messenger/");
    QTest::newRow("new event on a day")
        << page + "event/new/2009-02-25" << true
        << EventEditorSaved("event editor date '20090225' id '' start '' end ''");
    QTest::newRow("new event wins over mode=max")
        << page + "event/new/2009-02-25?mode=max" << true
        << EventEditorSaved("event editor date '20090225' id '' start '' end ''");
    QTest::newRow("edit event occurrence")
        << page + "event/edit/77/2009-02-25T10:00:00/2009-02-25T11:30:00" << true
        << EventEditorSaved("event editor date '' id '77' start '20090225T10:00:00' end '20090225T11:30:00'");
    QTest::newRow("edit event without period")
        << page + "event/edit/77" << true << EventEditorSaved("event editor date '' id '77' start '' end ''");
    QTest::newRow("edit anniversary") << page + "memorial/edit/5/2009-02-25T00:00:00" << true
                                      << QStringList{"anniversary editor date '20090225T00:00:00' id '5'",
                                                     "usage input", "script event_update();"};
    QTest::newRow("new top-level to-do")
        << page + "todo/new/" << true << TodoEditorSaved("todo editor id '' sub 0 parent ''");
    QTest::newRow("new sub-to-do") << page + "todo/new/123" << true
                                   << TodoEditorSaved("todo editor id '' sub 1 parent '123'");
    QTest::newRow("edit to-do") << page + "todo/edit/9" << true
                                << TodoEditorSaved("todo editor id '9' sub 0 parent ''");
    QTest::newRow("edit sub-to-do") << page + "todo/sub/edit/55/12" << true
                                    << TodoEditorSaved("todo editor id '55' sub 1 parent '12'");

    QTest::newRow("mode=max keeps the view kind")
        << page + "?mode=max" << true
        << QStringList{"window 0 375x250", "page 5,52 365x195", "frame 375x250 type 2 adjust 0",
                       "mail 295,30 345,28"};
    QTest::newRow("mode=righthide narrows and empties the labels")
        << page + "?mode=righthide" << true
        << QStringList{"kind 3",
                       "window 0 190x250",
                       "page 2,52 185x195",
                       "frame 190x250 type 3 adjust 0",
                       "mail 110,30 160,28",
                       "label 0 ''",
                       "label 1 ''",
                       "label 2 ''"} +
               NarrowCounters();
    QTest::newRow("mode=rightshow widens in place")
        << page + "?mode=rightshow" << true
        << QStringList{"kind 2", "window 0 375x250", "page 5,52 365x195", "frame 375x250 type 2 adjust 0",
                       "mail 295,30 345,28"} +
               WideCounters();
    QTest::newRow("mode=lefthide keeps the right edge")
        << page + "?mode=lefthide" << true
        << QStringList{"kind 3", "window 190 190x250", "page 2,52 185x195", "frame 190x250 type 3 adjust 0",
                       "mail 110,30 160,28"} +
               NarrowCounters();
    QTest::newRow("mode=leftshow grows to the left")
        << page + "?mode=leftshow" << true
        << QStringList{"kind 2", "window -190 375x250", "page 5,52 365x195", "frame 375x250 type 2 adjust 0",
                       "mail 295,30 345,28"} +
               WideCounters();

    QTest::newRow("#top opens the root") << page + "#top" << true << QStringList{"browser " + kBase + "/"};
    QTest::newRow("#today_schedule") << page + "#today_schedule" << true
                                     << QStringList{"browser " + kBase + "/sharp/today_schedule"};
    QTest::newRow("#receive_invitation") << page + "#receive_invitation" << true
                                         << QStringList{"browser " + kBase + "/sharp/receive_invitation"};
    QTest::newRow("#todo_view") << page + "#todo_view" << true
                                << QStringList{"browser " + kBase + "/sharp/todo_view"};
    QTest::newRow("#share_receive_invitation")
        << page + "#share_receive_invitation" << true
        << QStringList{"browser " + kBase + "/sharp/share_receive_invitation"};

    QTest::newRow("web tool tip above the pointer")
        << page + "tip.jsp?cursor=3&id=4" << true
        << QStringList{"web tooltip '" + page + "tip.jsp?cursor=3&id=4' at 500,370"};
    QTest::newRow("item tool tip beside the pointer, text decoded")
        << page + "event/tooltip/tt=7|E|rgb(255,%200,%200)|10:00|6|%EC%9D%BC%EC%A0%95%20A||" << true
        << QStringList{"item tooltip '7|E|rgb(255, 0, 0)|10:00|6|일정 A||' at 508,385"};

    QTest::newRow("ordinary page load raises the busy flag")
        << page + "?todo_visible=1" << false << QStringList{"busy 1"};
    QTest::newRow("HTTP in capitals too") << "HTTP://calendar.test:8080/" << false << QStringList{"busy 1"};
    QTest::newRow("secure page passes quietly") << "https://calendar.test/x" << false << QStringList{};
    QTest::newRow("script address passes quietly") << "javascript:void(0)" << false << QStringList{};
}

void TestNavigationBridge::words()
{
    QFETCH(QString, address);
    QFETCH(bool, cancel);
    QFETCH(QStringList, calls);

    QCOMPARE(m_bridge->BeforeNavigate(address), cancel);
    QCOMPARE(m_host->calls, calls);
    QCOMPARE(m_settings->ReadText(SettingIndex::OpenURL), SettingInfo(SettingIndex::OpenURL).text);
}

void TestNavigationBridge::cancelledEditorHasNoFollowUp()
{
    m_host->editorAnswer = false;
    QVERIFY(m_bridge->BeforeNavigate(kBase + "/event/new/2010-01-02"));
    QVERIFY(m_bridge->BeforeNavigate(kBase + "/todo/edit/3"));
    QVERIFY(m_bridge->BeforeNavigate(kBase + "/memorial/edit/8"));
    const QStringList expected{"menu items 0",
                               "event editor date '20100102' id '' start '' end ''",
                               "menu items 1",
                               "menu items 0",
                               "todo editor id '3' sub 0 parent ''",
                               "menu items 1",
                               "anniversary editor date '' id '8'"};
    QCOMPARE(m_host->calls, expected);
}

void TestNavigationBridge::singleListRememberedOrLaidOut()
{
    const QString todoList = kBase + "/messenger/?size=small&mode=TodoView";

    // The user picks the list in the page: remembered for the next mini mode, the page stays.
    // Kept by its path alone: the service's port may differ at the next run.
    QVERIFY(m_bridge->BeforeNavigate(todoList));
    QCOMPARE(m_settings->ReadText(SettingIndex::OpenURL),
             QStringLiteral("/messenger/?size=small&mode=TodoView"));
    QCOMPARE(m_host->calls, QStringList{});

    // The mini-mode switch opens it: narrow layout, and the page loads it.
    m_bridge->MarkProgramOpened();
    QVERIFY(!m_bridge->BeforeNavigate(todoList));
    QVERIFY(!m_bridge->ProgramOpened());
    const QStringList laidOut = QStringList{"kind 3", "window 0 190x250", "page 2,52 185x195",
                                            "frame 190x250 type 3 adjust 185", "mail 110,30 160,28"} +
                                NarrowCounters() + QStringList{"busy 1"};
    QCOMPARE(m_host->calls, laidOut);

    // The combined page arriving from the program is let through without a layout.
    m_host->calls.clear();
    m_settings->WriteText(SettingIndex::OpenURL, QString());
    m_bridge->MarkProgramOpened();
    QVERIFY(!m_bridge->BeforeNavigate(kBase + "/messenger/?size=small&mode=AllView"));
    QVERIFY(!m_bridge->ProgramOpened());
    QCOMPARE(m_host->calls, QStringList{"busy 1"});
    QCOMPARE(m_settings->ReadText(SettingIndex::OpenURL), QString());

    // Once the flag is used up, the same address is the user's choice again.
    QVERIFY(m_bridge->BeforeNavigate(kBase + "/messenger/?size=small&mode=EventView"));
    QCOMPARE(m_settings->ReadText(SettingIndex::OpenURL),
             QStringLiteral("/messenger/?size=small&mode=EventView"));
}

void TestNavigationBridge::earlierAbsoluteListKeepsItsPath()
{
    // Saved by an earlier run while the service listened on another port.
    m_bridge.reset();
    m_settings->WriteText(SettingIndex::OpenURL,
                          QStringLiteral("http://127.0.0.1:41234/messenger/?size=small&mode=EventView"));
    m_bridge = std::make_unique<CNavigationBridge>(*m_host, *m_settings, m_hosts);
    QCOMPARE(m_settings->ReadText(SettingIndex::OpenURL),
             QStringLiteral("/messenger/?size=small&mode=EventView"));
    QCOMPARE(m_host->calls, QStringList{});
}

void TestNavigationBridge::itemToolTipOpensOnceAndCloses()
{
    const QString tip = kBase + "/event/tooltip/tt=1|E|#00FF00|all|1|x||";
    QVERIFY(m_bridge->BeforeNavigate(tip));
    QVERIFY(m_bridge->BeforeNavigate(tip));
    QVERIFY(m_bridge->BeforeNavigate(kBase + "/event/tooltip?out=true"));
    QVERIFY(m_bridge->BeforeNavigate(kBase + "/event/tooltip?out=true"));
    const QStringList expected{"item tooltip '1|E|#00FF00|all|1|x||' at 508,385", "show window",
                               "close item tooltip"};
    QCOMPARE(m_host->calls, expected);
}

void TestNavigationBridge::frameNavigationRaisesNoBusyFlag()
{
    QVERIFY(!m_bridge->BeforeNavigate(kBase + "/banner.html", /*mainFrame=*/false));
    QCOMPARE(m_host->calls, QStringList{});
}

void TestNavigationBridge::onlyThePageItselfIsHeard_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("mainFrame");
    QTest::addColumn<QStringList>("calls");

    const QStringList busy{QStringLiteral("busy 1")};
    QTest::newRow("frame of the page") << kBase + "/todo/new/" << false << QStringList{};
    QTest::newRow("frame from elsewhere")
        << "http://ads.example/event/new/2009-02-25" << false << QStringList{};
    QTest::newRow("other host") << "http://ads.example/messenger/?mode=lefthide" << true << busy;
    QTest::newRow("other port") << "http://calendar.test:9999/event/edit/5" << true << busy;
    QTest::newRow("other scheme") << "https://calendar.test:8080/todo/new/" << true << QStringList{};
    QTest::newRow("host only as a prefix") << "http://calendar.test.evil:8080/event/new/" << true << busy;
    QTest::newRow("user part naming the host")
        << "http://calendar.test:8080@evil.example/event/new/" << true << busy;
    QTest::newRow("single list from elsewhere")
        << "http://ads.example/messenger/?size=small&mode=TodoView" << true << busy;
    QTest::newRow("an added origin is heard")
        << "http://tip.test:7000/event/tooltip?out=true" << true << QStringList{};
}

void TestNavigationBridge::onlyThePageItselfIsHeard()
{
    QFETCH(QString, address);
    QFETCH(bool, mainFrame);
    QFETCH(QStringList, calls);
    m_bridge->SetExtraPageOrigins({QUrl(QStringLiteral("http://tip.test:7000"))});
    const bool heard = address.startsWith(QStringLiteral("http://tip.test"));
    QCOMPARE(m_bridge->BeforeNavigate(address, mainFrame), heard);
    QCOMPARE(m_host->calls, calls);
    QCOMPARE(m_settings->ReadText(SettingIndex::OpenURL), QString());
}

void TestNavigationBridge::menuUsesHoverSelection_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("editor");
    QTest::newRow("hovered day") << "20240105"
                                 << ""
                                 << "event editor date '20240105' id '' start '' end ''";
    QTest::newRow("hovered item wins over its day")
        << "20240105"
        << "41"
        << "event editor date '' id '41' start '20240105T09:00:00' end '20240105T10:00:00'";
    QTest::newRow("nothing hovered") << ""
                                     << ""
                                     << "event editor date '' id '' start '' end ''";
}

void TestNavigationBridge::menuUsesHoverSelection()
{
    QFETCH(QString, date);
    QFETCH(QString, id);
    QFETCH(QString, editor);
    m_bridge->Selection() = {date, id, "20240105T09:00:00", "20240105T10:00:00"};
    m_bridge->OpenEventEditorFromSelection();
    QCOMPARE(m_host->calls, EventEditorSaved(editor));

    // Used once: the next command opens a blank event.
    m_host->calls.clear();
    m_bridge->OpenEventEditorFromSelection();
    QCOMPARE(m_host->calls, EventEditorSaved("event editor date '' id '' start '' end ''"));
}

void TestNavigationBridge::anniversaryShortcutUsesHoverSelection()
{
    m_bridge->Selection() = {"20240105", "6", {}, {}};
    m_bridge->OpenAnniversaryFromSelection();
    m_bridge->OpenAnniversaryFromSelection();
    const QStringList expected{
        "anniversary editor date '20240105' id '6'", "usage input", "script event_update();",
        "anniversary editor date '' id ''",          "usage input", "script event_update();"};
    QCOMPARE(m_host->calls, expected);
}

QTEST_GUILESS_MAIN(TestNavigationBridge)
#include "tst_navigationbridge.moc"
