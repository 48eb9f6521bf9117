#include "tools/import/gui/winImport.h"

#include "db/DB.h"
#include "db/DatabaseOutcomeUnknownException.h"
#include "db/cClientNotificationHandler.h"
#include "db/cPGDatabase.h"
#include "foundation/DesktopLauncher.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/FileTypes.h"
#include "foundation/Grammatik.h"
#include "foundation/InstallationSettings.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "foundation/UserInterfaceService.h"
#include "model/addresses/cEMailAddress.h"
#include "platform/gui/MenuBar.h"
#include "platform/gui/MenuBars.h"
#include "platform/gui/MenuHandlers.h"
#include "platform/gui/MenuPresenter.h"
#include "platform/gui/PointerPosition.h"
#include "platform/gui/WindowExtensions.h"
#include "settings/gui/ActionGuard.h"
#include "tools/addressbook/cABPersonMBS.h"
#include "tools/import/AddressBookImportRows.h"
#include "tools/import/ExcelSheetExtensions.h"
#include "tools/import/ImportConfiguration.h"
#include "tools/import/ImportFields.h"
#include "tools/import/cABAddressbook.h"
#include "tools/import/gui/ImportStuff.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/ListBoxExtensions.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/TB_Import.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>
#include <numeric>

namespace {

const QString kSheetWarning = QStringLiteral(
  "Die Datei enthält mehr als ein Sheet. Nur das erste Sheet kann importiert werden. Bitte erstellen Sie gg. eine "
  "neue Excel-Datei aus den \"hinteren\" Sheets, falls Sie diese ebenfalls importieren möchten.");

// A heading that names an import field, by its label or its second label.
bool isFieldHeading(const QString& heading)
{
  if (ImportFields::FieldListLabels().contains(heading, Qt::CaseInsensitive))
    return true;
  for (const ImportFields::Argument& argument : ImportFields::Arguments())
    if (heading.compare(argument.label, Qt::CaseInsensitive) == 0 ||
        (!argument.fallbackLabel.isEmpty() && heading.compare(argument.fallbackLabel, Qt::CaseInsensitive) == 0))
      return true;
  return false;
}

}  // namespace

