#pragma once

#include "mail/MailClientScripts.h"

#include <QFileInfo>

// The scripts as this desktop carries them out. A send script writes the recipient's mail as an
// .eml file into a private folder and hands its path to the desktop's program for mail files
// (DesktopLauncher, an argument list, never a shell), marked unsent so that the mail program
// opens it as a draft to send. The account scripts answer no accounts; the selected-mail scripts
// answer nothing (a mail is taken in from a picked .eml file instead); notices go to
// DesktopNotifier, "open with Excel" to the desktop's program for the file; the calendar
// activation does nothing.
class DesktopMailClientScripts : public MailClientScripts
{
public:
  QString Run(const QString& script, const QVariantList& parameters) override;

  // The file the last send script wrote.
  const QFileInfo& LastWritten() const { return mLastWritten; }

private:
  QString Send(bool withSender, const QVariantList& parameters);

  QFileInfo mLastWritten;
};
