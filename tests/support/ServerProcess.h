#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <string>

// The helper servers of the tests (a script or a program of this build) report on their first line
// of output that they are ready, with their ports.

// Starts the helper and answers the match of readyPattern on its first line. Throws
// std::runtime_error, naming the helper as who, when it does not start, does not report within
// the time or reports something else.
inline QRegularExpressionMatch startServerProcess(QProcess& process, const QString& program,
                                                  const QStringList& arguments, const QString& readyPattern,
                                                  const std::string& who, int milliseconds = 60000)
{
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(program, arguments);
  if (!process.waitForStarted(10000))
    throw std::runtime_error(who + ": " + program.toStdString() + " does not start");
  QByteArray line;
  while (!line.contains('\n')) {
    if (!process.waitForReadyRead(milliseconds))
      throw std::runtime_error(who + ": it did not report that it is ready");
    line += process.readAllStandardOutput();
  }
  const QRegularExpressionMatch m = QRegularExpression(readyPattern).match(QString::fromUtf8(line));
  if (!m.hasMatch())
    throw std::runtime_error(who + ": unexpected start line " + line.toStdString());
  return m;
}

// Ends a helper that stops when its standard input closes, and kills one that lingers.
inline void stopServerProcess(QProcess& process)
{
  process.closeWriteChannel();
  if (!process.waitForFinished(3000)) {
    process.kill();
    process.waitForFinished(3000);
  }
}
