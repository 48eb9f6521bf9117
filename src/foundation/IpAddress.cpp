/*
 * Classifies numeric address text: each test first makes a checked C string of it, then inet_pton
 * decides, so malformed text answers false.
 */
#include "foundation/IpAddress.h"

#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace IpAddress {

namespace {

// inet_pton reads a C string: a NUL inside would cut the text short.
QByteArray asciiWithoutNul(QStringView text, bool* ok)
{
  // toLatin1 loses characters beyond Latin-1; comparing the round trip catches that, so altered
  // text is never parsed.
  const QByteArray bytes = text.toLatin1();
  *ok = !bytes.contains('\0') && QString::fromLatin1(bytes) == text;
  return bytes;
}

}  // namespace

bool IsIPv6(QStringView text)
{
  bool ok = false;
  const QByteArray bytes = asciiWithoutNul(text, &ok);
  in6_addr address{};
  return ok && inet_pton(AF_INET6, bytes.constData(), &address) == 1;
}

bool IsLoopback(QStringView text)
{
  bool ok = false;
  const QByteArray bytes = asciiWithoutNul(text, &ok);
  if (!ok)
    return false;
  in_addr v4{};
  if (inet_pton(AF_INET, bytes.constData(), &v4) == 1)
    return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, bytes.constData(), &v6) != 1)
    return false;
  // Bytes 12 to 15 of a mapped address hold the IPv4 one, as in ::ffff:127.0.0.1.
  return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
}

}  // namespace IpAddress
