/*
 * Fills a combo box with tagged rows and translates between rows and the ids in their tags. All
 * fillers end in addRowTagged or AddRow, which leave an empty selection empty, and getID reads
 * back whichever kind of tag a row has. Changes of the selection arrive in the virtual
 * Event_Change; a flag silences it for selections made by the program, while signal blockers keep
 * it from being reached at all as rows are added.
 */
#include "ui/controls/cPopup.h"

#include "db/ModelProviderExtensions.h"
#include "db/cNotification.h"
#include "db/cRecordSet.h"
#include "db/cTable.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/StringExtensions.h"
#include "model/cModel.h"

#include <QSignalBlocker>

cPopup::cPopup(QWidget* parent) : QComboBox(parent)
{
  // The lambda makes a virtual call, so a derived popup's own Event_Change runs without a second
  // connection.
  connect(this, &QComboBox::currentIndexChanged, this, [this] { Event_Change(); });
}

void cPopup::Event_Change()
{
  if (!mChangeHandlerIsSuppressed)
    emit evChange();
}

void cPopup::addRowTagged(const QString& text, const QVariant& tag)
{
  // Qt selects the first row added to an empty list; the popup leaves the selection alone.
  const int selected = currentIndex();
  {
    const QSignalBlocker quiet(this);
    addItem(text, tag);
    // An existing selection is kept; only a popup that had none is set back to none. The blocker
    // is still active, so neither step is reported.
    if (selected < 0)
      setCurrentIndex(-1);
  }
}

