#pragma once

#include <QList>
#include <QPair>
#include <QString>

// A cookie header text ("name=value; name2=value2") taken apart and put together again.
class CCookie
{
public:
    // Replaces the pairs with those of `cookieText`. Pairs are separated by ';'; blanks around names and
    // values are dropped; a piece without '=' is a name with an empty value; pieces without a name are
    // skipped. Never fails.
    void Parse(const QString &cookieText);
    // The value of the first pair of that name (case-sensitive, as cookie names are); empty when none.
    QString Get(const QString &name) const;
    // Sets the first pair of that name, or appends one.
    void Set(const QString &name, const QString &value);
    // "name=value" pairs joined by "; ".
    QString MakeString() const;

    const QList<QPair<QString, QString>> &Pairs() const { return m_pairs; }

private:
    QList<QPair<QString, QString>> m_pairs;
};
