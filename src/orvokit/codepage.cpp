#include "orvokit/codepage.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace {

// One iconv conversion descriptor, closed on every path.
class Converter
{
public:
    Converter(const char *to, const char *from)
        : m_cd(iconv_open(to, from))
    {
    }
    ~Converter()
    {
        if (valid())
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

constexpr char kReplacementUtf8[] = "\xEF\xBF\xBD";

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte, so the caller always moves on).
int Utf8SequenceLength(unsigned char lead)
{
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2)
        return 2;
    return 1;
}

// Runs `cd` over the whole input. On an invalid or incomplete sequence `onInvalid` appends its substitute
// and answers how many input bytes to skip.
template<typename OnInvalid> QByteArray Convert(iconv_t cd, const QByteArray &input, OnInvalid onInvalid)
{
    QByteArray out;
    out.reserve(input.size() + input.size() / 2 + 16);
    char buffer[4096];
    char *in = const_cast<char *>(input.constData());
    size_t inLeft = size_t(input.size());
    while (inLeft > 0) {
        char *dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t rc = iconv(cd, &in, &inLeft, &dst, &dstLeft);
        out.append(buffer, qsizetype(dst - buffer));
        if (rc != size_t(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL (a sequence cut off at the end): substitute and skip.
        const size_t skip = std::min(inLeft, std::max<size_t>(1, onInvalid(out, in, inLeft)));
        in += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr); // back to the initial shift state
    }
    // Flush a stateful encoding's closing sequence.
    char *dst = buffer;
    size_t dstLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.append(buffer, qsizetype(dst - buffer));
    return out;
}

} // namespace

namespace CodePage {

bool IsUtf8(const QByteArray &encoding)
{
    const QByteArray e = encoding.trimmed().toUpper();
    return e == "UTF-8" || e == "UTF8";
}

bool IsKnown(const QByteArray &encoding)
{
    if (IsUtf8(encoding))
        return true;
    const QByteArray name = encoding.trimmed();
    Converter from("UTF-8", name.constData());
    Converter to(name.constData(), "UTF-8");
    return !name.isEmpty() && from.valid() && to.valid();
}

QString Decode(const QByteArray &bytes, const QByteArray &encoding)
{
    if (bytes.isEmpty())
        return {};
    if (IsUtf8(encoding))
        return QString::fromUtf8(bytes); // Qt substitutes U+FFFD itself
    const QByteArray name = encoding.trimmed();
    Converter cd("UTF-8", name.constData());
    if (name.isEmpty() || !cd.valid())
        return QString::fromUtf8(bytes);
    const QByteArray utf8 = Convert(cd.get(), bytes, [](QByteArray &out, const char *, size_t) {
        out.append(kReplacementUtf8, 3);
        return size_t(1);
    });
    return QString::fromUtf8(utf8);
}

QByteArray Encode(const QString &text, const QByteArray &encoding)
{
    const QByteArray utf8 = text.toUtf8();
    if (IsUtf8(encoding) || utf8.isEmpty())
        return utf8;
    const QByteArray name = encoding.trimmed();
    Converter cd(name.constData(), "UTF-8");
    if (name.isEmpty() || !cd.valid())
        return utf8;
    return Convert(cd.get(), utf8, [](QByteArray &out, const char *at, size_t) {
        out.append('?');
        return size_t(Utf8SequenceLength(static_cast<unsigned char>(*at)));
    });
}

} // namespace CodePage
