#pragma once

#include <QString>

// The web page that the unsubscribe link of the installation customer's mails leads to
// (rv_customers.unsubscribeurl). It goes into every mail, so only an administrator may change
// it; the server checks that.
namespace UnsubscribePage {

// The page of the logged-in user's customer; empty when none is set.
QString getUnsubscribeURL();
// Stores the page (an empty text clears it). Raises DatabaseException when the server refuses,
// for instance because the login is no administrator.
void setUnsubscribeURL(const QString& url);
// Whether the login may change the page (the server's answer).
bool MayChange();

}  // namespace UnsubscribePage
