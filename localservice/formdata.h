#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace orvosvc {

// A decoded application/x-www-form-urlencoded text (a body or a query): "+" and %XX decoded, the bytes
// read as UTF-8. Empty keys (the program sends "&&" in repeat fields) are skipped; a repeated key keeps
// its last value.
class FormData
{
public:
    FormData() = default;
    explicit FormData(const QByteArray &encoded);

    bool Has(const QString &key) const { return m_values.contains(key); }
    QString Value(const QString &key, const QString &fallback = {}) const
    {
        return m_values.value(key, fallback);
    }
    // "true"/"1" (any case) is true; anything else, or no key, is false.
    bool Flag(const QString &key) const;
    int Int(const QString &key, int fallback = 0) const;
    void Merge(const FormData &other);

    static QByteArray PercentDecode(const QByteArray &text);

private:
    QHash<QString, QString> m_values;
};

} // namespace orvosvc
