// The to-do editor against a private instance of the local service: a to-do and a sub to-do from writing to
// deleting, the parent and sub-to-do checks, and the alarm channels it may and may not change.
#include "app/appwindowopener.h"
#include "calendar/monthdlg.h"
#include "editors/bitmapslider.h"
#include "editors/editorwindows.h"
#include "editors/myedit.h"
#include "editors/setappointmentdlg2.h"
#include "editors/settododlg.h"
#include "orvokit/httpclient.h"
#include "service/datebox.h"
#include "service/settingsstore.h"
#include "service/wirefields.h"

#include "support/desktopstubs.h"
#include "support/localserviceprocess.h"
#include "support/recordingmessages.h"
#include "support/recordingsoundplayer.h"
#include "support/signedinservice.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QtTest>

using namespace Qt::StringLiterals;

// Drives CSetTodoDlg through its child widgets, found by object name, and compares what the dialog
// reports with what the service received and now stores. One service process and one signed-in
// session, started in initTestCase(), are shared by the tests, so a to-do saved by one test is
// still there for the next. init() resets faults, received requests, SMS permission, messages and
// prepared answers, but not the to-dos. Editor() opens a dialog without blocking, while the two
// tests that go through AppWindowOpener block in a modal loop and need a timer queued beforehand
// to close the window.
class TestTodoEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void todoFromWritingToDeleting();
    void subTodoFollowsItsParent();
    void subTodoCheckAnswers_data();
    void subTodoCheckAnswers();
    void onlyProgramAndSmsBitsChange();
    void alarmNeedsADueDate();
    void smsNotAuthorised();
    void failingSaveKeepsTheDialog();
    void failedReadWritesNothing();
    void escapeCloses();
    void programOpenerReachesTheEditors();
    void alarmPopupWorksBesideAnEditor_data();
    void alarmPopupWorksBesideAnEditor();
    void pictures();

private:
    // An empty id opens the editor for writing a new to-do, a filled one for changing it; sub and
    // parent make it a sub to-do.
    std::unique_ptr<CSetTodoDlg> Editor(const QString &id, bool sub = false, const QString &parent = {});
    QString FindTodo(const QString &title);
    QString LastTodoBody();
    QString Reply(const QString &id);
    // A failing QVERIFY2 leaves only this helper: the test is marked as failed, but the caller
    // carries on with its next line.
    static void Click(QWidget *w, const char *name)
    {
        auto *b = w->findChild<QAbstractButton *>(QLatin1String(name));
        QVERIFY2(b, name);
        b->click();
    }
    template<typename T> static T *Child(QWidget *w, const char *name)
    {
        // Gives null when the name or the type does not match. The callers use the result
        // directly, so object names in the dialog and here must change together.
        return w->findChild<T *>(QLatin1String(name));
    }
    // Dates are typed into the due field in the service layer's own format, so the tests do not
    // depend on how it looks.
    static QString Shown(const QDate &d) { return DateBox::Format(d); }

    // Declared before m_t, so the session is destroyed first and the process it talks to last.
    LocalServiceProcess m_service;
    std::unique_ptr<ServiceTestSession> m_t;
    RecordingMessages m_messages;
};

void TestTodoEditor::initTestCase()
{
    // StartSignedIn returns an empty string on success and otherwise the text to print. A failure
    // here makes Qt Test skip all the test functions.
    const QString failed = StartSignedIn(m_service, m_t);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
}

// Qt Test calls this before each test function and also before each data row, so rows do not see
// each other's messages or requests.
void TestTodoEditor::init()
{
    QVERIFY(m_service.ClearFaults());
    // Needed by the checks that nothing was posted: an earlier test's POST would otherwise be
    // found by LastTodoBody().
    QVERIFY(m_service.ClearReceived());
    QVERIFY(m_service.SetSmsAuthorized(true));
    m_messages.messages.clear();
    m_messages.answers.clear();
}

