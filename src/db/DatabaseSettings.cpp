#include "db/DatabaseSettings.h"

#include "foundation/DatabaseSsl.h"
#include "foundation/InstallationSettings.h"

namespace Key = InstallationSettings::Key;

namespace DatabaseSettings {

QString DemoServerHost() { return InstallationSettings::value(Key::DemoServerHost); }
void setDemoServerHost(const QString& host) { InstallationSettings::setValue(Key::DemoServerHost, host); }
QString DemoLoginName() { return InstallationSettings::value(Key::DemoLoginName); }
void setDemoLoginName(const QString& name) { InstallationSettings::setValue(Key::DemoLoginName, name); }
QString AdminUserName() { return InstallationSettings::value(Key::AdminUserName); }
void setAdminUserName(const QString& name) { InstallationSettings::setValue(Key::AdminUserName, name); }
QString AdminPassword() { return InstallationSettings::value(Key::AdminPassword); }
void setAdminPassword(const QString& password) { InstallationSettings::setValue(Key::AdminPassword, password); }
QString DemoAdminUserName() { return InstallationSettings::value(Key::DemoAdminUserName); }
void setDemoAdminUserName(const QString& name) { InstallationSettings::setValue(Key::DemoAdminUserName, name); }
QString DemoAdminPassword() { return InstallationSettings::value(Key::DemoAdminPassword); }
void setDemoAdminPassword(const QString& password) { InstallationSettings::setValue(Key::DemoAdminPassword, password); }

QString RootCertificateFor(const QString& host)
{
  return InstallationSettings::value(isDemoServerHost(host) ? Key::DemoServerRootCertificate
                                                            : Key::DatabaseRootCertificate);
}

bool AllowsDatabaseWithoutSsl() { return DatabaseSsl::allowedWithoutSsl(); }

int ConnectTimeoutSeconds()
{
  const int seconds = InstallationSettings::intValue(Key::ConnectTimeout, 10);
  return seconds > 0 ? seconds : 10;
}

bool isDemoServerHost(const QString& host)
{
  const QString demo = DemoServerHost();
  return !demo.isEmpty() && host.compare(demo, Qt::CaseInsensitive) == 0;
}

bool isDemoLogin(const QString& userName)
{
  const QString demo = DemoLoginName();
  return !demo.isEmpty() && userName.compare(demo, Qt::CaseInsensitive) == 0;
}

void reset() { InstallationSettings::reset(); }

}  // namespace DatabaseSettings
