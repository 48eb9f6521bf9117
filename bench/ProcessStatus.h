#pragma once

// Figures of this process from /proc/self/status, for the benchmarks that weigh memory.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace ProcessStatus {

// The figure of the field ("VmHWM:", "VmRSS:") in kilobytes; 0 when it cannot be read.
inline long kilobytes(const QByteArray& field)
{
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field))
      return line.mid(field.size()).trimmed().split(' ').value(0).toLong();
  return 0;
}

// The most memory the process has held resident so far.
inline long peakResidentKilobytes() { return kilobytes("VmHWM:"); }
// The memory it holds resident now.
inline long residentKilobytes() { return kilobytes("VmRSS:"); }

}  // namespace ProcessStatus
