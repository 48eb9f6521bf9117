#pragma once

#include "foundation/InstalledService.h"

#include <QString>
#include <QVariantList>

#include <memory>

// Runs the scripts that hand work to the desktop's programs (the mail program, the spreadsheet,
// the notices): each named as the wrappers of AppleScripts name it, with its ordered parameter
// list, answering the script's text. The desktop's own stand-ins answer while nothing else is
// installed; tests install a recording one.
class MailClientScripts : public InstalledService<MailClientScripts>
{
public:
  virtual ~MailClientScripts() = default;
  // The script's answer; a script that cannot run raises, as the caller is to see it.
  virtual QString Run(const QString& script, const QVariantList& parameters) = 0;
  // A sending of one or more mails through the mail program begins: its mails may be kept
  // together (the desktop's drafts go into one new folder, SendingFolder). Answers why the mail
  // program will not get them, empty when it will; the send scripts then only write each mail,
  // answer "ok" for it and hand nothing over.
  virtual QString BeginSending() { return QString(); }
  // Where the mails of the sending were written; empty when nowhere.
  virtual QString SendingFolder() const { return QString(); }
  static std::shared_ptr<MailClientScripts> fallback();
};
