/*
 * Gives the scripts typed entry points that all pass through one helper. A wrapper adds nothing
 * but the script's name; the parameter list goes on unchanged, so its order and content are a
 * matter between the caller and the script. No state is kept between calls.
 */
#include "mail/AppleScripts.h"

#include "mail/MailClientScripts.h"

namespace AppleScripts {

namespace {
// Asks for the current MailClientScripts at every call, so one installed later is used from the
// next call on. The names are read as Latin-1, so keep them in that range.
QString run(const char* script, const QVariantList& parameters)
{
  return MailClientScripts::current()->Run(QString::fromLatin1(script), parameters);
}
}  // namespace

// The forms without a result drop the script's answer.
void AS_OSXNotification(const QVariantList& parameters) { run("AS_OSXNotification", parameters); }
void ASOpenWithExcel(const QVariantList& parameters) { run("ASOpenWithExcel", parameters); }
// Runs the same script as ASOpenWithExcel; C++ cannot overload on the return type alone, so this
// form needs its own name.
QString ASOpenWithExcelAnswer(const QVariantList& parameters) { return run("ASOpenWithExcel", parameters); }
void AS_iCal_Activate(const QVariantList& parameters) { run("AS_iCal_Activate", parameters); }
QString AS_GetAccountsFromMail(const QVariantList& parameters) { return run("AS_GetAccountsFromMail", parameters); }
QString AS_GetAccountsFromMSOutlook(const QVariantList& parameters)
{
  return run("AS_GetAccountsFromMSOutlook", parameters);
}
QString AS_GetAccountsFromEntourage(const QVariantList& parameters)
{
  return run("AS_GetAccountsFromEntourage", parameters);
}
QString AS_Mail_Send(const QVariantList& parameters) { return run("AS_Mail_Send", parameters); }
QString AS_Outlook_Send(const QVariantList& parameters) { return run("AS_Outlook_Send", parameters); }
QString AS_Entourage_Send(const QVariantList& parameters) { return run("AS_Entourage_Send", parameters); }
QString AS_GetSelectedMailFromAppleMail(const QVariantList& parameters)
{
  return run("AS_GetSelectedMailFromAppleMail", parameters);
}
QString AS_GetSelectedMailFromOutlook(const QVariantList& parameters)
{
  return run("AS_GetSelectedMailFromOutlook", parameters);
}

}  // namespace AppleScripts
