// The synchronisation front offscreen against a private local service: the prompt's buttons, a run that
// has no file yet (options on their synchronisation page), a completed run, and an automatic run without
// a window that refreshes the page, and a run the service refused a write in, which is not passed off as a
// clean one.
#include "orvolink/syncing.h"
#include "outlooksync/syncfront.h"
#include "outlooksync/syncfronthost.h"
#include "outlooksync/warningdlg.h"
#include "service/settingsstore.h"
#include "skin/orvobutton.h"

#include "support/desktopstubs.h"
#include "support/localserviceprocess.h"
#include "support/recordingmessages.h"
#include "support/signedinservice.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

struct RecordingOpener : RecordingMessages
{
    QStringList calls;
    bool OpenOptions(QWidget *, int page) override
    {
        calls << u"options(%1)"_s.arg(page);
        return false;
    }
};

struct RecordingHost : SyncFrontHost
{
    QStringList calls;
    void StartSyncAnimation() override { calls << u"start"_s; }
    void StopSyncAnimation() override { calls << u"stop"_s; }
    void RunPageScript(const QString &script) override { calls << script; }
};

QAbstractButton *Button(const char *name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            if (auto *b = w->findChild<QAbstractButton *>(QLatin1String(name)); b && b->isVisible())
                return b;
    return nullptr;
}

void Grab(const char *topName, const QString &file)
{
    if (!qEnvironmentVariableIsSet("ORVO_GRAB_DIR"))
        return;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(topName))
            w->grab().save(qEnvironmentVariable("ORVO_GRAB_DIR") + u'/' + file);
}

// Presses the buttons one after the other, each once it is there and enabled. Polls rather than waits: a
// run lets events through while it works, and a press may open a modal window of its own.
void PressLater(const QList<const char *> &names, int triesLeft = 500)
{
    if (names.isEmpty() || triesLeft == 0)
        return;
    QTimer::singleShot(20, [names, triesLeft] {
        const char *name = names.first();
        QAbstractButton *b = Button(name);
        if (!b || !b->isEnabled())
            return PressLater(names, triesLeft - 1);
        if (qstrcmp(name, "warningSync") == 0)
            Grab("warningDlg", u"sync-prompt.png"_s);
        if (qstrcmp(name, "syncingOk") == 0)
            Grab("syncingDlg", u"sync-done.png"_s);
        if (qstrcmp(name, "helpOk") == 0)
            Grab("helpDlg", u"sync-help.png"_s);
        PressLater(names.mid(1));
        b->click();
    });
}

} // namespace

class TestSyncFront : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void promptOptionsButtonOpensTheSyncPage();
    void promptHelpShowsItsNotice();
    void runWithoutFileAsksForOptions();
    void promptRunCompletes();
    void automaticRunWithoutWindowRefreshesThePage();
    void cleanRunClosesItsWindow();
    void runWithRefusedWriteIsNotCalledClean();

private:
    LocalServiceProcess m_service;
    std::unique_ptr<ServiceTestSession> m_t;
    std::unique_ptr<QTemporaryDir> m_dir;
    NoAutoStart m_autoStart;
    std::unique_ptr<SettingsStore> m_settings;
    RecordingOpener m_opener;
    RecordingHost m_host;
    std::unique_ptr<SyncFront> m_front;
};

void TestSyncFront::initTestCase()
{
    const QString failed = StartSignedIn(m_service, m_t);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

void TestSyncFront::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    SettingsKey key;
    key.iniFile = m_dir->filePath(u"settings.ini"_s);
    m_settings = std::make_unique<SettingsStore>(key, m_autoStart);
    m_opener.calls.clear();
    m_opener.messages.clear();
    m_host.calls.clear();
    m_front = std::make_unique<SyncFront>(SyncFrontDeps{*m_settings, m_t->session, m_opener});
    m_front->SetHost(&m_host);
}

void TestSyncFront::promptOptionsButtonOpensTheSyncPage()
{
    PressLater({"warningOptions", "warningCancel"});
    QVERIFY(!m_front->OpenSyncPrompt(nullptr));
    QCOMPARE(m_opener.calls, QStringList{u"options(1)"_s});
    QVERIFY(m_opener.messages.isEmpty());
    QVERIFY(m_host.calls.isEmpty()); // no run was started
}