std::unique_ptr<CSetTodoDlg> TestTodoEditor::Editor(const QString &id, bool sub, const QString &parent)
{
    auto dlg = std::make_unique<CSetTodoDlg>(m_t->session, m_messages);
    // The input has to be set before Init(), which prepares the form from it. A fault meant for
    // the dialog's first read must therefore be armed before Editor() is called.
    dlg->SetInput(id, sub, parent);
    // Links go nowhere by default. smsNotAuthorised() puts in an opener that records the address.
    dlg->SetLinkOpener([](const QString &) {});
    dlg->Init();
    // show() rather than exec(), so the test can work the widgets at once. result() stays 0 until
    // the dialog is finished.
    dlg->show();
    return dlg;
}

QString TestTodoEditor::Reply(const QString &id)
{
    // Asks the service directly, so a check sees the stored to-do and not what a dialog holds. It
    // also uses up a fault armed for the same address.
    return m_t->session.Request(u"GET"_s,
                                m_t->session.Url(HostRole::CalendarHost, u"/todos/"_s + id + u".xml"_s),
                                nullptr, CHttpClient::kCodePageUtf8);
}

// Reads the ids 1 to 499 in turn and returns the first with this title, or an empty string after
// trying them all. Callers check for empty, since Editor() would take it as a new to-do.
QString TestTodoEditor::FindTodo(const QString &title)
{
    for (int id = 1; id < 500; ++id) {
        // The reply is XML, so the title is escaped before comparing: "우유 & 빵" is looked for as
        // "우유 &amp; 빵".
        if (Reply(QString::number(id)).contains(u"<title>"_s + title.toHtmlEscaped() + u"</title>"_s))
            return QString::number(id);
    }
    return {};
}

QString TestTodoEditor::LastTodoBody()
{
    const QList<LocalServiceProcess::Request> sent = m_service.ReceivedRequests(u"/todos"_s);
    // Goes backwards to the newest POST and passes over the GETs made by FindTodo() and Reply().
    // Changes and deletions are found too, as they are posts with a _method field.
    for (qsizetype i = sent.size() - 1; i >= 0; --i) {
        if (sent.at(i).method == "POST")
            return QString::fromUtf8(sent.at(i).body);
    }
    return {};
}

void TestTodoEditor::todoFromWritingToDeleting()
{
    auto dlg = Editor({});
    QCOMPARE(dlg->Caption(), u"할일 쓰기"_s);
    QCOMPARE(Child<QLineEdit>(dlg.get(), "todoDue")->text(), u"마감일 없음"_s);
    QCOMPARE(Child<CBitmapSlider>(dlg.get(), "todoImportance")->GetPos(), 3);
    QVERIFY(Child<QWidget>(dlg.get(), "todoDelete")->isHidden());
    QVERIFY(Child<QWidget>(dlg.get(), "todoDone")->isHidden());
    Child<QLineEdit>(dlg.get(), "todoTitle")->setText(u"우유 & 빵"_s);
    Click(dlg.get(), "todoSave");
    QCOMPARE(dlg->result(), int(CSetTodoDlg::IDOK));
    // The title is percent-encoded as UTF-8, and its "&" becomes %26 so that it cannot start a new
    // field. Priority 3 is the untouched slider, and without a due date no due field is sent.
    QCOMPARE(LastTodoBody(),
             u"todo[title]=%EC%9A%B0%EC%9C%A0%20%26%20%EB%B9%B5&todo[priority]=3&meta[set_alarm]=false"_s);

    const QString id = FindTodo(u"우유 & 빵"_s);
    QVERIFY(!id.isEmpty());
    auto edit = Editor(id);
    QCOMPARE(edit->Caption(), u"할일 수정"_s);
    QCOMPARE(Child<QLineEdit>(edit.get(), "todoTitle")->text(), u"우유 & 빵"_s);
    QVERIFY(!Child<QWidget>(edit.get(), "todoDelete")->isHidden());
    // The button saves the new state and closes the dialog in one step, so each further step opens
    // a fresh editor that reads the to-do again.
    Click(edit.get(), "todoDone");
    QCOMPARE(edit->result(), int(CSetTodoDlg::IDOK));
    QVERIFY(!Reply(id).contains(u"<completed-at></completed-at>"_s));

    auto done = Editor(id);
    QVERIFY(done->Record().completed);
    Click(done.get(), "todoDone");
    QCOMPARE(done->result(), int(CSetTodoDlg::IDOK));
    // On a completed to-do the same button reopens it, by sending completed_at with no value.
    QVERIFY(LastTodoBody().contains(u"&todo[completed_at]=&_method=put"_s));
    QVERIFY(!Editor(id)->Record().completed);

    auto gone = Editor(id);
    Click(gone.get(), "todoDelete");
    QCOMPARE(gone->result(), int(CSetTodoDlg::IDOK));
    QCOMPARE(LastTodoBody(), u"&_method=delete"_s);
    QVERIFY(FindTodo(u"우유 & 빵"_s).isEmpty());
}

