/*
 * Shows figures from the database by month, as an editable list and as a pie or bar chart that can
 * be printed or saved as JPEG. Changing a filter calls Reload, which only arms a timer; when that
 * fires, TI_Reload_Action builds the SQL from the controls and hands it to the loader, whose
 * worker reads the rows into a shared series. Init then copies the series into LB_Values, and
 * InitChart draws from that list, not from the series. Edits made in the list therefore reach the
 * chart without a query and last until the next load replaces the rows. Once closeEvent has set
 * mWindowIsClosing, no further load starts.
 */
#include "tools/gui/winStats.h"

#include "db/DB.h"
#include "db/cModelID.h"
#include "db/cPGDatabase.h"
#include "db/cRecordSet.h"
#include "db/cTable.h"
#include "db/cUniTableModelSelection.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/FolderItemExtensions.h"
#include "foundation/LocaleReading.h"
#include "foundation/UIStuff.h"
#include "foundation/UserInterfaceService.h"
#include "model/Cacheable.h"
#include "platform/gui/DesignUnit.h"
#include "platform/gui/Listbox.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuHandlers.h"
#include "platform/gui/ModalDialog.h"
#include "platform/gui/Printing.h"
#include "platform/gui/WindowExtensions.h"
#include "settings/gui/ActionGuard.h"
#include "tools/gui/cBarChart.h"
#include "tools/gui/cPieChart.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/cPopup.h"
#include "ui/lists/ListLoader.h"
#include "ui/windows/detail/PrintHelpers.h"
#include "ui/windows/detail/TB_Chart.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QImageWriter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRadioButton>
#include <QTimer>

#include <cmath>

using namespace StatisticsQuery;

namespace {

// In design units, like the other layout numbers here. The size 521 x 518 is repeated in the start
// values of TF_Width and tf_height, so change them together.
const QRect kChartArea(218, 47, 521, 518);
// Its top, 788, lies below the 586 units of the designed content height, so the chart placed here
// is out of sight without being hidden.
const QRect kParking(0, 788, 128, 91);
const QString kDateForm = QStringLiteral("dd.MM.yyyy");
const QString kWaitText = QStringLiteral("Bitte warten Sie einen Augenblick, die Daten werden vorbereitet...");
const QString kCustomerHelp = QStringLiteral(
  "Damit der Kunde hier zur Auswahl steht, muss in seinem Stammdatensatz die checkbox \"ist Kunde\" gesetzt sein.");

// Hands back the same pointer with its own type, so that a control can be created, named and
// assigned in one expression.
template <class Control>
Control* named(Control* control, const char* name)
{
  control->setObjectName(QLatin1String(name));
  return control;
}

QLabel* label(QWidget* parent, const char* name, const QString& text) { return named(new QLabel(text, parent), name); }

QLineEdit* field(QWidget* parent, const char* name, const QString& text = QString())
{
  return named(new QLineEdit(text, parent), name);
}

// The whole number a size field begins with, cut toward zero.
int sizeOf(const QLineEdit* field)
{
  const double value = LocaleReading::CDbl(field->text());
  // The bound keeps the conversion to int within range, since converting a double that does not
  // fit is undefined. So -12.9 gives -12, while 3000000000 or a value that is not finite gives 0.
  return std::isfinite(value) && std::abs(value) < 1e9 ? int(std::trunc(value)) : 0;
}

}  // namespace

