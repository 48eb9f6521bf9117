#pragma once

#include <QIODevice>

// Another device read up to a number of bytes, for an archive's entry whose stated size may lie:
// what goes on beyond them is not passed on, the read fails there as at a broken end, and
// PassedBound tells why. Open for reading when made; the source stays open and its own.
class BoundedReadDevice : public QIODevice
{
public:
  BoundedReadDevice(QIODevice& source, qint64 maxBytes);

  bool isSequential() const override { return true; }
  bool PassedBound() const { return mPassed; }

protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

private:
  QIODevice& mSource;
  qint64 mLeft;
  bool mPassed = false;
};
