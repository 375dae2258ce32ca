// The compact calendar pages run in a real web engine against a private service instance: the page
// functions reload their parts, and clicks and hovers produce the addresses the program takes over.

#include "support/localserviceprocess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {

// Takes over every navigation after the first load, as the program's page host does.
class BridgePage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;
    // The refused addresses in the order they were asked for, percent-encoded. Load and Ask empty
    // the list before they start.
    QStringList asked;
    // While false, navigations of the main frame go through. Load clears it to fetch a page and
    // sets it once the page is there.
    bool loaded = false;

protected:
    // Refusing a navigation keeps the current page and its script state alive, so a test can
    // click, read the address and go on with the same page. Frames inside the page load freely and
    // are not recorded.
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        if (!isMainFrame)
            return true;
        if (!loaded)
            return true;
        asked.append(url.toString(QUrl::FullyEncoded));
        return false;
    }
};

} // namespace

// Drives the calendar pages in a web engine against one service process that all slots share. The
// login made at the start supplies the cookies for both the web profile and the direct posts, so
// page and test act as the same account. A test loads a page, runs script in it, and then checks
// either the address that the page asked for or the text it shows. What a slot writes stays in the
// service for later slots, and Qt Test runs them in the order declared here.
class TestLocalServicePages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void linksAskForTheBridgeAddresses_data();
    void linksAskForTheBridgeAddresses();
    void narrowLayoutShowsTheChosenHalf_data();
    void narrowLayoutShowsTheChosenHalf();
    // Has to stay ahead of pageFunctionsReloadTheirParts, which adds an event on 25 February: this
    // test expects exactly three records for that day.
    void dayToolTipHandsOverItsRecords();
    void pageFunctionsReloadTheirParts();
    void homePageWritesThroughTheService();

private:
    bool Load(const QString &path);
    QVariant Run(const QString &script);
    QString Ask(const QString &script);
    QByteArray Post(const QString &path, const QByteArray &body);

    LocalServiceProcess m_service;
    QNetworkCookieJar m_jar;
    QWebEngineProfile *m_profile = nullptr;
    BridgePage *m_page = nullptr;
};

void TestLocalServicePages::initTestCase()
{
    // The fixed time makes 25 February 2009 the service's today, on which the expected addresses
    // and the tool tip's records depend.
    QVERIFY2(m_service.Start({QStringLiteral("--now"), QStringLiteral("2009-02-25T09:00:00")}),
             qPrintable(m_service.ErrorString()));
    QNetworkAccessManager manager;
    manager.setCookieJar(&m_jar);
    // setCookieJar makes the manager the jar's parent. Without taking that back, the manager would
    // delete this member when it goes out of scope.
    m_jar.setParent(nullptr);
    QNetworkRequest request(QUrl(m_service.HttpBase() + QStringLiteral("/Mail-bin/login.cgi")));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkReply *reply = manager.post(request, QByteArray("id=demo&pw=orvo1234&url=x"));
    // The reply finishes from the event loop, which does not run before wait, so the signal cannot
    // be missed.
    QSignalSpy done(reply, &QNetworkReply::finished);
    QVERIFY(done.wait(10000));
    // The outcome of the login is read from this header, not from the HTTP status or the body.
    QCOMPARE(reply->rawHeader("X-OrvoLogin-Error"), QByteArray("200 OK"));
    delete reply;

    m_profile = new QWebEngineProfile(this); // off the record
    const auto cookies = m_jar.cookiesForUrl(QUrl(m_service.HttpBase()));
    // Checks that the login gave its whole set of cookies, so a partial login fails here and not
    // later as a puzzling page.
    QCOMPARE(cookies.size(), 5);
    // The web engine keeps its own cookie store and knows nothing of the jar, so the cookies are
    // copied into it.
    for (const QNetworkCookie &c : cookies)
        m_profile->cookieStore()->setCookie(c, QUrl(m_service.HttpBase()));
    m_page = new BridgePage(m_profile, this);
}

void TestLocalServicePages::cleanupTestCase()
{
    // The page uses the profile and must go before it. The profile is a child of the test object
    // and is destroyed later.
    delete m_page;
    m_page = nullptr;
    // A service that does not stop properly counts as a failure too.
    QVERIFY(m_service.Stop());
}

