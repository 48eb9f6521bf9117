// Answers of the JSON database service: any text is taken apart without harm, every member of a
// row is found under its name in any letter case, the typed readers take any value, and rows
// written back as the service sends them read back with the same values.
#include "FuzzSupport.h"

#include "db/cJSONDatabase.h"
#include "foundation/RuntimeException.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Whether the object has another member of the same name in another letter case.
bool nameIsShared(const QJsonObject& object, const QString& key)
{
  for (auto it = object.begin(); it != object.end(); ++it)
    if (it.key() != key && it.key().compare(key, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

// The name with the letter case of its ASCII letters turned round.
QString otherCase(QString name)
{
  for (QChar& c : name)
    if (c.unicode() < 128)
      c = c.isUpper() ? c.toLower() : c.toUpper();
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const QString answer = FuzzSupport::textOf(data, size);
  const cJSONDatabase::Answer read = cJSONDatabase::ReadAnswer(answer);
  FUZZ_CHECK(answer.startsWith(read.message), "the message is the text before the rows");
  if (!read.rows)
    return 0;

  // The rows as the set answers them, each value under every member name of its row.
  cJSONRecordSet& rows = *read.rows;
  QJsonArray written;
  const QJsonArray parsed = QJsonDocument::fromJson(answer.mid(read.message.size()).toUtf8()).array();
  for (std::int64_t count = 0; !rows.eof(); rows.moveNext(), ++count) {
    FUZZ_CHECK(count < rows.rowCount && rows.rowCount == parsed.size(), "one row for each element");
    const QJsonObject object = parsed.at(count).toObject();
    QJsonObject row;
    for (auto it = object.begin(); it != object.end(); ++it) {
      const std::optional<cJSONDatabaseField> field = rows.Field(otherCase(it.key()));
      FUZZ_CHECK(field, "every member of the row is a field, in any letter case");
      FUZZ_CHECK(nameIsShared(object, it.key()) || field->Stringvalue() == cJSONRecordSet::ValueText(it.value()),
                 "the field holds the member's value");
      row.insert(it.key(), field->Stringvalue());
      field->BooleanValue();
      field->DoubleValue();
      field->IntegerValue();
      field->CurrencyValue();
      try {
        field->DateValue();
      } catch (const RuntimeException&) {
      }
    }
    written.append(row);
  }

  // Written back with every value as text, the rows read back the same.
  if (written.isEmpty())
    return 0;
  const cJSONDatabase::Answer again =
    cJSONDatabase::ReadAnswer(QString::fromUtf8(QJsonDocument(written).toJson(QJsonDocument::Compact)));
  FUZZ_CHECK(again.rows && again.message.isEmpty(), "written rows read back");
  for (const QJsonValue& row : written) {
    FUZZ_CHECK(!again.rows->eof(), "as many rows come back");
    const QJsonObject object = row.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
      const std::optional<cJSONDatabaseField> field = again.rows->Field(it.key());
      FUZZ_CHECK(field && field->Stringvalue() == it.value().toString(), "every value comes back");
    }
    again.rows->moveNext();
  }
  return 0;
}
