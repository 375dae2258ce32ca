// Unprotecting a stored password: the stored text may be anything a settings file holds.
#include "account/passwordprotect.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)UnprotectPassword(text, QByteArray("orvo"), 1234567890u);
    (void)UnprotectPassword(text.toHex().toUpper(), QByteArray("orvo"), 0u);
    const QByteArray hex = ProtectPassword(text, QByteArray("orvo"), 7u);
    if (!hex.isEmpty() && UnprotectPassword(hex, QByteArray("orvo"), 7u) !=
                              text.left(text.indexOf('\0') < 0 ? text.size() : text.indexOf('\0')))
        __builtin_trap();
    return 0;
}
