#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The notification server's line protocol: one CRLF-terminated command line of blank-separated words,
// optional MIME-like header lines ("Name: part; key=value; part") and, after an empty line, a body. Only
// "MSG" carries bytes after its first line: its fourth word is their count.

inline constexpr std::size_t kPacketBufferSize = 4096; // a packet and its terminating zero must fit
inline constexpr std::size_t kMaxTokenLength = 4096;

// Command table the received packets are matched against, in this order.
enum CommandCode : int {
    kCommandUnknown = -1,
    kCommandEnt = 10000,
    kCommandOut = 10001,
    kCommandMin = 10002,
    kCommandAnn = 10003,
};
struct CommandEntry
{
    const char *name;
    int code;
};
extern const CommandEntry kCommandTable[4]; // "ENT", "MIN", "OUT", "ANN"
// Code of a command word, kCommandUnknown for any other word ("MSG" included).
int LookupCommand(std::string_view word);

enum class FrameResult {
    Packet,   // `packet` is the next packet at the front of the buffer
    NeedMore, // no whole packet yet; keep the bytes and wait for the next read
    Refused,  // the front of the buffer can never become a packet this side accepts (4096 bytes or more,
              // an MSG line without a valid length): close the connection as for an unknown command
};

// Cuts the next packet from the front of `buffer`; `packet` views the buffer's bytes.
FrameResult ExtractPacket(std::string_view buffer, std::string_view &packet);
// The same into a caller's buffer of kPacketBufferSize bytes, zero-terminated: true for a packet.
bool ExtractPacket(const char *buffer, std::size_t length, char *out, std::size_t *outLength);

// Next token of `text` from `pos`: blanks skipped, then up to `delimiter` or, when it is empty, up to the
// next blank or else the next CRLF. Answers the position after the token (after its delimiter), or npos
// when tokenizing ends: an empty token, or one longer than kMaxTokenLength.
std::size_t NextToken(std::string_view text, std::size_t pos, std::string_view delimiter, std::string &token);

class CBaseObj
{
public:
    virtual ~CBaseObj() = default;
};

struct CTokenInfo
{
    std::string text;
};

template<class T> using CVector = std::vector<std::unique_ptr<T>>;

class CCmdPacket : public CBaseObj
{
public:
    virtual void Clear();
    // False for empty text. Otherwise the tokens of `text` at `delimiter` (blanks when empty).
    bool Split(std::string_view text, std::string_view delimiter = {});

    int TokenCount() const { return m_tokenCount; }
    const CTokenInfo *Token(int i) const;
    // The token's text, empty when i is out of range.
    std::string_view TokenText(int i) const;
    const std::string &RawText() const { return m_raw; }
    // The raw text in the program's own text (the locale's narrow code page).
    QString RawTextWide() const { return QString::fromLocal8Bit(m_raw.data(), qsizetype(m_raw.size())); }

    int m_commandCode = -1; // -1 when made, 0 after a split; the connection sets it from the table

protected:
    // The tokens of the last split or parse, then spare ones: a connection parses thousands of packets
    // with one object, and keeping the token strings saves two allocations per word.
    void SetTokens(std::string_view text, std::string_view delimiter);

    CVector<CTokenInfo> m_tokens;
    int m_tokenCount = 0;
    std::string m_raw;
};

struct CMimeAttribute
{
    std::string name;
    std::optional<std::string> value; // parameters with "=" only
    CVector<CMimeAttribute> parameters;
};

// A header line "Name: part; key=value" (leading blanks of each piece dropped); none without ":".
std::unique_ptr<CMimeAttribute> ParseAttribute(std::string_view line);

class CMsgPacket : public CCmdPacket
{
public:
    void Clear() override;
    // False for empty text; otherwise the first line's words as tokens, one attribute per header line that
    // parses, and the body after the first empty line.
    bool Parse(std::string_view text);

    const std::optional<std::string> &Body() const { return m_body; }
    const CVector<CMimeAttribute> &Attributes() const { return m_attributes; }

private:
    std::optional<std::string> m_body;
    CVector<CMimeAttribute> m_attributes;
    CVector<CMimeAttribute> m_spareAttributes; // of earlier packets, filled again by the next ones
};

// One outgoing packet: exactly the bytes to send, without a terminating zero. An empty packet is the send
// loop's signal to close the connection.
struct CPacket
{
    std::string data;
    int Length() const { return int(data.size()); }
};

// "ENT %d %s \r\n" with every blank of the sign-in token as "%20"; none when the line would not fit the
// peer's 4096-byte line buffer.
std::unique_ptr<CPacket> MakeEntPacket(int sequence, std::string_view token);
std::unique_ptr<CPacket> MakeOutPacket(); // "OUT\r\n"
