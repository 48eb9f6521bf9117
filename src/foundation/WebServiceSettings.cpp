/*
 * Gives the web service settings typed getters and setters over InstallationSettings, which holds
 * the values as text. Nothing is cached here, so each getter asks the store again. Setters write
 * what they are given; trimming, defaults and the closing slash are applied on reading.
 */
#include "foundation/WebServiceSettings.h"

#include "foundation/InstallationSettings.h"

namespace WebServiceSettings {

namespace {

using InstallationSettings::value;

constexpr int kSchemaUpdateTimeout = 5;
constexpr int kJSONServiceTimeout = 30;
constexpr int kProgramUpdateTimeout = 5;

const QString kSchemaDocument = QStringLiteral("RVDDLUpdates.xml");
const QString kProgramDocument = QStringLiteral("downloads/RV/UpdateInformation.html");

void setNumber(const char* key, int number) { InstallationSettings::setValue(key, QString::number(number)); }

}  // namespace

QString UpdateSiteAddress()
{
  const QString base = value(InstallationSettings::Key::UpdateSiteAddress).trimmed();
  // The document names are appended directly, so "host/rv" must become "host/rv/". An empty base
  // stays empty, because a lone "/" would look like a configured site.
  return base.isEmpty() || base.endsWith(u'/') ? base : base + u'/';
}

void setUpdateSiteAddress(const QString& address)
{
  InstallationSettings::setValue(InstallationSettings::Key::UpdateSiteAddress, address);
}

QString SchemaUpdateAddress()
{
  const QString base = UpdateSiteAddress();
  // Without this test a missing site would yield the bare document name as an address.
  return base.isEmpty() ? base : base + kSchemaDocument;
}

QString ProgramUpdateAddress()
{
  const QString base = UpdateSiteAddress();
  // The address derived from the update site is only the default; a value stored under the key
  // takes its place and need not lie below that site.
  return value(Key::ProgramUpdateAddress, base.isEmpty() ? base : base + kProgramDocument).trimmed();
}

void setProgramUpdateAddress(const QString& address)
{
  InstallationSettings::setValue(Key::ProgramUpdateAddress, address);
}

QString UpdatePublicKey() { return value(InstallationSettings::Key::UpdatePublicKey).trimmed(); }

void setUpdatePublicKey(const QString& hexKey)
{
  InstallationSettings::setValue(InstallationSettings::Key::UpdatePublicKey, hexKey);
}

QString CertificateAuthorityFile() { return value(Key::CertificateAuthorityFile, QString()).trimmed(); }
void setCertificateAuthorityFile(const QString& path)
{
  InstallationSettings::setValue(Key::CertificateAuthorityFile, path);
}

// Only "1", apart from surrounding blanks, switches this on; a missing value, "0" or "true" leaves
// it off.
bool AllowPlainHttp() { return value(Key::AllowPlainHttp, QString()).trimmed() == QLatin1String("1"); }
void setAllowPlainHttp(bool allow)
{
  InstallationSettings::setValue(Key::AllowPlainHttp, allow ? QStringLiteral("1") : QStringLiteral("0"));
}

int SchemaUpdateTimeoutSeconds()
{
  // The constant is passed as the fallback for the stored number.
  return InstallationSettings::intValue(Key::SchemaUpdateTimeout, kSchemaUpdateTimeout);
}
void setSchemaUpdateTimeoutSeconds(int seconds) { setNumber(Key::SchemaUpdateTimeout, seconds); }
int JSONServiceTimeoutSeconds() { return InstallationSettings::intValue(Key::JSONServiceTimeout, kJSONServiceTimeout); }
void setJSONServiceTimeoutSeconds(int seconds) { setNumber(Key::JSONServiceTimeout, seconds); }
int ProgramUpdateTimeoutSeconds()
{
  return InstallationSettings::intValue(Key::ProgramUpdateTimeout, kProgramUpdateTimeout);
}
void setProgramUpdateTimeoutSeconds(int seconds) { setNumber(Key::ProgramUpdateTimeout, seconds); }

// Passes no key, so the reset is not limited to the settings named here.
void reset() { InstallationSettings::reset(); }

}  // namespace WebServiceSettings
