#include "model/jobs/gui/winJob.h"

#include "db/cUnitOfWork.h"
#include "foundation/ApplicationState.h"
#include "foundation/DateExtensions.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "model/jobs/cJob.h"
#include "platform/gui/DesignUnit.h"
#include "platform/gui/ModalDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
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
  setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint) & ~Qt::WindowMaximizeButtonHint &
                 ~Qt::WindowContextHelpButtonHint);

  const auto label = [this](const QString& name, const QString& text, QLineEdit* buddy = nullptr) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setBuddy(buddy);
    return l;
  };
  TF_JobStart = dateField(QStringLiteral("TF_JobStart"));
  TF_JobEnde = dateField(QStringLiteral("TF_JobEnde"));
  ST_Notiz1 = label(QStringLiteral("ST_Notiz1"), QStringLiteral("Beginn"), TF_JobStart);
  ST_Notiz11 = label(QStringLiteral("ST_Notiz11"), QStringLiteral("Ende"), TF_JobEnde);
  ST_Notiz = label(QStringLiteral("ST_Notiz"), QStringLiteral("Notiz"));
  TF_Notiz = new QPlainTextEdit(this);
  TF_Notiz->setObjectName(QStringLiteral("TF_Notiz"));

  // The designed window, 351 x 283 units: dates left and right, the note below, margins of 20;
  // rows as high as the font needs, each label close above its field.
  const QFont& font = this->font();
  const auto units = [&font](int length) { return DesignUnit::pixels(length, font); };
  for (QLineEdit* field : {TF_JobStart, TF_JobEnde})
    field->setFixedWidth(units(85));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(units(20), units(14), units(20), units(20));
  grid->setHorizontalSpacing(units(12));
  grid->setVerticalSpacing(units(4));
  grid->addWidget(ST_Notiz1, 0, 0);
  grid->addWidget(ST_Notiz11, 0, 2);
  grid->addWidget(TF_JobStart, 1, 0);
  grid->addWidget(TF_JobEnde, 1, 2);
  grid->setRowMinimumHeight(2, units(8));
  grid->addWidget(ST_Notiz, 3, 0, 1, 3);
  grid->addWidget(TF_Notiz, 4, 0, 1, 3);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(4, 1);
  setFixedSize(DesignUnit::pixels(QSize(351, 283), font).expandedTo(grid->totalMinimumSize()));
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
  cJob::setHistoryDialogOpener([](const std::shared_ptr<cJob>& job, const std::shared_ptr<cUnitOfWork>& unitOfWork,
                                  bool editable) { Show(job, unitOfWork, editable, QApplication::activeWindow()); });
}

void winJob::Show(const std::shared_ptr<cJob>& job, const std::shared_ptr<cUnitOfWork>& unitOfWork, bool editable,
                  QWidget* parent)
{
  // While the program quits nothing is asked, and nothing is taken over.
  if (ApplicationState::AppTriesToQuit())
    return;
  auto window = std::make_unique<winJob>(ModalDialog::windowOf(parent));
  window->init(job, unitOfWork, editable);
  if (!job)
    return;
  // A window that vanished with its parent took its edits with it: nothing is registered.
  ModalDialog::run(window.release(), parent, [](winJob& closed) {
    // Closed by the quit: the edits go with the program.
    if (!ApplicationState::AppTriesToQuit() && !closed.Discarded())
      closed.TakeOverEdits();
  });
}

void winJob::closeEvent(QCloseEvent* event)
{
  // Escape and a quit drop the edits. Any other close takes them over, so a date typed that
  // cannot be read would clear the stored one: the dialog says so and stays.
  if (!mDiscarded && !ApplicationState::AppTriesToQuit() && mJob) {
    const struct
    {
      QLineEdit* field;
      const char* caption;
      std::optional<QDate> stored;
    } dates[] = {{TF_JobStart, "Beginn", mJob->Startdate()}, {TF_JobEnde, "Ende", mJob->Enddate()}};
    for (const auto& date : dates) {
      const QString typed = date.field->text().trimmed();
      if (typed.isEmpty() || ReadDate(typed) || !dayDiffers(typed, date.stored) || !date.field->isEnabled())
        continue;
      UIStuff::gMessage(QStringLiteral("Bitte korrigieren Sie das Feld „%1“: „%2“ ist kein gültiges Datum. Bitte "
                                       "geben Sie es als TT.MM.JJJJ ein.")
                          .arg(QLatin1String(date.caption), typed));
      date.field->setFocus(Qt::OtherFocusReason);
      date.field->selectAll();
      event->ignore();
      return;
    }
  }
  QDialog::closeEvent(event);
}

void winJob::keyPressEvent(QKeyEvent* event)
{
  // Escape means "leave it as it was", as in every other dialog.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
    mDiscarded = true;
  QDialog::keyPressEvent(event);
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
  mJob = job;
  mUow = unitOfWork;
  TF_JobStart->setText(job->Startdate() ? DateText(*job->Startdate()) : QString());
  TF_JobEnde->setText(job->Enddate() ? DateText(*job->Enddate()) : QString());
  TF_Notiz->setPlainText(job->Notiz());
  for (QWidget* field :
       {static_cast<QWidget*>(TF_JobStart), static_cast<QWidget*>(TF_JobEnde), static_cast<QWidget*>(TF_Notiz)})
    field->setEnabled(editable);
}

void winJob::TakeOverEdits()
{
  if (!mJob || !DataHasBeenChanged(mJob->Startdate(), mJob->Enddate(), mJob->Notiz()))
    return;
  const QStringList assignments = takeOverEdits(*mJob);
  mUow->AddUpdateSQL(QStringLiteral("Update jobs set ") + assignments.join(QLatin1Char(',')) +
                     QStringLiteral(" where id=") + mJob->Id().stringValue());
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
