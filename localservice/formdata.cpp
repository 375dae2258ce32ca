/*
 * Turns form-encoded bytes into a key and value table with typed readers. The constructor cuts the
 * text into pairs first and decodes each half afterwards, and the readers work on the decoded
 * strings.
 */
#include "formdata.h"

namespace orvosvc {

namespace {

// Gives -1 for a character that is not a hex digit, which PercentDecode uses to tell an escape
// from a plain "%".
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// "a%2Bb+c" becomes "a+b c", while a cut-off "%4" at the end stays as typed.
QByteArray FormData::PercentDecode(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexValue(text.at(i + 1)) >= 0 &&
                   HexValue(text.at(i + 2)) >= 0) {
            out += static_cast<char>(HexValue(text.at(i + 1)) * 16 + HexValue(text.at(i + 2)));
            i += 2;
        } else {
            // A stray "%" is kept as it is rather than dropping what the user typed.
            out += c;
        }
    }
    return out;
}

FormData::FormData(const QByteArray &encoded)
{
    for (const QByteArray &pair : encoded.split('&')) {
        if (pair.isEmpty())
            continue;
        // Only the first "=" divides, and decoding comes after the cuts, so "a=b%26c=d" is one
        // pair with the value "b&c=d". A key without "=" is present with an empty value.
        const qsizetype eq = pair.indexOf('=');
        const QByteArray key = PercentDecode(eq < 0 ? pair : pair.left(eq));
        if (key.isEmpty())
            continue;
        const QByteArray value = eq < 0 ? QByteArray() : PercentDecode(pair.mid(eq + 1));
        m_values.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    }
}

bool FormData::Flag(const QString &key) const
{
    const QString v = m_values.value(key).trimmed().toLower();
    return v == QLatin1String("true") || v == QLatin1String("1");
}

// Text that is not a whole number, or does not fit an int, gives the fallback just as a missing
// key does.
int FormData::Int(const QString &key, int fallback) const
{
    bool ok = false;
    const int v = m_values.value(key).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// On a shared key the value from `other` replaces the present one.
void FormData::Merge(const FormData &other)
{
    for (auto it = other.m_values.begin(); it != other.m_values.end(); ++it)
        m_values.insert(it.key(), it.value());
}

} // namespace orvosvc