void TestTodoEditor::subTodoFollowsItsParent()
{
    const QString parent = FindTodo(u"장보기"_s); // no due date, importance 3
    QVERIFY(!parent.isEmpty());
    auto dlg = Editor({}, true, parent);
    QCOMPARE(dlg->Caption(), u"작은 할일 쓰기"_s);
    Child<QLineEdit>(dlg.get(), "todoTitle")->setText(u"두부"_s);
    // The parent has no due date, so any date on the sub to-do conflicts with it, even tomorrow.
    Child<CMyEdit>(dlg.get(), "todoDue")->WriteText(Shown(QDate::currentDate().addDays(1)));
    Click(dlg.get(), "todoSave");
    // A recorded message reads caption|text|number. The list grows during the test, so the second
    // conflict is looked up at index 1.
    QCOMPARE(m_messages.messages.value(0), u"Orvoplan|"_s + CSetTodoDlg::kDueConflict + u"|0"_s);
    QCOMPARE(dlg->result(), 0);

    // The due date is taken away first, so that only the importance can be refused: 4 is above the
    // parent's 3, while 3, being equal, is accepted below.
    Child<CMyEdit>(dlg.get(), "todoDue")->WriteText(CMyEdit::NoDateText());
    Child<CBitmapSlider>(dlg.get(), "todoImportance")->SetPos(4);
    Click(dlg.get(), "todoSave");
    QCOMPARE(m_messages.messages.value(1), u"Orvoplan|"_s + CSetTodoDlg::kImportanceConflict + u"|0"_s);
    QCOMPARE(dlg->result(), 0);
    QCOMPARE(Child<QLineEdit>(dlg.get(), "todoTitle")->text(), u"두부"_s);

    Child<CBitmapSlider>(dlg.get(), "todoImportance")->SetPos(3);
    Click(dlg.get(), "todoSave");
    QCOMPARE(dlg->result(), int(CSetTodoDlg::IDOK));
    QVERIFY(LastTodoBody().endsWith(u"&todo[parent_id]="_s + parent));
    const QString sub = FindTodo(u"두부"_s);
    QVERIFY(Reply(sub).contains(u"<parent-id>"_s + parent + u"</parent-id>"_s));
    QCOMPARE(Editor(sub, true, parent)->Caption(), u"작은 할일 수정"_s);
}

void TestTodoEditor::subTodoCheckAnswers_data()
{
    QTest::addColumn<int>("dueOffset");
    QTest::addColumn<int>("importance");
    QTest::addColumn<bool>("failCheck");
    QTest::addColumn<QString>("message"); // empty: saved

    // "발표 자료 준비": importance 4, its sub to-dos are due in one and two days with importance 3 and 2.
    QTest::newRow("a sub to-do due later") << 0 << 4 << false << CSetTodoDlg::kDueConflict;
    // Five days is later than both sub to-dos, so the due check passes, and importance 1 then
    // fails against their 3 and 2.
    QTest::newRow("a sub to-do more important") << 5 << 1 << false << CSetTodoDlg::kImportanceConflict;
    // Same values as the row that fits. Only the broken connection differs, and an unanswered
    // check is reported as a due conflict instead of being let through.
    QTest::newRow("check fails") << 5 << 4 << true << CSetTodoDlg::kDueConflict;
    QTest::newRow("fits") << 5 << 4 << false << QString();
}

