#pragma once

#include <QString>

// The installation's settings of the web services the program talks to: the update site, the key
// that signs what it publishes, the certificate authorities and the time limits, read from the
// installation settings. There is no built-in key: without one, nothing downloaded is trusted.
namespace WebServiceSettings {

namespace Key {
// The address of the signed list of program versions; by default below the update site.
inline constexpr char ProgramUpdateAddress[] = "ProgramUpdateAddress";
// A PEM file of certificate authorities to trust instead of the system's (a private authority of
// the organisation, or a test's). Certificate checks are never switched off.
inline constexpr char CertificateAuthorityFile[] = "CertificateAuthorityFile";
// "1" lets requests go over plain http as well; only test installations set it.
inline constexpr char AllowPlainHttp[] = "AllowPlainHttp";
// Seconds without any data before a request gives up.
inline constexpr char SchemaUpdateTimeout[] = "SchemaUpdateTimeout";
inline constexpr char JSONServiceTimeout[] = "JSONServiceTimeout";
inline constexpr char ProgramUpdateTimeout[] = "ProgramUpdateTimeout";
}  // namespace Key

// Base address of the update site, always ending with "/"; empty when none is set.
QString UpdateSiteAddress();
void setUpdateSiteAddress(const QString& address);

// The schema-update document and the list of program versions.
QString SchemaUpdateAddress();
QString ProgramUpdateAddress();
void setProgramUpdateAddress(const QString& address);

// The RSA public key of update documents: hexadecimal text of its DER form (SubjectPublicKeyInfo).
QString UpdatePublicKey();
void setUpdatePublicKey(const QString& hexKey);

QString CertificateAuthorityFile();
void setCertificateAuthorityFile(const QString& path);

bool AllowPlainHttp();
void setAllowPlainHttp(bool allow);

int SchemaUpdateTimeoutSeconds();  // default 5
void setSchemaUpdateTimeoutSeconds(int seconds);
int JSONServiceTimeoutSeconds();  // default 30
void setJSONServiceTimeoutSeconds(int seconds);
int ProgramUpdateTimeoutSeconds();  // default 5
void setProgramUpdateTimeoutSeconds(int seconds);

// Forgets the values set here and in the settings files (tests).
void reset();

}  // namespace WebServiceSettings
