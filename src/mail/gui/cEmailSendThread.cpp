#include "mail/gui/cEmailSendThread.h"

#include "db/cNotification.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/Grammatik.h"
#include "foundation/IF_winProgress.h"
#include "foundation/MimeMessages.h"
#include "foundation/RuntimeException.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "mail/ClaimWindow.h"
#include "mail/DeliveryStamps.h"
#include "mail/MassMailSender.h"
#include "mail/OrderedClaims.h"
#include "mail/RecipientFeed.h"
#include "mail/RecipientNames.h"
#include "mail/SmtpTransfer.h"
#include "mail/cEMailAttachment.h"
#include "mail/cEMailSending.h"
#include "mail/cEmailTemplate.h"
#include "mail/gui/winEmailTemplate.h"
#include "model/addresses/cEMailAddress.h"
#include "model/contactpartners/cContactPartner.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "model/contacts/cContact.h"
#include "settings/cCurUser.h"
#include "settings/cSMTPServer.h"
#include "settings/gui/IF_HTMLEditor.h"
#include "ui/controls/ListBoxExtensions.h"
#include "ui/controls/cCheckBox.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cModelPopup.h"
#include "ui/lists/cModelIDListbox.h"

#include <QDateTime>
#include <QFile>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>
#include <QUrl>

namespace {

int gStalledSeconds = 30;
IF_MimeMessages* gMessageBuilder = nullptr;

MimeAttachment attachmentOf(const QString& path, const QString& contentId)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw RuntimeException(QStringLiteral("Die Datei ") + path + QStringLiteral(" konnte nicht gelesen werden."));
  MimeAttachment attachment;
  attachment.data = file.readAll();
  attachment.fileName = QFileInfo(path).fileName();
  attachment.mimeType = QMimeDatabase().mimeTypeForFile(path).name();
  attachment.contentId = contentId;
  return attachment;
}

QString contentId(int index) { return QStringLiteral("%1").arg(index, 5, 10, QLatin1Char('0')); }
}  // namespace

void cEmailSendThread::setStalledSeconds(int seconds) { gStalledSeconds = seconds; }

void cEmailSendThread::setMessageBuilder(IF_MimeMessages* builder) { gMessageBuilder = builder; }

