#pragma once

#include <QString>
#include <QStringView>

// What a host of an address (QUrl::host(): an IPv6 address comes without its brackets) is, on Qt Core
// alone.

// Dotted IPv4 text: four decimal parts of 0 to 255, nothing else. The address goes to `address` (host
// order) when given.
bool ParseIpv4(QStringView text, quint32 *address = nullptr);
// An IP address rather than a name: a dotted IPv4 quad, or an IPv6 address (a name never holds ':').
bool IsAddressLiteral(const QString &host);
// This machine by address: 127.0.0.0/8, ::1 or ::ffff:127.x.y.z. "localhost" is a name, not judged here.
bool IsLoopbackAddress(const QString &host);
