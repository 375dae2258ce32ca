#include "service/todorequests.h"

#include "orvokit/httpclient.h"
#include "orvokit/markupstl.h"
#include "service/calendarrequests.h"
#include "service/datebox.h"
#include "service/servicesession.h"
#include "service/wirefields.h"

using WireFields::ChildText;
using WireFields::EncodeId;
using WireFields::EncodeText;
using WireFields::Flag;

using WireFields::ToLong;

namespace {

using WireFields::LeadTime;
// The position in this list is what alarmLead stores, so a changed order changes the meaning of
// kDefaultIndex and of indexes already held. A list shorter than kCount would still compile and
// end in entries of 0 seconds.
constexpr LeadTime kTodoLeadTimes[TodoAlarmLeadTimes::kCount] = {
    {u" 1일전", 86400}, {u" 2일전", 172800}, {u" 3일전", 259200}, {u" 5일전", 432000}, {u" 7일전", 604800},
};

QString TodoPath(const QString &id)
{
    return u"/todos/" + EncodeId(id);
}

// Title, importance, due date and alarm keys: creation steps 1 to 4. `emptyDueKey` sends the due key with
// no value when there is no due date, which removes one the service has.
QString TodoHead(const TodoRecord &record, bool emptyDueKey)
{
    // This pair must stay first: it has no leading '&', while the keys added below bring their
    // own.
    QString body =
        u"todo[title]=" + EncodeText(record.title) + u"&todo[priority]=" + QString::number(record.importance);
    if (record.HasDueDate())
        body += u"&todo[duedate_on]=" + DateBox::Dashed(record.dueDate);
    else if (emptyDueKey)
        body += u"&todo[duedate_on]=";
    const int channels = record.alarmChannels;
    // The lead time is sent only along with a channel. Channels set and alarmLead 2 give
    // delta_sec=259200; with no channel, set_alarm=false goes alone and the chosen lead is left
    // out.
    if (channels != 0) {
        body += u"&meta[set_alarm]=true&alarm[delta_sec]=" +
                QString::number(TodoAlarmLeadTimes::SecondsAt(record.alarmLead)) +
                AlarmChannel::FormKeys(channels);
    } else {
        body += u"&meta[set_alarm]=false";
    }
    return body;
}

} // namespace

int TodoAlarmLeadTimes::SecondsAt(int index)
{
    // An index outside the list gives one day, not the three days of kDefaultIndex.
    return WireFields::LeadSecondsAt(kTodoLeadTimes, index, 86400);
}

int TodoAlarmLeadTimes::IndexOf(int seconds)
{
    // The match is exact: 432000 gives 3, while 3600 is in no entry and gives kDefaultIndex.
    return WireFields::LeadIndexOf(kTodoLeadTimes, seconds, kDefaultIndex);
}

QString TodoAlarmLeadTimes::LabelAt(int index)
{
    return WireFields::LeadLabelAt(kTodoLeadTimes, index);
}

// --- requests ---

bool TodoRequests::LoadTodo(TodoRecord &record)
{
    CMarkupSTL xml;
    if (!m_session.RequestXml(QStringLiteral("GET"),
                              m_session.Url(HostRole::CalendarHost, TodoPath(record.id) + u".xml"), nullptr,
                              CHttpClient::kCodePageSystem, xml))
        return false;
    return ReadTodo(m_session, xml, record);
}

// Needs parentId, which LoadTodo fills, so for an existing sub to-do it runs second. It writes
// parentDue and parentImportance alone, so the same record can be passed to both.
bool TodoRequests::LoadParentTodo(TodoRecord &record)
{
    CMarkupSTL xml;
    if (!m_session.RequestXml(QStringLiteral("GET"),
                              m_session.Url(HostRole::CalendarHost, TodoPath(record.parentId) + u".xml"),
                              nullptr, CHttpClient::kCodePageSystem, xml))
        return false;
    return ReadParentTodo(m_session, xml, record);
}

QString TodoRequests::SubTodoCheckPath(const TodoRecord &record)
{
    return TodoPath(record.id) + u".xml?sub_duedate=" + DateBox::Dashed(record.dueDate) + u"&sub_priority=" +
           QString::number(record.importance);
}

int TodoRequests::CheckSubTodos(const TodoRecord &record)
{
    // The answer is a bare number, so the raw exchange is used instead of RequestXml. A failed
    // send or a status of 400 or more sets the last error; an accepted reply that is no valid
    // answer gives kSubTodoCheckFailed without setting it.
    const WireFields::ServiceReply reply = WireFields::Exchange(
        m_session, QStringLiteral("GET"), m_session.Url(HostRole::CalendarHost, SubTodoCheckPath(record)),
        nullptr, CHttpClient::kCodePageSystem);
    if (!reply.Accepted()) {
        m_session.SetLastError(ServiceSession::kErrorRequest);
        return kSubTodoCheckFailed;
    }
    return ReadSubTodoCheck(reply.text);
}

bool TodoRequests::Post(const QString &path, const QString &body)
{
    return WireFields::SendForm(m_session, QStringLiteral("POST"),
                                m_session.Url(HostRole::CalendarHost, path), &body);
}

