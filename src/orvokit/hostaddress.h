#pragma once

#include <QString>

// What a host of an address (QUrl::host(): an IPv6 address comes without its brackets) is, on Qt Core
// alone.

// An IP address rather than a name: a dotted IPv4 quad, or an IPv6 address (a name never holds ':').
bool IsAddressLiteral(const QString &host);
// This machine by address: 127.0.0.0/8, ::1 or ::ffff:127.x.y.z. "localhost" is a name, not judged here.
bool IsLoopbackAddress(const QString &host);
