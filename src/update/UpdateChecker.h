#pragma once

#include "update/UpdateInformation.h"
#include "update/UpdaterVersions.h"

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace Updater {

class UpdateChecker;

// The update window as the checker sees it; the GUI installs it. Without one no window opens.
class IF_UpdateWindowHost
{
public:
  virtual ~IF_UpdateWindowHost() = default;
  virtual bool UpdateWindowIsOpen() const = 0;
  // Takes the one update window (made when none is open) and offers the entries in it.
  virtual void ChooseUpdate(std::shared_ptr<UpdateChecker> checker,
                            const QList<std::shared_ptr<UpdateInformation>>& updates) = 0;
};

// One check for program updates: fetches the signed list of versions, proves it with the
// installation's public key, keeps the versions this installation may take and offers them in
// the update window. The versions the user skipped are kept in a small JSON file of its own.
class UpdateChecker : public std::enable_shared_from_this<UpdateChecker>
{
public:
  enum ResultType : std::int64_t {
    NoCheck = -9999,
    WindowOpen = -100,
    OSNotSupported = -70,
    NotWriteable = -50,
    ErrorOrDeclined = -1,
    NothingToOffer = 0,
    AllSkipped = 1,
    Offered = 2,
    OfferedAndRequired = 3,
  };
  enum Interaction : std::uint32_t { ErrorDialog = 8, UpdateWindow = 128 };

  // The skipped versions are read from file in folder; an unreadable file counts as none (and is
  // rewritten at the end). A checker is shared: the update window holds it while open.
  static std::shared_ptr<UpdateChecker> Create(const QString& folder, const QString& fileName);
  // Writes the skipped versions; a failure goes to the system log.
  ~UpdateChecker();

  // The window host; returns the one installed before.
  static std::shared_ptr<IF_UpdateWindowHost> setWindowHost(std::shared_ptr<IF_UpdateWindowHost> host);

  // The check the application runs at start-up and from its menu: the installation's address and
  // key, the preferences in the user's configuration folder. Never raises; the outcome.
  static ResultType CheckForUpdates();

  std::uint32_t AllowedInteraction = 0xFFFF;
  std::int64_t AllowedStage = Development;
  bool AllowRedirection = false;
  QByteArray DefaultImage;
  bool DefaultUseTransparency = true;
  bool HonorIgnored = true;
  bool QuitOnCancelIfRequired = true;
  QString ServerPublicRSAKey;  // hexadecimal DER; empty: nothing verifies
  QString UpdateURL;
  int TimeoutSeconds = 5;

  // One whole check; raises UpdaterException when UpdateURL is empty.
  void Execute();
  // Offers the entries of a JSON text as a dry run: no fetch, no signature, every version newer.
  void TestUpdate(const QString& data);
  ResultType Result() const { return mResult; }
  bool DryRun() const { return mDryRun; }
  void IgnoreVersion(const QString& version);
  void ResetIgnored() { IgnoreVersionsPref.clear(); }
  QStringList IgnoredVersions() const { return IgnoreVersionsPref; }
  bool UpdateWindowIsOpen() const;
  static bool OSIsSupported() { return true; }

  // The list settings' forms in the preference file: every element in order, each as its text
  // (a number as its digits, null as the empty text); and back, one string element per text.
  static QStringList JSONToStringArray(const QJsonArray& array);
  static QJsonArray StringArrayToJSON(const QStringList& texts);

private:
  UpdateChecker() = default;
  bool IsAllowed(std::uint32_t flag) const;
  bool HandleError(const QString& message);
  bool ProcessUpdateData(const QByteArray& data);
  void LoadPrefs();
  void SavePrefs() const;

  QStringList IgnoreVersionsPref;
  bool mDryRun = false;
  ResultType mResult = NoCheck;
  QString PrefFile;
};

}  // namespace Updater