void TestTodoEditor::subTodoCheckAnswers()
{
    QFETCH(int, dueOffset);
    QFETCH(int, importance);
    QFETCH(bool, failCheck);
    QFETCH(QString, message);
    const QString id = FindTodo(u"발표 자료 준비"_s);
    QVERIFY(!id.isEmpty());
    auto dlg = Editor(id);
    Child<CMyEdit>(dlg.get(), "todoDue")->WriteText(Shown(QDate::currentDate().addDays(dueOffset)));
    Child<CBitmapSlider>(dlg.get(), "todoImportance")->SetPos(importance);
    // Armed only now, because FindTodo() and Editor() read this same address and would have used
    // up the fault before Save.
    if (failCheck)
        QVERIFY(
            m_service.FailNext(u"/todos/"_s + id + u".xml"_s, LocalServiceProcess::Fault::CloseConnection));
    Click(dlg.get(), "todoSave");
    if (message.isEmpty()) {
        QCOMPARE(dlg->result(), int(CSetTodoDlg::IDOK));
        QVERIFY(m_messages.messages.isEmpty());
    } else {
        // The whole list is compared, so exactly one message may appear, and the check on the body
        // shows that the refused save posted nothing.
        QCOMPARE(m_messages.messages, QStringList{u"Orvoplan|"_s + message + u"|0"_s});
        QCOMPARE(dlg->result(), 0);
        QVERIFY(LastTodoBody().isEmpty());
    }
}

void TestTodoEditor::onlyProgramAndSmsBitsChange()
{
    TodoRecord r;
    r.title = u"알림 여럿"_s;
    r.dueDate = Shown(QDate::currentDate().addDays(10));
    // Four channels are on, 1 + 2 + 4 + 8 = 15, and SMS is not among them. The record is created
    // by request, because the two boxes used here could not set the other channels.
    r.alarmChannels = 1 | 2 | 4 | 8;
    r.alarmLead = 2;
    QVERIFY(TodoRequests(m_t->session).CreateTodo(r));
    const QString id = FindTodo(r.title);
    QVERIFY(!id.isEmpty());
    auto dlg = Editor(id);
    QVERIFY(Child<QCheckBox>(dlg.get(), "todoAlarmProgram")->isChecked());
    QVERIFY(!Child<QCheckBox>(dlg.get(), "todoAlarmSms")->isChecked());
    QCOMPARE(Child<QComboBox>(dlg.get(), "todoAlarmLead")->currentIndex(), 2);
    // click() takes the user's path, including the clicked signal that setChecked() would not
    // send.
    Child<QCheckBox>(dlg.get(), "todoAlarmProgram")->click();
    Child<QCheckBox>(dlg.get(), "todoAlarmSms")->click();
    Click(dlg.get(), "todoSave");
    QCOMPARE(dlg->result(), int(CSetTodoDlg::IDOK));
    // Program goes from 1 to 0 and sms from 0 to 1, while quillo, touch and gadget keep their 1.
    // Lead index 2 is sent as 259200 seconds, which is 3 x 86400, or three days.
    QVERIFY2(LastTodoBody().contains(
                 u"&meta[set_alarm]=true&alarm[delta_sec]=259200&alarm[quillo]=1&alarm[program]=0"
                 "&alarm[touch]=1&alarm[gadget]=1&alarm[sms]=1"_s),
             qPrintable(LastTodoBody()));
}

