// The XML cursor: any text loaded, then walked the way the readers walk it, steered by the input's own
// bytes so that every move is tried in every place.
#include "orvokit/markupstl.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first bytes steer the walk, the rest is the document.
    const size_t steps = size < 16 ? size : 16;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data + steps), qsizetype(size - steps));
    CMarkupSTL xml;
    const bool loaded = xml.SetDoc(text);
    if (loaded != xml.IsWellFormed())
        __builtin_trap();
    xml.ResetPos();
    for (int round = 0; round < 64; ++round) {
        const uint8_t move = steps ? data[size_t(round) % steps] : uint8_t(round);
        switch ((move + round) % 9) {
        case 0:
            (void)xml.FindElem();
            break;
        case 1:
            (void)xml.FindChildElem();
            break;
        case 2:
            (void)xml.IntoElem();
            break;
        case 3:
            (void)xml.OutOfElem();
            break;
        case 4:
            xml.ResetChildPos();
            break;
        case 5:
            (void)xml.FindElem(xml.GetChildTagName());
            break;
        case 6:
            (void)xml.FindChildElem(QStringLiteral("ERROR"));
            break;
        case 7:
            xml.ResetPos();
            break;
        default:
            break;
        }
        (void)xml.GetTagName();
        (void)xml.GetChildTagName();
        (void)xml.GetData();
        (void)xml.GetChildData();
        (void)xml.GetAttrib(QStringLiteral("TYPE"));
        (void)xml.GetChildAttrib(QStringLiteral("URL"));
    }
    return 0;
}