bool cPopup::IsSeparator(int row) const
{
  // Qt itself marks the rows made by insertSeparator with this text under this role.
  return itemData(row, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

void cPopup::SetLine(int row)
{
  mChangeHandlerIsSuppressed = true;
  setCurrentIndex(row);
  mChangeHandlerIsSuppressed = false;
}

int cPopup::FindText(const QString& text, int start) const
{
  // A record's row shows its name on one line.
  const QString shown = StringExtensions::SingleLine(text);
  // A negative start is taken as 0. Separators are passed over, so an empty text does not find
  // one.
  for (int row = std::max(start, 0); row < count(); ++row)
    if (!IsSeparator(row) && itemText(row).compare(shown, Qt::CaseInsensitive) == 0)
      return row;
  return -1;
}

void cPopup::InitWithStrings(const QString& texts, const QString& tags, const QString& delimiter)
{
  clear();
  const QStringList fields = texts.split(delimiter);
  const QStringList tagFields = tags.split(QLatin1Char(','));
  // With the texts "A;B;C", the delimiter ";" and the tags "1,2", A gets the tag "1", B gets "2"
  // and C an empty text.
  for (int n = 0; n < fields.size(); ++n)
    addRowTagged(fields[n], n < tagFields.size() ? tagFields[n] : QString());
}

void cPopup::HandleNotification(const cNotification& notification) { emit evHandleNotification(notification); }

void cPopup::InitWithDictionary(const CiOrderedMap<QVariant>* dictionary, bool clear)
{
  if (!dictionary)
    return;
  if (clear)
    this->clear();
  dictionary->ForEach([this](const QString& key, const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<std::shared_ptr<cModel>>()) {
      // A record pointer that is null falls through to the text branch below, where the key is
      // shown if the value has no text.
      if (const auto record = value.value<std::shared_ptr<cModel>>()) {
        AddRow(record, true);
        // Ends this entry only; ForEach goes on with the next one.
        return;
      }
    }
    const QString text = value.toString();
    addRowTagged(text.isEmpty() ? key : text, key);
  });
}

qint64 cPopup::getIDAsInteger() const
{
  const std::optional<cID> id = getID();
  return id ? id->getAsInteger() : 0;
}

std::optional<cModelID> cPopup::getModelID() const
{
  const QVariant tag = itemData(currentIndex());
  if (currentIndex() < 0 || tag.metaType() != QMetaType::fromType<cModelID>())
    return std::nullopt;
  return tag.value<cModelID>();
}

void cPopup::AddModels(IF_ModelProvider* provider, bool storeModelIDs)
{
  // Clearing the list can move the selection from a row to none, which would otherwise reach the
  // window as a change.
  mChangeHandlerIsSuppressed = true;
  clear();
  for (const auto& model : ModelProviderExtensions::Values(provider))
    if (auto record = std::dynamic_pointer_cast<cModel>(model))
      AddRow(record, storeModelIDs);
  mChangeHandlerIsSuppressed = false;
}

void cPopup::AddRow(const std::shared_ptr<cModel>& record, bool storeModelIDs)
{
  const cModelID modelID = record->ModelId(true);
  addRowTagged(record->Bezeichnung(true),
               storeModelIDs ? QVariant::fromValue(modelID) : QVariant::fromValue(modelID.ID()));
}

void cPopup::AddRow(const QString& text, const cModelID& modelID)
{
  mChangeHandlerIsSuppressed = true;
  // The list takes its table from the first row added this way; later calls append the bare id.
  if (!mIDList)
    mIDList.emplace(modelID.Table());
  addRowTagged(text, QVariant::fromValue(modelID.ID()));
  mIDList->Append(modelID.ID());
  mChangeHandlerIsSuppressed = false;
}

void cPopup::InitWithRecordSet(cRecordSet* recordSet, bool clear, const std::optional<cTable>& table)
{
  if (!recordSet)
    return;
  const bool hasModelID = recordSet->getModelIdColumn() >= 0;
  ExceptionHelpers::Assert(hasModelID || table.has_value(), QStringLiteral("RSHasModelID or (table isa cTable)"));
  if (clear)
    this->clear();
  const qint64 rows = recordSet->rowCount();
  // Reading starts at the set's current row, so the end of the set may come before the counted
  // number of rows is reached.
  for (qint64 n = 0; n < rows && !recordSet->isEOF(); ++n) {
    std::optional<cModelID> modelID;
    if (hasModelID)
      modelID = recordSet->getAsModelId(QStringLiteral("model_id"));
    else if (const std::optional<cID> id = recordSet->getId())
      modelID = cModelID(*table, *id);
    // A row without an id is still added, with a default-built id in the given table.
    AddRow(recordSet->stringValue(1), modelID.value_or(cModelID(table.value_or(cTable()), cID())));
    recordSet->moveNext();
  }
}

std::optional<cID> cPopup::getID() const { return getID(currentIndex()); }

std::optional<cID> cPopup::getID(int row) const
{
  if (row < 0 || row >= count())
    return std::nullopt;
  const QVariant tag = itemData(row);
  // Separators have no tag and so no id, which keeps FindID from matching them.
  if (!tag.isValid())
    return std::nullopt;
  if (tag.metaType() == QMetaType::fromType<cModelID>())
    return tag.value<cModelID>().ID();
  if (tag.metaType() == QMetaType::fromType<cID>())
    return tag.value<cID>();
  if (tag.metaType() == QMetaType::fromType<cNullId>())
    return cID(tag.value<cNullId>());
  return cID(cID::LeadingNumber(tag.toString()), false);
}

void cPopup::AddSeparator()
{
  const int selected = currentIndex();
  const QSignalBlocker quiet(this);
  insertSeparator(count());
  if (selected < 0)
    setCurrentIndex(-1);
}

void cPopup::InsertSeparator(int position)
{
  // The rows are rebuilt from copies, so the selection is remembered by its text, not its number,
  // which may shift by one.
  const QString selectedText = currentIndex() >= 0 ? currentText() : QString();
  QStringList texts;
  QVariantList tags;
  QList<bool> separators;
  for (int row = 0; row < count(); ++row) {
    texts << itemText(row);
    tags << itemData(row);
    separators << IsSeparator(row);
  }
  {
    // The rows come back at once; the window sees no change of the selection.
    const QSignalBlocker quiet(this);
    clear();
  }
  int next = 0;
  // One turn more than there are rows, to make room for the separator; the position lies from 0 to
  // the row count. For the rows A, B, C and position 1 the turns add A, the separator, B and C,
  // with next lagging one behind row after the separator.
  for (int row = 0; row <= texts.size(); ++row) {
    if (row == position) {
      AddSeparator();
      continue;
    }
    if (separators[next])
      AddSeparator();
    else
      addRowTagged(texts[next], tags[next]);
    ++next;
  }
  SetLine(selectedText.isEmpty() ? -1 : FindText(selectedText, 0));
}

int cPopup::FindID(const cID& id, int start) const
{
  // Compares the numeric values, so the tables of record-id tags play no part in the match.
  for (int row = std::max(start, 0); row < count(); ++row)
    if (const std::optional<cID> rowID = getID(row); rowID && rowID->getAsInteger() == id.getAsInteger())
      return row;
  return -1;
}

void cPopup::SetLineWithID(const cID& id) { SetLine(FindID(id, 0)); }