winStats::winStats(const QString& functionToObtainDataFrom, QWidget* parent)
  : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
    mFunctionToObtainDataFrom(functionToObtainDataFrom)
{
  setObjectName(QStringLiteral("winStats"));
  // The window deletes itself when it closes, so it has to be created with new, and pointers to it
  // must not be used after the close.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Chart"));
  MenuBar::SetMenuBar(this, &MenuBars::MB_JustClose());
  MenuHandlers::Add(this, QStringLiteral("CloseItem"), [this] {
    close();
    return true;
  });
  mLoader = new ListLoader(this);

  buildControls();
  // Possible only after buildControls, which creates PC. It matches RB_PieChart, which is checked
  // there before its signal is connected.
  mCurChartDisplayer = PC;

  LB_Values->setHeading(0, QStringLiteral("Monat"));
  const int year = QDate::currentDate().year();
  // Contacts are counted and filtered by contact type; any other function gets the euro heading
  // and the category filter. The heading of column 1 is provisional, as each successful load sets
  // it again from the function and the value kind.
  if (mFunctionToObtainDataFrom == kContacts) {
    LB_Values->setHeading(1, QStringLiteral("Anzahl"));
    ST_contacttype->setText(QStringLiteral("Kontaktart"));
    TF_Title->setText(QStringLiteral("Anzahl Kontakte %1").arg(year));
  } else {
    LB_Values->setHeading(1, QStringLiteral("Wert in €"));
    ST_contacttype->setText(QStringLiteral("Kategorie"));
    TF_Title->setText(QStringLiteral("Anzeigenäquivalenzwert %1").arg(year));
  }
  fillFilter();
  // Contacts offer no choice of value, so the group and its buttons are hidden. RB_Aequivalenzwert
  // stays checked all the same, and valueKind() still returns its kind.
  for (QWidget* control : {static_cast<QWidget*>(GB_DisplayWhat), static_cast<QWidget*>(RB_Aequivalenzwert),
                           static_cast<QWidget*>(RB_Reichweite), static_cast<QWidget*>(RB_Anzahl)})
    control->setVisible(mFunctionToObtainDataFrom != kContacts);
  resize(sizeHint());
  // Arms the timer only: the first query starts from the event loop, after the constructor has
  // returned.
  Reload();
}

winStats::~winStats() = default;

