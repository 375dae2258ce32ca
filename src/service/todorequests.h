#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

class CMarkupSTL;
class ServiceSession;

// The to-do editor's lead-time list: days before the due date.
struct TodoAlarmLeadTimes
{
    static constexpr int kCount = 5;
    static constexpr int kDefaultIndex = 2; // 3 days
    // 86400 for an index outside the list.
    static int SecondsAt(int index);
    static int IndexOf(int seconds);
    static QString LabelAt(int index); // with the list's leading blank: " 1일전"
};

inline constexpr QStringView kNoDueDateText = u"마감일 없음";

// The to-do fields exchanged between the to-do editor and the to-do requests.
struct TodoRecord
{
    QString id; // empty for a to-do not yet created
    QString title;
    QString parentId = QStringLiteral("0");
    bool completed = false;
    QString dueDate; // as shown: "2009년 03월 05일"; empty when there is none
    int importance = 3;
    int alarmChannels = 0; // AlarmChannel bits; 0 = no alarm
    int alarmLead = TodoAlarmLeadTimes::kDefaultIndex;
    bool isSub = false;
    // Of the parent, for a sub to-do: its due date as YYYYMMDD (0 when none) and its importance.
    int parentDue = 0;
    QString parentImportance;

    bool HasDueDate() const { return !dueDate.isEmpty(); }
};

// Requests of the to-do editor. Paths are on CalendarHost.
class TodoRequests
{
public:
    // CheckSubTodos answers.
    enum SubTodoCheck : int {
        kSubTodosFit = 0,
        kSubTodoDueLater = 1,      // a sub to-do's due date would be after the new one
        kSubTodoMoreImportant = 2, // a sub to-do's importance would be above the new one
        kSubTodoCheckFailed = 3,
    };

    explicit TodoRequests(ServiceSession &session)
        : m_session(session)
    {
    }

    // Reads record.id into `record`; false (and the record as it was) on a failed request, an unreadable
    // reply or an ERROR.
    bool LoadTodo(TodoRecord &record);
    // Reads the parent's due date and importance into `record`.
    bool LoadParentTodo(TodoRecord &record);
    // Whether the record's due date and importance still fit its sub to-dos (also for a new one).
    int CheckSubTodos(const TodoRecord &record);
    bool CreateTodo(const TodoRecord &record);
    bool UpdateTodo(const TodoRecord &record);
    // Marks record.id done as of `now` (local time), or takes the completion back when it is done.
    bool CompleteTodo(const TodoRecord &record, const QDateTime &now);
    bool DeleteTodo(const TodoRecord &record);

    static bool ReadTodo(ServiceSession &session, CMarkupSTL &xml, TodoRecord &record);
    static bool ReadParentTodo(ServiceSession &session, CMarkupSTL &xml, TodoRecord &record);
    static int ReadSubTodoCheck(const QString &reply);

    static QString CreateBody(const TodoRecord &record);
    static QString UpdateBody(const TodoRecord &record);
    static QString CompleteBody(const TodoRecord &record, const QDateTime &now);
    static QString DeleteBody() { return QStringLiteral("&_method=delete"); }
    static QString SubTodoCheckPath(const TodoRecord &record);

private:
    bool Post(const QString &path, const QString &body);

    ServiceSession &m_session;
};
