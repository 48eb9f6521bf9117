#pragma once

#include "db/cJSONDatabaseField.h"

#include <QJsonArray>
#include <QStringList>

#include <memory>
#include <optional>

// The rows of one answer of the JSON service, with a cursor that moves forward only.
class cJSONRecordSet
{
public:
  // Without data the set has no rows and no columns.
  explicit cJSONRecordSet(std::optional<QJsonArray> data);

  bool eof() const { return curIndex >= rowCount; }
  void moveNext();
  // A new field for the current row's value of the column (letter case ignored); none when the
  // set has no data or no known column has the name. Reading past the end is the caller's error.
  std::optional<cJSONDatabaseField> Field(const QString& name) const;
  // Fields by column number are not offered.
  std::optional<cJSONDatabaseField> idxField_fixme(int) const { return std::nullopt; }

  // The text a JSON value is held as: a string unchanged, null empty, true and false as "True"
  // and "False", a number in its decimal form.
  static QString ValueText(const QJsonValue& value);

  std::int64_t curIndex = 0;
  std::int64_t rowCount = 0;

private:
  void addColumnsOf(std::int64_t row);

  QStringList mFields;
  std::optional<QJsonArray> data;
};
