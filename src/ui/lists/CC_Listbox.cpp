/*
 * Turns the host's answers into a configured list, fills it by one query, and converts edits,
 * additions and removals of rows into SQL for the host's unit of work. Open shapes the columns;
 * Init runs the query and ties rows to their record ids, which the edit and remove handlers later
 * use to address the statement. Open empties the list and runs at the first show unless it was
 * called before, so rows are to be loaded after it.
 */
#include "ui/lists/CC_Listbox.h"

#include "db/DB.h"
#include "db/IF_CurrentUser.h"
#include "db/SQLIdentifiers.h"
#include "db/cModelRegistry.h"
#include "db/cRecordSet.h"
#include "db/cSQLCommand.h"
#include "db/cUnitOfWork.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "model/cGenericModel.h"
#include "model/cModel.h"
#include "platform/ListboxModel.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/ListBoxExtensions.h"
#include "ui/lists/cModelIDListbox.h"

#include <QVBoxLayout>

namespace {

IF_CC_ListboxHost& silentHost()
{
  static IF_CC_ListboxHost host;
  return host;
}

QString literal(const QString& text)
{
  return StringExtensions::getAsSQLFriendlyString(text, QStringLiteral("\\"), false);
}

}  // namespace

CC_Listbox::CC_Listbox(QWidget* parent) : QWidget(parent), mList(new cModelIDListbox(this)), mBar(new ::ActionBar(this))
{
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(mList, 1);
  layout->addWidget(mBar);
  mList->setObjectName(QStringLiteral("LB"));
  mBar->setObjectName(QStringLiteral("ActionBar"));
  mBar->setFixedHeight(::ActionBar::kHeight);
  mList->setModelIDHost(static_cast<IF_ModelIDListboxHost*>(this));
  mList->setActionBar(mBar);
  mList->setSelectionType(Listbox::kSelectionSingle);
  mList->setHierarchical(false);
  setFocusPolicy(Qt::NoFocus);
  setFocusProxy(mList);

  // The handlers call host() when the signal fires, so a host set or replaced after construction
  // is the one that gets the event.
  connectGuarded(mList, &Listbox::Change, this, [this] { host().evChange(*this); });
  connectGuarded(mList, &Listbox::CellAction, this,
                 [this](int row, int column) { host().evCellAction(*this, row, column); });
  connectGuarded(mBar, &::ActionBar::AddButtonPressed, this, [this] { ActionBar_AddButtonPressed(); });
  connectGuarded(mBar, &::ActionBar::RemoveButtonPressed, this, [this] { ActionBar_RemoveButtonPressed(); });
  connectGuarded(mBar, &::ActionBar::ActionButtonAction, this, [this] { host().evActionButtonAction(*this); });
}

CC_Listbox::~CC_Listbox() = default;

QString CC_Listbox::InputProblem() const { return host().evGetInputProblem(*const_cast<CC_Listbox*>(this)); }

IF_CC_ListboxHost& CC_Listbox::host() const
{
  // The guard turns null when a QObject host is destroyed, and the default answers take over. A
  // host that is no QObject cannot be tracked this way: it must outlive this widget or be replaced
  // through setHost first.
  if (!mHost || (mHostIsObject && !mHostGuard))
    return silentHost();
  return *mHost;
}

void CC_Listbox::showEvent(QShowEvent* event)
{
  QWidget::showEvent(event);
  if (!mOpened)
    Open();
}

void CC_Listbox::Open()
{
  // Set before the host is asked, so a show event during its answers does not start a second Open;
  // an explicit Open before the first show likewise keeps showEvent from emptying the list again.
  mOpened = true;
  IF_CC_ListboxHost& h = host();
  mList->DeleteAllRows(true);
  mBar->setHasActionMenu(h.evHasActionButton(*this));
  mBar->setHasAddButton(h.evHasAddButton(*this));
  mBar->setHasRemovebutton(h.evHasRemoveButton(*this));
  mBar->update();
  const QStringList headers = h.evGetHeaders(*this);
  mList->setColumnCount(int(headers.size()));
  // Column numbers outside the headings' range are skipped: with three headings, 0 to 2 are
  // applied and 3 is ignored. The column count must therefore be set first.
  const auto each = [this](const std::vector<int>& columns, const auto& apply) {
    for (const int column : columns) {
      if (column >= 0 && column < mList->ColumnCount())
        apply(column);
    }
  };
  each(h.evColumnNumbersWithInlineEditing(*this), [this](int c) { mList->setColumnType(c, ListRows::kTypeEditable); });
  each(h.evColumnNumbersWithCheckBoxType(*this), [this](int c) { mList->setColumnType(c, ListRows::kTypeCheckbox); });
  each(h.evColumnNumbersWithRightAlignment(*this),
       [this](int c) { mList->setColumnAlignment(c, ListRows::kAlignRight); });
  each(h.evColumnNumbersWithPasswordFont(*this), [this](int c) { mList->setColumnSecret(c, true); });
  if (const QString widths = h.evGetLBColumnWidths(*this); !widths.isEmpty())
    mList->setColumnWidths(widths);
  mList->setHeading(-1, headers.join(u'\t'));
}