void TestTodoEditor::alarmNeedsADueDate()
{
    auto dlg = Editor({});
    // Without a due date the tick is taken back, a warning is shown and the due field's calendar
    // opens for choosing one.
    Child<QCheckBox>(dlg.get(), "todoAlarmProgram")->click();
    QCOMPARE(m_messages.messages, QStringList{u"경고|"_s + CSetTodoDlg::kNoDueForAlarm + u"|0"_s});
    QVERIFY(!Child<QCheckBox>(dlg.get(), "todoAlarmProgram")->isChecked());
    QVERIFY(!Child<QCheckBox>(dlg.get(), "todoAlarmSms")->isChecked());
    QVERIFY(Child<CMyEdit>(dlg.get(), "todoDue")->Popup());

    // Removing the due date clears the boxes and leaves the lead list as it was.
    Child<CMyEdit>(dlg.get(), "todoDue")->WriteText(Shown(QDate::currentDate().addDays(3)));
    Child<QCheckBox>(dlg.get(), "todoAlarmProgram")->click();
    QVERIFY(Child<QCheckBox>(dlg.get(), "todoAlarmProgram")->isChecked());
    QVERIFY(Child<QWidget>(dlg.get(), "todoAlarmLead")->isEnabled());
    Child<CMyEdit>(dlg.get(), "todoDue")->OnMonthNoDate();
    // Retries while events are processed, as the boxes need not be cleared by the time
    // OnMonthNoDate() returns.
    QTRY_VERIFY(!Child<QCheckBox>(dlg.get(), "todoAlarmProgram")->isChecked());
    QVERIFY(Child<QWidget>(dlg.get(), "todoAlarmLead")->isEnabled());
}

void TestTodoEditor::smsNotAuthorised()
{
    QVERIFY(m_service.SetSmsAuthorized(false));
    auto dlg = Editor({});
    QString opened;
    dlg->SetLinkOpener([&](const QString &address) { opened = address; });
    // With a due date in place, a missing one cannot be the reason why the box is refused.
    Child<CMyEdit>(dlg.get(), "todoDue")->WriteText(Shown(QDate::currentDate().addDays(3)));
    // One answer for each click: the first says no, the second yes.
    m_messages.answers = {false, true};
    Child<QCheckBox>(dlg.get(), "todoAlarmSms")->click();
    QCOMPARE(m_messages.messages.value(0),
             CSetTodoDlg::kSmsCaption + u'|' + CSetTodoDlg::kSmsQuestion + u"|3"_s);
    QVERIFY(!Child<QCheckBox>(dlg.get(), "todoAlarmSms")->isChecked());
    QVERIFY(opened.isEmpty());
    Child<QCheckBox>(dlg.get(), "todoAlarmSms")->click();
    // After yes the settings page is opened and the tick stays, although the service still reports
    // SMS as not authorised.
    QVERIFY(opened.endsWith(u"/sharp/calendar_setting"_s));
    QVERIFY(Child<QCheckBox>(dlg.get(), "todoAlarmSms")->isChecked());
    QVERIFY(Child<QWidget>(dlg.get(), "todoAlarmLead")->isEnabled());
}

void TestTodoEditor::failingSaveKeepsTheDialog()
{
    auto dlg = Editor({});
    Child<QLineEdit>(dlg.get(), "todoTitle")->setText(u"보내지 못한 할일"_s);
    QVERIFY(m_service.FailNext(u"/todos.xml"_s, LocalServiceProcess::Fault::CloseConnection));
    Click(dlg.get(), "todoSave");
    QCOMPARE(dlg->result(), 0);
    QVERIFY(dlg->isVisible());
    QCOMPARE(Child<QLineEdit>(dlg.get(), "todoTitle")->text(), u"보내지 못한 할일"_s);
}