winImport::winImport(QWidget* parent) : QMainWindow(parent)
{
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Import-Editor"));
  setMinimumSize(64, 64);
  auto* content = new QWidget(this);
  setCentralWidget(content);
  auto* layout = new AnchorLayout(content, QSize(kContentWidth, kContentHeight));

  LB_ImportFields = new cModelIDListbox(content);
  LB_ImportFields->setObjectName(QStringLiteral("LB_ImportFields"));
  LB_ImportFields->setModelIDHost(this);
  LB_ImportFields->setColumnCount(1);
  LB_ImportFields->setHasHeading(true);
  LB_ImportFields->setHeading(0, QStringLiteral("Importfelder"));
  LB_ImportFields->setSelectionType(Listbox::kSelectionSingle);
  // The longest labels are wider than the list: its column fits them and the list scrolls
  // sideways rather than cut a label.
  LB_ImportFields->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  for (const QString& label : ImportFields::FieldListLabels())
    LB_ImportFields->AddRow(label);
  layout->addWidget(LB_ImportFields, 20, 20, 188, 557, QStringLiteral("ltb"));

  TB_Import1 = new TB_Import(this);
  addToolBar(TB_Import1);
  connect(TB_Import1, &QToolBar::actionTriggered, this,
          [this](QAction* item) { ActionGuard::Run([&] { TB_Import1_Action(item->objectName()); }); });
  connect(TB_Import1, &TB_Import::DropDownMenuAction, this,
          [this](const QString& entry) { ActionGuard::Run([&] { TB_Import1_DropDownMenuAction(entry); }); });
  TB_Import1_Open();

  LB_Importdata = new cModelIDListbox(content);
  LB_Importdata->setObjectName(QStringLiteral("LB_Importdata"));
  LB_Importdata->setModelIDHost(this);
  LB_Importdata->setColumnCount(1);
  LB_Importdata->setHasHeading(true);
  LB_Importdata->setHeading(0, QString());
  LB_Importdata->setSelectionType(Listbox::kSelectionMultiple);
  LB_Importdata->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  LB_Importdata->setUserResizable(0, true);
  layout->addWidget(LB_Importdata, 220, 20, 744, 536, QStringLiteral("ltrb"));
  LB_Importdata->viewport()->installEventFilter(this);
  LB_Importdata->installEventFilter(this);
  LB_ImportFields->installEventFilter(this);
  // A label may land on a column's heading too.
  LB_Importdata->header()->viewport()->setAcceptDrops(true);
  LB_Importdata->header()->viewport()->installEventFilter(this);

  AB_Data = new ActionBar(content);
  AB_Data->setObjectName(QStringLiteral("AB_Data"));
  AB_Data->setHasAddButton(false);
  AB_Data->setHasActionMenu(false);
  AB_Data->setHasRemovebutton(true);
  AB_Data->setHasResizeThumb(false);
  AB_Data->setAccessibleName(QStringLiteral("Zeilen entfernen"));
  layout->addWidget(AB_Data, 220, 557, 744, 20, QStringLiteral("lrb"));
  LB_Importdata->setActionBar(AB_Data);
  connect(AB_Data, &ActionBar::RemoveButtonPressed, this, [this] { RemoveSelectedRows(); });
  // Any change of the selection but the window's own makes it the user's pick.
  connect(LB_Importdata->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!mMarking)
      mSelectionMarked = false;
  });

  ST_NumOfRecords = new QLabel(QStringLiteral("0 angezeigt"), content);
  ST_NumOfRecords->setObjectName(QStringLiteral("ST_NumOfRecords"));
  QFont small = ST_NumOfRecords->font();
  small.setPointSizeF(std::max(1.0, small.pointSizeF() - 2));
  ST_NumOfRecords->setFont(small);
  ST_NumOfRecords->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Right of the bar's remove button, which would cover the count's first digits.
  layout->addWidget(ST_NumOfRecords, 220 + ActionBar::kSlotWidth + 4, 559, 706, 18, QStringLiteral("lrb"));
  ST_NumOfRecords->raise();

  MenuBar::SetMenuBar(this, &MenuBars::MB_JustClose());
  MenuHandlers::Add(this, QStringLiteral("CloseItem"), [this] {
    close();
    return true;
  });
  mImportPoll = new QTimer(this);
  mImportPoll->setInterval(100);
  connect(mImportPoll, &QTimer::timeout, this, [this] { ShowImportProgress(); });

  resize(layout->sizeHint().width(), layout->sizeHint().height() + TB_Import1->sizeHint().height() +
                                       (menuWidget() ? menuWidget()->sizeHint().height() : 0));
}

winImport::~winImport()
{
  // Closed while a sheet is read or an import runs: the worker goes with the window (an import is
  // cancelled, nothing of it stays), and so does the wait cursor.
  mImport.reset();
  mImportProgress.reset();
  mLoad.reset();
  if (mBusy)
    QApplication::restoreOverrideCursor();
}

// ---- toolbar ---------------------------------------------------------------------------------

void winImport::TB_Import1_Open() { TB_Import1->MakeSaveConfigDropDown(); }

