/*
 * Serves the XML interface for to-dos: create, read, change and delete, plus a plain-text check of
 * a planned change against the sub to-dos. Each handler requires a session, then finds the item
 * through OwnItem or starts a new one. Create and Write share ReadTodoForm, which copies posted
 * fields into an Item in memory; the store is written only after it succeeds. To-dos nest one
 * level deep, and ReadTodoForm is where that rule is enforced.
 */
#include "routebase.h"

namespace orvosvc {

namespace {

struct TodoRoutes : RouteBase
{
    using RouteBase::RouteBase;

    // Fields missing from the form keep their value, so an update can send just what changed; only
    // a new to-do takes its title regardless. On false the item may already be partly changed, so
    // the caller must drop it and not save it.
    bool ReadTodoForm(Item &it, bool creating)
    {
        const FormData &f = c.form;
        if (creating || f.Has(QStringLiteral("todo[title]")))
            it.title = f.Value(QStringLiteral("todo[title]"));
        if (f.Has(QStringLiteral("todo[priority]"))) {
            // The fallback of -1 lies outside 0 to 5, so a value that yields it is refused by the
            // range test.
            const int p = f.Int(QStringLiteral("todo[priority]"), -1);
            if (p < 0 || p > 5)
                return false;
            it.priority = p;
        }
        if (f.Has(QStringLiteral("todo[duedate_on]"))) {
            const QString due = f.Value(QStringLiteral("todo[duedate_on]"));
            const QDate day = QDate::fromString(due, QStringLiteral("yyyy-MM-dd"));
            // An empty date clears the due day, while text that is no real day, such as 30
            // February, fails the whole form.
            if (!due.isEmpty() && !day.isValid())
                return false;
            it.dueOn = due.isEmpty() ? QString() : day.toString(Qt::ISODate);
        }
        if (f.Has(QStringLiteral("todo[parent_id]"))) {
            // "0" or nothing: a top-level to-do. One level only: a sub to-do's parent is a top-level to-do.
            const QString text = f.Value(QStringLiteral("todo[parent_id]")).trimmed();
            const qint64 parent = Number(text);
            if (text.isEmpty() || text == QLatin1String("0")) {
                it.parentId = 0;
            } else {
                const auto p = OwnItem(parent, Item::Kind::Todo);
                // The parent must exist, be top-level and not be the item itself, and the item
                // must have no sub to-dos of its own. If A has sub to-do B, then A cannot go under
                // C, since B would end up on a second level. A new to-do has id 0 and skips the
                // store query.
                if (!p || p->parentId != 0 || p->id == it.id ||
                    (it.id != 0 && !store().SubTodos(c.Account(), it.id).isEmpty()))
                    return false;
                it.parentId = parent;
            }
        }
        if (!ReadCompletedAt(QStringLiteral("todo[completed_at]"), it))
            return false;
        return ApplyAlarm(f, it);
    }
    void SubTodoCheck(const Item &todo)
    {
        // 0: the change fits its sub to-dos; 1: a sub to-do is due later than the new due date; 2: a sub
        // to-do is more important than the new importance.
        const QString dueText = c.query.Value(QStringLiteral("sub_duedate"));
        const QDate due = QDate::fromString(dueText, QStringLiteral("yyyy-MM-dd"));
        const int priority = c.query.Int(QStringLiteral("sub_priority"), -1);
        // The due date may be left out, which skips the date test, but a priority is required
        // because a missing one reads as -1.
        if ((!dueText.isEmpty() && !due.isValid()) || priority < 0 || priority > 5)
            return BadInput();
        const QList<Item> subs = store().SubTodos(c.Account(), todo.id);
        // Dates are tested for all sub to-dos before any importance, so "1" wins when both
        // conflicts exist. With a new due day of the 10th, a sub to-do due on the 12th gives "1";
        // one due on the 10th fits.
        for (const Item &sub : subs) {
            const QDate subDue = QDate::fromString(sub.dueOn, Qt::ISODate);
            if (due.isValid() && subDue.isValid() && subDue > due)
                return c.Text("1");
        }
        for (const Item &sub : subs) {
            if (sub.priority > priority)
                return c.Text("2");
        }
        c.Text("0");
    }
    void Create()
    {
        if (!RequireSession())
            return;
        Item it;
        it.kind = Item::Kind::Todo;
        it.startAt = it.endAt = Stamp(c.now);
        if (!ReadTodoForm(it, true))
            return BadInput();
        // The new id is put into the item before the reply is built, so the client learns it from
        // the document.
        it.id = store().InsertItem(c.Account(), it);
        c.Xml(TodoXml(it));
    }

    void Get()
    {
        if (!RequireSession())
            return;
        const QString id = c.Param(QStringLiteral("id"));
        const bool check =
            c.query.Has(QStringLiteral("sub_duedate")) || c.query.Has(QStringLiteral("sub_priority"));
        // A new to-do asks with an empty id ("/todos/.xml?..."): it has no sub to-dos yet.
        if (check && id.isEmpty())
            return c.Text("0");
        const auto it = OwnItem(Number(id), Item::Kind::Todo);
        if (!it)
            return c.Error(kErrorNotFound);
        return check ? SubTodoCheck(*it) : c.Xml(TodoXml(*it));
    }

    void Write()
    {
        if (!RequireSession())
            return;
        // The program posts changes to "/todos/<id>", without ".xml"; both are taken.
        const QString last = c.Param(QStringLiteral("id"));
        // The route's last segment may carry the suffix, so "12" and "12.xml" lead to the same
        // to-do.
        const qint64 id = last.endsWith(QLatin1String(".xml")) ? XmlId(last) : Number(last);
        auto it = OwnItem(id, Item::Kind::Todo);
        if (!it)
            return c.Error(kErrorNotFound);
        if (c.verb == "DELETE") {
            store().DeleteItem(c.Account(), it->id);
            return c.Xml(OkXml());
        }
        // `it` is a working copy here: a refused form returns before UpdateItem, leaving the
        // stored to-do as it was.
        if (!ReadTodoForm(*it, false))
            return BadInput();
        store().UpdateItem(c.Account(), *it);
        c.Xml(TodoXml(*it));
    }
};

} // namespace

// To-dos and their sub to-dos (one level).
void RegisterTodoRoutes(RouteTable &t)
{
    using R = TodoRoutes;
    On<R>(t, "POST", "/todos.xml", &R::Create);
    On<R>(t, "GET", "/todos/{id}.xml", &R::Get);
    On<R>(t, "PUT,DELETE", "/todos/{id}", &R::Write);
}

} // namespace orvosvc
