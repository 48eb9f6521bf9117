#pragma once

#include <QStringView>

// Numeric IP addresses, read by the C library's own parser (inet_pton): no name is looked up,
// and no network library needs to be loaded for it.
namespace IpAddress {

// "2001:db8::1", "::ffff:192.0.2.1"; no zone ("%eth0"), no brackets.
bool IsIPv6(QStringView text);

// 127.0.0.0/8, ::1 and IPv4 loopback addresses mapped into IPv6. A host name is no address.
bool IsLoopback(QStringView text);

}  // namespace IpAddress
