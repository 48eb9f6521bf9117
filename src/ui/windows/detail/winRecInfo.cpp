/*
 * Builds a fixed-size dialog that shows who created and last changed a record, and when. Install
 * hands cModel a callback, and that callback leads to Init, which creates the sheet, has Fill
 * write the record's data into the labels and only then runs it as a modal dialog. The constructor
 * lays everything out with placeholder texts, so Fill has to come before the sheet is shown.
 * Positions are given in design units, and Fill converts them with the layout's pixels() where it
 * moves a control itself.
 */
#include "ui/windows/detail/winRecInfo.h"

#include "foundation/ExceptionHelpers.h"
#include "model/cModel.h"
#include "platform/gui/ModalDialog.h"
#include "platform/gui/StringExtensionsGui.h"
#include "ui/controls/AnchorLayout.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace {

// Formats with the default locale's short forms, so a German one gives something like "am:
// 05.03.24 um: 14:07". Date and time are taken as the QDateTime holds them, with no time zone
// conversion.
QString dateAndTime(const QDateTime& when)
{
  const QLocale locale;
  return QStringLiteral("am: ") + locale.toString(when.date(), QLocale::ShortFormat) + QStringLiteral(" um: ") +
         locale.toString(when.time(), QLocale::ShortFormat);
}

}  // namespace

winRecInfo::winRecInfo(QWidget* parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("winRecInfo"));
  setWindowTitle(QStringLiteral("Ohne Titel"));
  mLayout = new AnchorLayout(this, QSize(kWidth, kHeight));

  // Group boxes first, so that the labels over them lie above them.
  GroupBox1 = new QGroupBox(QStringLiteral("angelegt"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  mLayout->addWidget(GroupBox1, 20, 56, 373, 114, QStringLiteral("LB"));
  GroupBox2 = new QGroupBox(QStringLiteral("geändert"), this);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  mLayout->addWidget(GroupBox2, 20, 191, 373, 114, QStringLiteral("LB"));
  for (const int top : {319, 39}) {
    auto* separator = new QFrame(this);
    separator->setObjectName(top == 319 ? QStringLiteral("Separator1") : QStringLiteral("Separator2"));
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    mLayout->addWidget(separator, 0, top, kWidth, 5, QStringLiteral("LB"));
  }

  PB_Close = new QPushButton(QStringLiteral("Schliessen"), this);
  PB_Close->setObjectName(QStringLiteral("PB_Close"));
  PB_Close->setDefault(true);
  mLayout->addWidget(PB_Close, 304, 336, 89, 20, QStringLiteral("LB"));
  connect(PB_Close, &QPushButton::clicked, this, &QDialog::accept);

  ST_ModelId = label(QStringLiteral("ST_ModelId"), QStringLiteral("Tabelle:ID:"), {13, 334, 270, 22}, "LB");
  // Hidden while it holds only the placeholder; Fill shows it once the record's id is in it.
  ST_ModelId->hide();
  ST_Bezeichnung = label(QStringLiteral("ST_Bezeichnung"), QStringLiteral("Name"), {25, 14, kNameLabelWidth, 20}, "LT");
  ST_Bezeichnung->setWordWrap(true);
  ST_Bezeichnung->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QFont bold = ST_Bezeichnung->font();
  bold.setBold(true);
  ST_Bezeichnung->setFont(bold);
  LS_createdBy = label(QStringLiteral("LS_createdBy"), QStringLiteral("von"), {33, 98, 347, 20}, "LB");
  st_created_on = label(QStringLiteral("st_created_on"), QStringLiteral("am"), {33, 130, 347, 19}, "LB");
  LS_modifiedBy = label(QStringLiteral("LS_modifiedBy"), QStringLiteral("von"), {33, 232, 347, 20}, "LB");
  st_modified_on = label(QStringLiteral("st_modified_on"), QStringLiteral("am"), {33, 264, 347, 19}, "LB");

  setFixedSize(mLayout->sizeHint());
}

// The labels are children of the sheet, not of the group boxes, so their places count from the
// sheet's corner. Plain text keeps a record name containing something like "<b>" from being read
// as markup.
QLabel* winRecInfo::label(const QString& name, const QString& text, const QRect& place, const QString& locks)
{
  auto* shown = new QLabel(text, this);
  shown->setObjectName(name);
  shown->setTextFormat(Qt::PlainText);
  mLayout->addWidget(shown, place, Locks::fromLetters(locks));
  return shown;
}

void winRecInfo::Fill(cModel* model)
{
  ExceptionHelpers::Assert(model != nullptr, QStringLiteral("Model isa cModel"));

  const QString name = QStringLiteral("Name: ") + model->Bezeichnung(true);
  const QFont font = ST_Bezeichnung->font();
  // Measured in the label's own bold font and with the "Name: " prefix, because that is the text
  // drawn. The result is in pixels, hence the conversion of the label width before comparing.
  const qint64 needed = StringExtensions::getWidthInPixel(name, font.family(), font.pointSizeF(), font.bold());
  // A name wider than its label gets a second line, once: the sheet grows by one line, and the
  // controls below, locked to the bottom edge, move down with it.
  if (mLayout->pixels(kNameLabelWidth) < needed) {
    const int line = mLayout->pixels(20);
    AnchorLayout::setControlGeometry(
      ST_Bezeichnung, QRect(mLayout->pixels(25), mLayout->pixels(14), mLayout->pixels(kNameLabelWidth), 2 * line));
    // The size is fixed, so growing means fixing a new one. At one pixel per unit the label goes
    // from 20 to 40 high and the sheet gains 20.
    setFixedSize(width(), height() + line);
  }
  ST_Bezeichnung->setText(name);
  // A window-modal dialog shows its title bar: it names the record shown.
  setWindowTitle(QStringLiteral("Informationen: ") + model->BezeichnungWithTable());

  // The creator first: asking it with loading fetches the change data too.
  LS_createdBy->setText(QStringLiteral("von ") + model->CreateUser(true));
  if (const std::optional<QDateTime> created = model->CreateDate())
    st_created_on->setText(dateAndTime(*created));
  if (const std::optional<QDateTime> modified = model->ModDate()) {
    LS_modifiedBy->setText(QStringLiteral("von ") + model->ModUser());
    st_modified_on->setText(dateAndTime(*modified));
  } else {
    // Without a change date both lines are emptied, otherwise the placeholders "von" and "am"
    // would stay visible.
    LS_modifiedBy->clear();
    st_modified_on->clear();
  }
  ST_ModelId->setText(QStringLiteral("Tabelle:ID : ") + model->ModelId(true).stringValue());
  ST_ModelId->show();
}

void winRecInfo::Init(const std::shared_ptr<cModel>& model, QWidget* parent)
{
  auto* sheet = new winRecInfo(ModalDialog::windowOf(parent));
  try {
    sheet->Fill(model.get());
  } catch (...) {
    // The sheet has not been run yet, so a failure while reading the record must delete it here;
    // otherwise it would linger unseen. The exception still reaches the caller.
    delete sheet;
    throw;
  }
  ModalDialog::run(sheet, parent);
}

void winRecInfo::Install()
{
  // shared_from_this requires the record to be owned by a shared_ptr already. The pointer it
  // yields keeps the record alive until Init returns.
  cModel::setInfoShower([](cModel& model, QWidget* parent) { Init(model.shared_from_this(), parent); });
}