QString CC_Listbox::getInitSQL()
{
  if (QString sql = host().evGetInitSQL(*this); !sql.isEmpty())
    return sql;
  const QString table = host().evGetSQLFriendlyTableName(*this);
  QStringList fields;
  for (const QString& field : host().evGetSQLFriendlyFieldNames(*this))
    fields.append(SQLIdentifiers::Quoted(field));
  QString quotedTable = table;
  quotedTable.replace(u'\'', QStringLiteral("''"));
  // For table t with fields a and b this selects a, b and 't'||':'||id::text, so the record with
  // id 7 yields t:7 as its model_id. Inside that literal the table name is a string, not an
  // identifier, hence the doubled single quotes.
  return QStringLiteral("Select ") + fields.join(u',') + QStringLiteral(",'") + quotedTable + u'\'' +
         QStringLiteral("||':'||id::text as model_id from ") + SQLIdentifiers::Quoted(table);
}

void CC_Listbox::Init()
{
  mList->DeleteAllRows(true);
  const std::shared_ptr<cRecordSet> rs = DB::DB_Select(getInitSQL(), QString(), 2);
  if (!rs)
    return;
  const int columns = rs->columnCount();
  // The last result column is model_id and gets no list column: four result columns need three
  // here. Where the query and the headings disagree, the query decides.
  if (columns != mList->ColumnCount() + 1)
    mList->setColumnCount(std::max(0, columns - 1));
  mList->setHierarchical(rs->IsHierarchical());
  for (; !rs->isEOF(); rs->moveNext()) {
    if (mList->Hierarchical() && rs->curRowHasSubs())
      mList->AddFolder(QString());
    else
      mList->AddRow(QString());
    const int row = mList->LastIndex();
    // Result columns are counted from 1 and cells from 0. With four result columns, k runs from 0
    // to 2 and reads 1 to 3, leaving out model_id.
    for (int k = 0; k + 1 < columns; ++k)
      mList->setCell(row, k, rs->stringValue(k + 1));
    // A row without a readable id stays visible but carries none, and this class's own edit and
    // removal steps then register nothing for it.
    if (const std::optional<cModelID> id = rs->getAsModelId(QStringLiteral("model_id")))
      mList->setModelId(row, id);
  }
  mList->refreshNumOfDisplayedRowsWithTimer();
}

bool CC_Listbox::isPopulatedRow(int row) const
{
  return ListBoxExtensions::IsPopulatedRow(*mList, row == -2 ? mList->ListIndex() : row);
}

std::optional<cModelID> CC_Listbox::ModelID(int row) const { return mList->ModelId(row); }

std::shared_ptr<cModel> CC_Listbox::getModel(int row, const QString& identifier) const
{
  return isPopulatedRow(row) ? mList->getModel(row, identifier) : nullptr;
}

std::shared_ptr<cUnitOfWork> CC_Listbox::unitOfWork()
{
  std::shared_ptr<cUnitOfWork> work = host().evGetUnitOfWork(*this);
  if (!work)
    throw std::logic_error("the inline table editor's host gives no unit of work");
  return work;
}

bool CC_Listbox::userMay(bool create, const cModelID& id, bool deleting) const
{
  const std::shared_ptr<IF_CurrentUser> user = IF_CurrentUser::current();
  if (!user)
    return false;
  // The rights are the table's: a record of it stands in for the row.
  const auto probe = std::make_shared<cGenericModel>(id.Table());
  // A record yet to be created has no id, so the right is then asked on the table alone.
  if (id.HasValidID())
    probe->setId(id.ID());
  if (deleting)
    return user->MayDeleteModel(*probe, true);
  return create ? user->MayCreateModel(*probe, true) : user->MayUpdateModel(*probe, true);
}

// ---- the list's events ----

IF_TextDisplayer* CC_Listbox::evGetNumOfEntriesDisplayer(cListbox&) { return mBar; }

void CC_Listbox::evDoubleClick(cModelIDListbox&) { host().evDoubleClick(*this); }

