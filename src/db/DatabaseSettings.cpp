#include "db/DatabaseSettings.h"

#include <mutex>

namespace {

struct Values
{
  QString demoServerHost;
  QString demoLoginName;
  QString adminUserName = QStringLiteral("postgres");
  QString adminPassword;
  QString demoAdminUserName = QStringLiteral("rv_superuser");
  QString demoAdminPassword;
};

std::mutex gMutex;
Values gValues;

QString get(QString Values::*member)
{
  std::lock_guard lock(gMutex);
  return gValues.*member;
}

void set(QString Values::*member, const QString& value)
{
  std::lock_guard lock(gMutex);
  gValues.*member = value;
}

}  // namespace

namespace DatabaseSettings {

QString DemoServerHost() { return get(&Values::demoServerHost); }
void setDemoServerHost(const QString& host) { set(&Values::demoServerHost, host); }
QString DemoLoginName() { return get(&Values::demoLoginName); }
void setDemoLoginName(const QString& name) { set(&Values::demoLoginName, name); }
QString AdminUserName() { return get(&Values::adminUserName); }
void setAdminUserName(const QString& name) { set(&Values::adminUserName, name); }
QString AdminPassword() { return get(&Values::adminPassword); }
void setAdminPassword(const QString& password) { set(&Values::adminPassword, password); }
QString DemoAdminUserName() { return get(&Values::demoAdminUserName); }
void setDemoAdminUserName(const QString& name) { set(&Values::demoAdminUserName, name); }
QString DemoAdminPassword() { return get(&Values::demoAdminPassword); }
void setDemoAdminPassword(const QString& password) { set(&Values::demoAdminPassword, password); }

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

void reset()
{
  std::lock_guard lock(gMutex);
  gValues = Values();
}

}  // namespace DatabaseSettings