void winStats::buildControls()
{
  auto* content = new QWidget(this);
  content->setObjectName(QStringLiteral("content"));
  setCentralWidget(content);
  // All positions below are given for a content area of this size. The letters passed with each
  // control name the edges it keeps its distance to: "TLR" lets the title field widen with the
  // window, "TR" lets a control move with the right edge.
  mLayout = new AnchorLayout(content, QSize(989, 586));
  content->setMinimumSize(mLayout->pixels(QSize(800, 400)));

  GB_DisplayWhat = named(new QGroupBox(QStringLiteral("Anzeige"), content), "GB_DisplayWhat");
  mLayout->addWidget(GB_DisplayWhat, 17, 247, 189, 121, QStringLiteral("TL"));
  RB_Aequivalenzwert =
    named(new QRadioButton(QStringLiteral("Anzeigenäquivalenzwert"), GB_DisplayWhat), "RB_Aequivalenzwert");
  RB_Reichweite = named(new QRadioButton(QStringLiteral("Reichweite"), GB_DisplayWhat), "RB_Reichweite");
  RB_Anzahl = named(new QRadioButton(QStringLiteral("Anzahl"), GB_DisplayWhat), "RB_Anzahl");
  RB_Aequivalenzwert->setChecked(true);
  // The group keeps its size, so its buttons stand where they were drawn (window coordinates of
  // the design, less the group's corner), below the group's title whatever its font.
  const auto inGroup = [this](int left, int top, int width, int height) {
    // 17 and 247 are the corner given to GB_DisplayWhat above and must follow it if it moves. The
    // first button, drawn at 24, 271, thus lands at 7, 24 inside the group. The height grows to
    // the button's minimum hint, so a large font is not cut off; RB_Anzahl must exist before this
    // is called.
    return QRect(mLayout->pixels(left - 17), mLayout->pixels(top - 247), mLayout->pixels(width),
                 std::max(mLayout->pixels(height), RB_Anzahl->minimumSizeHint().height()));
  };
  RB_Aequivalenzwert->setGeometry(inGroup(24, 271, 178, 20));
  RB_Reichweite->setGeometry(inGroup(24, 303, 163, 20));
  RB_Anzahl->setGeometry(inGroup(24, 335, 163, 20));

  lbl_Titel = label(content, "lbl_Titel", QStringLiteral("Titel"));
  mLayout->addWidget(lbl_Titel, 20, 14, 37, 20, QStringLiteral("TL"));
  TF_Title = field(content, "TF_Title");
  mLayout->addWidget(TF_Title, 69, 13, 900, 22, QStringLiteral("TLR"));
  lbl_width = label(content, "lbl_width", QStringLiteral("Breite"));
  mLayout->addWidget(lbl_width, 767, 46, 45, 20, QStringLiteral("TR"));
  // The size fields hold pixels, not design units, hence the conversion of the chart area's width.
  // InitChart passes both fields to the chart.
  TF_Width = field(content, "TF_Width", QString::number(mLayout->pixels(521)));
  mLayout->addWidget(TF_Width, 767, 80, 45, 22, QStringLiteral("TR"));
  lbl_Height = label(content, "lbl_Height", QStringLiteral("Höhe"));
  mLayout->addWidget(lbl_Height, 924, 46, 45, 20, QStringLiteral("TR"));
  tf_height = field(content, "tf_height", QString::number(mLayout->pixels(518)));
  mLayout->addWidget(tf_height, 924, 80, 45, 22, QStringLiteral("TR"));

  LB_Values = named(new Listbox(content), "LB_Values");
  LB_Values->setColumnCount(2);
  LB_Values->setColumnWidths(DesignUnit::columnWidths(QStringLiteral("120,1*"), LB_Values->font()));
  LB_Values->setHasHeading(true);
  LB_Values->setColumnType(0, ListRows::kTypeEditable);
  LB_Values->setColumnType(1, ListRows::kTypeEditable);
  LB_Values->setSelectionType(Listbox::kSelectionSingle);
  // Orders the first column by the date kept in the cell tag instead of by the label, since as
  // text "April" would come before "Januar". Returning false leaves the comparison to the list, as
  // for column 1.
  LB_Values->setRowComparison([this](int row1, int row2, int column, int& result) {
    if (column != 0)
      return false;
    const QDate first = LB_Values->CellTag(row1, 0).toDate();
    const QDate second = LB_Values->CellTag(row2, 0).toDate();
    // Rows the user added have no month: their labels decide.
    if (!first.isValid() || !second.isValid())
      return false;
    // 1 puts row1 after row2, -1 before it, and 0 means the same month.
    result = first > second ? 1 : (first < second ? -1 : 0);
    return true;
  });
  mLayout->addWidget(LB_Values, 767, 180, 202, 365, QStringLiteral("TRB"));

  PC = named(new cPieChart(content), "PC");
  mLayout->addWidget(PC, kChartArea, Locks::fromLetters(QStringLiteral("TLRB")));

  ActionBar1 = named(new ActionBar(content), "ActionBar1");
  ActionBar1->setHasAddButton(true);
  ActionBar1->setHasRemovebutton(true);
  ActionBar1->setHasActionMenu(false);
  ActionBar1->setHasResizeThumb(false);
  mLayout->addWidget(ActionBar1, 767, 544, 202, 22, QStringLiteral("RB"));

  TB_Chart1 = new TB_Chart(this);
  TB_Chart1->setObjectName(QStringLiteral("TB_Chart1"));
  addToolBar(TB_Chart1);

  ST_Kunde = label(content, "ST_Kunde", QStringLiteral("für Kunde"));
  mLayout->addWidget(ST_Kunde, 20, 47, 71, 19, QStringLiteral("TL"));
  pu_customer = named(new cPopup(content), "pu_customer");
  pu_customer->setToolTip(kCustomerHelp);
  mLayout->addWidget(pu_customer, 20, 78, 171, 20, QStringLiteral("TL"));
  // The customers are selected during construction. The change signal of pu_customer is connected
  // only at the end of this method, so filling it here cannot start a load.
  fillCustomers();

  // The date fields keep their place when the window grows.
  const QDate today = QDate::currentDate();
  lbl_Startdatum = label(content, "lbl_Startdatum", QStringLiteral("Startdatum"));
  mLayout->addWidget(lbl_Startdatum, 20, 180, 78, 20, QStringLiteral("TL"));
  TF_Startdate = field(content, "TF_Startdate", today.addYears(-1).toString(kDateForm));
  mLayout->addWidget(TF_Startdate, 20, 212, 78, 22, QStringLiteral("TL"));
  lbl_Enddatum = label(content, "lbl_Enddatum", QStringLiteral("Enddatum"));
  mLayout->addWidget(lbl_Enddatum, 110, 180, 81, 20, QStringLiteral("TL"));
  TF_Enddate = field(content, "TF_Enddate", today.toString(kDateForm));
  mLayout->addWidget(TF_Enddate, 110, 212, 81, 22, QStringLiteral("TL"));

  RB_PieChart = named(new QRadioButton(QStringLiteral("Kuchengrafik"), content), "RB_PieChart");
  RB_PieChart->setChecked(true);
  mLayout->addWidget(RB_PieChart, 767, 115, 118, 20, QStringLiteral("TR"));
  RB_BarChart = named(new QRadioButton(QStringLiteral("Balkengrafik"), content), "RB_BarChart");
  mLayout->addWidget(RB_BarChart, 767, 142, 118, 20, QStringLiteral("TR"));
  // Makes the two chart buttons exclusive through a group of their own. The three value buttons
  // need none, as radio buttons with the same parent exclude each other.
  auto* chartKind = new QButtonGroup(this);
  chartKind->addButton(RB_PieChart);
  chartKind->addButton(RB_BarChart);

  pu_contacttype = named(new cPopup(content), "pu_contacttype");
  mLayout->addWidget(pu_contacttype, 20, 142, 171, 20, QStringLiteral("TL"));
  ST_contacttype = label(content, "ST_contacttype", QStringLiteral("Kontaktart"));
  mLayout->addWidget(ST_contacttype, 20, 111, 78, 19, QStringLiteral("TL"));

  // Parked below the content area while the pie chart is shown.
  BC = named(new cBarChart(content), "BC");
  mLayout->addWidget(BC, kParking, Locks::fromLetters(QStringLiteral("TLRB")));

  TI_Reload = new QTimer(this);
  TI_Reload->setObjectName(QStringLiteral("TI_Reload"));
  // With a single shot, each start() during the second of waiting begins the wait anew, and the
  // timer then fires once.
  TI_Reload->setSingleShot(true);
  TI_Reload->setInterval(1000);

  lbl_Wait = label(content, "lbl_Wait", QStringLiteral("Bitte einen Moment Geduld..."));
  QFont waitFont = lbl_Wait->font();
  waitFont.setPointSizeF(DesignUnit::points(14, waitFont));
  lbl_Wait->setFont(waitFont);
  lbl_Wait->setWordWrap(true);
  lbl_Wait->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  mLayout->addWidget(lbl_Wait, 17, 413, 189, 152, QStringLiteral("TL"));
  lbl_Wait->hide();

  setTabOrder(TF_Title, pu_customer);
  setTabOrder(pu_customer, pu_contacttype);
  setTabOrder(pu_contacttype, TF_Startdate);
  setTabOrder(TF_Startdate, TF_Enddate);
  setTabOrder(TF_Enddate, RB_Aequivalenzwert);
  setTabOrder(RB_Aequivalenzwert, TF_Width);
  setTabOrder(TF_Width, tf_height);
  setTabOrder(tf_height, RB_PieChart);
  setTabOrder(RB_PieChart, LB_Values);

  for (QRadioButton* kind : {RB_Aequivalenzwert, RB_Reichweite, RB_Anzahl})
    connectGuarded(kind, &QRadioButton::toggled, this, [this](bool on) {
      // Switching emits toggled twice, once for the button going off and once for the one going
      // on. Only the latter reloads.
      if (on)
        Reload();
    });
  for (QLineEdit* edit : {TF_Title, TF_Width, tf_height, TF_Startdate, TF_Enddate}) {
    // Typing only marks the fields as changed. The reload comes with Return or, through the event
    // filter installed here, when the field loses the focus, so half-typed dates are not queried.
    connectGuarded(edit, &QLineEdit::textChanged, this, [this] { markModified(); });
    connectGuarded(edit, &QLineEdit::returnPressed, this, [this] { HandleReloadRequest(); });
    edit->installEventFilter(this);
  }
  LB_Values->installEventFilter(this);
  // Leaving a cell redraws the chart from the list and runs no query, which would overwrite the
  // edit.
  connectGuarded(LB_Values, &Listbox::CellLostFocus, this, [this] { InitChart(); });
  connectGuarded(ActionBar1, &ActionBar::AddButtonPressed, this, [this] { ActionBar1_AddButtonPressed(); });
  connectGuarded(ActionBar1, &ActionBar::RemoveButtonPressed, this, [this] { ActionBar1_RemoveButtonPressed(); });
  // A missing action gives an empty name, which matches no item in TB_Chart1_Action.
  connectGuarded(TB_Chart1, &QToolBar::actionTriggered, this,
                 [this](QAction* item) { TB_Chart1_Action(item ? item->objectName() : QString()); });
  connectGuarded(pu_customer, &cPopup::evChange, this, [this] { Reload(); });
  connectGuarded(pu_contacttype, &cPopup::evChange, this, [this] { Reload(); });
  connectGuarded(RB_PieChart, &QRadioButton::toggled, this, [this](bool on) {
    if (on)
      chartKindChosen(PC);
  });
  connectGuarded(RB_BarChart, &QRadioButton::toggled, this, [this](bool on) {
    if (on)
      chartKindChosen(BC);
  });
  connectGuarded(TI_Reload, &QTimer::timeout, this, [this] { TI_Reload_Action(); });
}