void TestSyncFront::promptHelpShowsItsNotice()
{
    bool helpShown = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            helpShown = helpShown || (w->isVisible() && w->objectName() == QLatin1String("helpDlg"));
    });
    watch.start(5);
    PressLater({"warningHelp", "helpOk", "warningCancel"});
    QVERIFY(!m_front->OpenSyncPrompt(nullptr));
    QVERIFY(helpShown);
    QVERIFY(m_opener.calls.isEmpty());
    QVERIFY(m_opener.messages.isEmpty());
    QVERIFY(m_host.calls.isEmpty());
}

void TestSyncFront::runWithoutFileAsksForOptions()
{
    PressLater({"warningSync", "warningCancel"});
    QVERIFY(!m_front->OpenSyncPrompt(nullptr));
    QCOMPARE(m_opener.calls, QStringList{u"options(1)"_s});
    QVERIFY(m_opener.messages.isEmpty());
    QCOMPARE(m_host.calls, (QStringList{u"start"_s, u"stop"_s}));
    QCOMPARE(m_front->RunSync(true), CSyncing::kOptionsResult);
}

void TestSyncFront::promptRunCompletes()
{
    m_settings->WriteText(SettingIndex::SyncProfile, m_dir->filePath(u"calendar.ics"_s));
    // The summary stays up here (a clean run closes its window by itself) so it can be looked at.
    m_front->makeRun = [this](QWidget *owner) {
        auto run = std::make_unique<CSyncing>(*m_settings, m_t->session, owner);
        run->m_bAutoClose = false;
        return run;
    };
    PressLater({"warningSync", "syncingOk"});
    QVERIFY(m_front->OpenSyncPrompt(nullptr));
    QCOMPARE(m_host.calls, (QStringList{u"start"_s, u"stop"_s}));
    QVERIFY(QFile::exists(m_dir->filePath(u"calendar.ics"_s)));
}

void TestSyncFront::automaticRunWithoutWindowRefreshesThePage()
{
    m_settings->WriteText(SettingIndex::SyncProfile, m_dir->filePath(u"calendar.ics"_s));
    bool windowSeen = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] { windowSeen = windowSeen || Button("syncingOk"); });
    poll.start(5);
    QCOMPARE(m_front->RunSync(false), int(CSyncing::IDOK));
    QVERIFY(!windowSeen);
    QCOMPARE(m_host.calls, (QStringList{u"todo_reload();"_s, u"event_reload();"_s}));
    QVERIFY(!m_settings->ReadText(SettingIndex::SyncServerDate).isEmpty());
    QCOMPARE(m_settings->ReadText(SettingIndex::SyncTodoServerDate),
             m_settings->ReadText(SettingIndex::SyncServerDate));
}

void TestSyncFront::cleanRunClosesItsWindow()
{
    m_settings->WriteText(SettingIndex::SyncProfile, m_dir->filePath(u"calendar.ics"_s));
    QCOMPARE(m_front->RunSync(true), int(CSyncing::IDOK)); // no button pressed: it ended by itself
}

void TestSyncFront::runWithRefusedWriteIsNotCalledClean()
{
    // A desktop event naming a calendar the account does not have: the service refuses to create it.
    const QString file = m_dir->filePath(u"calendar.ics"_s);
    m_settings->WriteText(SettingIndex::SyncProfile, file);
    QFile ics(file);
    QVERIFY(ics.open(QIODevice::WriteOnly));
    ics.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Desk//EN\r\nBEGIN:VEVENT\r\n"
              "UID:refused-1\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:refused\r\n"
              "DTSTART:20300801T000000Z\r\nDTEND:20300801T010000Z\r\nX-ORVO-CALENDAR:987654\r\n"
              "END:VEVENT\r\nEND:VCALENDAR\r\n");
    ics.close();

    QCOMPARE(m_front->RunSync(false), CSyncing::kIncompleteResult);
    // What did travel is shown all the same.
    QCOMPARE(m_host.calls, (QStringList{u"todo_reload();"_s, u"event_reload();"_s}));

    m_host.calls.clear();
    PressLater({"warningSync", "syncingOk"});
    QVERIFY(!m_front->OpenSyncPrompt(nullptr)); // the caller announces only a clean run
    QCOMPARE(m_host.calls, (QStringList{u"start"_s, u"stop"_s, u"todo_reload();"_s, u"event_reload();"_s}));
    QVERIFY(m_opener.messages.isEmpty());
}

QTEST_MAIN(TestSyncFront)
#include "tst_syncfront.moc"
