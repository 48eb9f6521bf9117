#pragma once

#include "mail/MailClientScripts.h"

#include <QFileInfo>

#include <optional>

// The scripts as this desktop carries them out. A send script writes the recipient's mail as an
// .eml file into a private folder (one for all drafts of a sending) and hands its path to the
// desktop's program for mail files (DesktopLauncher, an argument list, never a shell), marked
// unsent so that the mail program opens it as a draft to send. A sending on a desktop without a
// program for mail files only writes its drafts. The account scripts answer no accounts; the
// selected-mail scripts answer nothing (a mail is taken in from a picked .eml file instead);
// notices go to DesktopNotifier, "open with Excel" to the desktop's program for the file; the
// calendar activation does nothing.
class DesktopMailClientScripts : public MailClientScripts
{
public:
  QString Run(const QString& script, const QVariantList& parameters) override;
  QString BeginSending() override;
  QString SendingFolder() const override;

  // The file the last send script wrote.
  const QFileInfo& LastWritten() const { return mLastWritten; }

  static inline const QString kMailFileType = QStringLiteral("message/rfc822");

private:
  QString Send(bool withSender, const QVariantList& parameters);

  QFileInfo mLastWritten;
  // Within a sending: its folder once the first draft is written, and whether drafts are opened.
  bool mInSending = false;
  std::optional<QFileInfo> mFolder;
  bool mOpens = true;
};
