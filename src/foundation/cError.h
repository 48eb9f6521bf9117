#pragma once

#include <QString>

#include <cstdint>

// An error value that a check returns instead of raising, so that the caller decides whether and
// where to show it. Code 0 means no error, whatever the message says.
class cError
{
public:
  cError() = default;
  cError(std::int64_t code, const QString& message);

  bool IsNoError() const { return mErrorCode == 0; }
  bool IsAnError() const { return mErrorCode != 0; }

  // The text that Display shows: "Error", the message and "Errorcode: <code>" on three lines.
  QString DisplayText() const;
  void Display() const;

  std::int64_t mErrorCode = 0;
  QString mErrorMessage;
};
