#include "notify/net/packetqueue.h"
#include "notify/net/packet.h"

// The connection's send queue.
template class CSQueue<CPacket>;