void TestTodoEditor::failedReadWritesNothing()
{
    const QString id = FindTodo(u"장보기"_s);
    // Has to follow FindTodo(), whose read of the same address would use up the fault. The broken
    // reply then goes to the editor.
    QVERIFY(m_service.FailNext(u"/todos/"_s + id + u".xml"_s, LocalServiceProcess::Fault::MalformedXml));
    auto dlg = Editor(id);
    QVERIFY(m_messages.messages.isEmpty());
    QCOMPARE(Child<QLineEdit>(dlg.get(), "todoTitle")->text(), QString());
    // The form is empty after the failed read, so saving it would overwrite the stored to-do with
    // blanks. Both buttons are off to prevent that.
    QVERIFY(!Child<QWidget>(dlg.get(), "todoSave")->isEnabled());
    QVERIFY(!Child<QWidget>(dlg.get(), "todoDone")->isEnabled());
    QVERIFY(Reply(id).contains(u"<title>장보기</title>"_s));
}

void TestTodoEditor::escapeCloses()
{
    auto dlg = Editor({});
    Child<QLineEdit>(dlg.get(), "todoTitle")->setText(u"취소할 할일"_s);
    Child<QLineEdit>(dlg.get(), "todoTitle")->setFocus();
    // The title field has the focus and unsaved text, yet Escape ends the dialog as cancelled and
    // nothing is created.
    QTest::keyClick(dlg.get(), Qt::Key_Escape);
    QCOMPARE(dlg->result(), int(CSetTodoDlg::IDCANCEL));
    QVERIFY(FindTodo(u"취소할 할일"_s).isEmpty());
}

// The program's window opener hands the page's to-do and memorial links to the real editors.
void TestTodoEditor::programOpenerReachesTheEditors()
{
    QTemporaryDir dir;
    NoAutoStart autoStart;
    // Settings live in a temporary ini file, so the user's own are not touched. The folder and the
    // stub are declared first and so outlive the store.
    SettingsStore settings(SettingsKey{u"Orvo"_s, u"Calendar"_s, dir.filePath(u"settings.ini"_s)}, autoStart);
    RecordingSoundPlayer sound;
    WindowContext context{m_t->session, settings, m_t->hosts, m_t->http, QString()};
    context.sound = &sound;
    AppWindowOpener opener(context);
    QStringList seen;
    // Must be called before the opener, which returns only when its window is closed. The timer
    // fires inside the modal loop, notes the window's name and presses the given button.
    auto closeNext = [&seen](const char *button) {
        QTimer::singleShot(50, [&seen, button] {
            QWidget *modal = QApplication::activeModalWidget();
            seen.append(modal ? modal->objectName() : QString());
            if (modal)
                Click(modal, button);
        });
    };
    closeNext("todoCancel");
    // A cancelled editor makes the opener return false.
    QVERIFY(!opener.OpenTodoEditor(nullptr, {}, true, FindTodo(u"장보기"_s)));
    closeNext("memorialCancel");
    QVERIFY(!opener.OpenAnniversaryEditor(nullptr, u"20261225"_s, {}));
    QCOMPARE(seen, (QStringList{u"CSetTodoDlg"_s, u"CSetAppointmentDlg2"_s}));
}

void TestTodoEditor::alarmPopupWorksBesideAnEditor_data()
{
    // The number picks the branch that opens the window, its closing button in cancel[] and its
    // expected name in names[]. The three must keep the same order.
    QTest::addColumn<int>("editor");
    QTest::newRow("to-do") << 0;
    QTest::newRow("anniversary") << 1;
    QTest::newRow("event") << 2;
    QTest::newRow("message box") << 3;
}