void winStats::fillCustomers()
{
  // Clearing and filling would otherwise report changes for rows the user did not choose. The
  // handler is switched on again before the first row is selected.
  pu_customer->SuppressChangeHandler();
  pu_customer->clear();
  // The order of the first two rows matters: customer() recognises row 1 by its index, and takes
  // this row, added without a model, as all customers because its id reads as 0. A new fixed row
  // must not come before them.
  pu_customer->addItem(QStringLiteral("alle Kunden"));
  pu_customer->AddRow(QStringLiteral("ohne Kundenbezug"), cNULLModelID(cTable(QStringLiteral("companies"))));
  const std::shared_ptr<cRecordSet> rows = DB::DB_Select(CustomerStatement());
  for (; !rows->isEOF(); rows->moveNext())
    pu_customer->AddRow(rows->stringValue(1),
                        cModelID(cTable(QStringLiteral("companies")), rows->getAsInteger(QStringLiteral("id"))));
  pu_customer->ActivateChangeHandler();
  pu_customer->SetLine(0);
}

// Fills the second filter with contact types or media categories, depending on the function. It
// runs when the change signal is already connected; a reload set off here does no harm, because
// the constructor's own Reload restarts the same timer.
void winStats::fillFilter()
{
  const std::shared_ptr<cUniTableModelSelection> kinds =
    mFunctionToObtainDataFrom == kContacts ? Cacheable::ContactTypes() : Cacheable::Medienoberkategorien();
  pu_contacttype->AddModels(kinds.get(), true);
  pu_contacttype->SuppressChangeHandler();
  // Inserted after the models so that it ends up above them as row 0, the row selected below.
  pu_contacttype->insertItem(0, QStringLiteral("alle"));
  pu_contacttype->ActivateChangeHandler();
  pu_contacttype->SetLine(0);
}

