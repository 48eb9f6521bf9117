#include "foundation/WebServiceSettings.h"

#include <mutex>

namespace {

struct Values
{
  QString updateSiteAddress;
  QString programUpdateAddress;
  QString updatePublicKey;
  QString certificateAuthorityFile;
  bool allowPlainHttp = false;
  int schemaUpdateTimeout = 5;
  int jsonServiceTimeout = 30;
  int programUpdateTimeout = 5;
};

// Read from worker threads (downloads) as well as the main thread.
std::mutex gLock;
Values gValues;

template <class T>
T get(T Values::*member)
{
  std::lock_guard lock(gLock);
  return gValues.*member;
}

template <class T>
void set(T Values::*member, const T& value)
{
  std::lock_guard lock(gLock);
  gValues.*member = value;
}

}  // namespace

namespace WebServiceSettings {

QString UpdateSiteAddress() { return get(&Values::updateSiteAddress); }
void setUpdateSiteAddress(const QString& address) { set(&Values::updateSiteAddress, address); }
QString ProgramUpdateAddress() { return get(&Values::programUpdateAddress); }
void setProgramUpdateAddress(const QString& address) { set(&Values::programUpdateAddress, address); }
QString UpdatePublicKey() { return get(&Values::updatePublicKey); }
void setUpdatePublicKey(const QString& hexKey) { set(&Values::updatePublicKey, hexKey.trimmed()); }
QString CertificateAuthorityFile() { return get(&Values::certificateAuthorityFile); }
void setCertificateAuthorityFile(const QString& path) { set(&Values::certificateAuthorityFile, path); }
bool AllowPlainHttp() { return get(&Values::allowPlainHttp); }
void setAllowPlainHttp(bool allow) { set(&Values::allowPlainHttp, allow); }
int SchemaUpdateTimeoutSeconds() { return get(&Values::schemaUpdateTimeout); }
void setSchemaUpdateTimeoutSeconds(int seconds) { set(&Values::schemaUpdateTimeout, seconds); }
int JSONServiceTimeoutSeconds() { return get(&Values::jsonServiceTimeout); }
void setJSONServiceTimeoutSeconds(int seconds) { set(&Values::jsonServiceTimeout, seconds); }
int ProgramUpdateTimeoutSeconds() { return get(&Values::programUpdateTimeout); }
void setProgramUpdateTimeoutSeconds(int seconds) { set(&Values::programUpdateTimeout, seconds); }

void reset()
{
  std::lock_guard lock(gLock);
  gValues = Values();
}

}  // namespace WebServiceSettings