void winImport::TB_Import1_Action(const QString& itemName)
{
  if (itemName.compare(QLatin1String("TI_openImportfile"), Qt::CaseInsensitive) == 0) {
    displayData();
  } else if (itemName.compare(QLatin1String("TI_ImportNow"), Qt::CaseInsensitive) == 0) {
    if (IsLoading() || IsImporting())
      return;
    // Wrong cells are told before the question, all of them, so that the user can mend them first.
    const std::optional<std::vector<int>> rows = RowsToImport();
    if (!rows)
      return;
    const QString question =
      rows->size() == 1
        ? QStringLiteral("Soll der Datensatz jetzt wirklich importiert werden?")
        : QStringLiteral("Sollen die %1 Datensätze jetzt wirklich importiert werden?").arg(rows->size());
    if (!UIStuff::gConfirm(question, QString(), false, QStringLiteral("Importieren"), QStringLiteral("Abbrechen"),
                           this))
      return;
    Import(*rows, LB_Importdata->ListCount() - int(rows->size()));
  } else if (itemName.compare(QLatin1String("TI_YouTube"), Qt::CaseInsensitive) == 0) {
    const QString address = InstallationSettings::value(InstallationSettings::Key::ImportVideoAddress).trimmed();
    // Only a web page is opened, whatever the setting holds.
    if (address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
      DesktopLauncher::current()->openUrl(address);
    else
      UIStuff::gMessage(QStringLiteral("Für das Intro-Video ist keine Adresse eingestellt."));
  }
}

void winImport::TB_Import1_DropDownMenuAction(const QString& entry)
{
  if (entry.compare(QLatin1String("Konfiguration sichern"), Qt::CaseInsensitive) == 0)
    SaveConfig();
  else if (entry.compare(QLatin1String("Konfiguration laden"), Qt::CaseInsensitive) == 0)
    LoadConfig();
}

void winImport::UpdateNumOfRowsDisplay()
{
  ST_NumOfRecords->setText(
    Grammatik::Counted(LB_Importdata->ListCount(), QStringLiteral("Zeile"), QStringLiteral("Zeilen")) +
    QStringLiteral(" geladen."));
}

// ---- the sheet -------------------------------------------------------------------------------

void winImport::displayData()
{
  if (IsLoading())
    return;
  UserInterfaceService::FileRequest request;
  request.mode = UserInterfaceService::FileMode::Open;
  // Only what the reader reads: the older binary format is no zip of XML parts.
  request.nameFilters = QStringList{QStringLiteral("Excel-Arbeitsmappe (*.xlsx)")};
  request.parent = this;
  const QString path = UserInterfaceService::current()->chooseFile(request);
  if (path.isEmpty() || !QFileInfo(path).isFile())
    return;
  checkFile(path);
}

bool winImport::checkFile(const QString& path)
{
  if (IsLoading())
    return false;
  const QString name = QFileInfo(path).fileName();
  if (name.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)) {
    // The older binary format is not read here; Excel saves any workbook as .xlsx.
    UIStuff::gMessage(
      QStringLiteral("Couldn't load file :-(.\nDas ältere Excel-Format (.xls) kann nicht gelesen "
                     "werden. Bitte speichern Sie die Datei in Excel als .xlsx-Arbeitsmappe.\n"));
    return false;
  }
  if (!name.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) {
    UIStuff::gMessage(QStringLiteral("Unknown file extension - needs to be .xls or xlsx!"));
    return false;
  }
  setBusy(true);
  mLoad = std::make_unique<ExcelSheetLoad>(path, [this](ExcelSheetLoad::Result& result) {
    // The task is done; it goes once its handler has returned, also when a message of the
    // handler runs a loop of its own (a queued call would be run in there, under the handler).
    mLoad.release()->deleteLater();
    setBusy(false);
    ActionGuard::Run([&] { ShowLoadedSheet(result); });
  });
  mLoad->Start();
  return true;
}