// Loading ---------------------------------------------------------------------------------------

void winStats::Reload()
{
  // A closing window must not arm the timer again, and without a function there is nothing to
  // query.
  if (mWindowIsClosing || mFunctionToObtainDataFrom.isEmpty())
    return;
  lbl_Wait->setText(kWaitText);
  // Painted by the event loop while the query runs in the query thread; a synchronous repaint
  // here can meet the web view's surface half made.
  lbl_Wait->show();
  lbl_Wait->update();
  // Starting a running timer restarts it, so quick changes are gathered into one query: changes at
  // 0 and 600 ms lead to a single query at about 1600 ms.
  TI_Reload->start();
}

// Reached by Return and by a field losing the focus. The flag makes sure that only real edits
// reload, so tabbing through the fields costs no query.
void winStats::HandleReloadRequest()
{
  if (mWindowIsClosing)
    return;
  if (mDataHasBeenModifiedByUserSinceLastReload) {
    Reload();
    // Cleared at once, not only when the data arrives: Return followed by Tab would otherwise
    // restart the wait for the same edit.
    mDataHasBeenModifiedByUserSinceLastReload = false;
  }
}

// A load has two phases, the waiting timer and then the running request. Testing the loader alone
// would report idle during the first second.
bool winStats::IsLoading() const { return TI_Reload->isActive() || mLoader->isBusy(); }

