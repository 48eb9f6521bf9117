#include "tools/import/gui/winImport.h"

#include "foundation/DesktopLauncher.h"
#include "foundation/FileTypes.h"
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
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>

namespace {

const QString kSheetWarning = QStringLiteral(
  "Die Datei enthält mehr als ein Sheet. Nur das erste Sheet kann importiert werden. Bitte erstellen Sie gg. eine "
  "neue Excel-Datei aus den \"hinteren\" Sheets, falls Sie diese ebenfalls importieren möchten.");
// The setting of the introduction video's address.
const QString kVideoAddressKey = QStringLiteral("ImportVideoAddress");

bool beginsWithDigit(const QString& text) { return !text.isEmpty() && text[0].isDigit() && text[0].unicode() < 128; }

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
  resize(layout->sizeHint().width(), layout->sizeHint().height() + TB_Import1->sizeHint().height() +
                                       (menuWidget() ? menuWidget()->sizeHint().height() : 0));
}

winImport::~winImport()
{
  // Closed while a sheet is read: the worker goes with the window, and so does the wait cursor.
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
    const QString question =
      QStringLiteral("Sollen die %1 Datensätze jetzt wirklich importiert werden?").arg(LB_Importdata->ListCount());
    if (!UIStuff::gConfirm(question, QString(), false, QStringLiteral("Importieren"), QStringLiteral("Abbrechen"),
                           this))
      return;
    if (!checkEmailAddresses())
      return;
    Import();
  } else if (itemName.compare(QLatin1String("TI_YouTube"), Qt::CaseInsensitive) == 0) {
    const QString address = InstallationSettings::value(kVideoAddressKey).trimmed();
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
  ST_NumOfRecords->setText(QString::number(LB_Importdata->ListCount()) + QStringLiteral(" Zeilen geladen."));
}

// ---- the sheet -------------------------------------------------------------------------------

void winImport::displayData()
{
  if (IsLoading())
    return;
  UserInterfaceService::FileRequest request;
  request.mode = UserInterfaceService::FileMode::Open;
  if (const FileType* excel = FileTypes::ApplicationVndMsExcel())
    request.nameFilters = FileType::dialogNameFilters(excel->toString());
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
    // The task is done; it goes once its handler has returned.
    QMetaObject::invokeMethod(
      this, [this] { mLoad.reset(); }, Qt::QueuedConnection);
    setBusy(false);
    ActionGuard::Run([&] { ShowLoadedSheet(result); });
  });
  mLoad->Start();
  return true;
}

void winImport::setBusy(bool busy)
{
  if (busy == mBusy)
    return;
  mBusy = busy;
  for (QAction* item : TB_Import1->actions())
    item->setEnabled(!busy);
  if (busy)
    ST_NumOfRecords->setText(QStringLiteral("Die Datei wird gelesen …"));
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
  for (int column = 0; column <= result.lastColumn; ++column)
    rows.column(column).heading = ExcelSheetExtensions::colName(column);
  grid.ReplaceRows(std::move(rows));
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
  for (const auto& person : book.people())
    grid.AddRow(AddressBookImportRows::Cells(cABPersonMBS(person)));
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
  LB_Importdata->setHeading(column, heading.trimmed());
  LB_Importdata->viewport()->update();
}

void winImport::AssignToFirstFreeColumn()
{
  const int row = LB_ImportFields->ListIndex();
  if (row < 0)
    return;
  const QString label = LB_ImportFields->Cell(row, 0);
  for (int column = 0; column < LB_Importdata->ColumnCount(); ++column) {
    if (beginsWithDigit(LB_Importdata->Heading(column))) {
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
  LB_Importdata->DeactivateChangeHandler();
  const std::vector<int> selected = LB_Importdata->SelectedRows();
  for (auto it = selected.rbegin(); it != selected.rend(); ++it)
    LB_Importdata->RemoveRow(*it);
  UpdateNumOfRowsDisplay();
}

// ---- import ----------------------------------------------------------------------------------

bool winImport::checkEmailAddresses()
{
  cModelIDListbox& grid = *LB_Importdata;
  for (int column = 0; column < grid.ColumnCount(); ++column) {
    const QString heading = grid.Heading(column);
    if (!ImportFields::EmailLabels().contains(heading, Qt::CaseInsensitive))
      continue;
    for (int row = 0; row < grid.ListCount(); ++row) {
      const QString cell = grid.Cell(row, column);
      if (cell.isEmpty())
        continue;
      const cEMailAddress address(cell);
      if (address.looksValid())
        continue;
      grid.Listbox::SelectRows({row}, true);
      grid.setScrollPosition(row);
      UIStuff::gMessage(QStringLiteral("Die ") + heading + QStringLiteral(" \"") + address.stringValue() +
                        QStringLiteral("\" in der markierten Zeile ist nicht korrekt.\n") + address.CheckResult() +
                        QStringLiteral("\nBitte korrigieren Sie den Eintrag."));
      return false;
    }
  }
  return true;
}

void winImport::Import() { ImportStuff::ImportData(ImportStuff::Columns(*LB_Importdata), *LB_Importdata); }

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
  if (&list == LB_ImportFields)
    AssignToFirstFreeColumn();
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

bool winImport::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == LB_Importdata->viewport() && event->type() == QEvent::MouseButtonPress) {
    const auto* press = static_cast<QMouseEvent*>(event);
    mContextPress = press->button() == Qt::RightButton ||
                    (press->button() == Qt::LeftButton && (press->modifiers() & Qt::MetaModifier));
    mPressGlobal = press->globalPosition().toPoint();
  } else if (watched == LB_Importdata->viewport() &&
             (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
    // Text may land anywhere over the columns, also below the last row of a short grid.
    auto* drag = static_cast<QDragMoveEvent*>(event);
    if (drag->mimeData()->hasText()) {
      drag->acceptProposedAction();
      return true;
    }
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
  if (mListed) {
    WindowExtensions::UnregisterFromAlllWindowsMenus(this);
    mListed = false;
  }
  QMainWindow::closeEvent(event);
}
