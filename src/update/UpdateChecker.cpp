/*
 * Fetches the signed list of versions, filters it against the running program and the skipped
 * versions, and hands what remains to a window host. CheckForUpdates() sets up a checker and runs
 * Execute(), which loops: fetch, verify, then ProcessUpdateData(); on an error HandleError()
 * decides whether to go round again. The outcome is left in mResult. The skipped versions are
 * loaded in Create() and written back in the destructor, while the window host is shared by all
 * checkers behind a lock.
 */
#include "update/UpdateChecker.h"

#include "foundation/ExceptionHelpers.h"
#include "foundation/SignedDocument.h"
#include "foundation/UIStuff.h"
#include "foundation/WebServiceSettings.h"
#include "update/HTTPSSocket.h"
#include "update/UpdaterException.h"
#include "update/UpdaterFiles.h"
#include "update/UpdaterLocale.h"
#include "update/UpdaterVersions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>

#include <mutex>

namespace Updater {

namespace {

constexpr int kRedirectSeconds = 5;
constexpr int kMostRedirects = 5;
constexpr int kNotFound = 404;
const QString kIgnoreVersionsPref = QStringLiteral("IgnoreVersionsPref");

std::mutex gHostLock;
std::shared_ptr<IF_UpdateWindowHost> gWindowHost;

// Returns a copy of the pointer, so the host stays alive for the caller even if setWindowHost()
// replaces it meanwhile, and the caller uses it without holding the lock.
std::shared_ptr<IF_UpdateWindowHost> windowHost()
{
  std::lock_guard lock(gHostLock);
  return gWindowHost;
}

}  // namespace

std::shared_ptr<UpdateChecker> UpdateChecker::Create(const QString& folder, const QString& fileName)
{
  // ProcessUpdateData() calls shared_from_this(), which needs a shared_ptr to own the checker
  // already. PrefFile must be set before LoadPrefs() reads it.
  std::shared_ptr<UpdateChecker> checker(new UpdateChecker());
  checker->PrefFile = QDir(folder).filePath(fileName);
  checker->LoadPrefs();
  return checker;
}

UpdateChecker::~UpdateChecker()
{
  // An exception leaving a destructor would end the program, so a failed save is just logged.
  try {
    SavePrefs();
  } catch (...) {
    ExceptionHelpers::Log(QStringLiteral("Update check: the skipped versions could not be written to ") + PrefFile);
  }
}

std::shared_ptr<IF_UpdateWindowHost> UpdateChecker::setWindowHost(std::shared_ptr<IF_UpdateWindowHost> host)
{
  std::lock_guard lock(gHostLock);
  std::swap(gWindowHost, host);
  return host;
}

UpdateChecker::ResultType UpdateChecker::CheckForUpdates()
{
  try {
    const QString folder =
      QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QStringLiteral("Relavo"));
    const std::shared_ptr<UpdateChecker> checker = Create(folder, QStringLiteral("Updater_Preferences"));
    checker->ServerPublicRSAKey = WebServiceSettings::UpdatePublicKey();
    checker->UpdateURL = WebServiceSettings::ProgramUpdateAddress();
    checker->TimeoutSeconds = WebServiceSettings::ProgramUpdateTimeoutSeconds();
    checker->Execute();
    return checker->Result();
  } catch (const std::exception& e) {
    ExceptionHelpers::Log(QStringLiteral("Update check: ") + QString::fromUtf8(e.what()));
  }
  return ErrorOrDeclined;
}

bool UpdateChecker::UpdateWindowIsOpen() const
{
  const std::shared_ptr<IF_UpdateWindowHost> host = windowHost();
  return host && host->UpdateWindowIsOpen();
}

bool UpdateChecker::IsAllowed(std::uint32_t flag) const
{
  // All bits of flag must be allowed: asking for 3 when 1 is allowed gives false. A flag of 0 asks
  // whether nothing at all is allowed.
  return flag == 0 ? AllowedInteraction == 0 : (AllowedInteraction & flag) == flag;
}