cEmailSendThread::cEmailSendThread(winEmailTemplate* window, std::shared_ptr<cSMTPServer> server,
                                   const std::shared_ptr<cContactPartnerSelection>& recipients, bool isTestMail)
  : mWindow(window), mIsTestMail(isTestMail)
{
  // Loaded here, on the main thread; the worker only uses it.
  mMime = gMessageBuilder ? gMessageBuilder : &MimeMessages::Get();
  mMailing.fromAddress = window->getFromAddress();
  mMailing.fromName = window->getFromName();
  mMailing.subject = window->TF_subject()->text();
  mMailing.customerId = window->CustomerIdText();
  mMailing.customerName = window->CustomerNameText();

  // The body's local pictures become inline parts: each "file:" address of a picture is replaced
  // by the content id of its part, numbered in the order of the pictures.
  QString html = window->TA_Body()->getHTML(false);
  const QRegularExpression localPicture(QStringLiteral("(<img\\b[^>]*\\bsrc=\")(file://[^\"]+)\""),
                                        QRegularExpression::CaseInsensitiveOption);
  // Only the pictures the user chose to go with the mail leave the machine, whichever editor
  // holds the body.
  const QStringList chosen = window->AllowedInlinePictures();
  QList<MimeAttachment> pictures;
  QStringList pictureUrls;
  for (auto it = localPicture.globalMatch(html); it.hasNext();) {
    const QString url = it.next().captured(2);
    if (!pictureUrls.contains(url))
      pictureUrls << url;
  }
  for (int i = 0; i < pictureUrls.size(); ++i) {
    const QString path = QUrl(pictureUrls[i]).toLocalFile();
    if (!QFileInfo(path).isFile())
      throw RuntimeException(QStringLiteral("Das Bild ") + path +
                             QStringLiteral(" im Text der Mail wurde nicht gefunden."));
    if (!chosen.contains(QFileInfo(path).absoluteFilePath()))
      throw RuntimeException(QStringLiteral("Das Bild ") + path +
                             QStringLiteral(" wurde nicht zum Mitschicken ausgewählt und wird nicht versendet. Bitte "
                                            "fügen Sie es über den Bilddialog neu ein oder hängen Sie es als Bild an "
                                            "die Vorlage an."));
    pictures << attachmentOf(path, contentId(i));
    html.replace(QStringLiteral("src=\"") + pictureUrls[i] + QLatin1Char('"'),
                 QStringLiteral("src=\"cid:") + contentId(i) + QLatin1Char('"'));
  }
  // The attachments are read once, here: every recipient gets the same content, and one that
  // cannot be read stops the send before anything goes out.
  if (const std::shared_ptr<cEmailTemplate>& emailTemplate = window->EMailTemplate())
    for (const cEmailTemplate::AttachmentPtr& attachment : emailTemplate->Attachments()) {
      if (attachment->IsInline())
        continue;
      const std::optional<QFileInfo> file = attachment->File();
      if (!file || !file->isFile())
        throw RuntimeException(QStringLiteral("Das Attachment ") + attachment->Bezeichnung(true) +
                               QStringLiteral(" konnte nicht geladen werden."));
      mMailing.attachments << attachmentOf(file->absoluteFilePath(), QString());
    }
  mMailing.attachments << pictures;

  mMailing.tracking = TrackingCode::Links::ForMailing(
    window->EmailSending()->Id().getAsInteger(), window->control<cCheckBox>(QStringLiteral("cb_track"))->isChecked(),
    window->control<cCheckBox>(QStringLiteral("cb_trackPersonalize"))->isChecked());
  mMailing.tracking.test = isTestMail;

  // The server and the account, asked for here: the worker reaches no database.
  mServer.host = server->Address();
  mServer.port = server->Port();
  mServer.encrypted = server->UseSSL();
  mServer.implicitTls = SmtpTransfer::ImplicitTls(mServer.port, mServer.encrypted);
  mServer.stalledSeconds = gStalledSeconds;
  const std::shared_ptr<cCurUser> user = cCurUser::current();
  if (user && !user->SMTPUsername().isEmpty() && !user->SMTPPassword().isEmpty()) {
    mServer.userName = user->SMTPUsername();
    mServer.password = user->SMTPPassword();
  } else {
    mServer.userName = server->UserName();
    mServer.password = server->HasPassword() ? server->FetchPassword() : QString();
  }

  mRecipientSet = recipients;
  mHtml = html;
  mFeed = std::make_unique<RecipientFeed>(recipients ? recipients->Count() : 0,
                                          [this](qint64 index) { return makeRecipient(index); });
  // A test mail goes to the user, who has no delivery record of the mailing.
  if (!isTestMail) {
    mClaims = std::make_unique<SendClaims>(window->EmailSending()->Id().getAsInteger());
    mClaimWindow =
      std::make_unique<ClaimWindow>([this](int count, qint64 needed, const SendClaims::Settlement& settled) {
        UpdateUI({{QStringLiteral("claim"), count},
                  {QStringLiteral("needed"), needed},
                  {QStringLiteral("settled"), QVariant::fromValue(settled)}});
      });
    mAgain = window->ResendChosen();
    mOrder = std::make_unique<OrderedClaims>(
      RecipientCount(),
      [this](qint64 position) -> qint64 {
        // A recipient whose record cannot be read has nothing to claim: it is not mailed, its row
        // says why (makeRecipient), and the claims go on with the others.
        try {
          const std::shared_ptr<cContactPartner> partner = mRecipientSet->getContactPartnerForIndex(position);
          return partner ? deliveryIdOf(*partner) : 0;
        } catch (const std::exception&) {
          return 0;
        }
      },
      [this](const QList<qint64>& records, const SendClaims::Settlement& settled) {
        return mClaims->Claim(records, mAgain, settled);
      });
  }
  if (!PersonalMessage::SubjectAcceptable(mMailing.subject)) {
    mNeedsToBeAborted = true;
    mLastError = PersonalMessage::SubjectRefusedText(mMailing.subject);
  } else if (!cEMailAddress(mMailing.fromAddress, QString()).looksValid()) {
    mNeedsToBeAborted = true;
    mLastError = PersonalMessage::SenderRefusedText(mMailing.fromAddress);
  }
}

cEmailSendThread::~cEmailSendThread()
{
  Abort();
  KillAndWait();
  endClaims();
}

