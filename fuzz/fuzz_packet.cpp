// The notification connection's receive path: framing a stream that arrives in arbitrary reads, then
// parsing each packet as the packet handler does.
#include "notify/net/packet.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte chooses the read size, so the same bytes also arrive split.
    const std::size_t chunk = size > 0 ? std::size_t(data[0] % 64) + 1 : 1;
    const char *bytes = reinterpret_cast<const char *>(data);
    std::string buffer;
    for (std::size_t at = 0; at < size; at += chunk) {
        buffer.append(bytes + at, std::min(chunk, size - at));
        std::string_view packet;
        FrameResult result;
        while ((result = ExtractPacket(buffer, packet)) == FrameResult::Packet) {
            CMsgPacket parsed;
            parsed.Parse(packet);
            for (int i = 0; i < parsed.TokenCount(); ++i)
                (void)LookupCommand(parsed.TokenText(i));
            buffer.erase(0, packet.size());
        }
        if (result == FrameResult::Refused)
            return 0; // the connection closes here
    }
    // Whole input as one packet and as attribute lines too.
    CMsgPacket whole;
    whole.Parse(std::string_view(bytes, size));
    (void)ParseAttribute(std::string_view(bytes, size));
    return 0;
}