void winImport::setBusy(bool busy, const QString& status)
{
  if (busy == mBusy)
    return;
  mBusy = busy;
  for (QAction* item : TB_Import1->actions())
    item->setEnabled(!busy);
  LB_ImportFields->setEnabled(!busy);
  LB_Importdata->setEnabled(!busy);
  AB_Data->setEnabled(!busy);
  if (busy)
    ST_NumOfRecords->setText(status.isEmpty() ? QStringLiteral("Die Datei wird gelesen …") : status);
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void winImport::ShowLoadedSheet(ExcelSheetLoad::Result& result)
{
  if (!result.loaded) {
    UIStuff::gMessage(QStringLiteral("Couldn't load file :-(.\n") + result.error + u'\n');
    UpdateNumOfRowsDisplay();
    return;
  }
  if (result.sheetCount > 1)
    UIStuff::gMessage(kSheetWarning);
  cModelIDListbox& grid = *LB_Importdata;
  // The rows come whole; the grid's columns keep what they had (widths, hidden state), and
  // columns right of the sheet's keep their headings. Every column up to the last used one is
  // headed by its letters, so heading and data stay on the sheet's column also when the used
  // area begins right of column A.
  ListRows rows = std::move(result.grid);
  rows.setColumnCount(std::max(grid.ColumnCount(), result.lastColumn + 1));
  for (int column = 0; column < grid.ColumnCount(); ++column)
    rows.column(column) = grid.rows().column(column);
  for (int column = 0; column <= result.lastColumn; ++column) {
    rows.column(column).heading = ExcelSheetExtensions::colName(column);
    // Cells can be mended where they are, a wrong e-mail address above all.
    rows.column(column).type = ListRows::kTypeEditable;
  }
  grid.ReplaceRows(std::move(rows));
  mSelectionMarked = false;
  grid.OptimzeColumnWidths();
  UpdateNumOfRowsDisplay();
}

void winImport::LoadContactsFromAddressbook()
{
  cModelIDListbox& grid = *LB_Importdata;
  const QStringList& headings = AddressBookImportRows::Headings();
  const int columns = int(headings.size());
  grid.setColumnCount(columns);
  const cABAddressbook book;
  for (const auto& person : book.people()) {
    grid.AddRow(AddressBookImportRows::Cells(cABPersonMBS(person)));
    // Numbered as loaded, so that a row keeps its number when others are removed.
    grid.setRowTag(grid.ListCount() - 1, grid.ListCount());
  }
  QStringList widths;
  for (int column = 0; column < columns; ++column) {
    grid.setHeading(column, headings.at(column));
    grid.setColumnType(column, ListRows::kTypeEditable);
    widths << QStringLiteral("100");
  }
  grid.setColumnWidths(widths.join(u','));
  UpdateNumOfRowsDisplay();
}

winImport* winImport::OpenWithAddressBook(QWidget* parent)
{
  auto* window = new winImport(parent);
  window->show();
  window->LoadContactsFromAddressbook();
  return window;
}

// ---- assignment ------------------------------------------------------------------------------

int winImport::ColumnAtViewportX(int x) const
{
  return ListBoxExtensions::getColumnFromX(*LB_Importdata, x + LB_Importdata->ScrollPositionX());
}

void winImport::AssignColumn(int column, const QString& label)
{
  if (!ListBoxExtensions::IsPopulatedCol(*LB_Importdata, column))
    return;
  // A heading is one line: the headings are read as one tab-separated text.
  QString heading = label;
  for (const QChar c : {QChar(u'\t'), QChar(u'\r'), QChar(u'\n')})
    heading.replace(c, u' ');
  heading = heading.trimmed();
  // The import reads a field from the first column that has it: a field given to this column
  // leaves the one that had it, a column of an earlier, wider sheet above all.
  if (isFieldHeading(heading))
    for (int other = 0; other < LB_Importdata->ColumnCount(); ++other)
      if (other != column && LB_Importdata->Heading(other).compare(heading, Qt::CaseInsensitive) == 0)
        LB_Importdata->setHeading(other, QString::number(other));
  LB_Importdata->setHeading(column, heading);
  LB_Importdata->viewport()->update();
}

void winImport::AssignToFirstFreeColumn()
{
  const int row = LB_ImportFields->ListIndex();
  if (row < 0)
    return;
  const QString label = LB_ImportFields->Cell(row, 0);
  // A deleted column is not imported and takes no label.
  for (int column = 0; column < LB_Importdata->ColumnCount(); ++column) {
    if (!LB_Importdata->IsColumnHidden(column) && !isFieldHeading(LB_Importdata->Heading(column))) {
      AssignColumn(column, label);
      return;
    }
  }
}

void winImport::ShowColumnMenu(int column, QPoint global)
{
  if (!ListBoxExtensions::IsPopulatedCol(*LB_Importdata, column))
    return;
  const QString heading = LB_Importdata->Heading(column);
  QMenu menu(this);
  QAction* clear = nullptr;
  if (!StringExtensions::looksLikeInteger(heading))
    clear = menu.addAction(QStringLiteral("Spaltenzuteilung löschen"));
  const QString deleteText = QStringLiteral("Spalte ") + heading + QStringLiteral(" löschen");
  QAction* remove = (clear && clear->text() == deleteText) ? nullptr : menu.addAction(deleteText);
  QAction* chosen = MenuPresenter::current()->PopUp(menu, global);
  if (!chosen)
    return;
  LB_Importdata->setHeading(column, QString::number(column));
  if (chosen == remove) {
    LB_Importdata->setWidthExpression(column, QStringLiteral("0"));
    LB_Importdata->setUserResizable(column, false);
  }
  LB_Importdata->viewport()->update();
}

void winImport::StepCurrentColumn(int step)
{
  cModelIDListbox& grid = *LB_Importdata;
  const QModelIndex current = grid.currentIndex();
  const int row = current.isValid() ? current.row() : 0;
  int column = current.isValid() ? current.column() : 0;
  // Deleted columns take no room on the screen, so the keys pass over them.
  for (int next = column + step; next >= 0 && next < grid.ColumnCount(); next += step) {
    if (!grid.IsColumnHidden(next)) {
      column = next;
      break;
    }
  }
  const QModelIndex target = grid.model()->index(row, column);
  if (!target.isValid())
    return;
  grid.selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
  grid.scrollTo(target);
}

void winImport::RemoveSelectedRows()
{
  cModelIDListbox& grid = *LB_Importdata;
  grid.DeactivateChangeHandler();
  const std::vector<int> selected = grid.SelectedRows();
  if (mSelectionMarked && !selected.empty()) {
    constexpr std::size_t kNamed = 15;
    QStringList numbers;
    for (std::size_t i = 0; i < std::min(selected.size(), kNamed); ++i)
      numbers << QString::number(ImportStuff::RowNumber(grid, selected[i]));
    if (selected.size() > kNamed)
      numbers << QStringLiteral("…");
    const QString question =
      selected.size() == 1
        ? QStringLiteral("Soll die markierte Zeile %1 aus der Tabelle entfernt werden?").arg(numbers.front())
        : QStringLiteral("Sollen die %1 markierten Zeilen (%2) aus der Tabelle entfernt werden?")
            .arg(selected.size())
            .arg(numbers.join(QStringLiteral(", ")));
    if (!UIStuff::gConfirmDestruction(
          question,
          QStringLiteral("Markiert hat sie das Programm, weil es zu ihnen etwas zu sagen hatte. Entfernte Zeilen "
                         "werden nicht importiert; zurückholen lassen sie sich nur, indem Sie die Datei neu laden."),
          false, QStringLiteral("Entfernen"), QStringLiteral("Behalten"), this))
      return;
  }
  for (auto it = selected.rbegin(); it != selected.rend(); ++it)
    grid.RemoveRow(*it);
  mSelectionMarked = false;
  UpdateNumOfRowsDisplay();
}

void winImport::MarkRows(const std::vector<int>& rows)
{
  mMarking = true;
  LB_Importdata->Listbox::SelectRows(rows, true);
  mMarking = false;
  mSelectionMarked = !LB_Importdata->SelectedRows().empty();
}

// ---- import ----------------------------------------------------------------------------------

std::optional<std::vector<int>> winImport::RowsToImport()
{
  cModelIDListbox& grid = *LB_Importdata;
  std::vector<int> rows(std::size_t(grid.ListCount()));
  std::iota(rows.begin(), rows.end(), 0);
  const std::vector<ImportStuff::Problem> problems = ImportStuff::EmailProblems(grid);
  if (problems.empty())
    return rows;
  std::vector<int> wrong;
  for (const ImportStuff::Problem& p : problems)
    if (wrong.empty() || wrong.back() != p.row)
      wrong.push_back(p.row);
  MarkRows(wrong);
  grid.setScrollPosition(wrong.front());
  // Correcting is the answer Return gives: nothing is left out unasked.
  if (UIStuff::gConfirm(ImportStuff::ProblemsMessage(problems), QString(), false, QStringLiteral("Korrigieren"),
                        QStringLiteral("Ohne diese Zeilen importieren"), this)) {
    grid.setFocus();
    const QScopedValueRollback marking(mMarking, true);
    grid.EditCell(problems.front().row, problems.front().column);
    return std::nullopt;
  }
  std::vector<int> kept;
  std::set_difference(rows.begin(), rows.end(), wrong.begin(), wrong.end(), std::back_inserter(kept));
  return kept;
}

void winImport::Import(const std::vector<int>& rows, int skipped)
{
  if (IsImporting())
    return;
  GridImport::Columns cells = ImportStuff::Cells(ImportStuff::Columns(*LB_Importdata), *LB_Importdata, rows);
  mImportRows = rows;
  mImportRowNumbers.clear();
  for (const int row : rows)
    mImportRowNumbers.push_back(ImportStuff::RowNumber(*LB_Importdata, row));
  mImportSkipped = skipped;
  UserInterfaceService::ProgressRequest request;
  request.text = QStringLiteral("importiere");
  request.cancellable = true;
  request.parent = this;
  mImportProgress = UserInterfaceService::current()->beginProgress(request);
  mImport = std::make_unique<GridImportTask>(std::move(cells), DB::getUserConnection(true, true)->SessionOfItsOwn(),
                                             [this](GridImportTask::Result& result) { ImportEnded(result); });
  setBusy(true, QStringLiteral("Der Import läuft …"));
  mImport->Start();
  mImportPoll->start();
}

void winImport::ShowImportProgress()
{
  if (!mImport || !mImportProgress)
    return;
  if (mImportProgress->wasCancelled()) {
    if (!mImport->CancelRequested()) {
      mImport->Cancel();
      mImportProgress->setText(QStringLiteral("Der Import wird abgebrochen …"));
    }
    return;
  }
  const GridImport::Progress progress = mImport->LatestProgress();
  if (progress.steps > 0) {
    mImportProgress->setMaximum(progress.steps);
    mImportProgress->setValue(progress.step);
  }
  if (!progress.text.isEmpty())
    mImportProgress->setText(progress.text);
}

void winImport::ImportEnded(GridImportTask::Result& result)
{
  mImportPoll->stop();
  mImportProgress.reset();
  // The task goes once its handler has returned, after the message below (see checkFile).
  mImport.release()->deleteLater();
  setBusy(false);
  UpdateNumOfRowsDisplay();
  if (result.failure) {
    QString message;
    try {
      std::rethrow_exception(result.failure);
    } catch (const DatabaseOutcomeUnknownException& e) {
      // Its message says what is known.
      message = ExceptionHelpers::Message(e);
    } catch (const std::exception& e) {
      message =
        QStringLiteral("Der Import schlug fehl. Die Daten wurden nicht geändert.\n") + ExceptionHelpers::Message(e);
    }
    UIStuff::gMessage(message);
    return;
  }
  if (result.outcome.cancelled) {
    UIStuff::gMessage(QStringLiteral("Der Import wurde abgebrochen. Es wurde nichts importiert."));
    return;
  }
  const std::vector<int> rows = ImportStuff::RowsToLookAt(result, mImportRows);
  if (!rows.empty()) {
    MarkRows(rows);
    LB_Importdata->setScrollPosition(rows.front());
  }
  // The lists follow the import as they follow another client's changes.
  cClientNotificationHandler::shared().RecordsChangedHere();
  UIStuff::gMessage(ImportStuff::ResultMessage(result, mImportRowNumbers, mImportSkipped));
}

// ---- configuration ---------------------------------------------------------------------------

void winImport::SaveConfig()
{
  QStringList headings;
  for (int column = 0; column < LB_Importdata->ColumnCount(); ++column)
    headings << LB_Importdata->Heading(column);
  UserInterfaceService::FileRequest request;
  request.mode = UserInterfaceService::FileMode::Save;
  request.suggestedName = QStringLiteral("Import-Konfiguration.xml");
  if (const FileType* xml = FileTypes::TextXML())
    request.nameFilters = FileType::dialogNameFilters(xml->toString());
  request.parent = this;
  const QString path = UserInterfaceService::current()->chooseFile(request);
  if (path.isEmpty())
    return;
  if (!ImportConfiguration::Save(path, headings))
    UIStuff::gMessage(QStringLiteral("Die Konfiguration konnte nicht in die Datei ") + path +
                      QStringLiteral(" geschrieben werden."));
}

void winImport::LoadConfig()
{
  UserInterfaceService::FileRequest request;
  request.mode = UserInterfaceService::FileMode::Open;
  if (const FileType* xml = FileTypes::TextXML())
    request.nameFilters = FileType::dialogNameFilters(xml->toString());
  request.parent = this;
  const QString path = UserInterfaceService::current()->chooseFile(request);
  if (path.isEmpty() || !QFileInfo(path).isFile())
    return;
  LoadConfigFrom(path);
}

bool winImport::LoadConfigFrom(const QString& path)
{
  QFile file(path);
  // A configuration is a few hundred bytes; anything far larger is no configuration.
  constexpr qint64 kMaxBytes = 16 * 1024 * 1024;
  std::optional<std::vector<std::optional<QString>>> entries;
  if (file.open(QIODevice::ReadOnly) && file.size() <= kMaxBytes)
    entries = ImportConfiguration::Read(file.readAll());
  if (!entries) {
    UIStuff::gMessage(QStringLiteral("Die geladene Datei ist keine gültige Konfigurationsdatei"));
    return false;
  }
  const int count = std::min(int(entries->size()), LB_Importdata->ColumnCount());
  for (int column = 0; column < count; ++column)
    if (const std::optional<QString>& heading = (*entries)[std::size_t(column)])
      AssignColumn(column, *heading);
  return true;
}

// ---- list host -------------------------------------------------------------------------------

bool winImport::evEnableDrag(cListbox& list) { return &list == LB_ImportFields; }

bool winImport::evAcceptTextDrop(cListbox& list) { return &list == LB_Importdata; }

void winImport::evOpen(cListbox& list)
{
  if (&list == LB_Importdata)
    LB_Importdata->DeactivateChangeHandler();
}

bool winImport::DragRow(cModelIDListbox& list, QMimeData& data, int)
{
  if (&list != LB_ImportFields || LB_ImportFields->ListIndex() < 0)
    return false;
  data.clear();
  data.setText(LB_ImportFields->Cell(LB_ImportFields->ListIndex(), 0));
  return true;
}

void winImport::evDoubleClick(cModelIDListbox& list)
{
  if (&list == LB_ImportFields) {
    AssignToFirstFreeColumn();
  } else if (&list == LB_Importdata && LB_Importdata->currentIndex().isValid()) {
    const QModelIndex at = LB_Importdata->currentIndex();
    LB_Importdata->EditCell(at.row(), at.column());
  }
}

bool winImport::evDropHandled(cModelIDListbox& list, const QMimeData& data, Qt::DropAction)
{
  if (&list != LB_Importdata || !data.hasText())
    return false;
  const QPoint at = LB_Importdata->viewport()->mapFromGlobal(PointerPosition::current()->Global());
  AssignColumn(ColumnAtViewportX(at.x()), data.text());
  return true;
}

bool winImport::evHandlesMouseDown(cModelIDListbox& list, int, int)
{
  if (&list != LB_Importdata || !mContextPress)
    return false;
  mContextPress = false;
  const QPoint at = LB_Importdata->viewport()->mapFromGlobal(mPressGlobal);
  ShowColumnMenu(ColumnAtViewportX(at.x()), mPressGlobal);
  return true;
}

bool winImport::AcceptsLabelDrag(QEvent* event) const
{
  if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove)
    return false;
  auto* drag = static_cast<QDragMoveEvent*>(event);
  if (!drag->mimeData()->hasText())
    return false;
  drag->acceptProposedAction();
  return true;
}