// Unless the host writes the cell itself, the column number picks the field and the row's id the
// record: with fields a and b, editing column 1 of record 7 registers an update of b where id=7.
// Columns beyond the field names, rows without an id and refused users register nothing.
bool CC_Listbox::evCellLostFocus(cListbox&, int row, int column)
{
  if (host().evCellLostFocus(*this, row, column))
    return true;
  const std::optional<cModelID> id = mList->ModelId(row);
  const QStringList fields = host().evGetSQLFriendlyFieldNames(*this);
  if (!id || column < 0 || column >= fields.size() || !userMay(false, *id))
    return true;
  unitOfWork()->AddUpdateSQL(QStringLiteral("Update ") +
                             SQLIdentifiers::Quoted(host().evGetSQLFriendlyTableName(*this)) + QStringLiteral(" set ") +
                             SQLIdentifiers::Quoted(fields.at(column)) + u'=' + literal(mList->Cell(row, column)) +
                             QStringLiteral(" where id=") + id->getIdAsString());
  return true;
}

// ---- adding and removing ----

void CC_Listbox::ActionBar_AddButtonPressed()
{
  if (!host().evAddButtonPressedSpecialCase(*this))
    CreateAndDisplayNewRecord();
}

void CC_Listbox::CreateAndDisplayNewRecord()
{
  const QString table = host().evGetSQLFriendlyTableName(*this);
  if (!userMay(true, cModelID(table, cID())))
    return;
  // Fetched before the defaults are read, so a missing unit of work throws before the list
  // changes.
  const std::shared_ptr<cUnitOfWork> work = unitOfWork();
  const std::shared_ptr<cRecordSet> defaults =
    DB::DB_Select(QStringLiteral("Select * from defaults(") + literal(table) + u')', QString(), 2);
  if (!defaults)
    return;
  const QStringList fields = host().evGetSQLFriendlyFieldNames(*this);
  QStringList columns;
  QStringList values;
  QStringList cells;
  for (int i = 0; i < mList->ColumnCount(); ++i)
    cells.append(QString());
  std::optional<cModelID> id;
  for (; !defaults->isEOF(); defaults->moveNext()) {
    const QString name = defaults->stringValue(QStringLiteral("attname"));
    const QString value = defaults->stringValue(QStringLiteral("default_val"));
    columns.append(SQLIdentifiers::Quoted(name));
    values.append(literal(value));
    // The id from the defaults goes into the INSERT and also becomes the row's record id, so the
    // new row can be edited before the statement has run. The continue keeps it out of the cells.
    if (name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0) {
      id = cModelID(table + u':' + value);
      continue;
    }
    // Places the default by field name: with fields a and b, a default for b lands in cells[1]. A
    // default that matches no shown field is still inserted, only not displayed.
    for (qsizetype column = 0; column < fields.size() && column < cells.size(); ++column) {
      if (fields.at(column).compare(name, Qt::CaseInsensitive) == 0) {
        cells[column] = value;
        break;
      }
    }
  }
  // Checked before anything is registered or added: without an id, later edits could not find the
  // record.
  if (!id || !id->HasValidID())
    throw std::runtime_error("defaults() gave no id for " + table.toStdString());
  work->registerSQLCommand(std::make_shared<cSQLCommand>(
    QStringLiteral("Insert into ") + SQLIdentifiers::Quoted(table) + QStringLiteral(" (") + columns.join(u',') +
      QStringLiteral(") values (") + values.join(u',') + u')',
    id->stringValue()));
  mList->AddRow(cells);
  const int row = mList->LastIndex();
  // Has to come before the edit starts, because evCellLostFocus takes the record from this id and
  // registers nothing without it.
  mList->setModelId(row, id);
  mList->setListIndex(row);
  mList->EditCell(row, 0);
}

void CC_Listbox::ActionBar_RemoveButtonPressed()
{
  if (mList->SelCount() == 0) {
    UIStuff::gMessage(QStringLiteral("Bitte einen Datensatz zum Löschen auswählen."), QString(), QStringLiteral("Ok"));
    return;
  }
  if (host().evRemoveButtonPressedSpecialCase(*this))
    return;
  const std::optional<cModelID> id = mList->ModelId(-2);
  if (!id)
    return;
  const std::shared_ptr<cUnitOfWork> work = unitOfWork();
  // A table without a record class has no record to ask: its row is deleted by its id.
  const bool hasClass = cModelRegistry::Find(id->TableName()) != nullptr;
  // Null both for a table without a class and when NewInstance gives no record; either way the
  // branch below deletes by id.
  if (const std::shared_ptr<cModel> record = hasClass ? cModel::NewInstance(id, false) : nullptr) {
    if (!record->Delete(false, work))
      return;
  } else {
    if (!userMay(false, *id, true))
      return;
    work->AddDeleteSQLForModelSpecifier(*id);
  }
  // Found again by its record: the questions above may have run a loop.
  if (const int row = mList->getRowForModelId(id); row >= 0)
    mList->RemoveRow(row, false);
}
