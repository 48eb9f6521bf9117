#pragma once

#include "foundation/Task.h"
#include "foundation/UserInterfaceService.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class cContactPartner;
class cContactPartnerSelection;
class cContactSelection;
class QWidget;

// Serial letters: from a Word template and a recipient set, one .docx per recipient (or per group
// of recipients when the template has several «Anschrift» fields) in a folder named like the
// template on the desktop (DefaultOutputParent). Each «Anschrift» gets one recipient's postal address block. With one
// «Anschrift» every «Briefanrede» gets the recipient's salutation; with several, the fields
// «Briefanrede» are shared out in order like the addresses, so each recipient's block greets that
// recipient (when their number is no multiple of the addresses', the first recipient's fills all). Existing documents
// are never overwritten: a taken name is numbered. A template with other fields is named to the
// user, who decides whether letters are written with those fields left in them.
//
// The worker touches no record: it asks the main thread for the recipients a batch at a time as
// it needs them, and only writes files and reports progress. What a batch's address blocks need
// (a job's company unit and person: one statement each for the batch, not two per job) is read
// beside the windows, on the user connection's query thread, and the main thread makes the
// batch's records in one short turn of its event loop, so that the event loop keeps turning and
// every window goes on painting while a large merge runs, however large the database. When the
// letters are done the folder is shown, a message names it, and a user who may make contacts is
// asked whether contact-history entries ("Serienbrief <template>", type 7) are to be made for the
// recipients; the merge ends then whatever the entries meet.
class cMailMergeTask : public Task
{
  Q_OBJECT

public:
  struct Recipient
  {
    QString name;
    QString address;
    QString salutation;
  };

  // outputParent: where the template's folder goes; empty for DefaultOutputParent.
  cMailMergeTask(const std::shared_ptr<cContactPartnerSelection>& recipients, QString templatePath,
                 std::unique_ptr<UserInterfaceService::Progress> progress, QString outputParent = QString());
  // The letters alone, for recipients in hand: no contact-history question follows.
  cMailMergeTask(std::vector<Recipient> recipients, QString templatePath,
                 std::unique_ptr<UserInterfaceService::Progress> progress, QString outputParent = QString());
  ~cMailMergeTask() override;

  // The merge the application runs now, or none. At most one runs at a time: it lives until it
  // has ended, whatever the user starts meanwhile.
  static cMailMergeTask* Running();
  // Starts the task as the application's running merge, which owns itself until it has ended.
  // False, with the task deleted and the user told, while another merge runs.
  static bool StartDetached(cMailMergeTask* task);

  // Asks for the Word template ("Lokalisieren Sie die Serienbrief-Vorlage.", .docx only, with the
  // fields a template may hold beside it); empty when the user cancelled.
  static QString AskForTemplate(QWidget* parent = nullptr);
  static QString TemplateFieldsNote();
  // Where the template's folder goes by default: the desktop folder when there is one, else the
  // documents folder.
  static QString DefaultOutputParent();
  // The last word of a merge: how many letters, in which folder.
  static QString FinishedMessage(int letters, const QString& folder);

  // What "Erstellen" does with the new contacts. The default saves them in one unit of work; a
  // window that lets the user complete them first can take their place.
  using ContactBatchHandler = std::function<void(const std::shared_ptr<cContactSelection>&)>;
  static void SetContactBatchHandler(ContactBatchHandler handler);

  const QString& FolderContainingDocs() const { return mFolderContainingDocs; }
  int DocumentsWritten() const { return mCurProgress; }
  bool Error() const { return mError; }

Q_SIGNALS:
  void ended();

protected:
  void Run() override;
  void OnUpdateUI(const QVariantMap& values) override;
  void Finished() override;
  void Killed() override;
  void Failed(const std::exception_ptr& failure) override;

private:
  void createSerienBrief();
  // On the worker: the next recipient, asked of the main thread a batch at a time; none after the
  // last, or when the batch could not be read (mReadFailure says why).
  const Recipient* nextRecipient();
  // On the main thread: answers the worker with the recipients of the members from that position
  // on, one batch, once what their addresses need has been read beside the windows; or with
  // the reason why they could not be read.
  void readRecipients(qint64 from);
  static std::vector<Recipient> recipientsOf(const std::vector<std::shared_ptr<cContactPartner>>& partners);
  // Ends the run with the message, and beneath it what explains it.
  void fail(const QString& message, const QString& explanation = QString());
  void askForContacts();
  bool askAboutUnknownFields(const QStringList& fields) const;
  void cleanUp();

  std::shared_ptr<cContactPartnerSelection> mCP;
  // The members of mCP when the task was made; 0 for recipients in hand.
  qint64 mMemberCount = 0;
  // The worker's: the recipients in hand, or the batch read last, and how far it has taken them;
  // the member the next batch begins with.
  std::vector<Recipient> mRecipients;
  std::size_t mTaken = 0;
  qint64 mNextMember = 0;
  QString mReadFailure;
  QString mTemplate;
  QString mTemplateName;
  QString mOutputParent;
  std::unique_ptr<UserInterfaceService::Progress> mWP;
  std::atomic<int> mCurProgress = 0;
  QString mFolderContainingDocs;
  std::atomic<bool> mError = false;
  std::atomic<bool> mDeclined = false;
};
