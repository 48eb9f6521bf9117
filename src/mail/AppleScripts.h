#pragma once

#include <QString>
#include <QVariantList>

// The script wrappers, one per script and named after it. Each hands its parameter list to the
// installed MailClientScripts; the forms with a result answer its text.
namespace AppleScripts {

void AS_OSXNotification(const QVariantList& parameters);
void ASOpenWithExcel(const QVariantList& parameters);
QString ASOpenWithExcelAnswer(const QVariantList& parameters);
void AS_iCal_Activate(const QVariantList& parameters);
QString AS_GetAccountsFromMail(const QVariantList& parameters);
QString AS_GetAccountsFromMSOutlook(const QVariantList& parameters);
QString AS_GetAccountsFromEntourage(const QVariantList& parameters);
QString AS_Mail_Send(const QVariantList& parameters);
QString AS_Outlook_Send(const QVariantList& parameters);
QString AS_Entourage_Send(const QVariantList& parameters);
QString AS_GetSelectedMailFromAppleMail(const QVariantList& parameters);
QString AS_GetSelectedMailFromOutlook(const QVariantList& parameters);

}  // namespace AppleScripts
