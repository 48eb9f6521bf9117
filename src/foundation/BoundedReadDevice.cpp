#include "foundation/BoundedReadDevice.h"

#include <algorithm>

BoundedReadDevice::BoundedReadDevice(QIODevice& source, qint64 maxBytes) : mSource(source), mLeft(maxBytes)
{
  open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 BoundedReadDevice::readData(char* data, qint64 maxSize)
{
  if (mPassed)
    return -1;
  // One byte more than is left tells a source that goes on beyond the bound.
  const qint64 got = mSource.read(data, std::min(maxSize, mLeft + 1));
  if (got > mLeft) {
    mPassed = true;
    return -1;
  }
  if (got > 0)
    mLeft -= got;
  return got;
}