// The reply is not read, so the id of the new to-do does not come back to the caller.
bool TodoRequests::CreateTodo(const TodoRecord &record)
{
    return Post(QStringLiteral("/todos.xml"), CreateBody(record));
}

bool TodoRequests::UpdateTodo(const TodoRecord &record)
{
    return Post(TodoPath(record.id), UpdateBody(record));
}

bool TodoRequests::CompleteTodo(const TodoRecord &record, const QDateTime &now)
{
    return Post(TodoPath(record.id), CompleteBody(record, now));
}

bool TodoRequests::DeleteTodo(const TodoRecord &record)
{
    return Post(TodoPath(record.id), DeleteBody());
}

// --- readers ---

bool TodoRequests::ReadTodo(ServiceSession &session, CMarkupSTL &xml, TodoRecord &record)
{
    // Checked before anything is written, so an error reply leaves the record alone.
    if (session.CheckError(xml))
        return false;
    if (const auto title = ChildText(xml, QStringLiteral("title")))
        record.title = *title;
    if (const auto parent = ChildText(xml, QStringLiteral("parent-id")); parent && !parent->isEmpty())
        record.parentId = *parent;
    // Text in this element means done and an empty element means open; a missing one keeps the
    // earlier value.
    if (const auto done = ChildText(xml, QStringLiteral("completed-at")))
        record.completed = !done->isEmpty();
    // 2009-03-05 becomes 20090305 for FromCompact. An empty element clears the date.
    if (const auto due = ChildText(xml, QStringLiteral("duedate-on")))
        record.dueDate = due->isEmpty() ? QString() : DateBox::FromCompact(QString(*due).remove(u'-'));
    if (const auto priority = ChildText(xml, QStringLiteral("priority")); priority && !priority->isEmpty())
        record.importance = ToLong(*priority);

    xml.ResetChildPos();
    if (!xml.FindChildElem(QStringLiteral("alarm")) || !xml.IntoElem()) {
        record.alarmLead = TodoAlarmLeadTimes::kDefaultIndex;
        return true;
    }
    // An empty alarm field ends the reading: what came before stays.
    const auto type = ChildText(xml, QStringLiteral("alarm-type"));
    // Both fields are read while the cursor is inside the alarm element. OutOfElem comes before
    // the returns below, so they all leave the cursor outside it.
    const auto delta = ChildText(xml, QStringLiteral("delta-sec"));
    xml.OutOfElem();
    if (type) {
        if (type->isEmpty())
            return true;
        record.alarmChannels = ToLong(*type);
    }
    if (delta && !delta->isEmpty())
        record.alarmLead = TodoAlarmLeadTimes::IndexOf(ToLong(*delta));
    return true;
}

bool TodoRequests::ReadParentTodo(ServiceSession &session, CMarkupSTL &xml, TodoRecord &record)
{
    if (session.CheckError(xml))
        return false;
    // Kept as a number, 2009-03-05 becoming 20090305, so that later dates are larger values.
    if (const auto due = ChildText(xml, QStringLiteral("duedate-on")))
        record.parentDue = due->isEmpty() ? 0 : ToLong(QString(*due).remove(u'-'));
    if (const auto priority = ChildText(xml, QStringLiteral("priority")); priority && !priority->isEmpty())
        record.parentImportance = *priority;
    return true;
}

int TodoRequests::ReadSubTodoCheck(const QString &reply)
{
    // Only the three answers the service gives count; an empty or garbled reply must not read as "fits".
    bool ok = false;
    // Trimming lets a 1 followed by a line break count as 1.
    const int answer = reply.trimmed().toInt(&ok);
    if (!ok || answer < kSubTodosFit || answer > kSubTodoMoreImportant)
        return kSubTodoCheckFailed;
    return answer;
}

// --- bodies ---

QString TodoRequests::CreateBody(const TodoRecord &record)
{
    QString body = TodoHead(record, false);
    if (record.isSub)
        body += u"&todo[parent_id]=" + EncodeId(record.parentId);
    return body;
}

QString TodoRequests::UpdateBody(const TodoRecord &record)
{
    // Unlike creation, an update sends the due key even when empty, so a date cleared in the
    // record is cleared on the service too.
    QString body = TodoHead(record, true);
    if (record.isSub)
        body += u"&todo[parent_id]=" + EncodeId(record.parentId);
    return body + u"&_method=put";
}

QString TodoRequests::CompleteBody(const TodoRecord &record, const QDateTime &now)
{
    QString body = TodoHead(record, false) + u"&todo[completed_at]=";
    // The record holds the state before the call. An open to-do gets the time, such as
    // 2009-03-05T09:07:00, zero-padded and without a zone; a done one leaves the value empty,
    // which takes the completion back.
    if (!record.completed) {
        const QDateTime local = now.toLocalTime();
        body += QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d", local.date().year(), local.date().month(),
                                  local.date().day(), local.time().hour(), local.time().minute(),
                                  local.time().second());
    }
    return body + u"&_method=put";
}
