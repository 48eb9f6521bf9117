#pragma once

#include <QJsonObject>
#include <QString>

// A mail file read strictly by Python's email package, as its receiver reads it
// (strict_mail.py): an entry of the same form as those of SmtpTestServer::mails(), so that
// SmtpTestServer::strictErrors reads it too.
QJsonObject StrictMailReading(const QString& path);