StatisticsQuery::ValueKind winStats::valueKind() const
{
  if (RB_Aequivalenzwert->isChecked())
    return ValueKind::Aequivalenzwert;
  // Reichweite is also the answer when none of the three buttons is checked.
  return RB_Anzahl->isChecked() ? ValueKind::Anzahl : ValueKind::Reichweite;
}

StatisticsQuery::Customer winStats::customer() const
{
  // Row 1 is "ohne Kundenbezug", tagged with the null id of companies.
  if (pu_customer->currentIndex() == 1)
    return Customer::none();
  // Row 1 has to be dealt with before this, so that its null id is not read as a company or as all
  // customers.
  const qint64 company = pu_customer->getIDAsInteger();
  return company == 0 ? Customer::all() : Customer::company(company);
}

QString winStats::StatisticsStatement() const
{
  // Text that does not read as a date becomes an empty optional, so the statement is built without
  // that date instead of with an invalid one.
  const auto dateIn = [](const QLineEdit* edit) -> std::optional<QDate> {
    QDate date;
    if (LocaleReading::ParseDate(edit->text(), date))
      return date;
    return std::nullopt;
  };
  return Statement(mFunctionToObtainDataFrom, dateIn(TF_Startdate), dateIn(TF_Enddate), customer(),
                   pu_contacttype->getIDAsInteger());
}

void winStats::TI_Reload_Action()
{
  TI_Reload->stop();
  const QString sql = StatisticsStatement();
  std::shared_ptr<cPGDatabase> connection;
  try {
    connection = DB::getUserConnection(true, true);
  } catch (...) {
    // The request was never made, so its completion will not run. The wait text is taken away and
    // loadFinished emitted here, so that whoever waits for the signal hears of failures too.
    lbl_Wait->hide();
    ExceptionHelpers::ReportException(std::current_exception());
    Q_EMIT loadFinished();
    return;
  }
  // Function and kind are copied before the request because the worker must not touch widgets. The
  // heading set on completion also uses the copies, so it fits the rows even if another button was
  // chosen meanwhile.
  const QString function = mFunctionToObtainDataFrom;
  const ValueKind kind = valueKind();
  // The rows are read on the worker; the window only shows them.
  auto series = std::make_shared<Series>();
  // The first callback fills the series from the rows, the second shows it or reports the failure.
  // Both hold the shared pointer, so the series outlives this method. The title is read only on
  // completion and so keeps what was typed during the load.
  mLoader->request(
    connection->QueryWorker(), sql,
    [series, function, kind](const std::shared_ptr<cRecordSet>& rows) { *series = ReadSeries(*rows, function, kind); },
    [this, series, function, kind](std::shared_ptr<cRecordSet>, std::exception_ptr failure) {
      lbl_Wait->hide();
      if (failure) {
        ExceptionHelpers::ReportException(failure);
      } else {
        LB_Values->setHeading(1, ValueHeading(function, kind));
        Init(TF_Title->text(), series->labels, series->months, series->values);
      }
      Q_EMIT loadFinished();
    },
    true);
}

// Replaces the whole list, including rows the user added or changed, and redraws the chart. The
// labels decide the number of rows: with three labels and two values the third row shows 0, and a
// row without a month gets an empty tag and is sorted by its label.
void winStats::Init(const QString& title, const QStringList& labels, const QVector<QDate>& months,
                    const QVector<double>& values)
{
  TF_Title->setText(title);
  LB_Values->DeleteAllRows();
  for (qsizetype i = 0; i < labels.size(); ++i) {
    LB_Values->AddRow(QStringList{labels.at(i), ValueText(i < values.size() ? values.at(i) : 0.0)});
    const int row = LB_Values->LastIndex();
    LB_Values->setCellTag(row, 0, i < months.size() ? QVariant(months.at(i)) : QVariant());
  }
  InitChart();
  // Has to come last, because setting a different title above emits textChanged and would leave
  // the fields marked as changed.
  mDataHasBeenModifiedByUserSinceLastReload = false;
}

