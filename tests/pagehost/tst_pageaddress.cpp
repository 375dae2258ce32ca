#include "pagehost/pageaddress.h"

#include <QtTest>

Q_DECLARE_METATYPE(PageWord)
Q_DECLARE_METATYPE(PageLayout)

class TestPageAddress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void words_data();
    void words();
    void singleListWords_data();
    void singleListWords();
};

static const QString kPage = QStringLiteral("http://calendar.example/m/");

void TestPageAddress::words_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<PageWord>("word");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("fields"); // date|id|start|end|parent|sub
    QTest::addColumn<PageLayout>("layout");
    QTest::addColumn<QString>("extra"); // tool-tip text, or the browser path, or "out"

    const PageLayout none = PageLayout::Unchanged;
    QTest::newRow("event/new with a date") << kPage + "event/new/2009-02-25" << PageWord::EventNew << true
                                           << "20090225|||||0" << none << QString();
    QTest::newRow("event/new beats mode=max") << kPage + "event/new/2009-02-25?mode=max" << PageWord::EventNew
                                              << true << "20090225|||||0" << none << QString();
    QTest::newRow("event/new without a date")
        << kPage + "event/new" << PageWord::EventNew << true << "|||||0" << none << QString();
    QTest::newRow("cursor") << kPage + "tip?cursor=3" << PageWord::Cursor << true << "|||||0" << none
                            << QString(kPage + "tip?cursor=3");
    QTest::newRow("tooltip out") << kPage + "event/tooltip/out=true" << PageWord::EventTooltip << true
                                 << "|||||0" << none << QStringLiteral("out");
    QTest::newRow("tooltip records") << kPage + "event/tooltip/?t=7|E|%23fff|10:00|5|Hello%20you||"
                                     << PageWord::EventTooltip << true << "|||||0" << none
                                     << QStringLiteral("7|E|%23fff|10:00|5|Hello you||");
    QTest::newRow("event/edit with period")
        << kPage + "event/edit/77/2009-02-25T10:00:00/2009-02-25T11:00:00" << PageWord::EventEdit << true
        << "|77|20090225T10:00:00|20090225T11:00:00||0" << none << QString();
    QTest::newRow("event/edit id only")
        << kPage + "event/edit/77" << PageWord::EventEdit << true << "|77||||0" << none << QString();
    QTest::newRow("event/edit period cut short") << kPage + "event/edit/77/2009-02" << PageWord::EventEdit
                                                 << true << "|77|200902|||0" << none << QString();
    QTest::newRow("memorial/edit with date")
        << kPage + "memorial/edit/5/2009-02-25T00:00:00" << PageWord::MemorialEdit << true
        << "20090225T00:00:00|5||||0" << none << QString();
    QTest::newRow("memorial/edit id only")
        << kPage + "memorial/edit/5" << PageWord::MemorialEdit << true << "|5||||0" << none << QString();
    QTest::newRow("todo/new top level")
        << kPage + "todo/new/" << PageWord::TodoNew << true << "|||||0" << none << QString();
    QTest::newRow("todo/new sub item")
        << kPage + "todo/new/123" << PageWord::TodoNew << true << "||||123|1" << none << QString();
    QTest::newRow("todo/edit") << kPage + "todo/edit/9" << PageWord::TodoEdit << true << "|9||||0" << none
                               << QString();
    QTest::newRow("todo/sub/edit") << kPage + "todo/sub/edit/55/12" << PageWord::TodoSubEdit << true
                                   << "|55|||12|1" << none << QString();
    QTest::newRow("mode=max") << kPage + "x?mode=max" << PageWord::ModeMax << true << "|||||0"
                              << PageLayout::Max << QString();
    QTest::newRow("mode=righthide") << kPage + "x?mode=righthide" << PageWord::ModeRightHide << true
                                    << "|||||0" << PageLayout::NarrowHide << QString();
    QTest::newRow("mode=rightshow") << kPage + "x?mode=rightshow" << PageWord::ModeRightShow << true
                                    << "|||||0" << PageLayout::RightShow << QString();
    QTest::newRow("mode=lefthide") << kPage + "x?mode=lefthide" << PageWord::ModeLeftHide << true << "|||||0"
                                   << PageLayout::LeftHide << QString();
    QTest::newRow("mode=leftshow") << kPage + "x?mode=leftshow" << PageWord::ModeLeftShow << true << "|||||0"
                                   << PageLayout::LeftShow << QString();
    QTest::newRow("#today_schedule") << kPage + "#today_schedule" << PageWord::TodaySchedule << true
                                     << "|||||0" << none << QStringLiteral("/sharp/today_schedule");
    QTest::newRow("#receive_invitation")
        << kPage + "#receive_invitation" << PageWord::ReceiveInvitation << true << "|||||0" << none
        << QStringLiteral("/sharp/receive_invitation");
    QTest::newRow("#todo_view") << kPage + "#todo_view" << PageWord::TodoView << true << "|||||0" << none
                                << QStringLiteral("/sharp/todo_view");
    QTest::newRow("#top") << kPage + "#top" << PageWord::Top << true << "|||||0" << none << QString();
    QTest::newRow("#share_receive_invitation")
        << kPage + "#share_receive_invitation" << PageWord::ShareReceiveInvitation << true << "|||||0" << none
        << QStringLiteral("/sharp/share_receive_invitation");
    QTest::newRow("words are case sensitive")
        << kPage + "EVENT/NEW/2009-02-25" << PageWord::Other << false << "|||||0" << none << QString();
    QTest::newRow("ordinary page") << kPage + "month" << PageWord::Other << false << "|||||0" << none
                                   << QString();
}