bool TestLocalServicePages::Load(const QString &path)
{
    // Must come before load, or the page would record and refuse the test's own request.
    m_page->loaded = false;
    m_page->asked.clear();
    QSignalSpy finished(m_page, &QWebEnginePage::loadFinished);
    m_page->load(QUrl(m_service.HttpBase() + path));
    // Fails on a timeout as well as on a finished signal that reports an unsuccessful load. The
    // page then stays in its loading state.
    if (!finished.wait(20000) || !finished.first().first().toBool())
        return false;
    m_page->loaded = true;
    return true;
}

// Turns the asynchronous script call into a plain one: it keeps the event loop running until the
// callback delivers the value of the script's last expression. After five seconds it gives up and
// returns an invalid QVariant.
QVariant TestLocalServicePages::Run(const QString &script)
{
    QVariant result;
    bool done = false;
    m_page->runJavaScript(script, [&](const QVariant &v) {
        result = v;
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 5000)
        QTest::qWait(10);
    return result;
}

// Runs a script that navigates and answers the address the page asked for.
QString TestLocalServicePages::Ask(const QString &script)
{
    // Drops addresses left by earlier steps, so the answer can only come from this script.
    m_page->asked.clear();
    Run(script);
    QElapsedTimer timer;
    timer.start();
    // The script's end does not mean that the navigation request has arrived, so this polls for it
    // for up to five seconds.
    while (m_page->asked.isEmpty() && timer.elapsed() < 5000)
        QTest::qWait(10);
    // With several requests the last one counts. With none the result is empty, and the callers'
    // patterns then do not match.
    return m_page->asked.isEmpty() ? QString() : m_page->asked.last();
}

// Writes to the service behind the page's back, with the same login, so that a test can see
// whether the page fetches the change. A request that gets no answer returns nothing, which
// callers check for.
QByteArray TestLocalServicePages::Post(const QString &path, const QByteArray &body)
{
    QNetworkAccessManager manager;
    manager.setCookieJar(&m_jar);
    // Takes the jar back as in initTestCase; this manager lives only for one call.
    m_jar.setParent(nullptr);
    QNetworkRequest request(QUrl(m_service.HttpBase() + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkReply *reply = manager.post(request, body);
    QSignalSpy done(reply, &QNetworkReply::finished);
    done.wait(10000);
    const QByteArray answer = reply->readAll();
    delete reply;
    return answer;
}

void TestLocalServicePages::linksAskForTheBridgeAddresses_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("address"); // a regular expression over the asked address
    const QString mini = QStringLiteral("/messenger/?size=small&todo_visible=1");
    // Clicks the first element that matches the selector.
    const auto click = [](const QString &selector) {
        return QStringLiteral("document.querySelector('%1').click();").arg(selector);
    };
    // The link text must match exactly. If no link has it, the script fails on the missing
    // element, no address is asked for, and the row fails.
    const auto clickText = [](const QString &text) {
        return QStringLiteral(
                   "[...document.querySelectorAll('a')].find(a => a.textContent === '%1').click();")
            .arg(text);
    };
    QTest::newRow("new event on the chosen day")
        << mini << click(QStringLiteral("#newevent")) << "/event/new/2009-02-25$";
    // Picks the first cell whose text begins with the day number. The made event bubbles as a real
    // double click does, so a handler further up would also see it.
    QTest::newRow("new event by double click")
        << mini
        << "[...document.querySelectorAll('#month td')].find(td => td.textContent.startsWith('27'))"
           ".dispatchEvent(new MouseEvent('dblclick', {bubbles: true}));"
        << "/event/new/2009-02-27$";
    // The end anchor matters: a single event's address stops at the id, while a repeating one goes
    // on with the times.
    QTest::newRow("single event") << mini << clickText(QStringLiteral("치과 예약")) << "/event/edit/\\d+$";
    // The id alone names the whole series, so the address adds the start and end of the occurrence
    // that was clicked.
    QTest::newRow("occurrence of a repeating event")
        << mini << clickText(QStringLiteral("주간 팀 회의"))
        << "/event/edit/\\d+/2009-02-25T10:00:00/2009-02-25T11:00:00$";
    // A new to-do without a parent ends in a bare slash; the next row's address carries the
    // parent's id there.
    QTest::newRow("new to-do") << mini << click(QStringLiteral("section:last-of-type h2 .add"))
                               << "/todo/new/$";
    QTest::newRow("new sub to-do") << mini << click(QStringLiteral("#todos li .plus")) << "/todo/new/\\d+$";
    QTest::newRow("edit to-do") << mini << clickText(QStringLiteral("발표 자료 준비")) << "/todo/edit/\\d+$";
    // A sub to-do is addressed by two ids, where a plain one needs only its own.
    QTest::newRow("edit sub to-do") << mini << clickText(QStringLiteral("자료 조사"))
                                    << "/todo/sub/edit/\\d+/\\d+$";
    QTest::newRow("web tool tip") << mini << click(QStringLiteral("#dayhead"))
                                  << "/messenger/daytip\\?cursor=2009-02-25$";
    QTest::newRow("to-do list view") << mini << clickText(QStringLiteral("할일")) << "mode=TodoView$";
    QTest::newRow("event list view") << mini << clickText(QStringLiteral("일정")) << "mode=EventView$";
    QTest::newRow("both lists view") << mini << clickText(QStringLiteral("전체")) << "mode=AllView$";
    QTest::newRow("hide the month") << mini << click(QStringLiteral("a[title=\"달력 숨기기\"]"))
                                    << "mode=lefthide$";
    QTest::newRow("show the month") << mini << click(QStringLiteral("a[title=\"달력 보이기\"]"))
                                    << "mode=leftshow$";
    QTest::newRow("hide the lists") << mini << click(QStringLiteral("a[title=\"목록 숨기기\"]"))
                                    << "mode=righthide$";
    QTest::newRow("show the lists") << mini << click(QStringLiteral("a[title=\"목록 보이기\"]"))
                                    << "mode=rightshow$";
    QTest::newRow("larger") << mini << click(QStringLiteral("a[title=\"크게 보기\"]")) << "mode=max$";
    QTest::newRow("today's schedule") << mini << clickText(QStringLiteral("오늘 일정")) << "#today_schedule$";
    QTest::newRow("invitations") << mini << clickText(QStringLiteral("받은 초대"))
                                 << "[^e]#receive_invitation$";
    QTest::newRow("share invitations")
        << mini << clickText(QStringLiteral("공유 초대")) << "#share_receive_invitation$";
    QTest::newRow("to-do page") << mini << clickText(QStringLiteral("할일 보기")) << "#todo_view$";
    QTest::newRow("calendar home") << mini << clickText(QStringLiteral("캘린더 홈")) << "/#top$";
}

void TestLocalServicePages::linksAskForTheBridgeAddresses()
{
    QFETCH(QString, page);
    QFETCH(QString, script);
    QFETCH(QString, address);
    // Each row loads the page anew, so no click starts from what an earlier row changed in it.
    QVERIFY(Load(page));
    const QString asked = Ask(script);
    QVERIFY2(QRegularExpression(address).match(asked).hasMatch(), qPrintable(asked));
}

// The two flags say which half must be visible after the click on the link with this title.
void TestLocalServicePages::narrowLayoutShowsTheChosenHalf_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("month");
    QTest::addColumn<bool>("lists");
    QTest::newRow("hide the month: the lists stay") << "달력 숨기기" << false << true;
    QTest::newRow("hide the lists: the month stays") << "목록 숨기기" << true << false;
    QTest::newRow("show the month again") << "달력 보이기" << true << true;
}

void TestLocalServicePages::narrowLayoutShowsTheChosenHalf()
{
    // The program cancels the layout link and narrows its window; the page must show the half it keeps.
    QFETCH(QString, link);
    QFETCH(bool, month);
    QFETCH(bool, lists);
    QVERIFY(Load(QStringLiteral("/messenger/?size=small&todo_visible=1")));
    // Showing the month proves something only if it was hidden before, so this row hides it first.
    if (link == QStringLiteral("달력 보이기"))
        Ask(QStringLiteral("document.querySelector('a[title=\"달력 숨기기\"]').click();"));
    const QString asked = Ask(QStringLiteral("document.querySelector('a[title=\"%1\"]').click();").arg(link));
    QVERIFY2(asked.contains(QLatin1String("mode=")), qPrintable(asked));
    // Asks for the computed style, so it does not matter whether a style sheet or the script hides
    // the half.
    const auto shown = [this](const char *id) {
        return Run(QStringLiteral("getComputedStyle(document.getElementById('%1')).display")
                       .arg(QLatin1String(id)))
                   .toString() != QLatin1String("none");
    };
    QCOMPARE(shown("month"), month);
    QCOMPARE(shown("side"), lists);
}

void TestLocalServicePages::dayToolTipHandsOverItsRecords()
{
    QVERIFY(Load(QStringLiteral("/messenger/?size=small&todo_visible=1")));
    // The placeholder takes the event's name, so the same cell is entered here and left at the
    // end. These events do not bubble, just like real mouseenter and mouseleave.
    const QString hover =
        QStringLiteral("[...document.querySelectorAll('#month td')].find(td => "
                       "td.textContent.startsWith('25')).dispatchEvent(new MouseEvent('%1'));");
    const QString asked = Ask(hover.arg(QStringLiteral("mouseenter")));
    const qsizetype at = asked.indexOf(QLatin1String("/event/tooltip/?t="));
    QVERIFY2(at > 0, qPrintable(asked));
    // 18 is the length of "/event/tooltip/?t=", so the records begin right after it. They are
    // decoded as a whole before being taken apart.
    const QString records = QUrl::fromPercentEncoding(asked.mid(at + 18).toUtf8());
    // id|kind|colour|label|length|title, then two separators; all-day items first.
    const QRegularExpression record(
        QStringLiteral("(\\d+)\\|([EM])\\|(rgb\\(\\d+, \\d+, \\d+\\))\\|([^|]*)\\|(\\d+)\\|"));
    QStringList titles;
    qsizetype pos = 0;
    while (pos < records.size()) {
        // Anchoring at the offset makes every record begin exactly where the last one ended; a
        // plain search would skip over stray text between them.
        const auto m = record.match(records, pos, QRegularExpression::NormalMatch,
                                    QRegularExpression::AnchorAtOffsetMatchOption);
        QVERIFY2(m.hasMatch(), qPrintable(records.mid(pos)));
        // The title is cut out by its stated length and not at the next bar, so it may contain
        // bars itself. For "치과 예약" the length is 5, the blank included.
        const int length = m.captured(5).toInt();
        titles.append(m.captured(4) + QLatin1Char(' ') + records.mid(m.capturedEnd(), length));
        QCOMPARE(records.mid(m.capturedEnd() + length, 2), QStringLiteral("||"));
        // Moves past the title and its two separators. The loop ends only when the text is used
        // up, so leftovers at the end fail too.
        pos = m.capturedEnd() + length + 2;
    }
    QCOMPARE(titles, (QStringList{"종일 분기 보고서 마감", "09:15 치과 예약", "10:00 주간 팀 회의"}));
    // Section 3 onwards drops the scheme, the empty part between the slashes and the host, so the
    // changing port does not matter.
    QCOMPARE(Ask(hover.arg(QStringLiteral("mouseleave"))).section(QLatin1Char('/'), 3),
             QStringLiteral("event/tooltip/out=true"));
}

void TestLocalServicePages::pageFunctionsReloadTheirParts()
{
    QVERIFY(Load(QStringLiteral("/messenger/?size=small&todo_visible=1")));
    // The script's last expression is the class name, so one call both starts the loading mark and
    // reads it.
    QCOMPARE(Run(QStringLiteral("miniLoading(); document.getElementById('loading').className")).toString(),
             QStringLiteral("on"));
    // The event is put on the chosen day, 25 February, from 16:00 to 17:00, because the page's
    // list shows that day.
    QVERIFY(!Post(QStringLiteral("/calendars/1/events.xml"),
                  "event[title]=%EC%83%88+%EC%9D%BC%EC%A0%95&event[calendar_id]=1&event[allday]=false"
                  "&event[start_at]=20090225T16:00:00&event[end_at]=20090225T17:00:00&meta[set_alarm]=false")
                 .isEmpty());
    QVERIFY(!Post(QStringLiteral("/todos.xml"),
                  "todo[title]=%EC%83%88+%ED%95%A0%EC%9D%BC&todo[priority]=3&meta[set_alarm]=false")
                 .isEmpty());
    const QString events = QStringLiteral("document.getElementById('events').textContent");
    const QString todos = QStringLiteral("document.getElementById('todos').textContent");
    // The service has the event but the page must not show it yet; otherwise the check after
    // event_reload would prove nothing.
    QVERIFY(!Run(events).toString().contains(QStringLiteral("새 일정")));
    Run(QStringLiteral("event_reload();"));
    // The page fetches its part in the background, so the text is polled instead of read once.
    QTRY_VERIFY_WITH_TIMEOUT(Run(events).toString().contains(QStringLiteral("새 일정")), 5000);
    // event_reload must leave the to-do list as it was, even though a new to-do is waiting in the
    // service.
    QVERIFY(!Run(todos).toString().contains(QStringLiteral("새 할일")));
    Run(QStringLiteral("todo_reload();"));
    QTRY_VERIFY_WITH_TIMEOUT(Run(todos).toString().contains(QStringLiteral("새 할일")), 5000);
    // The mark set by miniLoading at the start must be gone once the parts have been reloaded.
    QCOMPARE(Run(QStringLiteral("document.getElementById('loading').className")).toString(), QString());
    Run(QStringLiteral("event_update();"));
    QTRY_VERIFY_WITH_TIMEOUT(Run(events).toString().contains(QStringLiteral("16:00")), 5000);
    QVERIFY(m_page->asked.isEmpty()); // reloading never navigates
}

void TestLocalServicePages::homePageWritesThroughTheService()
{
    // In a plain browser the editor links open forms instead of asking the program.
    QVERIFY(Load(QStringLiteral("/")));
    // Looks only inside the editor, so a link or button elsewhere with the same label cannot be
    // pressed by mistake.
    const auto pressButton = [](const QString &label) {
        return QStringLiteral("[...document.querySelectorAll('#editor button')].find(b => b.textContent === "
                              "'%1').click();")
            .arg(label);
    };
    const QString events = QStringLiteral("document.getElementById('events').textContent");
    const QString todos = QStringLiteral("document.getElementById('todos').textContent");

    Run(QStringLiteral("document.getElementById('newevent').click();"));
    QVERIFY(Run(QStringLiteral("document.getElementById('editor').open")).toBool());
    // The time fields are told apart by position: the first is the start, the second the end.
    // Setting a value from script sends no input event, so saving has to read the fields
    // themselves.
    Run(QStringLiteral("document.querySelector('#editor input[type=text]').value = '브라우저 일정';"
                       "document.querySelectorAll('#editor input[type=time]')[0].value = '18:30';"
                       "document.querySelectorAll('#editor input[type=time]')[1].value = '19:00';") +
        pressButton(QStringLiteral("저장")));
    // The text content joins the time and the title without a blank. Finding both together shows
    // that the time was saved with this event.
    QTRY_VERIFY_WITH_TIMEOUT(Run(events).toString().contains(QStringLiteral("18:30브라우저 일정")), 5000);

    // Opening, filling and saving happen in one script, so the editor has to be ready as soon as
    // the click returns.
    Run(QStringLiteral("document.querySelector('section:last-of-type h2 .add').click();"
                       "document.querySelector('#editor input[type=text]').value = '브라우저 할일';") +
        pressButton(QStringLiteral("저장")));
    QTRY_VERIFY_WITH_TIMEOUT(Run(todos).toString().contains(QStringLiteral("브라우저 할일")), 5000);

    // Deleting the event again.
    Run(QStringLiteral("[...document.querySelectorAll('#events a')].find(a => a.textContent === '브라우저 "
                       "일정').click();") +
        pressButton(QStringLiteral("삭제")));
    // Waits for the title to disappear, which needs the deletion to be stored and the list to be
    // fetched again.
    QTRY_VERIFY_WITH_TIMEOUT(!Run(events).toString().contains(QStringLiteral("브라우저 일정")), 5000);
    // Shows that no step here left the page, although the same kinds of link ask for an address on
    // the compact page.
    QVERIFY(m_page->asked.isEmpty());
}

// The web engine needs a full application object with a GUI, so the variant without one would not
// do here.
QTEST_MAIN(TestLocalServicePages)
#include "tst_localservicepages.moc"
