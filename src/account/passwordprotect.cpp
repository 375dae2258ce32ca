#include "account/passwordprotect.h"

#include "orvokit/platform/cryptolibrary.h"

#include <memory>

namespace {

// The program's own protection values, made once for it. Changing any of them makes every password saved
// so far unreadable, so they only ever change through the settings that override them.
constexpr char kDefaultGuidText[] = "E048AAAE-ACCB-4E6D-8FD0-9FA9464CED62";
// Must stay 32 digits. Defaults decodes it without a form check, and fromHex skips characters that
// are not hexadecimal instead of failing.
constexpr char kDefaultConstantHex[] = "6C06294B45110AF2DF112A26788B14AA";
// 16 digits for 8 bytes, one cipher block; RunCipher refuses an IV of any other size.
constexpr char kDefaultIvHex[] = "0DADAFACA6BB2E5F";

constexpr int kBlock = 8;

// Empty text passes, so callers check the length themselves.
bool IsHex(const QByteArray &text)
{
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

bool IsGuidForm(const QByteArray &text)
{
    if (text.size() != 36)
        return false;
    for (int i = 0; i < 36; ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        // One comparison covers both errors: a hyphen in a digit's place and a digit in a hyphen's
        // place.
        if (hyphen != (text[i] == '-'))
            return false;
        if (!hyphen && !IsHex(text.mid(i, 1)))
            return false;
    }
    return true;
}

// Two-key triple DES (encrypt with key 1, decrypt with key 2, encrypt with key 1) in CBC mode over whole
// blocks; the caller pads. OpenSSL sets DES key schedules without parity or weak-key checks.
QByteArray RunCipher(const QByteArray &input, const QByteArray &keyMaterial, const QByteArray &iv,
                     bool encrypt)
{
    const CryptoApi *crypto = CryptoLibrary::Get();
    if (!crypto || keyMaterial.size() != 16 || iv.size() != kBlock || input.size() % kBlock != 0)
        return QByteArray();
    std::unique_ptr<EVP_CIPHER_CTX, decltype(crypto->cipher_ctx_free)> ctx(crypto->cipher_ctx_new(),
                                                                           crypto->cipher_ctx_free);
    if (!ctx ||
        crypto->cipher_init_ex(ctx.get(), crypto->des_ede_cbc(), nullptr,
                               reinterpret_cast<const unsigned char *>(keyMaterial.constData()),
                               reinterpret_cast<const unsigned char *>(iv.constData()), encrypt ? 1 : 0) != 1)
        return QByteArray();
    crypto->cipher_ctx_set_padding(ctx.get(), 0);
    QByteArray output(input.size() + kBlock, '\0');
    int written = 0;
    int tail = 0;
    if (crypto->cipher_update(ctx.get(), reinterpret_cast<unsigned char *>(output.data()), &written,
                              reinterpret_cast<const unsigned char *>(input.constData()),
                              int(input.size())) != 1 ||
        crypto->cipher_final_ex(ctx.get(), reinterpret_cast<unsigned char *>(output.data()) + written,
                                &tail) != 1)
        return QByteArray();
    output.resize(written + tail);
    return output;
}

} // namespace

ProtectionKeys ProtectionKeys::Defaults()
{
    return ProtectionKeys{QByteArray(kDefaultGuidText), QByteArray::fromHex(kDefaultConstantHex),
                          QByteArray::fromHex(kDefaultIvHex)};
}

std::optional<ProtectionKeys> ProtectionKeys::FromTexts(const QString &guidText, const QString &constantHex,
                                                        const QString &ivHex)
{
    const QByteArray guid = guidText.toLatin1();
    const QByteArray constant = constantHex.toLatin1();
    const QByteArray iv = ivHex.toLatin1();
    if (!IsGuidForm(guid) || constant.size() != 32 || !IsHex(constant) || iv.size() != 16 || !IsHex(iv))
        return std::nullopt;
    // The GUID text is digested as written, so changing the case of its letters changes the keys.
    // The constant and IV are decoded first, so their case does not matter.
    return ProtectionKeys{guid, QByteArray::fromHex(constant), QByteArray::fromHex(iv)};
}

namespace PasswordProtection {

// Values from 2147483648 up come out negative: 4294967295 adds -1 to the text. Storing and reading
// must agree on this or the keys differ. With 0 the GUID text plays no part, but the constant
// still enters the digest.
QByteArray KeyText(const QByteArray &userId, quint32 lastLogin, const ProtectionKeys &keys)
{
    if (lastLogin == 0)
        return userId;
    // Stored as a DWORD, written back as a signed decimal.
    return userId + keys.guidText + QByteArray::number(qint32(lastLogin));
}

QByteArray KeyMaterial(const QByteArray &keyText, const ProtectionKeys &keys)
{
    const CryptoApi *crypto = CryptoLibrary::Get();
    if (!crypto)
        return QByteArray();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    std::unique_ptr<EVP_MD_CTX, decltype(crypto->md_ctx_free)> ctx(crypto->md_ctx_new(), crypto->md_ctx_free);
    if (!ctx || crypto->digest_init_ex(ctx.get(), crypto->md5(), nullptr) != 1 ||
        crypto->digest_update(ctx.get(), keyText.constData(), std::size_t(keyText.size())) != 1 ||
        crypto->digest_update(ctx.get(), keys.constant.constData(), std::size_t(keys.constant.size())) != 1 ||
        crypto->digest_final_ex(ctx.get(), digest, &length) != 1 || length != 16)
        return QByteArray();
    // The keys were always copied out of the digest as zero-terminated text: a zero byte ends both of
    // them, and stored passwords depend on that.
    QByteArray material(reinterpret_cast<const char *>(digest), 16);
    const qsizetype zero = material.indexOf('\0');
    if (zero >= 0)
        material.replace(zero, 16 - zero, QByteArray(16 - zero, '\0'));
    return material;
}

} // namespace PasswordProtection

QByteArray ProtectPassword(const QByteArray &password, const QByteArray &userId, quint32 lastLogin,
                           const ProtectionKeys &keys)
{
    // Rounds up to whole blocks: 10 bytes become 16, 8 stay 8, and 1025 become 1032, which is over
    // the limit.
    const qsizetype padded = (password.size() + kBlock - 1) / kBlock * kBlock;
    if (padded == 0 || padded > PasswordProtection::kMaxPaddedLength)
        return QByteArray();
    QByteArray plain = password;
    plain.append(QByteArray(padded - password.size(), '\0'));
    const QByteArray key =
        PasswordProtection::KeyMaterial(PasswordProtection::KeyText(userId, lastLogin, keys), keys);
    return RunCipher(plain, key, keys.iv, true).toHex().toUpper();
}

QByteArray UnprotectPassword(const QByteArray &hex, const QByteArray &userId, quint32 lastLogin,
                             const ProtectionKeys &keys)
{
    if (hex.isEmpty() || hex.size() % 2 != 0 || !IsHex(hex) ||
        hex.size() / 2 > PasswordProtection::kMaxPaddedLength)
        return QByteArray();
    QByteArray cipher = QByteArray::fromHex(hex);
    // A text cut short still decrypts its whole blocks; the rest of the last block reads as zero bytes.
    const qsizetype padded = (cipher.size() + kBlock - 1) / kBlock * kBlock;
    // RunCipher accepts whole blocks only. 20 digits give 10 bytes, filled to 16: the first block
    // still decrypts properly, the second comes out garbled.
    cipher.append(QByteArray(padded - cipher.size(), '\0'));
    const QByteArray key =
        PasswordProtection::KeyMaterial(PasswordProtection::KeyText(userId, lastLogin, keys), keys);
    const QByteArray plain = RunCipher(cipher, key, keys.iv, false);
    // Removes the zero fill. A password that filled its last block exactly has no zero byte and is
    // returned whole.
    const qsizetype zero = plain.indexOf('\0');
    return zero >= 0 ? plain.left(zero) : plain;
}

// The id's bytes go into the key, so an id with characters outside ASCII gives the same key only
// while the local encoding stays the same.
QString ProtectPassword(const QString &password, const QString &userId, quint32 lastLogin,
                        const ProtectionKeys &keys)
{
    return QString::fromLatin1(
        ProtectPassword(password.toLocal8Bit(), userId.toLocal8Bit(), lastLogin, keys));
}

// The id must be converted just as it was for storing. The hexadecimal text is plain ASCII, so
// Latin-1 is enough for it.
QString UnprotectPassword(const QString &hex, const QString &userId, quint32 lastLogin,
                          const ProtectionKeys &keys)
{
    return QString::fromLocal8Bit(UnprotectPassword(hex.toLatin1(), userId.toLocal8Bit(), lastLogin, keys));
}
