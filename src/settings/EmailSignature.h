#pragma once

#include <QString>

// The e-mail signature (HTML) of the logged-in user's person, table signatures. The server lets a
// login see and write only its own person's rows.
namespace EmailSignature {

inline const QString kDefaultName = QStringLiteral("default");

// The HTML of the signature of that name; empty when there is none (or more than one).
QString getEmailSignature(const QString& name);
// Replaces every signature of the person by this one (an empty HTML is stored as NULL). When the
// server refuses, the user is told "Konnte Signatur nicht sichern." and false comes back; a lost
// connection raises DatabaseConnectionNotAvailableException.
bool SetEmailSignature(const QString& html, const QString& name);

}  // namespace EmailSignature
