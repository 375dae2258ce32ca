#pragma once

#include <QByteArray>
#include <QString>

// Narrow text of the protocol edges. Encodings are iconv names ("UTF-8", "CP949", "EUC-KR", ...).
namespace CodePage {

// Decodes `bytes`; every byte sequence that is not valid in the encoding becomes U+FFFD. An encoding iconv
// does not know is read as UTF-8, so a typo in a setting loses accents, never the reply.
QString Decode(const QByteArray &bytes, const QByteArray &encoding);
// Encodes `text`; a character the encoding cannot hold becomes '?'. An unknown encoding gives UTF-8.
QByteArray Encode(const QString &text, const QByteArray &encoding);
// True for the names of UTF-8 ("UTF-8", "utf8", ...).
bool IsUtf8(const QByteArray &encoding);
// True when iconv can convert from and to the encoding.
bool IsKnown(const QByteArray &encoding);

} // namespace CodePage