int cEmailSendThread::RecipientCount() const { return int(mFeed->Count()); }

QString cEmailSendThread::ServerName() const { return mServer.host + QLatin1Char(':') + QString::number(mServer.port); }

QString cEmailSendThread::ServerFailureText(const MassMailSender::Outcome& outcome) const
{
  return outcome.text + QStringLiteral(" (Fehler ") + QString::number(outcome.code) + u')';
}

qint64 cEmailSendThread::deliveryIdOf(cContactPartner& partner) const
{
  winEmailTemplate* window = mWindow.data();
  const int row = window ? window->getRowForContactPartnerModelID(partner.ModelId(true)) : -1;
  if (row < 0)
    return 0;
  const auto contact = window->LB_Contacts()->getModelForTableName(row, QStringLiteral("contacts"));
  return contact ? contact->ModelId(true).getIDAsInteger() : 0;
}

void cEmailSendThread::claimFor(int count, qint64 needed, const SendClaims::Settlement& settled)
{
  OrderedClaims::Answer answer;
  try {
    answer = mOrder->Claim(count, needed, settled);
  } catch (const std::exception& e) {
    // Nobody is mailed whose record was not claimed: the recipient on its way goes out, no further
    // one starts.
    mClaimFailure = QString::fromUtf8(e.what());
    mStopRequested = true;
    mFeed->Close();
    mClaimWindow->Fail();
    keepStamps(settled, mClaimFailure);
    return;
  }
  confirmStamps(settled);
  for (const OrderedClaims::Claimed& claimed : answer.records) {
    if (claimed.state == SendClaims::State::Mine)
      continue;
    if (const std::shared_ptr<cContactPartner> partner = mRecipientSet->getContactPartnerForIndex(claimed.position))
      skip(*partner, claimed.state);
    // The feed leaves out what is not this send's, when it has not made it yet.
    if (claimed.position >= mMadeUpTo)
      mClaimStates.insert(claimed.record, claimed.state);
  }
  mClaimWindow->Take(answer.States(), answer.last);
}

void cEmailSendThread::confirmStamps(const SendClaims::Settlement& settled)
{
  // As a commit of the records would tell the windows that show them.
  for (const auto& [record, at] : settled.sent)
    if (const Delivered delivered = mUnconfirmed.take(record); delivered.contact)
      cCommittedUpdateNotification(delivered.contact).Dispatch();
}

void cEmailSendThread::keepStamps(const SendClaims::Settlement& settled, const QString& why)
{
  if (settled.sent.isEmpty())
    return;
  // The mails have gone: their records must say so, or a later send would mail them again.
  QStringList names;
  for (const auto& [record, at] : settled.sent) {
    const QString name = mUnconfirmed.value(record).name;
    DeliveryStamps::instance().Keep({record, at, name});
    names << name;
  }
  // The server may take them on their own (it refused only the claims).
  if (!mStampFailed && DeliveryStamps::instance().WriteNow()) {
    confirmStamps(settled);
    return;
  }
  for (const auto& [record, at] : settled.sent)
    mUnconfirmed.remove(record);
  mUnstamped << names;
  // Once the database failed, the others are kept without telling again.
  if (mStampFailed)
    return;
  mStampFailed = true;
  // The transfer under way ends as it ends; no further one starts.
  mStopRequested = true;
  mFeed->Close();
  const QString who = RecipientNames::Listed(names);
  const bool one = names.size() == 1;
  UIStuff::gMessage(QStringLiteral("Konnte den Versand an ") + who +
                      QStringLiteral(" nicht in der Datenbank vermerken, der Versand wird jetzt abgebrochen. ") + who +
                      (one ? QStringLiteral(" hat") : QStringLiteral(" haben")) +
                      QStringLiteral(" die Mail erhalten; der Vermerk wird nachgeholt, sobald die Datenbank wieder "
                                     "erreichbar ist, und bis dahin ") +
                      (one ? QStringLiteral("zählt ") : QStringLiteral("zählen ")) + who +
                      QStringLiteral(" als „versendet“.") + (why.isEmpty() ? QString() : "\n\n" + why),
                    QString(), QStringLiteral("Ok"));
}

void cEmailSendThread::skip(cContactPartner& partner, SendClaims::State state)
{
  const SkippedRecipients::Row row = mSkipped.Add(partner.Bezeichnung(true), state);
  if (winEmailTemplate* window = mWindow.data())
    window->markRowSkipped(partner.ModelId(true), row.cell, row.tip);
}

