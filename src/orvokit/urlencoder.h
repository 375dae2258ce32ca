#pragma once

#include <QByteArray>
#include <QString>

// Percent-encoding of form values and addresses.
class CURLEncoder
{
public:
    // Percent-encodes the bytes of `text`. With `formValue` true every byte other than the unreserved
    // A-Z a-z 0-9 - . _ ~ is encoded (uppercase hex, blank as %20), so the result can stand as a form value
    // and never carries '&', '=', '+' or '%' raw. With false the URL delimiters :/?#[]@!$&'()*+,;= are kept
    // as they are too (an address that must stay usable as one).
    static QString Encode(const QByteArray &text, bool formValue = true);
    // The same over the UTF-8 bytes of `text`.
    static QString EncodeUTF8(const QString &text, bool formValue = true);
    // Reverse of both: %XX becomes its byte, '+' a blank; a '%' not followed by two hex digits stays.
    static QByteArray Decode(const QByteArray &text);
};
