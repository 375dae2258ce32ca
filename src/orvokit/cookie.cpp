/*
 * Keeps cookie pairs in their order of appearance, so MakeString writes them back in that order.
 * Parse keeps repeated names, while Get and Set touch just the first of them.
 */
#include "orvokit/cookie.h"

void CCookie::Parse(const QString &cookieText)
{
    m_pairs.clear();
    const QStringList pieces = cookieText.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        // Only the first "=" splits, so a value may hold more: "b=x=y" gives b and "x=y".
        const qsizetype eq = piece.indexOf(QLatin1Char('='));
        const QString name = (eq < 0 ? piece : piece.left(eq)).trimmed();
        if (name.isEmpty())
            continue;
        const QString value = eq < 0 ? QString() : piece.mid(eq + 1).trimmed();
        m_pairs.append({name, value});
    }
}

QString CCookie::Get(const QString &name) const
{
    for (const auto &pair : m_pairs) {
        if (pair.first == name)
            return pair.second;
    }
    return {};
}

void CCookie::Set(const QString &name, const QString &value)
{
    for (auto &pair : m_pairs) {
        if (pair.first == name) {
            pair.second = value;
            return;
        }
    }
    m_pairs.append({name, value});
}

QString CCookie::MakeString() const
{
    QString out;
    for (const auto &pair : m_pairs) {
        if (!out.isEmpty())
            out += QLatin1String("; ");
        // A name parsed without "=" comes back with one: "c" becomes "c=".
        out += pair.first + QLatin1Char('=') + pair.second;
    }
    return out;
}