std::optional<PersonalMessage::Recipient> cEmailSendThread::makeRecipient(qint64 index)
{
  PersonalMessage::Recipient recipient;
  try {
    const std::shared_ptr<cContactPartner> partner = mRecipientSet->getContactPartnerForIndex(index);
    if (!partner)
      return std::nullopt;
    mMadeUpTo = index + 1;
    if (mClaims) {
      const qint64 delivery = deliveryIdOf(*partner);
      // Claimed already, and not for this send: its row says why.
      if (mClaimStates.remove(delivery) > 0)
        return std::nullopt;
      // Claimed when its mail is about to go.
      mOrder->Made(index, delivery);
      recipient.deliveryId = delivery;
    }
    const qint64 delivery = recipient.deliveryId;
    recipient = RecipientFeed::ForPartner(*partner, mHtml);
    recipient.deliveryId = delivery;
  } catch (const std::exception& e) {
    // Its row says why it got nothing; the others are still sent to.
    if (recipient.modelId.isEmpty())
      recipient.modelId = mRecipientSet->getKeyForZeroBasedIndex(index);
    recipient.preparationError = QString::fromUtf8(e.what());
  }
  return recipient;
}

void cEmailSendThread::Abort()
{
  mAbortRequested = true;
  mFeed->Close();
  if (mClaimWindow)
    mClaimWindow->Close();
  {
    std::lock_guard lock(mAnswerMutex);
  }
  mAnswerReady.notify_all();
}

void cEmailSendThread::AbortQuestionStands(bool standing)
{
  {
    std::lock_guard lock(mAnswerMutex);
    mAbortAsked = standing;
  }
  mAnswerReady.notify_all();
}

void cEmailSendThread::holdWhileAbortIsAsked()
{
  std::unique_lock lock(mAnswerMutex);
  if (!mAbortAsked || mAbortRequested)
    return;
  lock.unlock();
  // Nothing it has not begun stays claimed while the user decides.
  if (mClaimWindow)
    mClaimWindow->Pause(0, false);
  UpdateUI({{QStringLiteral("held"), true}});
  lock.lock();
  mAnswerReady.wait(lock, [this] { return !mAbortAsked || mAbortRequested; });
}

void cEmailSendThread::Run()
{
  if (mNeedsToBeAborted)
    return;
  MassMailSender sender(*mMime, mMailing, mServer);
  MassMailSender::Run run;
  run.next = [this] { return mFeed->Next(); };
  run.cancelled = [this] { return mAbortRequested.load(); };
  if (mClaimWindow)
    run.waiting = [this] { mClaimWindow->Waiting(); };
  run.stopping = [this] { return mStopRequested.load(); };
  run.admit = [this](const PersonalMessage::Recipient& recipient) {
    holdWhileAbortIsAsked();
    return !mClaimWindow || !recipient.deliveryId || mClaimWindow->Admit(recipient.deliveryId);
  };
  run.report = [this](std::size_t index, const PersonalMessage::Recipient& recipient,
                      const MassMailSender::Outcome& outcome) {
    // The server took it now: its record's sent time, as the row shows it.
    const QDateTime sentAt = outcome.code == 0 ? QDateTime::currentDateTimeUtc() : QDateTime();
    if (recipient.deliveryId) {
      std::lock_guard lock(mOutcomeMutex);
      if (outcome.code == 0)
        mMailed.insert(recipient.deliveryId);
      else if (outcome.inDoubt)
        mInDoubt.insert(recipient.deliveryId);
    }
    if (outcome.code == 0)
      ++mSuccessCount;
    else
      ++mFailureCount;
    if (outcome.serverFailed)
      mServerFailure = ServerFailureText(outcome);
    UpdateUI({{QStringLiteral("lastCP"), recipient.modelId},
              {QStringLiteral("lastCPName"), recipient.displayName},
              {QStringLiteral("lastErrorCode"), outcome.code},
              {QStringLiteral("lasterrorMessage"), outcome.text},
              {QStringLiteral("lastErrorBrief"), outcome.shortText},
              {QStringLiteral("inDoubt"), outcome.inDoubt},
              {QStringLiteral("sentAt"), sentAt},
              {QStringLiteral("curProgress"), int(index) + 1}});
    // After the row's event: the claims that tell the server come after it on the main thread.
    if (mClaimWindow && recipient.deliveryId)
      mClaimWindow->Settle(recipient.deliveryId,
                           outcome.code == 0 ? ClaimWindow::Outcome::Sent
                           : outcome.inDoubt ? ClaimWindow::Outcome::Unanswered
                                             : ClaimWindow::Outcome::Unsent,
                           sentAt);
    QThread::yieldCurrentThread();
  };
  // A test mail has no others to wait for: its outcome names the failure.
  if (!mIsTestMail)
    run.serverFailed = [this](std::size_t index, const PersonalMessage::Recipient& recipient,
                              const MassMailSender::Outcome& outcome) {
      return askAfterServerFailure(index, recipient, outcome);
    };
  if (mClaimWindow)
    mClaimWindow->Begin();
  try {
    sender.SendAll(run);
  } catch (...) {
    mConnectionsOpened = sender.ConnectionsOpened();
    throw;
  }
  mConnectionsOpened = sender.ConnectionsOpened();
}

