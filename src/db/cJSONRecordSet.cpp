/*
 * Walks the rows of a JSON array and learns the column names on the way: the constructor takes
 * those of the first row, and moveNext adds those of each row it reaches. Field looks up a name
 * among the columns learned so far, so its answer depends on the cursor.
 */
#include "db/cJSONRecordSet.h"

#include <QJsonObject>

cJSONRecordSet::cJSONRecordSet(std::optional<QJsonArray> json) : data(std::move(json))
{
  if (!data)
    return;
  // The parameter has been moved from, so the size is read from the member. Without data the count
  // stays 0 and eof holds at once.
  rowCount = data->size();
  addColumnsOf(0);
}

void cJSONRecordSet::moveNext()
{
  if (!data)
    return;
  ++curIndex;
  if (!eof())
    addColumnsOf(curIndex);
}

void cJSONRecordSet::addColumnsOf(std::int64_t row)
{
  // A row that is not an object adds no column (and is no error).
  if (row < 0 || row >= data->size() || !data->at(row).isObject())
    return;
  const QJsonObject object = data->at(row).toObject();
  // Names that differ only in letter case are one column, kept in the spelling met first. With the
  // rows {"id":1} and {"id":2,"Name":"x"}, "name" is unknown on the first row and found on the
  // second.
  for (auto it = object.begin(); it != object.end(); ++it)
    if (!mFields.contains(it.key(), Qt::CaseInsensitive))
      mFields.append(it.key());
}

std::optional<cJSONDatabaseField> cJSONRecordSet::Field(const QString& name) const
{
  if (!data)
    return std::nullopt;
  for (const QString& column : mFields) {
    if (column.compare(name, Qt::CaseInsensitive) != 0)
      continue;
    const QJsonObject row = curIndex < data->size() ? data->at(curIndex).toObject() : QJsonObject();
    // The row's own member of that name, in whatever case it was written there.
    for (auto it = row.begin(); it != row.end(); ++it)
      if (it.key().compare(name, Qt::CaseInsensitive) == 0)
        return cJSONDatabaseField(column, ValueText(it.value()));
    // The column is known from an earlier row but absent in this one: the field is empty text,
    // just as for a JSON null.
    return cJSONDatabaseField(column, QString());
  }
  return std::nullopt;
}

QString cJSONRecordSet::ValueText(const QJsonValue& value)
{
  switch (value.type()) {
  case QJsonValue::String:
    return value.toString();
  case QJsonValue::Bool:
    return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  case QJsonValue::Double:
    return value.toVariant().toString();
  // Null, nested arrays and nested objects all become empty text.
  default:
    return QString();
  }
}
