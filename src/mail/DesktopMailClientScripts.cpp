/*
 * Carries out mail scripts by name: a send script's positional parameters become an EmailMessage,
 * which is written as an .eml file and handed to the desktop's mail program. Run picks the action,
 * and Send answers "ok" or a German sentence with the reason. BeginSending has to come before the
 * first draft of a sending: it forgets the last folder and settles whether drafts are opened, and
 * the first Send then sets the folder that the later ones share.
 */
#include "mail/DesktopMailClientScripts.h"

#include "foundation/DesktopLauncher.h"
#include "foundation/DesktopNotifier.h"
#include "foundation/FolderItemExtensions.h"
#include "foundation/MailHeaderText.h"
#include "foundation/StringExtensions.h"
#include "mail/EmailMessage.h"
#include "model/addresses/cEMailAddress.h"

#include <QDir>
#include <QFile>

// Each call makes a new object with a sending state of its own.
std::shared_ptr<MailClientScripts> MailClientScripts::fallback()
{
  return std::make_shared<DesktopMailClientScripts>();
}

namespace {
// A parameter missing at the end of the list reads as empty text, so Send needs no length checks.
QString textAt(const QVariantList& parameters, qsizetype index)
{
  return index < parameters.size() ? parameters[index].toString() : QString();
}
}  // namespace

QString DesktopMailClientScripts::Run(const QString& script, const QVariantList& parameters)
{
  const auto is = [&](const char* name) { return script.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
  if (is("AS_Mail_Send"))
    return Send(true, parameters);
  if (is("AS_Outlook_Send") || is("AS_Entourage_Send"))
    return Send(false, parameters);
  if (is("AS_OSXNotification")) {
    DesktopNotifier::current()->notify(textAt(parameters, 1), textAt(parameters, 0));
    return QString();
  }
  if (is("ASOpenWithExcel"))
    return DesktopLauncher::current()->openDocument(textAt(parameters, 0)) ? QStringLiteral("ok") : QString();
  // Accounts, the selected mail and the calendar have no counterpart here.
  return QString();
}

QString DesktopMailClientScripts::BeginSending()
{
  mInSending = true;
  mFolder.reset();
  mOpens = DesktopLauncher::current()->hasProgramFor(kMailFileType);
  // The text does not end the sending: mInSending is set already, and Send still writes drafts
  // without opening them.
  return mOpens ? QString() : QStringLiteral("Auf diesem Rechner ist kein Programm für E-Mail-Dateien eingerichtet.");
}

QString DesktopMailClientScripts::SendingFolder() const
{
  return mFolder ? QDir::toNativeSeparators(mFolder->absoluteFilePath()) : QString();
}

QString DesktopMailClientScripts::Send(bool withSender, const QVariantList& parameters)
{
  // Without a sender every position moves down by one: the address is parameter 5 with a sender
  // and 4 without, the attachment paths 7 and 6.
  const qsizetype at = withSender ? 1 : 0;
  EmailMessage mail;
  mail.FromAddress = withSender ? textAt(parameters, 0) : QString();
  mail.BodyPlainText = textAt(parameters, at);
  mail.BodyHTML = textAt(parameters, at + 1);
  // A header line cannot take a line end: it would start a header of its own.
  const auto oneLine = [](QString text) { return text.replace(u'\r', u' ').replace(u'\n', u' '); };
  mail.Subject = StringExtensions::getAsMailHeaderFriendlyStringUTF8(oneLine(textAt(parameters, at + 2)));
  const QString name = MailHeaderText::OneLine(textAt(parameters, at + 3)).trimmed();
  const QString address = oneLine(textAt(parameters, at + 4));
  // The message writes the name as the SMTP road does (the address is the text in the last "<>").
  mail.AddRecipient(name.isEmpty() ? address : name + QStringLiteral(" <") + address + u'>');
  // Every header in 7 bits: an address that has no such form is refused, with the reason.
  for (const QString& mailbox : {address, cEMailAddress(mail.FromAddress).stringValue(false)})
    if (const QString problem = cEMailAddress(mailbox, QString()).MailProblem(); !problem.isEmpty())
      return problem;
  mail.AppendHeader(QStringLiteral("X-Unsent"), QStringLiteral("1"));
  const QString paths = textAt(parameters, at + 6);
  if (!paths.isEmpty())
    for (const QString& path : paths.split(QStringLiteral("§§§"))) {
      EmailAttachment attachment;
      if (!attachment.LoadFromFile(QFileInfo(path)))
        return QStringLiteral("Der Anhang ") + path + QStringLiteral(" konnte nicht gelesen werden.");
      mail.Attachments << attachment;
    }
  const std::optional<QFileInfo> file = FolderItemExtensions::getNewFolderitemInFolder(
    mInSending ? mFolder : std::nullopt,
    (address.isEmpty() ? QStringLiteral("Mail") : address) + QStringLiteral(".eml"));
  if (!file)
    return QStringLiteral("Die Mail konnte nicht als Datei angelegt werden.");
  // The folder made for the first draft is remembered, so that the next drafts go into it.
  if (mInSending && !mFolder)
    mFolder = QFileInfo(file->absolutePath());
  QFile out(file->absoluteFilePath());
  const QByteArray bytes = mail.Source().toUtf8();
  // NewOnly refuses a file that exists already. A short write or a failed flush, as on a full
  // disk, counts as failure too.
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(bytes) != bytes.size() || !out.flush())
    return QStringLiteral("Die Mail konnte nicht als Datei angelegt werden.");
  // Closed before the mail program gets the path, so that it finds the whole file.
  out.close();
  // Set before the program is started, so LastWritten names the draft even when the start fails.
  mLastWritten = *file;
  if (!mOpens)
    return QStringLiteral("ok");
  if (!DesktopLauncher::current()->openDocument(file->absoluteFilePath()))
    return QStringLiteral("Das E-Mailprogramm konnte nicht gestartet werden.");
  return QStringLiteral("ok");
}