MassMailSender::Decision cEmailSendThread::askAfterServerFailure(std::size_t index,
                                                                 const PersonalMessage::Recipient& recipient,
                                                                 const MassMailSender::Outcome& outcome)
{
  {
    std::lock_guard lock(mAnswerMutex);
    mAnswer.reset();
  }
  // Nothing it has not begun stays claimed while the user is away.
  if (mClaimWindow)
    mClaimWindow->Pause(recipient.deliveryId, outcome.inDoubt);
  UpdateUI({{QStringLiteral("serverFailed"), true},
            {QStringLiteral("lastCPName"), recipient.displayName},
            {QStringLiteral("serverFailure"), ServerFailureText(outcome)},
            {QStringLiteral("inDoubt"), outcome.inDoubt},
            {QStringLiteral("sentSoFar"), mSuccessCount},
            {QStringLiteral("position"), int(index) + 1}});
  MassMailSender::Decision decision = MassMailSender::Decision::Stop;
  {
    std::unique_lock lock(mAnswerMutex);
    mAnswerReady.wait(lock, [this] { return mAnswer.has_value() || mAbortRequested; });
    if (mAnswer && !mAbortRequested)
      decision = *mAnswer;
  }
  if (decision == MassMailSender::Decision::Stop) {
    mStoppedAfterServerFailure = true;
    mServerFailure = ServerFailureText(outcome);
    mFeed->Close();
  }
  return decision;
}

void cEmailSendThread::askServerQuestion(const QVariantMap& values)
{
  MassMailSender::Decision answer = MassMailSender::Decision::Stop;
  // The worker waits for an answer whatever happens here: a question that fails stops the send.
  // A send that went with its window while the question stood has stopped its worker already.
  const QPointer<cEmailSendThread> alive(this);
  const auto tell = qScopeGuard([this, &alive, &answer] {
    if (!alive)
      return;
    {
      std::lock_guard lock(mAnswerMutex);
      mAnswer = answer;
    }
    mAnswerReady.notify_all();
  });
  if (mWindow && !mAbortRequested) {
    // One whose mail may have arrived is not sent again: the next one is.
    const bool inDoubt = values.value(QStringLiteral("inDoubt")).toBool();
    const int position = values.value(QStringLiteral("position")).toInt() + (inDoubt ? 1 : 0);
    const int sent = values.value(QStringLiteral("sentSoFar")).toInt();
    QString explanation = QString::number(sent) + QStringLiteral(" von ") + QString::number(RecipientsToSend()) +
                          QStringLiteral(" Mails ") +
                          Grammatik::ForCount(sent, QStringLiteral("ist"), QStringLiteral("sind")) +
                          QStringLiteral(" versendet. Mit „Wiederholen“ geht es beim ") + QString::number(position) +
                          QStringLiteral(
                            ". Empfänger weiter, sobald der Mailserver wieder erreichbar ist; "
                            "„Versand beenden“ lässt die übrigen Empfänger „noch nicht versendet“.");
    if (inDoubt)
      explanation += QStringLiteral("\nOb die Mail an ") +
                     RecipientNames::Shown(values.value(QStringLiteral("lastCPName")).toString()) +
                     QStringLiteral(" angekommen ist, ist ungewiss; sie wird nicht noch einmal gesendet.");
    const bool again = UIStuff::gConfirm(
      QStringLiteral("Der Versand ist unterbrochen. ") + values.value(QStringLiteral("serverFailure")).toString(),
      explanation, false, QStringLiteral("Wiederholen"), QStringLiteral("Versand beenden"), mWindow);
    answer = again ? MassMailSender::Decision::Retry : MassMailSender::Decision::Stop;
  }
}

