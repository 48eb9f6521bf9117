#pragma once

#include <QString>

// Installation settings of the web services the program talks to: the update site, the key that
// signs what it publishes, the certificate authorities and the time limits. Kept in memory until
// the installation settings file takes them over. There is no built-in key: without one, no
// downloaded document is ever trusted.
namespace WebServiceSettings {

// Base address of the update site, ending with "/"; the schema-update document lies below it.
QString UpdateSiteAddress();
void setUpdateSiteAddress(const QString& address);

// Address of the signed document that lists the program's versions.
QString ProgramUpdateAddress();
void setProgramUpdateAddress(const QString& address);

// The RSA public key that signs update documents: hexadecimal text of its DER form
// (SubjectPublicKeyInfo). Empty: nothing downloaded is trusted.
QString UpdatePublicKey();
void setUpdatePublicKey(const QString& hexKey);

// A PEM file of certificate authorities to trust instead of the system's; empty for the system's.
// Tests give their own authority here; certificate checks are never switched off.
QString CertificateAuthorityFile();
void setCertificateAuthorityFile(const QString& path);

// Plain http besides https; only a test installation switches it on.
bool AllowPlainHttp();
void setAllowPlainHttp(bool allow);

// Seconds without any data before a request gives up.
int SchemaUpdateTimeoutSeconds();  // 5
void setSchemaUpdateTimeoutSeconds(int seconds);
int JSONServiceTimeoutSeconds();  // 30
void setJSONServiceTimeoutSeconds(int seconds);
int ProgramUpdateTimeoutSeconds();  // 5
void setProgramUpdateTimeoutSeconds(int seconds);

// Back to the defaults (tests).
void reset();

}  // namespace WebServiceSettings
