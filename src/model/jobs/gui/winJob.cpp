#include "model/jobs/gui/winJob.h"

#include "db/cUnitOfWork.h"
#include "foundation/DateExtensions.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/StringExtensions.h"
#include "model/jobs/cJob.h"
#include "platform/gui/ModalDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QShortcut>

namespace {

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
// Day, month and year as the field takes them in while typing: "0", "01.", "01.03.2", ...
const QRegularExpression kDateInput(QStringLiteral(R"(\d{0,2}(\.\d{0,2}(\.\d{0,4})?)?)"));

// Another written form of the same day, or no readable day on either side, is no change.
bool dayDiffers(const QString& text, const std::optional<QDate>& date)
{
  const std::optional<QDate> typed = winJob::ReadDate(text);
  if (typed.has_value() != date.has_value())
    return true;
  return typed && *typed != *date;
}

}  // namespace

winJob::winJob(QWidget* parent) : QDialog(parent)
{
  setWindowTitle(QStringLiteral("Statusdetails"));
  setFixedSize(351, 283);
  setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint) & ~Qt::WindowMaximizeButtonHint &
                 ~Qt::WindowContextHelpButtonHint);

  const auto label = [this](const QString& name, const QString& text, const QRect& place) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(place);
    return l;
  };
  ST_Notiz1 = label(QStringLiteral("ST_Notiz1"), QStringLiteral("Beginn"), QRect(20, 14, 109, 19));
  ST_Notiz11 = label(QStringLiteral("ST_Notiz11"), QStringLiteral("Ende"), QRect(246, 14, 80, 19));
  TF_JobStart = dateField(QStringLiteral("TF_JobStart"));
  TF_JobStart->setGeometry(20, 45, 85, 22);
  TF_JobEnde = dateField(QStringLiteral("TF_JobEnde"));
  TF_JobEnde->setGeometry(246, 45, 85, 22);
  ST_Notiz = label(QStringLiteral("ST_Notiz"), QStringLiteral("Notiz"), QRect(20, 79, 161, 19));
  TF_Notiz = new QPlainTextEdit(this);
  TF_Notiz->setObjectName(QStringLiteral("TF_Notiz"));
  TF_Notiz->setGeometry(20, 110, 311, 153);
  TF_Notiz->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  TF_Notiz->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  TF_Notiz->setTabChangesFocus(true);

  setTabOrder(TF_Notiz, TF_JobStart);
  setTabOrder(TF_JobStart, TF_JobEnde);
  setTabOrder(TF_JobEnde, TF_Notiz);
  TF_JobStart->setFocus();

  // "Schließen" of the window's menu; closing is how the edits are taken over.
  auto* closeShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
  connect(closeShortcut, &QShortcut::activated, this, &QWidget::close);
}

QLineEdit* winJob::dateField(const QString& name)
{
  auto* field = new QLineEdit(this);
  field->setObjectName(name);
  // A validator rather than an input mask: a mask would hide the cue text.
  field->setPlaceholderText(QStringLiteral("00.00.0000"));
  field->setValidator(new QRegularExpressionValidator(kDateInput, field));
  return field;
}

void winJob::Install()
{
  cJob::setHistoryDialogOpener(
    [](const std::shared_ptr<cJob>& job, const std::shared_ptr<cUnitOfWork>& unitOfWork, bool editable) {
      winJob window;
      ModalDialog::attach(window, QApplication::activeWindow());
      window.init(job, unitOfWork, editable);
    });
}

QString winJob::DateText(const QDate& date) { return date.toString(kDateFormat); }

std::optional<QDate> winJob::ReadDate(const QString& text)
{
  const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("d.M.yyyy"));
  if (!date.isValid())
    return std::nullopt;
  return date;
}

bool winJob::JobStartDateChanged(const std::optional<QDate>& date) const
{
  return dayDiffers(TF_JobStart->text(), date);
}

bool winJob::JobEndDateChanged(const std::optional<QDate>& date) const { return dayDiffers(TF_JobEnde->text(), date); }

bool winJob::DataHasBeenChanged(const std::optional<QDate>& start, const std::optional<QDate>& end,
                                const QString& note) const
{
  return JobStartDateChanged(start) || JobEndDateChanged(end) || note != TF_Notiz->toPlainText();
}

void winJob::init(const std::shared_ptr<cJob>& job, const std::shared_ptr<cUnitOfWork>& unitOfWork, bool editable)
{
  ExceptionHelpers::Assert(unitOfWork != nullptr, QStringLiteral("UOW isa cUnitOfWork"));
  if (!job)
    return;
  mUow = unitOfWork;
  TF_JobStart->setText(job->Startdate() ? DateText(*job->Startdate()) : QString());
  TF_JobEnde->setText(job->Enddate() ? DateText(*job->Enddate()) : QString());
  TF_Notiz->setPlainText(job->Notiz());
  for (QWidget* field :
       {static_cast<QWidget*>(TF_JobStart), static_cast<QWidget*>(TF_JobEnde), static_cast<QWidget*>(TF_Notiz)})
    field->setEnabled(editable);

  exec();

  if (!DataHasBeenChanged(job->Startdate(), job->Enddate(), job->Notiz()))
    return;
  const QStringList assignments = takeOverEdits(*job);
  mUow->AddUpdateSQL(QStringLiteral("Update jobs set ") + assignments.join(QLatin1Char(',')) +
                     QStringLiteral(" where id=") + job->Id().stringValue());
}

QStringList winJob::takeOverEdits(cJob& job) const
{
  QStringList assignments;
  const auto dateAssignment = [&assignments](const QString& column, const std::optional<QDate>& date) {
    assignments << column + QLatin1Char('=') +
                     (date ? DateExtensions::getAsSQLFriendlyString(*date, true) : QStringLiteral("NULL"));
  };
  if (JobStartDateChanged(job.Startdate())) {
    job.setStartdate(ReadDate(TF_JobStart->text()));
    dateAssignment(QStringLiteral("startdate"), job.Startdate());
  }
  if (JobEndDateChanged(job.Enddate())) {
    job.setEnddate(ReadDate(TF_JobEnde->text()));
    dateAssignment(QStringLiteral("enddate"), job.Enddate());
  }
  if (TF_Notiz->toPlainText() != job.Notiz()) {
    job.setNotiz(TF_Notiz->toPlainText());
    assignments << QStringLiteral("notiz=") + StringExtensions::getAsSQLFriendlyString(job.Notiz());
  }
  return assignments;
}
