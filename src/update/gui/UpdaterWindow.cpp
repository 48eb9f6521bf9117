#include "update/gui/UpdaterWindow.h"

#include "foundation/ExceptionHelpers.h"
#include "foundation/RuntimeException.h"
#include "foundation/UIStuff.h"
#include "platform/gui/WindowList.h"
#include "ui/controls/AnchorLayout.h"
#include "update/UpdaterFiles.h"
#include "update/UpdaterLocale.h"
#include "update/UpdaterVersions.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBrowser>

#include <algorithm>
#include <mutex>

namespace Updater {

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kTimeoutMs = 5000;
constexpr int kRedirectSeconds = 5;
constexpr int kMostRedirects = 5;
constexpr qint64 kProgressSteps = 1000;

class DefaultShell : public IF_UpdaterWindowShell
{
public:
  QList<QWidget*> OpenWindowsFrontToBack() const override { return WindowList::instance().Windows(); }
  void ShowWindow(QWidget* window) override
  {
    window->show();
    window->raise();
    WindowList::instance().MarkFrontmost(window);
  }
  void Quit(int exitCode) override { QCoreApplication::exit(exitCode); }
  void OpenURL(const QUrl& url) override { QDesktopServices::openUrl(url); }
};

std::shared_ptr<IF_UpdaterWindowShell>& shellSlot()
{
  static std::shared_ptr<IF_UpdaterWindowShell> shell = std::make_shared<DefaultShell>();
  return shell;
}

QPointer<UpdaterWindow>& theWindow()
{
  static QPointer<UpdaterWindow> window;
  return window;
}

class WindowHost : public IF_UpdateWindowHost
{
public:
  bool UpdateWindowIsOpen() const override { return UpdaterWindow::IsOpen(); }
  void ChooseUpdate(std::shared_ptr<UpdateChecker> checker,
                    const QList<std::shared_ptr<UpdateInformation>>& updates) override
  {
    UpdaterWindow::instance()->ChooseUpdate(std::move(checker), updates);
  }
};

// Links of the notes that ask for a window of their own (target="_blank" or any other name).
QSet<QUrl> newWindowLinks(const QString& html)
{
  static const QRegularExpression anchor(QStringLiteral("<a\\s[^>]*>"), QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression target(QStringLiteral("\\btarget\\s*=\\s*[\"']?[^\"'\\s>]+"),
                                         QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression href(QStringLiteral("\\bhref\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
                                       QRegularExpression::CaseInsensitiveOption);
  QSet<QUrl> links;
  for (auto it = anchor.globalMatch(html); it.hasNext();) {
    const QString tag = it.next().captured(0);
    const QRegularExpressionMatch h = href.match(tag);
    if (target.match(tag).hasMatch() && h.hasMatch())
      links.insert(QUrl(h.captured(1) + h.captured(2) + h.captured(3)));
  }
  return links;
}

QLabel* label(QWidget* parent, const QString& text, bool bold, bool small)
{
  auto* l = new QLabel(text, parent);
  QFont font = l->font();
  font.setBold(bold);
  if (small)
    font.setPointSizeF(font.pointSizeF() - 2);
  l->setFont(font);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return l;
}

}  // namespace

UpdaterWindow* UpdaterWindow::instance()
{
  if (!IsOpen()) {
    theWindow() = new UpdaterWindow();
    theWindow()->show();
  }
  return theWindow();
}

// A closed window is on its way out (it is deleted later) and counts no more.
bool UpdaterWindow::IsOpen() { return theWindow() && theWindow()->isVisible(); }

std::shared_ptr<IF_UpdaterWindowShell> UpdaterWindow::setShell(std::shared_ptr<IF_UpdaterWindowShell> shell)
{
  std::swap(shellSlot(), shell);
  return shell;
}

void UpdaterWindow::installAsWindowHost() { UpdateChecker::setWindowHost(std::make_shared<WindowHost>()); }

UpdaterWindow::UpdaterWindow()
  : QDialog(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(UpdaterLocale::kWindowTitle());
  auto* layout = new AnchorLayout(this, QSize(kWidth, kHeight));
  const auto place = [layout](QWidget* control, const QRect& designRect) {
    layout->addWidget(control, designRect, Locks());
    return control;
  };
  setFixedSize(layout->sizeHint());
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  lblMain = label(this, QStringLiteral("Untitled"), true, false);
  place(lblMain, {149, 14, 631, 20});
  lblSecondary = label(this, QStringLiteral("Untitled"), false, false);
  lblSecondary->setWordWrap(true);
  place(lblSecondary, {149, 39, 631, 25});
  Label1 = label(this, UpdaterLocale::kReleaseNotesLabel(), true, true);
  place(Label1, {149, 64, 631, 20});
  hvNotes = new QTextBrowser(this);
  place(hvNotes, {149, 84, 631, 445});
  // The notes are shown, never navigated: no link replaces them, none opens by itself.
  hvNotes->setOpenLinks(false);
  hvNotes->setOpenExternalLinks(false);
  lblVersions = label(this, UpdaterLocale::kVersionsLabel(), true, true);
  place(lblVersions, {20, 64, 117, 20});
  pumUpdates = new QComboBox(this);
  place(pumUpdates, {36, 87, 101, 20});
  btnSkipVersion = new QPushButton(UpdaterLocale::kSkipVersionButton(), this);
  place(btnSkipVersion, {149, 555, 150, 20});
  lblInstallMessage = label(this, UpdaterLocale::kDownloadingMessage(), false, false);
  place(lblInstallMessage, {149, 555, 294, 30});
  lblInstallMessage->setWordWrap(true);
  lblInstallMessage->hide();
  pbProgress = new QProgressBar(this);
  place(pbProgress, {20, 555, 117, 20});
  pbProgress->setRange(0, 0);
  pbProgress->setTextVisible(false);
  pbProgress->hide();
  btnCancel = new QPushButton(UpdaterLocale::kRemindMeLaterButton(), this);
  place(btnCancel, {468, 555, 150, 20});
  btnOK = new QPushButton(UpdaterLocale::kInstallButton(), this);
  place(btnOK, {630, 555, 150, 20});
  btnOK->setDefault(true);
  setTabOrder(hvNotes, btnOK);
  setTabOrder(btnOK, btnCancel);
  setTabOrder(btnCancel, btnSkipVersion);
  setTabOrder(btnSkipVersion, pumUpdates);

  tmrTimeout.setSingleShot(true);
  tmrTimeout.setInterval(kTimeoutMs);

  connect(btnOK, &QPushButton::clicked, this, &UpdaterWindow::btnOK_Action);
  connect(btnCancel, &QPushButton::clicked, this, &UpdaterWindow::Cancel);
  connect(btnSkipVersion, &QPushButton::clicked, this, &UpdaterWindow::btnSkipVersion_Action);
  connect(pumUpdates, &QComboBox::currentIndexChanged, this, &UpdaterWindow::pumUpdates_Change);
  connect(hvNotes, &QTextBrowser::anchorClicked, this, &UpdaterWindow::hvNotes_AnchorClicked);
  connect(&hsSocket, &HTTPSSocket::ReceiveProgress, this, &UpdaterWindow::hsSocket_ReceiveProgress);
  connect(&hsSocket, &HTTPSSocket::DownloadComplete, this, &UpdaterWindow::hsSocket_DownloadComplete);
  connect(&hsSocket, &HTTPSSocket::Error, this, &UpdaterWindow::hsSocket_Error);
  connect(&shZipper, &ZipShell::DecompressCompleted, this, &UpdaterWindow::shZipper_DecompressCompleted);
  connect(&shZipper, &ZipShell::Error, this, &UpdaterWindow::shZipper_Error);
  connect(&tmrTimeout, &QTimer::timeout, this, &UpdaterWindow::tmrTimeout_Action);
}

QString UpdaterWindow::AppName()
{
  if (mAppName.isEmpty())
    mAppName = UpdaterLocale::kThisApplication();
  return mAppName;
}

void UpdaterWindow::ChooseUpdate(std::shared_ptr<UpdateChecker> checker,
                                 const QList<std::shared_ptr<UpdateInformation>>& updates)
{
  mChecker = std::move(checker);
  mCurrentStage = ChoosingUpdate;
  mEntries = updates;
  std::stable_sort(mEntries.begin(), mEntries.end(),
                   [](const auto& a, const auto& b) { return a->VersionAsDouble() < b->VersionAsDouble(); });
  std::reverse(mEntries.begin(), mEntries.end());
  {
    const QSignalBlocker quiet(pumUpdates);
    pumUpdates->clear();
    for (qsizetype i = 0; i < mEntries.size(); ++i)
      pumUpdates->addItem(mEntries.at(i)->Version, QVariant::fromValue(i));
    pumUpdates->setCurrentIndex(-1);
  }
  pumUpdates->setCurrentIndex(0);
  if (mEntries.size() == 1) {
    lblVersions->hide();
    pumUpdates->hide();
  }
}

std::shared_ptr<UpdateInformation> UpdaterWindow::selectedEntry() const
{
  const qsizetype index = pumUpdates->currentData().toLongLong();
  return pumUpdates->currentIndex() < 0 || index < 0 || index >= mEntries.size() ? nullptr : mEntries.at(index);
}

void UpdaterWindow::pumUpdates_Change()
{
  if (pumUpdates->currentIndex() < 0) {
    if (pumUpdates->count() > 0)
      pumUpdates->setCurrentIndex(0);
    return;
  }
  if (const auto entry = selectedEntry())
    DisplayVersionInfo(entry);
}

void UpdaterWindow::DisplayVersionInfo(const std::shared_ptr<UpdateInformation>& entry)
{
  setAppName(entry->AppName);
  QString secondary = pumUpdates->count() == 1 ? UpdaterLocale::Fill(UpdaterLocale::kSecondaryNoticeOne(),
                                                                     QStringLiteral("<<NewVersion>>"), entry->Version)
                                               : UpdaterLocale::kSecondaryNoticeMultiple();
  lblMain->setText(UpdaterLocale::Fill(UpdaterLocale::kMainNotice(), QStringLiteral("<<AppName>>"), AppName()));
  lblSecondary->setText(UpdaterLocale::Fill(secondary, QStringLiteral("<<ThisVersion>>"), AppVersionString()));

  QPixmap picture;
  bool transparent = entry->UseTransparency;
  if (!picture.loadFromData(entry->Image()) && mChecker) {
    picture.loadFromData(mChecker->DefaultImage);
    transparent = mChecker->DefaultUseTransparency;
  }
  if (!picture.isNull() && transparent) {
    QPixmap faded(picture.size());
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(0.5);
    painter.drawPixmap(0, 0, picture);
    picture = faded;
  }
  mBackgroundImage = picture;
  update();

  const QString notes = entry->ReleaseNotes.isEmpty()
                          ? QStringLiteral("<b>") + UpdaterLocale::kNoUpdateInfoMessage() + QStringLiteral("</b>")
                          : entry->ReleaseNotes;
  mNewWindowLinks = newWindowLinks(notes);
  hvNotes->setHtml(notes);
}

void UpdaterWindow::hvNotes_AnchorClicked(const QUrl& url)
{
  // Plain links do nothing; a link for a new window opens in the browser, if it is a web address.
  const QString scheme = url.scheme().toLower();
  if (mNewWindowLinks.contains(url) && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
    shellSlot()->OpenURL(url);
}

void UpdaterWindow::btnSkipVersion_Action()
{
  const auto entry = selectedEntry();
  if (!entry)
    return;
  if (!entry->MinimumRequiredVersion.isEmpty() &&
      VersionToDouble(entry->MinimumRequiredVersion) > VersionToDouble(AppVersionString())) {
    UIStuff::gMessage(UpdaterLocale::Fill(UpdaterLocale::kCannotSkipVersionsMessage(), QStringLiteral("<<Version>>"),
                                          entry->MinimumRequiredVersion));
    return;
  }
  if (mChecker)
    mChecker->IgnoreVersion(entry->Version);
  if (pumUpdates->count() == 1) {
    mSelectedUpdate.reset();
    CancelUpdate();
    close();
    return;
  }
  {
    const QSignalBlocker quiet(pumUpdates);
    pumUpdates->removeItem(pumUpdates->currentIndex());
    pumUpdates->setCurrentIndex(-1);
  }
  pumUpdates->setCurrentIndex(0);
}

void UpdaterWindow::btnOK_Action()
{
  if (mCurrentStage == ChoosingUpdate)
    StartInstalling();
  else if (mCurrentStage == UpdateReady)
    QuitAndInstall();
}

void UpdaterWindow::StartInstalling()
{
  const auto entry = selectedEntry();
  if (!entry)
    return;
  // Only "Proceed" starts a paid update; the question has no other button than Cancel.
  if (entry->RequiresPayment) {
    try {
      if (!UIStuff::gConfirm(UpdaterLocale::kPaymentRequiredMessage(), QString(), true, UpdaterLocale::kProceedButton(),
                             QString(), this))
        return;
    } catch (const cUserCancelledException&) {
      return;
    }
  }
  mSelectedUpdate = entry;
  btnOK->setEnabled(false);
  btnCancel->setText(UpdaterLocale::kStopButton());
  btnSkipVersion->hide();
  pbProgress->show();
  lblInstallMessage->show();
  pumUpdates->setEnabled(false);
  mCurrentStage = InstallingUpdate;
  if (mChecker && mChecker->DryRun()) {
    lblInstallMessage->setText(UpdaterLocale::kDryRunMessage());
    return;
  }
  lblInstallMessage->setText(UpdaterLocale::kDownloadingMessage());
  const std::shared_ptr<BinaryInformation> binary = entry->PlatformBinary();
  if (!binary || binary->FileName().isEmpty()) {
    ShowError(QString());
    return;
  }
  try {
    const QString folder = getTemporaryFolder();
    DeleteOnCancel.append(folder);
    DownloadFile = QDir(folder).filePath(binary->FileName());
    DeleteOnClose.append(DownloadFile);
  } catch (const RuntimeException& e) {
    ShowError(e.message());
    return;
  }
  const QString address = hsSocket.getRedirectAddress(binary->URL, kRedirectSeconds, kMostRedirects);
  hsSocket.get(address, DownloadFile);
  tmrTimeout.start();
}

void UpdaterWindow::hsSocket_ReceiveProgress(qint64 received, qint64 total)
{
  if (mCurrentStage == UpdateCancelled)
    return;
  if (total > kProgressSteps) {
    const qint64 divisor = total / kProgressSteps;
    total /= divisor;
    received /= divisor;
  }
  pbProgress->setRange(0, int(total));
  pbProgress->setValue(int(received));
  tmrTimeout.start();
}

void UpdaterWindow::hsSocket_DownloadComplete(const QString&, long status, const HTTPSSocket::Headers&,
                                              const QString& file)
{
  if (mCurrentStage == UpdateCancelled)
    return;
  pbProgress->setRange(0, 0);
  pbProgress->setValue(0);
  tmrTimeout.stop();
  if (status != 200) {
    ShowError(QString());
    return;
  }
  const std::shared_ptr<BinaryInformation> binary = mSelectedUpdate ? mSelectedUpdate->PlatformBinary() : nullptr;
  if (!binary || !binary->Matches(file)) {
    ShowError(UpdaterLocale::kBadDownloadMessage());
    return;
  }
  lblInstallMessage->setText(UpdaterLocale::kProcessingFileMessage());
  const QString destination = QDir(QFileInfo(file).absolutePath()).filePath(QStringLiteral("decompressed"));
  DeleteOnCancel.append(destination);
  shZipper.Decompress(file, destination);
}

void UpdaterWindow::shZipper_DecompressCompleted(const QString& archive, const QString& folder)
{
  QFile::remove(archive);
  if (mCurrentStage == UpdateCancelled)
    return;
  const QStringList entries =
    QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  const auto usable = std::find_if(entries.begin(), entries.end(), [](const QString& name) {
    return !name.startsWith(u'.') && !name.startsWith(u'_');
  });
  if (!mSelectedUpdate || usable == entries.end()) {
    ShowError(QString());
    return;
  }
  Initiater = std::make_shared<UpdateInitiater>();
  Initiater->ReplacementAppFolder = QDir(folder).filePath(*usable);
  Initiater->ReplacementExecutableName = mSelectedUpdate->PlatformBinary()->ExecutableName;
  btnOK->setEnabled(true);
  btnOK->setText(UpdaterLocale::kQuitButton());
  btnCancel->show();
  btnCancel->setText(UpdaterLocale::kCancelButton());
  pbProgress->hide();
  lblInstallMessage->show();
  lblInstallMessage->setText(UpdaterLocale::kReadyMessage());
  mCurrentStage = UpdateReady;
}

void UpdaterWindow::shZipper_Error()
{
  if (mCurrentStage != UpdateCancelled)
    ShowError(QString());
}

void UpdaterWindow::tmrTimeout_Action()
{
  if (hsSocket.IsConnected())
    hsSocket.Disconnect();
  ShowError(UpdaterLocale::kTimedOutMessage());
}

void UpdaterWindow::hsSocket_Error(int code)
{
  if (hsSocket.IsConnected())
    hsSocket.Disconnect();
  tmrTimeout.stop();
  ShowError(UpdaterLocale::kGenericErrorMessage() + QStringLiteral("  (") + QString::number(code) + u')');
}

void UpdaterWindow::ShowError(const QString& message)
{
  lblInstallMessage->show();
  lblInstallMessage->setText(message.trimmed().isEmpty() ? UpdaterLocale::kGenericErrorMessage() : message);
  pbProgress->hide();
  btnOK->setEnabled(false);
  btnCancel->setText(UpdaterLocale::kTryLaterButton());
  btnSkipVersion->hide();
  mCurrentStage = UpdateError;
}

void UpdaterWindow::QuitAndInstall()
{
  StartUpdate(Initiater);
  const std::shared_ptr<IF_UpdaterWindowShell> shell = shellSlot();
  // Every other window comes to the front once, from the back, so that this one ends behind them
  // while their own order stays.
  const QList<QWidget*> windows = shell->OpenWindowsFrontToBack();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (*it != this)
      shell->ShowWindow(*it);
  shell->Quit(0);
}

void UpdaterWindow::Cancel()
{
  mCurrentStage = UpdateCancelled;
  mSelectedUpdate.reset();
  if (Initiater) {
    Initiater->Cancel();
    Initiater.reset();
  }
  CancelUpdate();
  if (hsSocket.IsConnected())
    hsSocket.Disconnect();
  if (shZipper.IsRunning())
    shZipper.Close();
  tmrTimeout.stop();
  // A required update that is put off ends the program, as the vendor asks.
  if (mChecker && mChecker->QuitOnCancelIfRequired && !mChecker->DryRun() &&
      mChecker->Result() == UpdateChecker::OfferedAndRequired) {
    shellSlot()->Quit(0);
    return;
  }
  close();
}

void UpdaterWindow::reject() { Cancel(); }

void UpdaterWindow::closeEvent(QCloseEvent* event)
{
  if (mCurrentStage == UpdateCancelled)
    for (const QString& item : std::as_const(DeleteOnCancel))
      DeleteRecursive(item);
  for (const QString& item : std::as_const(DeleteOnClose))
    DeleteRecursive(item);
  hsSocket.Disconnect();
  tmrTimeout.stop();
  // The checker writes its skipped versions once the window lets it go.
  mChecker.reset();
  // Not QDialog's: it would reject, which cancels, while this is already the end.
  event->accept();
}

void UpdaterWindow::paintEvent(QPaintEvent* event)
{
  QDialog::paintEvent(event);
  QPainter painter(this);
  if (!mBackgroundImage.isNull())
    painter.drawPixmap(rect(), mBackgroundImage);
  painter.setPen(QPen(Qt::black, 1));
  painter.drawRect(hvNotes->geometry().adjusted(-1, -1, 0, 0));
}

}  // namespace Updater