void cEmailSendThread::OnUpdateUI(const QVariantMap& values)
{
  if (values.isEmpty())
    return;
  if (values.contains(QStringLiteral("serverFailed"))) {
    askServerQuestion(values);
    return;
  }
  if (values.contains(QStringLiteral("held"))) {
    emit held();
    return;
  }
  if (values.contains(QStringLiteral("claim"))) {
    claimFor(values.value(QStringLiteral("claim")).toInt(), values.value(QStringLiteral("needed")).toLongLong(),
             values.value(QStringLiteral("settled")).value<SendClaims::Settlement>());
    return;
  }
  IF_winProgress* progress = winEmailTemplate::getWinProgress(true, mWindow.data());
  if (mWindow && values.contains(QStringLiteral("lastErrorCode")))
    takeRecipientEvent(values);
  if (progress)
    progress->Update(values.value(QStringLiteral("curProgress")).toLongLong() + mSkipped.Count(),
                     QStringLiteral(" Versende..."));
}

void cEmailSendThread::takeRecipientEvent(const QVariantMap& values)
{
  winEmailTemplate* window = mWindow.data();
  const int code = values.value(QStringLiteral("lastErrorCode")).toInt();
  const int row = window->getRowForContactPartnerModelID(cModelID(values.value(QStringLiteral("lastCP")).toString()));
  cModelIDListbox* list = window->LB_Contacts();
  const int status = ListBoxExtensions::getColumnIndexFromHeader(*list, QStringLiteral("Status"));
  if (row < 0 || status < 0 || !ListBoxExtensions::IsPopulatedRow(*list, row))
    return;
  const auto contact = std::dynamic_pointer_cast<cContact>(list->getModelForTableName(row, QStringLiteral("contacts")));
  if (code != 0) {
    // The cell in a few words, the whole text in the tip.
    const QString error = QStringLiteral("Error:") + QString::number(code) + QLatin1Char(' ');
    const QString text = error + values.value(QStringLiteral("lasterrorMessage")).toString();
    if (values.value(QStringLiteral("inDoubt")).toBool()) {
      // As the server keeps it once the run has ended.
      if (contact && mClaims)
        contact->setDeliveryUncertainAt(QDateTime::currentDateTime());
      list->setCell(row, status, winEmailTemplate::kUncertainStatus);
      list->setCellToolTip(row, status,
                           text + QStringLiteral(" Ob die Mail angekommen ist, ist ungewiss; sie wird nicht noch "
                                                 "einmal gesendet."));
      return;
    }
    const QString brief = values.value(QStringLiteral("lastErrorBrief")).toString();
    list->setCell(row, status, brief.isEmpty() ? text : error + brief);
    list->setCellToolTip(row, status, text);
    return;
  }
  if (!contact)
    return;
  list->setCell(row, status, QStringLiteral("versendet"));
  list->setCellToolTip(row, status, QString());
  contact->setDateTimeSentOnAt(values.value(QStringLiteral("sentAt")).toDateTime().toLocalTime());
  // Its sent time goes to the server with the next claims; until then it is named if they fail.
  mUnconfirmed.insert(contact->Id().getAsInteger(),
                      {contact, StringExtensions::SingleLine(values.value(QStringLiteral("lastCPName")).toString())});
}

void cEmailSendThread::endClaims()
{
  if (!mClaims)
    return;
  // What the worker settled after its last claims: the sent times go in first.
  const SendClaims::Settlement rest = mClaimWindow->Rest();
  if (!rest.isEmpty() && !mStampFailed) {
    try {
      mClaims->Claim({}, {}, rest);
      confirmStamps(rest);
    } catch (const std::exception& e) {
      keepStamps(rest, QString::fromUtf8(e.what()));
    }
  } else if (!rest.isEmpty()) {
    keepStamps(rest, QString());
  }
  QList<qint64> unsent;
  {
    std::lock_guard lock(mOutcomeMutex);
    for (qint64 id : mClaims->Claimed())
      if (!mMailed.contains(id) && !mInDoubt.contains(id))
        unsent << id;
  }
  mClaims->End(unsent);
}