// Reads everything back from the list and the fields, so it serves loaded and hand-edited data
// alike. Cells are parsed again with ValueOf, and the size fields with sizeOf.
void winStats::InitChart()
{
  QStringList labels;
  QVector<double> values;
  for (int row = 0; row < LB_Values->ListCount(); ++row) {
    labels << LB_Values->Cell(row, 0);
    values << ValueOf(LB_Values->Cell(row, 1));
  }
  cChart* chart = CurChartDisplayer();
  chart->Init(TF_Title->text(), labels, values, sizeOf(TF_Width), sizeOf(tf_height));
  chart->ShowChart();
}

cChart* winStats::CurChartDisplayer()
{
  if (!mCurChartDisplayer)
    mCurChartDisplayer = PC;
  return mCurChartDisplayer;
}

QString winStats::ValueText(double value)
{
  // Uses the fewest digits that read back as the same number, without exponent or thousands
  // separators: 1234.5 becomes "1234,5" and 3.0 becomes "3". Negative zero would show as "-0" and
  // is replaced.
  QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
  if (text == QLatin1String("-0"))
    text = QStringLiteral("0");
  return text.replace(u'.', u',');
}

double winStats::ValueOf(const QString& cell)
{
  // The counterpart of ValueText for cells the user may have edited. A result that is not finite
  // counts as 0, so the chart gets only finite values.
  const double value = LocaleReading::CDbl(cell);
  return std::isfinite(value) ? value : 0.0;
}

// Handlers ---------------------------------------------------------------------------------------

void winStats::chartKindChosen(cChart* chart)
{
  // Choosing the chart already shown needs neither a move nor a query.
  if (chart == CurChartDisplayer())
    return;
  // The chosen chart takes the chart area, the other one the parking place below the content.
  cChart* parked = chart == PC ? static_cast<cChart*>(BC) : static_cast<cChart*>(PC);
  AnchorLayout::setDesignRect(chart, kChartArea);
  AnchorLayout::setDesignRect(parked, kParking);
  // Set before the reload, so that a load already under way draws into the chart now visible. The
  // reload then fills this chart, which so far may hold no data or old data; it also rebuilds the
  // list from the database.
  mCurChartDisplayer = chart;
  Reload();
}

void winStats::ActionBar1_AddButtonPressed()
{
  // The new row gets no month tag, so sorting goes by its label. The label opens for editing at
  // once; the chart is drawn now with the placeholder and again when the cell loses the focus.
  LB_Values->AddRow(QStringList{QStringLiteral("neuer Wert"), QString()});
  const int row = LB_Values->LastIndex();
  LB_Values->setListIndex(row);
  LB_Values->EditCell(row, 0);
  InitChart();
}

void winStats::ActionBar1_RemoveButtonPressed()
{
  const int row = LB_Values->ListIndex();
  if (row < 0)
    return;
  LB_Values->RemoveRow(row);
  InitChart();
}

void winStats::TB_Chart1_Action(const QString& itemName)
{
  // Items are told apart by object name, ignoring case. Other names do nothing.
  if (itemName.compare(QLatin1String("TI_Print"), Qt::CaseInsensitive) == 0)
    PrintChart();
  else if (itemName.compare(QLatin1String("TI_JPG"), Qt::CaseInsensitive) == 0)
    SaveChartAsJPEG();
}

