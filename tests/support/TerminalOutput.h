#pragma once

// What the program writes to its terminal (standard error) while an object of this class lives:
// file descriptor 2 goes into a file meanwhile, and comes back at text() or the end. Processes
// started meanwhile (the web engine's helpers) write there too.
#include <QByteArray>
#include <QFile>
#include <QTemporaryFile>

#include <unistd.h>
#include <cstdio>

class TerminalOutput
{
public:
  TerminalOutput()
  {
    if (!mFile.open())
      return;
    std::fflush(stderr);
    mSaved = ::dup(2);
    if (mSaved >= 0)
      ::dup2(mFile.handle(), 2);
  }
  ~TerminalOutput() { restore(); }
  TerminalOutput(const TerminalOutput&) = delete;
  TerminalOutput& operator=(const TerminalOutput&) = delete;

  // Whether the terminal was taken; a test that cannot take it has nothing to read.
  bool capturing() const { return mSaved >= 0 || mRestored; }

  // Everything written so far; the terminal is given back first.
  QByteArray text()
  {
    restore();
    QFile read(mFile.fileName());
    return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
  }

private:
  void restore()
  {
    if (mSaved < 0)
      return;
    std::fflush(stderr);
    ::dup2(mSaved, 2);
    ::close(mSaved);
    mSaved = -1;
    mRestored = true;
  }

  QTemporaryFile mFile;
  int mSaved = -1;
  bool mRestored = false;
};
