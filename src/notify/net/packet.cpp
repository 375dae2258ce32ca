/*
 * Turns the bytes of the notification connection into packets and words, and builds the two
 * outgoing packets. ExtractPacket cuts one whole packet from the front of a receive buffer; its
 * text can then go to Split for plain words, or to Parse for words, header lines and a body. All
 * the word and header parsing rests on NextTokenView, which ends at the first empty token. Packet
 * objects can be reused: token and attribute storage outlives a parse and is overwritten by the
 * next, so views taken from a packet hold only until then.
 */
#include "notify/net/packet.h"

#include <cstring>

const CommandEntry kCommandTable[4] = {
    {"ENT", kCommandEnt},
    {"MIN", kCommandMin},
    {"OUT", kCommandOut},
    {"ANN", kCommandAnn},
};

// The match is exact and case-sensitive, so "ent" is unknown. The code comes from the entry, not
// from its position: the table is not sorted by number.
int LookupCommand(std::string_view word)
{
    for (const CommandEntry &entry : kCommandTable) {
        if (word == entry.name)
            return entry.code;
    }
    return kCommandUnknown;
}

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::size_t kMaxLengthDigits = 15;

} // namespace

// The line is measured first, then an MSG line's count is added. "MSG a b 5\r\nhello" has a line
// of 11 bytes with its CRLF, so the packet has 16; with fewer in the buffer the answer is
// NeedMore. `packet` is set only when the answer is Packet.
FrameResult ExtractPacket(std::string_view buffer, std::string_view &packet)
{
    const std::size_t lineEnd = buffer.find(kCrLf);
    if (lineEnd == std::string_view::npos) {
        // A line that has already outgrown the extraction buffer can never be taken in.
        return buffer.size() >= kPacketBufferSize ? FrameResult::Refused : FrameResult::NeedMore;
    }
    const std::size_t lineLength = lineEnd + kCrLf.size();
    std::size_t total = lineLength;

    if (buffer.substr(0, 4) == "MSG ") {
        // The byte count is the fourth word: the text after the third blank of the line.
        std::size_t blank = std::string_view::npos;
        std::size_t from = 0;
        for (int i = 0; i < 3; ++i) {
            blank = buffer.find(' ', from);
            // The search runs over the whole buffer, so a blank beyond the line's end belongs to
            // later bytes and means that the line has fewer than four words.
            if (blank == std::string_view::npos || blank > lineEnd)
                return FrameResult::Refused;
            from = blank + 1;
        }
        const std::string_view field = buffer.substr(from, lineEnd - from);
        std::size_t digits = 0;
        while (digits < field.size() && field[digits] >= '0' && field[digits] <= '9')
            ++digits;
        if (digits == 0 || digits > kMaxLengthDigits || (digits < field.size() && field[digits] != ' '))
            return FrameResult::Refused;
        std::size_t count = 0;
        for (std::size_t i = 0; i < digits; ++i) {
            count = count * 10 + std::size_t(field[i] - '0');
            // Testing after each digit keeps `count` below 4096 before the next multiplication, so
            // it cannot overflow.
            if (count >= kPacketBufferSize)
                return FrameResult::Refused;
        }
        total += count;
    }

    // 4095 bytes is the largest packet, because the copying overload adds a zero. The test comes
    // before NeedMore so that a packet too large to fit is not waited for.
    if (total >= kPacketBufferSize)
        return FrameResult::Refused;
    if (total > buffer.size())
        return FrameResult::NeedMore;
    packet = buffer.substr(0, total);
    return FrameResult::Packet;
}

// NeedMore and Refused both come out as false here, so a caller that must tell waiting from
// closing needs the other overload. `out` and `outLength` stay untouched on false.
bool ExtractPacket(const char *buffer, std::size_t length, char *out, std::size_t *outLength)
{
    if (!buffer || !out || !outLength)
        return false;
    std::string_view packet;
    if (ExtractPacket(std::string_view(buffer, length), packet) != FrameResult::Packet)
        return false;
    std::memcpy(out, packet.data(), packet.size());
    out[packet.size()] = '\0';
    *outLength = packet.size();
    return true;
}

