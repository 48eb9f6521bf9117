#pragma once

#include "update/HTTPSSocket.h"
#include "update/UpdateChecker.h"
#include "update/UpdateInitiater.h"
#include "update/ZipShell.h"
#include "update/gui/IF_UpdaterWindowShell.h"

#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>

#include <memory>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTextBrowser;

namespace Updater {

// The window that offers new versions: the user picks one, skips it for good, puts it off or
// installs it (download, digest check, unpacking, hand-over to the install script, quit). There is
// at most one; it stays in front and has no close button.
class UpdaterWindow : public QDialog
{
  Q_OBJECT

public:
  enum Stage { ChoosingUpdate = 0, InstallingUpdate = 1, UpdateReady = 2, UpdateError = 3, UpdateCancelled = 4 };

  // The open update window, made (and shown) when there is none.
  static UpdaterWindow* instance();
  static bool IsOpen();
  // The application's side; returns the one installed before.
  static std::shared_ptr<IF_UpdaterWindowShell> setShell(std::shared_ptr<IF_UpdaterWindowShell> shell);
  // Lets the checker open this window.
  static void installAsWindowHost();

  void ChooseUpdate(std::shared_ptr<UpdateChecker> checker, const QList<std::shared_ptr<UpdateInformation>>& updates);
  void Cancel();

  QString AppName();
  void setAppName(const QString& name) { mAppName = name; }
  Stage CurrentStage() const { return mCurrentStage; }
  std::shared_ptr<UpdateInformation> SelectedUpdate() const { return mSelectedUpdate; }
  // Where the archive goes, and the prepared hand-over once it is unpacked.
  QString DownloadFilePath() const { return DownloadFile; }
  std::shared_ptr<UpdateInitiater> PreparedInitiater() const { return Initiater; }
  // How long the download may go without progress (5 seconds).
  void setTimeoutMilliseconds(int milliseconds) { tmrTimeout.setInterval(milliseconds); }

  // The controls, under their names.
  QLabel* lblMain;
  QLabel* lblSecondary;
  QLabel* Label1;
  QTextBrowser* hvNotes;
  QLabel* lblVersions;
  QComboBox* pumUpdates;
  QPushButton* btnSkipVersion;
  QLabel* lblInstallMessage;
  QProgressBar* pbProgress;
  QPushButton* btnCancel;
  QPushButton* btnOK;
  HTTPSSocket hsSocket;
  ZipShell shZipper;
  QTimer tmrTimeout;

public Q_SLOTS:
  void btnOK_Action();
  void btnSkipVersion_Action();
  void pumUpdates_Change();
  void hvNotes_AnchorClicked(const QUrl& url);
  void hsSocket_ReceiveProgress(qint64 received, qint64 total);
  void hsSocket_DownloadComplete(const QString& url, long status, const Updater::HTTPSSocket::Headers& headers,
                                 const QString& file);
  void hsSocket_Error(int code);
  void shZipper_DecompressCompleted(const QString& archive, const QString& folder);
  void shZipper_Error();
  void tmrTimeout_Action();

protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

private:
  UpdaterWindow();
  void DisplayVersionInfo(const std::shared_ptr<UpdateInformation>& entry);
  void ShowError(const QString& message);
  void StartInstalling();
  void QuitAndInstall();
  std::shared_ptr<UpdateInformation> selectedEntry() const;

  std::shared_ptr<UpdateChecker> mChecker;
  Stage mCurrentStage = ChoosingUpdate;
  QStringList DeleteOnCancel;
  QStringList DeleteOnClose;
  QString DownloadFile;
  std::shared_ptr<UpdateInitiater> Initiater;
  QString mAppName;
  QPixmap mBackgroundImage;
  std::shared_ptr<UpdateInformation> mSelectedUpdate;
  QList<std::shared_ptr<UpdateInformation>> mEntries;
  // Addresses of the notes' links that ask for a new window; only these open, in the browser.
  QSet<QUrl> mNewWindowLinks;
};

}  // namespace Updater
