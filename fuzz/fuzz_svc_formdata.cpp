// The local service's form decoding: bodies and queries as any client may send them.
#include "formdata.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using orvosvc::FormData;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const FormData form(bytes);
    // The keys the routes read, as the routes read them.
    for (const char *key : {"id", "pw", "url", "_method", "event[title]", "event[start_at]",
                            "alarm[delta_sec]", "todo[priority]", "repeat[rrule]", "meta[set_alarm]"}) {
        const QString k = QString::fromLatin1(key);
        (void)form.Value(k);
        (void)form.Flag(k);
        (void)form.Int(k, -1);
    }
    FormData merged(bytes.left(bytes.size() / 2));
    merged.Merge(form);
    // Decoding never makes text longer than what was sent.
    if (FormData::PercentDecode(bytes).size() > bytes.size())
        abort();
    return 0;
}