namespace {

// NextToken without the copy: `token` views `text`.
std::size_t NextTokenView(std::string_view text, std::size_t pos, std::string_view delimiter,
                          std::string_view &token)
{
    token = {};
    // A position of npos ends here too, so asking again after the end is harmless.
    if (pos >= text.size())
        return std::string_view::npos;
    while (pos < text.size() && text[pos] == ' ')
        ++pos;

    std::size_t end;
    std::size_t skip;
    if (delimiter.size() == 1) {
        end = text.find(delimiter[0], pos);
        skip = 1;
    } else if (!delimiter.empty()) {
        end = text.find(delimiter, pos);
        skip = delimiter.size();
    } else {
        end = text.find(' ', pos);
        skip = 1;
        // The CRLF counts only when no blank is left in the rest of the text. "OUT\r\n" gives
        // "OUT"; in "ENT 7 x \r\n" the fourth token is empty, which ends the tokenizing.
        if (end == std::string_view::npos) {
            end = text.find(kCrLf, pos);
            skip = kCrLf.size();
        }
    }
    std::size_t next;
    if (end == std::string_view::npos) {
        end = text.size();
        next = text.size();
    } else {
        next = end + skip;
    }
    const std::size_t length = end - pos;
    // Two delimiters in a row end the tokenizing: for "a;;b" at ";" the second token is empty and
    // "b" is not reached. Repeated blanks do not, since they are skipped above.
    if (length == 0 || length > kMaxTokenLength)
        return std::string_view::npos;
    token = text.substr(pos, length);
    return next;
}

} // namespace

std::size_t NextToken(std::string_view text, std::size_t pos, std::string_view delimiter, std::string &token)
{
    std::string_view view;
    const std::size_t next = NextTokenView(text, pos, delimiter, view);
    token.assign(view.data(), view.size());
    return next;
}

void CCmdPacket::Clear()
{
    m_tokenCount = 0;
}

void CCmdPacket::SetTokens(std::string_view text, std::string_view delimiter)
{
    m_tokenCount = 0;
    std::string_view token;
    // Slots beyond m_tokenCount can still hold words of an earlier, longer line, which is why
    // Token checks the index against the count and not against the vector's size.
    for (std::size_t pos = 0; (pos = NextTokenView(text, pos, delimiter, token)) != std::string_view::npos;) {
        if (std::size_t(m_tokenCount) < m_tokens.size())
            m_tokens[std::size_t(m_tokenCount)]->text.assign(token.data(), token.size());
        else
            m_tokens.push_back(std::make_unique<CTokenInfo>(CTokenInfo{std::string(token)}));
        ++m_tokenCount;
    }
}

bool CCmdPacket::Split(std::string_view text, std::string_view delimiter)
{
    if (text.empty())
        return false;
    m_raw.assign(text.data(), text.size());
    // Clear is virtual: on a CMsgPacket it also drops the body and attributes of the last Parse.
    Clear();
    m_commandCode = 0;
    SetTokens(text, delimiter);
    return true;
}

const CTokenInfo *CCmdPacket::Token(int i) const
{
    if (i < 0 || i >= m_tokenCount)
        return nullptr;
    return m_tokens[std::size_t(i)].get();
}

std::string_view CCmdPacket::TokenText(int i) const
{
    const CTokenInfo *token = Token(i);
    return token ? std::string_view(token->text) : std::string_view();
}

