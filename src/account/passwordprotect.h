#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Protection of the saved password (UserPW): two-key triple DES in CBC mode, keys from MD5 over the key
// text and a 16-byte constant, stored as upper-case hexadecimal. Passwords stored under one set of keys
// cannot be read with another, so the values below are the program's for good; a setting may override them.

struct ProtectionKeys
{
    QByteArray guidText; // 36 characters, 8-4-4-4-12 hexadecimal digits
    QByteArray constant; // 16 bytes, mixed into the key digest
    QByteArray iv;       // 8 bytes

    // The program's own values.
    static ProtectionKeys Defaults();
    // Overrides read from settings: the GUID-form text and the constant and IV as hexadecimal. Empty when
    // a value does not have its form.
    static std::optional<ProtectionKeys> FromTexts(const QString &guidText, const QString &constantHex,
                                                   const QString &ivHex);
};

namespace PasswordProtection {
inline constexpr int kMaxPaddedLength = 1024;

// Account id, GUID text, then lastLogin as a signed decimal; the id alone when lastLogin is 0.
QByteArray KeyText(const QByteArray &userId, quint32 lastLogin, const ProtectionKeys &keys);
// MD5 of key text and constant; from the digest's first zero byte on every key byte is zero (the keys are
// copied as zero-terminated text).
QByteArray KeyMaterial(const QByteArray &keyText, const ProtectionKeys &keys);
} // namespace PasswordProtection

// Narrow (code page) forms. Protect answers empty for an empty password or one that pads beyond 1024 bytes.
QByteArray ProtectPassword(const QByteArray &password, const QByteArray &userId, quint32 lastLogin,
                           const ProtectionKeys &keys = ProtectionKeys::Defaults());
// Empty for text that is not hexadecimal or is longer than 1024 bytes; otherwise the plaintext up to its
// first zero byte (garbled when the key text is not the one it was stored with).
QByteArray UnprotectPassword(const QByteArray &hex, const QByteArray &userId, quint32 lastLogin,
                             const ProtectionKeys &keys = ProtectionKeys::Defaults());

// The same with the program's texts, converted with the locale's narrow code page.
QString ProtectPassword(const QString &password, const QString &userId, quint32 lastLogin,
                        const ProtectionKeys &keys = ProtectionKeys::Defaults());
QString UnprotectPassword(const QString &hex, const QString &userId, quint32 lastLogin,
                          const ProtectionKeys &keys = ProtectionKeys::Defaults());
