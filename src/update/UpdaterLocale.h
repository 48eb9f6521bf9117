#pragma once

#include <QString>

// The user texts of the self-update, English by default (the rest of the program speaks German).
// Each is looked up anew at every call under "UpdaterLocale." + its name, so an installed
// translation shows at once; without one the English text is returned.
namespace UpdaterLocale {

QString kBadDownloadMessage(const QString& language = QString());
QString kBinaryInfoInvalidReason(const QString& language = QString());
QString kCancelButton(const QString& language = QString());
QString kCannotSkipVersionsMessage(const QString& language = QString());
QString kDownloadingMessage(const QString& language = QString());
QString kDryRunMessage(const QString& language = QString());
QString kErrorBadUpdateData(const QString& language = QString());
QString kErrorIncorrectPacketMarker(const QString& language = QString());
QString kErrorIncorrectPacketSignature(const QString& language = QString());
QString kErrorNoUpdateData(const QString& language = QString());
QString kErrorOccurredMessage(const QString& language = QString());
QString kGenericErrorMessage(const QString& language = QString());
QString kInstallButton(const QString& language = QString());
QString kLaterButton(const QString& language = QString());
QString kMainNotice(const QString& language = QString());
QString kMissingAppNameReason(const QString& language = QString());
QString kMissingReason(const QString& language = QString());
QString kNoUpdateInfoMessage(const QString& language = QString());
QString kPaymentRequiredMessage(const QString& language = QString());
QString kProceedButton(const QString& language = QString());
QString kProcessingFileMessage(const QString& language = QString());
QString kQuitButton(const QString& language = QString());
QString kReadyMessage(const QString& language = QString());
QString kReleaseNotesLabel(const QString& language = QString());
QString kRemindMeLaterButton(const QString& language = QString());
QString kSecondaryNoticeMultiple(const QString& language = QString());
QString kSecondaryNoticeOne(const QString& language = QString());
QString kSkipVersionButton(const QString& language = QString());
QString kStopButton(const QString& language = QString());
QString kThisApplication(const QString& language = QString());
QString kTimedOutMessage(const QString& language = QString());
QString kTryAgainButton(const QString& language = QString());
QString kTryLaterButton(const QString& language = QString());
QString kVersionMustBeInFormReason(const QString& language = QString());
QString kVersionsLabel(const QString& language = QString());
QString kWindowTitle(const QString& language = QString());

// Replaces every "<<name>>" in text with value, letter case ignored.
QString Fill(QString text, const QString& placeholder, const QString& value);

}  // namespace UpdaterLocale
