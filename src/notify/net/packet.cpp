#include "notify/net/packet.h"
