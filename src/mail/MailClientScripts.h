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
  static std::shared_ptr<MailClientScripts> fallback();
};
