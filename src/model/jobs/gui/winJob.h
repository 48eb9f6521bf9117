#pragma once

#include <QDate>
#include <QDialog>

#include <memory>
#include <optional>

class cJob;
class cUnitOfWork;
class QLabel;
class QLineEdit;
class QCloseEvent;
class QKeyEvent;
class QPlainTextEdit;

// "Statusdetails": a job's start date, end date and note. There is no OK or cancel button:
// closing the window puts its edits into the job and, as one UPDATE, into the caller's unit of
// work, which the caller commits; Escape closes it without them. A date typed that cannot be read
// keeps the window open with a message. The dialog itself never touches the database.
class winJob : public QDialog
{
  Q_OBJECT

public:
  explicit winJob(QWidget* parent = nullptr);

  // Installs the dialog as the way jobs show their dates.
  static void Install();

  // Shows the job's window modally to the window of parent and, once it is closed, takes the
  // edits over. A missing unit of work raises RuntimeException before anything is shown.
  static void Show(const std::shared_ptr<cJob>& job, const std::shared_ptr<cUnitOfWork>& unitOfWork, bool editable,
                   QWidget* parent);

  // Fills the fields; a missing unit of work raises RuntimeException.
  void init(const std::shared_ptr<cJob>& job, const std::shared_ptr<cUnitOfWork>& unitOfWork, bool editable);
  // What the fields hold now goes into the job and, as one UPDATE, into the unit of work.
  void TakeOverEdits();

  // Whether the field stands for another day than the date (none and an unreadable text alike).
  bool JobStartDateChanged(const std::optional<QDate>& date) const;
  bool JobEndDateChanged(const std::optional<QDate>& date) const;
  bool DataHasBeenChanged(const std::optional<QDate>& start, const std::optional<QDate>& end,
                          const QString& note) const;

  // The form the fields show: always a four-digit year, so a shown date reads back as that day.
  static QString DateText(const QDate& date);
  // The day a text stands for: day, month and year separated by points; none when it reads as none.
  static std::optional<QDate> ReadDate(const QString& text);

  QLabel* ST_Notiz1 = nullptr;
  QLabel* ST_Notiz11 = nullptr;
  QLineEdit* TF_JobStart = nullptr;
  QLineEdit* TF_JobEnde = nullptr;
  QLabel* ST_Notiz = nullptr;
  QPlainTextEdit* TF_Notiz = nullptr;

  // Escape closed the window: its edits are dropped.
  bool Discarded() const { return mDiscarded; }

protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  QLineEdit* dateField(const QString& name);
  // The "column=value" assignments of what changed, written into the job as they are built.
  QStringList takeOverEdits(cJob& job) const;

  std::shared_ptr<cJob> mJob;
  std::shared_ptr<cUnitOfWork> mUow;
  bool mDiscarded = false;
};
