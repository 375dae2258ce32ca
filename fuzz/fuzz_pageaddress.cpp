// The page-address matcher, over any address the page could navigate to.
#include "pagehost/pageaddress.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString address = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const bool programOpened : {false, true}) {
        const PageAddressMatch m = MatchPageAddress(address, programOpened);
        const int word = int(m.word);
        if (word < int(PageWord::EventNew) || word > int(PageWord::Other))
            __builtin_trap();
        // The word that decided is in the address.
        if (m.word != PageWord::Other && !address.contains(PageWordText(m.word)))
            __builtin_trap();
    }
    return 0;
}