void TestPageAddress::words()
{
    QFETCH(QString, address);
    QFETCH(PageWord, word);
    const PageAddressMatch m = MatchPageAddress(address, false);
    QCOMPARE(m.word, word);
    QTEST(m.cancel, "cancel");
    QTEST(QStringList({m.date, m.id, m.start, m.end, m.parentId, m.subItem ? "1" : "0"}).join(u'|'),
          "fields");
    QTEST(m.layout, "layout");
    QFETCH(QString, extra);
    if (word == PageWord::EventTooltip || word == PageWord::Cursor)
        QCOMPARE(m.tooltipOut ? QStringLiteral("out") : m.tooltipText, extra);
    if (m.openInBrowser)
        QCOMPARE(m.browserPath, extra);
    QVERIFY(!m.storeOpenUrl);
    QCOMPARE(m.setBusy, word == PageWord::Other);
}

void TestPageAddress::singleListWords_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("programOpened");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("storeOpenUrl");
    QTest::addColumn<PageLayout>("layout");
    QTest::addColumn<bool>("busy");

    QTest::newRow("user picks the to-do list")
        << kPage + "list?mode=TodoView" << false << true << true << PageLayout::Unchanged << false;
    QTest::newRow("program opens the to-do list")
        << kPage + "list?mode=TodoView" << true << false << false << PageLayout::NarrowList << true;
    QTest::newRow("program opens the event list")
        << kPage + "list?mode=EventView" << true << false << false << PageLayout::NarrowList << true;
    QTest::newRow("user picks all") << kPage + "list?mode=AllView" << false << true << true
                                    << PageLayout::Unchanged << false;
    QTest::newRow("program opens all")
        << kPage + "list?mode=AllView" << true << false << false << PageLayout::Unchanged << true;
    QTest::newRow("falls through to #top")
        << kPage + "list?mode=AllView#top" << true << true << false << PageLayout::Unchanged << false;
    QTest::newRow("secure address is not busy") << QStringLiteral("https://x/list?mode=TodoView") << true
                                                << false << false << PageLayout::NarrowList << false;
}

void TestPageAddress::singleListWords()
{
    QFETCH(QString, address);
    QFETCH(bool, programOpened);
    const PageAddressMatch m = MatchPageAddress(address, programOpened);
    QTEST(m.cancel, "cancel");
    QTEST(m.storeOpenUrl, "storeOpenUrl");
    QTEST(m.layout, "layout");
    QTEST(m.setBusy, "busy");
    // The flag is used up by the program's own navigation; a user's pick leaves it as it was.
    QCOMPARE(m.programOpened, false);
}

QTEST_GUILESS_MAIN(TestPageAddress)
#include "tst_pageaddress.moc"
