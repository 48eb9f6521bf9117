/*
 * Puts one table of texts to the loopback and the IPv6 check and compares both answers with the
 * expected pair.
 */
#include "foundation/IpAddress.h"

#include <gtest/gtest.h>

#include <QString>

TEST(IpAddress, LoopbackAndIPv6)
{
  struct Case
  {
    const char* name;
    QString text;
    bool loopback;
    bool ipv6;
  };
  const Case cases[] = {
    {"IPv4 loopback", "127.0.0.1", true, false},
    {"anywhere in 127/8", "127.45.6.200", true, false},
    {"IPv4 elsewhere", "192.0.2.1", false, false},
    {"IPv6 loopback", "::1", true, true},
    {"IPv6 loopback written out", "0:0:0:0:0:0:0:1", true, true},
    {"IPv4 loopback mapped", "::ffff:127.0.0.1", true, true},
    {"IPv4 mapped elsewhere", "::ffff:192.0.2.1", false, true},
    {"IPv6 elsewhere", "2001:db8::1", false, true},
    {"host name", "localhost", false, false},
    {"name starting like an address", "127.0.0.1.example.org", false, false},
    {"trailing text", "127.0.0.1x", false, false},
    {"NUL inside", QString("127.0.0.1") + QChar(0) + "x", false, false},
    {"zone", "fe80::1%eth0", false, false},
    {"brackets", "[::1]", false, false},
    {"beyond Latin-1", QString::fromUtf8("::1\u00e4"), false, false},
    {"empty", "", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IpAddress::IsLoopback(c.text), c.loopback) << c.name;
    EXPECT_EQ(IpAddress::IsIPv6(c.text), c.ipv6) << c.name;
  }
}