// An alarm that falls due while an editor is open: its pop-up takes clicks (through the window system,
// where a modal window blocks the others), and its 확인 closes it while the editor stays.
void TestTodoEditor::alarmPopupWorksBesideAnEditor()
{
    QFETCH(int, editor);
    QTemporaryDir dir;
    NoAutoStart autoStart;
    SettingsStore settings(SettingsKey{u"Orvo"_s, u"Calendar"_s, dir.filePath(u"settings.ini"_s)}, autoStart);
    RecordingSoundPlayer sound;
    WindowContext context{m_t->session, settings, m_t->hosts, m_t->http, QString()};
    context.sound = &sound;
    AppWindowOpener opener(context);
    QWidget mainWindow;
    mainWindow.setObjectName(u"mainWindow"_s);
    mainWindow.resize(800, 600);
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));

    bool popupClosed = false;
    bool editorStayed = false;
    QString editorName;
    // Runs inside the modal loop of the window opened further down. Capturing locals by reference
    // works because that call blocks until this code has closed the window.
    QTimer::singleShot(50, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        editorName = modal->objectName();
        AlarmShowing showing;
        showing.id = 7;
        showing.title = u"회의"_s;
        showing.alarmTime = QDateTime::currentDateTime();
        // This call has to return while the pop-up is still open, since the next lines look for it
        // among the top-level windows.
        opener.ShowAlarmPopup(&mainWindow, showing);
        QWidget *popup = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == u"CAlarmDlg"_s && w->isVisible())
                popup = w;
        }
        if (popup && QTest::qWaitForWindowExposed(popup)) {
            // Becomes null if closing deletes the pop-up, so both a deleted and a merely hidden
            // one count as closed.
            QPointer<QWidget> alive(popup);
            auto *ok = popup->findChild<QWidget *>(u"IDOK"_s);
            // The click is sent to the native window, not to the button widget, so Qt's modal
            // blocking applies to it. The button's centre is therefore converted to window
            // coordinates.
            QTest::mouseClick(popup->windowHandle(), Qt::LeftButton, {},
                              ok->mapTo(popup->window(), ok->rect().center()));
            QCoreApplication::processEvents();
            popupClosed = !alive || !alive->isVisible();
            // A pop-up that did not react is closed here, so it is not left over for the next row.
            if (alive)
                alive->close();
        }
        // Read before the closing button is pressed, because afterwards the editor is gone in any
        // case.
        editorStayed = modal->isVisible();
        const char *cancel[] = {"todoCancel", "memorialCancel", "IDC_CANCEL", "helpOk"};
        Click(modal, cancel[editor]);
    });
    if (editor == 0)
        opener.OpenTodoEditor(&mainWindow, {}, false, {});
    else if (editor == 1)
        opener.OpenAnniversaryEditor(&mainWindow, u"20261225"_s, {});
    else if (editor == 2)
        opener.OpenEventEditor(&mainWindow, u"20261225"_s, {}, {}, {});
    else
        opener.Message(&mainWindow, WindowOpener::kCaptionNotice, u"알림 창을 닫아 주세요."_s);
    const char *names[] = {"CSetTodoDlg", "CSetAppointmentDlg2", "CSetAppointmentDlg", "helpDlg"};
    // If no modal window came up, the name is empty and both flags are still false, so the test
    // fails here.
    QCOMPARE(editorName, QLatin1String(names[editor]));
    QVERIFY(editorStayed);
    QVERIFY(popupClosed);
}

// Pictures of the editor's states for a person to look at; only with ORVO_PICTURES_DIR set.
void TestTodoEditor::pictures()
{
    const QString dir = qEnvironmentVariable("ORVO_PICTURES_DIR");
    if (dir.isEmpty())
        QSKIP("ORVO_PICTURES_DIR not set");
    auto save = [&](QWidget *w, const QString &name) {
        // Lets pending layout and paint events run before the picture is taken.
        QCoreApplication::processEvents();
        QVERIFY(w->grab().save(dir + u'/' + name + u".png"_s));
    };
    auto fresh = Editor({});
    save(fresh.get(), u"todo-new"_s);
    auto existing = Editor(FindTodo(u"발표 자료 준비"_s));
    save(existing.get(), u"todo-edit-alarm"_s);
    auto done = Editor(FindTodo(u"운동 등록"_s));
    save(done.get(), u"todo-done"_s);
    auto sub = Editor({}, true, FindTodo(u"발표 자료 준비"_s));
    save(sub.get(), u"todo-sub-new"_s);
}

// Creates the QApplication the widgets need and runs the slots. The class is declared in this
// source file, so its moc output has to be included below.
QTEST_MAIN(TestTodoEditor)
#include "tst_todoeditor.moc"
