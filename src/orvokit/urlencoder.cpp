/*
 * Converts between raw bytes and percent-encoded ASCII one byte at a time, so a multi-byte UTF-8
 * character becomes several escapes. Encode decides by plain ASCII ranges, independent of the
 * locale, which bytes pass unchanged.
 */
#include "orvokit/urlencoder.h"

#include <string>

namespace {

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

bool IsDelimiter(unsigned char c)
{
    static constexpr char kDelimiters[] = ":/?#[]@!$&'()*+,;=";
    return c != 0 && std::char_traits<char>::find(kDelimiters, sizeof kDelimiters - 1, char(c)) != nullptr;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

QString CURLEncoder::Encode(const QByteArray &text, bool formValue)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // Without the unsigned cast, bytes from 0x80 up could be negative and index outside kHex.
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c) || (!formValue && IsDelimiter(c))) {
            out.append(ch);
        } else {
            out.append('%');
            // The high four bits come first: 0xE9 gives 14 and 9, written as %E9.
            out.append(kHex[c >> 4]);
            out.append(kHex[c & 0x0F]);
        }
    }
    return QString::fromLatin1(out);
}

QString CURLEncoder::EncodeUTF8(const QString &text, bool formValue)
{
    return Encode(text.toUtf8(), formValue);
}

QByteArray CURLEncoder::Decode(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '+') {
            // The bounds test leaves a '%' too near the end as it is. "%41" gives 4 * 16 + 1 = 65,
            // the letter A, and skips both digits.
            out.append(' ');
        } else if (c == '%' && i + 2 < text.size() && HexValue(text.at(i + 1)) >= 0 &&
                   HexValue(text.at(i + 2)) >= 0) {
            out.append(char(HexValue(text.at(i + 1)) * 16 + HexValue(text.at(i + 2))));
            i += 2;
        } else {
            out.append(c);
        }
    }
    return out;
}