QString cEmailSendThread::skippedText() const
{
  QString text = mSkipped.Text();
  if (!mClaimFailure.isEmpty())
    text += QStringLiteral("\nDie übrigen Empfänger konnten nicht für den Versand vorgemerkt werden: ") + mClaimFailure;
  return text;
}

void cEmailSendThread::end(const QString& outcome)
{
  // The worker has ended: what it did not mail is free again before anybody is told.
  endClaims();
  if (IF_winProgress* progress = winEmailTemplate::getWinProgress(false, nullptr))
    progress->Close();
  const QPointer<cEmailSendThread> alive(this);
  if (mWindow)
    UIStuff::gMessageWithinParentWindow(outcome, mWindow, 0);
  else
    UIStuff::gMessage(outcome, QString(), QStringLiteral("Ok"));
  // The window, and the send with it, may have gone while the outcome was shown.
  if (!alive)
    return;
  mDone = true;
  emit done();
}

QString cEmailSendThread::outcomeText(const QString& lead) const
{
  // A run that ended early without a failure: how far it came ("bei 0 Mails gab es Probleme" says
  // nothing).
  const bool early = !lead.isEmpty() && mFailureCount == 0 && mSuccessCount > 0 && mSuccessCount < RecipientsToSend();
  QString text =
    lead + (early ? QString::number(mSuccessCount) + QStringLiteral(" von ") + QString::number(RecipientsToSend()) +
                      QStringLiteral(" Mails ") +
                      Grammatik::ForCount(mSuccessCount, QStringLiteral("wurde"), QStringLiteral("wurden")) +
                      QStringLiteral(" versendet.")
                  : getSummaryString());
  text += skippedText();
  // What the server said belongs to the outcome whenever it decided it.
  if (!mServerFailure.isEmpty() && (mStoppedAfterServerFailure || mSuccessCount == 0 || mIsTestMail))
    text += QLatin1Char('\n') + mServerFailure;
  if (!mUnstamped.isEmpty())
    text +=
      QStringLiteral("\nNoch nicht in der Datenbank vermerkt (wird nachgeholt):\n") + RecipientNames::Lines(mUnstamped);
  return text;
}

void cEmailSendThread::Finished()
{
  if (mNeedsToBeAborted)
    end(mLastError);
  else if (mAbortRequested || mStopRequested || mStoppedAfterServerFailure)
    end(outcomeText(QStringLiteral("Der Versand wurde abgebrochen. ")));
  else
    end(outcomeText(QString()));
}

void cEmailSendThread::Killed() { end(outcomeText(QStringLiteral("Der Versand wurde abgebrochen. "))); }

void cEmailSendThread::Failed(const std::exception_ptr& failure)
{
  QString why;
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    why = QString::fromUtf8(e.what());
  } catch (...) {
  }
  end(QStringLiteral("Der Versand ist fehlgeschlagen: ") + why + QLatin1Char(' ') + getSummaryString());
}

QString cEmailSendThread::getSummaryString() const
{
  // Nothing delivered is never reported as a success, not even for a test mail.
  if (mSuccessCount == 0)
    return QStringLiteral("Es wurden keine Mails versendet.");
  if (mFailureCount == 0 && (mSuccessCount == 1 || mIsTestMail))
    return QStringLiteral("Die Mail wurde erfolgreich versendet.");
  if (mSuccessCount == RecipientsToSend())
    return QStringLiteral("Alle ") + QString::number(mSuccessCount) +
           QStringLiteral(" Mails wurden erfolgreich versendet.");
  // One mail is "1 Mail".
  return Grammatik::Counted(mSuccessCount, QStringLiteral("Mail"), QStringLiteral("Mails")) + u' ' +
         Grammatik::ForCount(mSuccessCount, QStringLiteral("wurde"), QStringLiteral("wurden")) +
         QStringLiteral(" erfolgreich versendet,") + QStringLiteral(" bei ") +
         Grammatik::Counted(mFailureCount, QStringLiteral("Mail"), QStringLiteral("Mails")) +
         QStringLiteral(" gab es Probleme, siehe Empfängerliste.");
}