void UpdateChecker::Execute()
{
  if (UpdateWindowIsOpen()) {
    mResult = WindowOpen;
    return;
  }
  if (!OSIsSupported()) {
    mResult = OSNotSupported;
    return;
  }
  // An installation the user cannot change (a system package) is never offered an update.
  const QString installed = ApplicationFolder();
  if (!IsWriteable(QFileInfo(installed).absolutePath()) || !IsWriteableRecursive(installed)) {
    mResult = NotWriteable;
    return;
  }
  mDryRun = false;
  if (UpdateURL.trimmed().isEmpty())
    throw UpdaterException(UpdaterException::kErrorMissingUpdateURL(), QStringLiteral("Updater.UpdateChecker.Execute"));

  QString address = UpdateURL;
  // Resolved once; the retries below go to the address found here.
  if (AllowRedirection)
    address = HTTPSSocket().getRedirectAddress(address, kRedirectSeconds, kMostRedirects);
  for (;;) {
    HTTPSSocket socket;
    const QByteArray body = socket.get(address, TimeoutSeconds);
    // Tested before the body, because a 404 can bring an error page that would otherwise fail
    // verification and be reported as an error.
    if (socket.HTTPStatusCode() == kNotFound) {
      mResult = NothingToOffer;
      return;
    }
    QString error;
    QByteArray data;
    if (body.isEmpty()) {
      error = UpdaterLocale::kErrorNoUpdateData();
    } else {
      switch (SignedDocument::Verify(body, ServerPublicRSAKey, &data)) {
      case SignedDocument::Check::BadMarker:
        error = UpdaterLocale::kErrorIncorrectPacketMarker();
        break;
      case SignedDocument::Check::BadSignature:
        error = UpdaterLocale::kErrorIncorrectPacketSignature();
        break;
      case SignedDocument::Check::Valid:
        if (ProcessUpdateData(data))
          return;
        // A retry was chosen, so this continues the outer loop and fetches the list anew.
        continue;
      }
    }
    if (!HandleError(error))
      return;
  }
}

void UpdateChecker::TestUpdate(const QString& data)
{
  if (UpdateWindowIsOpen()) {
    mResult = WindowOpen;
    return;
  }
  mDryRun = true;
  // Ends when the data is processed or HandleError() declines; a retry parses the same text again.
  while (!ProcessUpdateData(data.toUtf8())) {
  }
}

bool UpdateChecker::HandleError(const QString& message)
{
  if (!IsAllowed(ErrorDialog)) {
    mResult = ErrorOrDeclined;
    return false;
  }
  bool again = false;
  try {
    again = UIStuff::gConfirm(UpdaterLocale::kErrorOccurredMessage(), message, false, UpdaterLocale::kTryAgainButton(),
                              UpdaterLocale::kLaterButton());
  } catch (const cUserCancelledException&) {
  }
  if (!again)
    mResult = ErrorOrDeclined;
  return again;
}