bool winImport::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == LB_Importdata->header()->viewport()) {
    if (AcceptsLabelDrag(event))
      return true;
    if (event->type() == QEvent::Drop) {
      auto* drop = static_cast<QDropEvent*>(event);
      if (!drop->mimeData()->hasText())
        return false;
      AssignColumn(LB_Importdata->header()->logicalIndexAt(drop->position().toPoint()), drop->mimeData()->text());
      drop->acceptProposedAction();
      return true;
    }
    return QMainWindow::eventFilter(watched, event);
  }
  if (watched == LB_Importdata->viewport() && event->type() == QEvent::MouseButtonPress) {
    const auto* press = static_cast<QMouseEvent*>(event);
    mContextPress = press->button() == Qt::RightButton ||
                    (press->button() == Qt::LeftButton && (press->modifiers() & Qt::MetaModifier));
    mPressGlobal = press->globalPosition().toPoint();
  } else if (watched == LB_Importdata->viewport() && AcceptsLabelDrag(event)) {
    // Text may land anywhere over the columns, also below the last row of a short grid.
    return true;
  } else if (watched == LB_Importdata && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) && key->modifiers() == Qt::NoModifier) {
      StepCurrentColumn(key->key() == Qt::Key_Right ? 1 : -1);
      return true;
    }
    if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && (key->modifiers() & Qt::ShiftModifier))) {
      const int column = LB_Importdata->currentIndex().isValid() ? LB_Importdata->currentIndex().column() : 0;
      const QRect cell = LB_Importdata->visualRect(LB_Importdata->currentIndex());
      ShowColumnMenu(column, LB_Importdata->viewport()->mapToGlobal(cell.isValid() ? cell.center() : QPoint()));
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void winImport::showEvent(QShowEvent* event)
{
  QMainWindow::showEvent(event);
  int widest = 0;
  const QFontMetrics metrics(LB_ImportFields->font());
  for (const QString& label : ImportFields::FieldListLabels())
    widest = std::max(widest, metrics.horizontalAdvance(label));
  LB_ImportFields->setWidthActual(0,
                                  std::max(widest + 2 * cListbox::kColumnMargin, LB_ImportFields->viewport()->width()));
  if (!mListed)
    mListed = WindowExtensions::registerToWindowMenuIfThere(this);
}

void winImport::closeEvent(QCloseEvent* event)
{
  if (IsImporting() &&
      !UIStuff::gConfirmDestruction(QStringLiteral("Der Import läuft noch. Soll er abgebrochen werden?"),
                                    QStringLiteral("Dann wird nichts importiert."), false,
                                    QStringLiteral("Import abbrechen"), QStringLiteral("Weiter importieren"), this)) {
    event->ignore();
    return;
  }
  if (mListed) {
    WindowExtensions::UnregisterFromAlllWindowsMenus(this);
    mListed = false;
  }
  QMainWindow::closeEvent(event);
}
