// A device read up to a bound: what is within it passes whole, what goes beyond fails at the
// bound and says so, whatever the reader's chunks.
#include "foundation/BoundedReadDevice.h"

#include <QBuffer>

#include <gtest/gtest.h>

TEST(BoundedReadDevice, PassesUpToItsBoundAndFailsBeyond)
{
  QByteArray data(100000, 'x');
  const struct
  {
    const char* name;
    qint64 bound;
    qint64 chunk;
    bool passed;
  } cases[] = {
    {"exactly the data", 100000, 4096, false},
    {"more than the data", 200000, 4096, false},
    {"one byte short", 99999, 4096, true},
    {"one byte short, read whole", 99999, 1 << 20, true},
    {"far short", 10, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QBuffer source(&data);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    BoundedReadDevice bounded(source, c.bound);
    QByteArray read;
    QByteArray chunk(c.chunk, '\0');
    qint64 got = 0;
    while ((got = bounded.read(chunk.data(), chunk.size())) > 0)
      read += chunk.left(got);
    EXPECT_EQ(bounded.PassedBound(), c.passed);
    EXPECT_EQ(got, c.passed ? -1 : 0);
    if (c.passed)
      EXPECT_LE(read.size(), c.bound);
    else
      EXPECT_EQ(read, data);
  }
}