namespace {

// Fills `attribute` from a header line, reusing its strings and parameters (a connection's packets have
// the same shape one after the other); false when the line is no header.
bool FillAttribute(std::string_view line, CMimeAttribute &attribute)
{
    std::string_view name;
    // Without a colon the name takes the whole line and `pos` equals its size, so the second call
    // fails; "Name:" with nothing after it fails the same way. Both exits come before `attribute`
    // is changed.
    const std::size_t pos = NextTokenView(line, 0, ":", name);
    if (pos == std::string_view::npos)
        return false;
    std::string_view parts;
    if (NextTokenView(line, pos, ":", parts) == std::string_view::npos)
        return false;

    attribute.name.assign(name.data(), name.size());
    attribute.value.reset();
    std::size_t used = 0;
    std::string_view part;
    // "Content-Type: text/plain; charset=utf-8" gives the parameter "text/plain" without a value
    // and "charset" with the value "utf-8". "key=" counts as having no value.
    for (std::size_t at = 0; (at = NextTokenView(parts, at, ";", part)) != std::string_view::npos;) {
        std::string_view key, value, extra;
        const std::size_t p = NextTokenView(part, 0, "=", key);
        if (p == std::string_view::npos)
            continue;
        const std::size_t q = NextTokenView(part, p, "=", value);
        if (q != std::string_view::npos && NextTokenView(part, q, "=", extra) != std::string_view::npos)
            continue; // "a=b=c" is no parameter
        if (used == attribute.parameters.size())
            attribute.parameters.push_back(std::make_unique<CMimeAttribute>());
        CMimeAttribute &parameter = *attribute.parameters[used++];
        parameter.name.assign(key.data(), key.size());
        if (q == std::string_view::npos)
            parameter.value.reset();
        else if (parameter.value)
            parameter.value->assign(value.data(), value.size());
        else
            parameter.value.emplace(value);
        parameter.parameters.clear();
    }
    // Parameters have no separate count as tokens do, so leftovers of an earlier, longer line must
    // be cut off here.
    attribute.parameters.resize(used);
    return true;
}

} // namespace

std::unique_ptr<CMimeAttribute> ParseAttribute(std::string_view line)
{
    auto attribute = std::make_unique<CMimeAttribute>();
    attribute->parameters.reserve(4); // header lines carry a handful of parts; one allocation for them
    if (!FillAttribute(line, *attribute))
        return nullptr;
    return attribute;
}

void CMsgPacket::Clear()
{
    CCmdPacket::Clear();
    m_body.reset();
    m_attributes.clear();
}

bool CMsgPacket::Parse(std::string_view text)
{
    if (text.empty())
        return false;
    m_raw.assign(text.data(), text.size());
    // The qualified call bypasses this class's override, which would free the attributes and the
    // body buffer that are reused below.
    CCmdPacket::Clear();
    // The last packet's attributes become spares, the first of them on top.
    while (!m_attributes.empty()) {
        m_spareAttributes.push_back(std::move(m_attributes.back()));
        m_attributes.pop_back();
    }
    m_commandCode = 0;

    std::string_view header = text;
    const std::size_t blankLine = text.find("\r\n\r\n");
    if (blankLine != std::string_view::npos) {
        header = text.substr(0, blankLine);
        // A text that ends with the empty line gets an empty body, which is not the same as having
        // none.
        const std::string_view body = text.substr(blankLine + 4);
        if (m_body)
            m_body->assign(body.data(), body.size()); // keeps the last body's buffer
        else
            m_body.emplace(body);
    } else {
        m_body.reset();
    }

    std::string_view line;
    bool first = true;
    for (std::size_t pos = 0; (pos = NextTokenView(header, pos, kCrLf, line)) != std::string_view::npos;) {
        if (first) {
            SetTokens(line, {});
            first = false;
        } else {
            std::unique_ptr<CMimeAttribute> attribute;
            if (m_spareAttributes.empty()) {
                attribute = std::make_unique<CMimeAttribute>();
            } else {
                attribute = std::move(m_spareAttributes.back());
                m_spareAttributes.pop_back();
            }
            if (FillAttribute(line, *attribute))
                m_attributes.push_back(std::move(attribute));
            else
                m_spareAttributes.push_back(std::move(attribute));
        }
    }
    return true;
}

std::unique_ptr<CPacket> MakeEntPacket(int sequence, std::string_view token)
{
    std::string line = "ENT " + std::to_string(sequence) + ' ';
    line.reserve(line.size() + token.size() + 4);
    // Sequence 7 and token "a b" give "ENT 7 a%20b \r\n". A blank left as it is would split the
    // token into two words.
    for (char c : token) {
        if (c == ' ')
            line += "%20";
        else
            line += c;
    }
    line += " \r\n";
    if (line.size() >= kPacketBufferSize)
        return nullptr;
    auto packet = std::make_unique<CPacket>();
    packet->data = std::move(line);
    return packet;
}

std::unique_ptr<CPacket> MakeOutPacket()
{
    auto packet = std::make_unique<CPacket>();
    packet->data = "OUT\r\n";
    return packet;
}