void winStats::PrintChart(const QString& pdfFile)
{
  // The picture is taken before the page setup dialog opens. A file name skips that dialog and
  // prints with the current setup; without one, cancelling the dialog prints nothing.
  const QImage picture = CurChartDisplayer()->ToPicture();
  PrinterSetup setup = PrintHelpers::CurrentPrinterSetup();
  if (pdfFile.isEmpty()) {
    IF_Printing& printing = Printing::Get();
    PrintTarget chosen;
    const int answer = ModalDialog::run(printing.CreatePageSetupDialog(setup.Target(), this), this,
                                        [&](QDialog& dialog) { chosen = printing.ChosenTarget(&dialog); });
    if (answer != QDialog::Accepted)
      return;
    setup.SetTarget(chosen);
  }
  const std::unique_ptr<QPagedPaintDevice> printer = setup.CreatePrinter(pdfFile);
  // Declared after the printer so that it is destroyed first: the painter has to finish before its
  // device goes away.
  QPainter painter(printer.get());
  const QRect page = painter.viewport();
  QSize size = picture.size();
  // Fits the picture to the page without distorting it, enlarging it if need be: 1000 x 500 on a
  // page of 2000 x 3000 becomes 2000 x 1000, placed at the top left.
  size.scale(page.size(), Qt::KeepAspectRatio);
  painter.drawImage(QRect(page.topLeft(), size), picture);
}

void winStats::SaveChartAsJPEG()
{
  // Taken before any dialog covers anything.
  const QImage picture = CurChartDisplayer()->ToPicture();
  UserInterfaceService::FileRequest request;
  request.mode = UserInterfaceService::FileMode::Save;
  request.title = QStringLiteral("Grafik als JPEG sichern");
  request.suggestedName = TF_Title->text() + QStringLiteral(".jpg");
  request.parent = this;
  const QString path = UserInterfaceService::current()->chooseFile(request);
  if (path.isEmpty())
    return;
  // JPEG whatever the name says.
  QImageWriter writer(path, "jpeg");
  writer.setQuality(100);
  // JPEG stores no transparency, so the picture is first brought into a format without an alpha
  // channel.
  if (!writer.write(picture.convertToFormat(QImage::Format_RGB32))) {
    // Both texts go into one arg() call, which replaces them in a single pass. With chained calls,
    // a "%2" in the file name would be taken for a placeholder.
    UIStuff::gMessage(QStringLiteral("Die Grafik konnte nicht als %1 gesichert werden: %2")
                        .arg(QFileInfo(path).fileName(), writer.errorString()));
    return;
  }
  FolderItemExtensions::ShowInFinder(QFileInfo(path));
}

// Window events ----------------------------------------------------------------------------------

bool winStats::eventFilter(QObject* watched, QEvent* event)
{
  // The event is not consumed, so the field still handles its loss of focus. The list is left out
  // because its cells redraw the chart through CellLostFocus without a query.
  if (event->type() == QEvent::FocusOut && watched != LB_Values)
    HandleReloadRequest();
  // While a cell is being edited, Insert and Delete belong to the editor; otherwise Delete would
  // remove the row instead of a character.
  if (watched == LB_Values && event->type() == QEvent::KeyPress && !LB_Values->IsEditing()) {
    // The list's + and - from the keyboard, as the bar's buttons.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Insert) {
      ActionBar1_AddButtonPressed();
      return true;
    }
    if (key == Qt::Key_Delete) {
      ActionBar1_RemoveButtonPressed();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void winStats::showEvent(QShowEvent* event)
{
  QMainWindow::showEvent(event);
  // A window can be shown several times, for instance after being hidden. mListed keeps it from
  // being registered twice and tells closeEvent whether there is an entry to remove.
  if (!mListed)
    mListed = WindowExtensions::registerToWindowMenuIfThere(this);
}

void winStats::closeEvent(QCloseEvent* event)
{
  // Set first, because a field losing the focus during the close would otherwise call
  // HandleReloadRequest and arm the timer again.
  mWindowIsClosing = true;
  TI_Reload->stop();
  // The completion callback uses this window, which is deleted after closing, so a request still
  // running is cancelled beforehand.
  mLoader->cancel();
  if (mListed) {
    WindowExtensions::UnregisterFromAlllWindowsMenus(this);
    mListed = false;
  }
  QMainWindow::closeEvent(event);
}
