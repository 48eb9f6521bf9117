#pragma once

#include "mail/SendClaims.h"

#include <QString>
#include <QStringList>

#include <map>

// The recipients a send left out because of what their delivery records' claims answered
// (SendClaims): what each one's row says, and the lines of the send's outcome that name them by
// reason. Worded for the road the send takes: mails sent over the mail server, or drafts handed to
// the desktop's mail program.
class SkippedRecipients
{
public:
  enum class Road { MailServer, MailProgram };

  // The status cell of a skipped recipient's row and its tip (empty when the cell says it all).
  struct Row
  {
    QString cell;
    QString tip;
  };

  explicit SkippedRecipients(Road road) : mRoad(road) {}

  // Notes a recipient left out for its record's state (never Mine) and answers what its row says.
  Row Add(const QString& name, SendClaims::State state);
  int Count() const { return mCount; }
  // The outcome's lines, each after a line end, by reason; empty when nobody was left out.
  QString Text() const;

private:
  Road mRoad;
  int mCount = 0;
  std::map<SendClaims::State, QStringList> mNames;
};
