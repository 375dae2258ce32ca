// The URL decoder and the code-page decoders: any bytes in. Encoding what was decoded and decoding it
// again gives the same bytes.
#include "orvokit/codepage.h"
#include "orvokit/urlencoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const QByteArray decoded = CURLEncoder::Decode(bytes);
    for (const bool formValue : {true, false}) {
        const QString encoded = CURLEncoder::Encode(decoded, formValue);
        if (formValue && CURLEncoder::Decode(encoded.toLatin1()) != decoded)
            __builtin_trap();
    }
    (void)CURLEncoder::EncodeUTF8(QString::fromUtf8(bytes), true);

    static const QByteArray kEncodings[] = {"UTF-8", "CP949", "EUC-KR", "ISO-8859-1", "no-such-encoding"};
    for (const QByteArray &encoding : kEncodings) {
        const QString text = CodePage::Decode(bytes, encoding);
        const QByteArray back = CodePage::Encode(text, encoding);
        // Text that holds no replacement character came from valid bytes and goes back to them.
        if (!text.contains(QChar(0xFFFD)) && CodePage::Decode(back, encoding) != text)
            __builtin_trap();
    }
    return 0;
}
