#include "update/UpdaterLocale.h"

#include <QCoreApplication>

namespace {

QString lookUp(const char* name, const char* english, const QString& language)
{
  Q_UNUSED(language);  // the current language; every caller passes the empty code
  const QByteArray key = QByteArray("UpdaterLocale.") + name;
  const QString translated = QCoreApplication::translate("UpdaterLocale", key.constData());
  return translated == QLatin1String(key) ? QString::fromUtf8(english) : translated;
}

}  // namespace

namespace UpdaterLocale {

QString kBadDownloadMessage(const QString& language)
{
  return lookUp("kBadDownloadMessage", "The downloaded file appears to be corrupted.", language);
}
QString kBinaryInfoInvalidReason(const QString& language)
{
  return lookUp("kBinaryInfoInvalidReason", "Binary information is not valid", language);
}
QString kCancelButton(const QString& language) { return lookUp("kCancelButton", "&Cancel", language); }
QString kCannotSkipVersionsMessage(const QString& language)
{
  return lookUp("kCannotSkipVersionsMessage",
                "You cannot skip versions until you have updated to version <<Version>> or beyond.", language);
}
QString kDownloadingMessage(const QString& language)
{
  return lookUp("kDownloadingMessage", "Downloading...", language);
}
QString kDryRunMessage(const QString& language)
{
  return lookUp("kDryRunMessage", "(Dry run, not really installing)", language);
}
QString kErrorBadUpdateData(const QString& language)
{
  return lookUp("kErrorBadUpdateData", "The update data cannot be read.", language);
}
QString kErrorIncorrectPacketMarker(const QString& language)
{
  return lookUp("kErrorIncorrectPacketMarker", "The update packet signature marker was incorrect.", language);
}
QString kErrorIncorrectPacketSignature(const QString& language)
{
  return lookUp("kErrorIncorrectPacketSignature", "The RSA signature of the update packet cannot be verified.",
                language);
}
QString kErrorNoUpdateData(const QString& language)
{
  return lookUp("kErrorNoUpdateData", "No update data was available.", language);
}
QString kErrorOccurredMessage(const QString& language)
{
  return lookUp("kErrorOccurredMessage", "An error has occurred. Would you like to try again now or later?", language);
}
QString kGenericErrorMessage(const QString& language)
{
  return lookUp("kGenericErrorMessage", "An error has occurred.", language);
}
QString kInstallButton(const QString& language) { return lookUp("kInstallButton", "Install Update", language); }
QString kLaterButton(const QString& language) { return lookUp("kLaterButton", "Later", language); }
QString kMainNotice(const QString& language)
{
  return lookUp("kMainNotice", "A new version of <<AppName>> is available!", language);
}
QString kMissingAppNameReason(const QString& language)
{
  return lookUp("kMissingAppNameReason", "Missing app name", language);
}
QString kMissingReason(const QString& language) { return lookUp("kMissingReason", "Missing", language); }
QString kNoUpdateInfoMessage(const QString& language)
{
  return lookUp("kNoUpdateInfoMessage", "NO UPDATE INFORMATION", language);
}
QString kPaymentRequiredMessage(const QString& language)
{
  return lookUp("kPaymentRequiredMessage", "This update is not free and will require payment. Proceed anyway?",
                language);
}
QString kProceedButton(const QString& language) { return lookUp("kProceedButton", "Proceed", language); }
QString kProcessingFileMessage(const QString& language)
{
  return lookUp("kProcessingFileMessage", "Processing file...", language);
}
QString kQuitButton(const QString& language) { return lookUp("kQuitButton", "Quit && Install", language); }
QString kReadyMessage(const QString& language) { return lookUp("kReadyMessage", "Ready to install", language); }
QString kReleaseNotesLabel(const QString& language) { return lookUp("kReleaseNotesLabel", "Release Notes:", language); }
QString kRemindMeLaterButton(const QString& language)
{
  return lookUp("kRemindMeLaterButton", "Remind Me Later", language);
}
QString kSecondaryNoticeMultiple(const QString& language)
{
  return lookUp("kSecondaryNoticeMultiple",
                "You have version <<ThisVersion>> and there are multiple updates available. Install one?", language);
}
QString kSecondaryNoticeOne(const QString& language)
{
  return lookUp("kSecondaryNoticeOne",
                "You have version <<ThisVersion>>. Would you like to install version <<NewVersion>>?", language);
}
QString kSkipVersionButton(const QString& language) { return lookUp("kSkipVersionButton", "Skip Version", language); }
QString kStopButton(const QString& language) { return lookUp("kStopButton", "Stop", language); }
QString kThisApplication(const QString& language) { return lookUp("kThisApplication", "this application", language); }
QString kTimedOutMessage(const QString& language)
{
  return lookUp("kTimedOutMessage", "The operation has timed out.", language);
}
QString kTryAgainButton(const QString& language) { return lookUp("kTryAgainButton", "Try Again", language); }
QString kTryLaterButton(const QString& language) { return lookUp("kTryLaterButton", "Try Later", language); }
QString kVersionMustBeInFormReason(const QString& language)
{
  return lookUp("kVersionMustBeInFormReason", "Version must be in one of these forms", language);
}
QString kVersionsLabel(const QString& language) { return lookUp("kVersionsLabel", "Available Versions:", language); }
QString kWindowTitle(const QString& language) { return lookUp("kWindowTitle", "Update Available", language); }

QString Fill(QString text, const QString& placeholder, const QString& value)
{
  return text.replace(placeholder, value, Qt::CaseInsensitive);
}

}  // namespace UpdaterLocale