bool UpdateChecker::ProcessUpdateData(const QByteArray& data)
{
  mResult = NothingToOffer;
  try {
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError || !json.isArray())
      throw UpdaterException(parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                          : QStringLiteral("Not a list of versions."),
                             QStringLiteral("Updater.UpdateChecker.ProcessUpdateData"));
    // In a dry run the running version counts as -1.0, so an entry whose version comes to 0 or
    // more passes as newer whatever is installed.
    const double running = mDryRun ? -1.0 : VersionToDouble(AppVersionString());
    QList<std::shared_ptr<UpdateInformation>> candidates;
    bool required = false;
    for (const QJsonValue& element : json.array()) {
      // An element that is not an object abandons the whole list, whereas an entry that fails
      // IsValid() below costs just itself.
      if (!element.isObject())
        throw UpdaterException(QStringLiteral("A version is not an object."),
                               QStringLiteral("Updater.UpdateChecker.ProcessUpdateData"));
      auto entry = std::make_shared<UpdateInformation>(element.toObject());
      // An entry without what its download needs (hash, address, executable) is never offered.
      if (!entry->IsValid()) {
        ExceptionHelpers::Log(QStringLiteral("Update check: version \"") + entry->Version +
                              QStringLiteral("\" left out: ") + entry->InvalidReason());
        continue;
      }
      if (!entry->PlatformBinary() || entry->StageCode() < AllowedStage || entry->VersionAsDouble() <= running)
        continue;
      // With 2.0 running, an entry 3.0 whose minimum is 2.5 is required and is offered even when
      // skipped; with a minimum of 1.5 it is optional, and the skip holds if HonorIgnored is set.
      const bool isRequired =
        !entry->MinimumRequiredVersion.isEmpty() && running < VersionToDouble(entry->MinimumRequiredVersion);
      if (!isRequired && HonorIgnored && IgnoreVersionsPref.contains(entry->Version)) {
        // Provisional: a single candidate replaces it with an offer below.
        mResult = AllSkipped;
        continue;
      }
      required = required || isRequired;
      candidates.append(entry);
    }
    if (!candidates.isEmpty()) {
      // Set before the host is called, and also when no window may open, so a silent check still
      // tells that there is an update. One required candidate makes the whole offer required.
      mResult = required ? OfferedAndRequired : Offered;
      const std::shared_ptr<IF_UpdateWindowHost> host = windowHost();
      if (IsAllowed(UpdateWindow) && host)
        host->ChooseUpdate(shared_from_this(), candidates);
    }
    return true;
  } catch (const RuntimeException& e) {
    // HandleError() answers true for a retry, while this method returns false for one, hence the
    // negation.
    return !HandleError(e.message() + u' ' + UpdaterLocale::kErrorBadUpdateData());
  }
}

void UpdateChecker::IgnoreVersion(const QString& version)
{
  // Changes the list in memory; the destructor writes it out.
  if (!version.isEmpty() && !IgnoreVersionsPref.contains(version))
    IgnoreVersionsPref.append(version);
}

void UpdateChecker::LoadPrefs()
{
  QFile file(PrefFile);
  if (!file.exists())
    return;
  QJsonParseError error;
  // A file that cannot be opened yields an empty document, which takes the same path as a damaged
  // one. An object without the list is accepted and adds nothing.
  const QJsonDocument json =
    file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &error) : QJsonDocument();
  const QJsonValue ignored = json.object().value(kIgnoreVersionsPref);
  if (!json.isObject() || (!ignored.isUndefined() && !ignored.isArray())) {
    // A damaged file must not stop every later check: start afresh, it is rewritten at the end.
    ExceptionHelpers::Log(QStringLiteral("Update check: ") + PrefFile +
                          QStringLiteral(" cannot be read and is replaced by an empty list of skipped versions."));
    return;
  }
  IgnoreVersionsPref.append(JSONToStringArray(ignored.toArray()));
}

QStringList UpdateChecker::JSONToStringArray(const QJsonArray& array)
{
  QStringList texts;
  texts.reserve(array.size());
  // Through QVariant a number becomes text, 2.5 giving "2.5", where QJsonValue::toString() would
  // give an empty string.
  for (const QJsonValue& v : array)
    texts.append(v.toVariant().toString());
  return texts;
}

QJsonArray UpdateChecker::StringArrayToJSON(const QStringList& texts) { return QJsonArray::fromStringList(texts); }

void UpdateChecker::SavePrefs() const
{
  QDir().mkpath(QFileInfo(PrefFile).absolutePath());
  // QSaveFile writes to a temporary file and replaces the old one in commit(), so a failure at an
  // earlier step of the chain below keeps the previous list.
  QSaveFile file(PrefFile);
  const QJsonObject prefs{{kIgnoreVersionsPref, StringArrayToJSON(IgnoreVersionsPref)}};
  // Like every file in the user's settings folder, readable by the user alone.
  if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      file.write(QJsonDocument(prefs).toJson(QJsonDocument::Indented)) < 0 || !file.commit())
    ExceptionHelpers::Log(QStringLiteral("Update check: the skipped versions could not be written to ") + PrefFile);
}

}  // namespace Updater
