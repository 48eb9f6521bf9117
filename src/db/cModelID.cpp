/*
 * Turns a table and an id into the text that names a record, and such a text back into its parts.
 * The constructors fill two sets of fields: mTable and mID, which the SQL methods use, and
 * mSerialized with mKeyTable and mKeyID, which comparison and hashing use. prefetch() changes only
 * mID, so afterwards the SQL can name a different number than the text does.
 */
#include "cModelID.h"

#include "DB.h"
#include "SQLIdentifiers.h"
#include "cRecordSet.h"
#include "cSQLCommand.h"
#include "foundation/NilObjectException.h"
#include "foundation/RuntimeException.h"
#include "foundation/StringExtensions.h"

#include <QHash>

#include <algorithm>
#include <charconv>
#include <stdexcept>

cModelID::cModelID(const QString& text)
{
  // Without this check "4711" would pass as a record of a table "4711" with id 4711, because
  // setText() takes the whole text for both parts when it finds no colon.
  if (!text.contains(QLatin1Char(':')))
    throw std::out_of_range("record id text without a colon: " + text.toStdString());
  setText(text);
  mTable = cTable(mKeyTable);
  mID = cID(mKeyID, false);
}

cModelID::cModelID(const cTable& table, const cID& id) : mTable(table), mID(id)
{
  const QString& name = table.Name();
  // The keys must be what the text reads back as: table "a:b" with id 5 gives "a:b:5", whose key
  // table is "a" and key id 0.
  if (name.contains(QLatin1Char(':'))) {
    setText(name + QLatin1Char(':') + id.stringValue());
    return;
  }
  // Made in one piece (records from rows make one each), and not read back: its pieces are
  // known, the table up to the colon and the number the id writes ("NULL" reads as its 0).
  char digits[24];
  const char* end = id.IsNullId() ? std::copy_n("NULL", 4, digits)
                                  : std::to_chars(digits, digits + sizeof digits, id.getAsInteger()).ptr;
  // The storage starts uninitialized, so the length must match exactly what is written below:
  // "personen" and 4711 need 8 + 1 + 4 = 13 characters.
  mSerialized = QString(name.size() + 1 + (end - digits), Qt::Uninitialized);
  char16_t* out = std::copy_n(reinterpret_cast<const char16_t*>(name.constData()), name.size(),
                              reinterpret_cast<char16_t*>(mSerialized.data()));
  *out++ = u':';
  std::copy(static_cast<const char*>(digits), end, out);
  mKeyTable = name;
  mKeyID = id.getAsInteger();
}

void cModelID::setText(const QString& text)
{
  const qsizetype colon = text.indexOf(QLatin1Char(':'));
  // For "personen:12:x" the colons stand at 8 and 11, so the number piece has 11 - 8 - 1 = 2
  // characters.
  const qsizetype nextColon = text.indexOf(QLatin1Char(':'), colon + 1);
  mSerialized = text;
  mKeyTable = text.left(colon);
  mKeyID = cID::LeadingNumber(text.mid(colon + 1, nextColon < 0 ? -1 : nextColon - colon - 1));
}

cModelID::cModelID(const cTable& table, qint64 value) : cModelID(table, cID(value, false)) {}

cModelID::cModelID(const QString& tableName, const cID& id) : cModelID(cTable(tableName), id) {}

std::optional<cModelID> cModelID::FromRecordSet(cRecordSet& rs)
{
  const std::optional<cTable> table = rs.getTable();
  const std::optional<cID> id = rs.getId();
  if (!table || !id)
    return std::nullopt;
  return cModelID(*table, *id);
}

cModelID cModelID::NewForTable(const cTable& table)
{
  cModelID drawn(table, cNullId());
  drawn.prefetch();
  // Built anew from the drawn id, because the text of drawn still ends in "NULL".
  return cModelID(table, drawn.ID());
}

void cModelID::prefetch()
{
  const QString sql = QStringLiteral("select * from defaults(") +
                      StringExtensions::getAsSQLFriendlyString(TableName()) + QStringLiteral(") where attname='id'");
  const std::shared_ptr<cRecordSet> rs = DB::DB_Select(sql, mTable, 0);
  // A table without an id column (or without a default for it) gives no id: a new record
  // must not go in with id NULL.
  const std::optional<cID> id =
    rs && rs->IsOnValidPostion() ? rs->getAsId(QStringLiteral("default_val")) : std::nullopt;
  if (!id || !id->IsValid())
    throw RuntimeException(
      QStringLiteral("Für die Tabelle „%1“ konnte keine neue Id vergeben werden.").arg(TableName()));
  // Assigned only after the checks, so a failed draw leaves the old id in place.
  mID = *id;
}

cSQLCommand cModelID::getDeleteCommand() const
{
  if (!mID.IsValid())
    throw RuntimeException(
      QStringLiteral("Der Datensatz „%1“ hat keine gültige Id und kann nicht gelöscht werden.").arg(mSerialized));
  return cSQLCommand(QStringLiteral("Delete from ") + SQLIdentifiers::Quoted(TableName()) +
                       QStringLiteral(" where id=") + mID.getAsSQLFriendlyString(),
                     mSerialized);
}

QString cModelID::getAsSQLFriendlyString() const
{
  // Only cNULLModelID sets this flag; an id merely built with cNullId() goes on to the validity
  // check.
  if (mIsNullModelID)
    return QStringLiteral("NULL");
  if (!mID.IsValid())
    throw RuntimeException(QStringLiteral("Der Datensatz „%1“ hat keine gültige Id.").arg(mSerialized));
  return mID.getAsSQLFriendlyString();
}

int cModelID::Operator_Compare(const cModelID* other) const
{
  if (!other)
    return 1;
  const int byText = mSerialized.compare(other->mSerialized, Qt::CaseInsensitive);
  if (byText == 0)
    return 0;
  const int byTable = mKeyTable.compare(other->mKeyTable, Qt::CaseInsensitive);
  if (byTable != 0)
    return byTable > 0 ? 1 : -1;
  // Numbers are compared as numbers, so "personen:9" comes before "personen:10". "personen:0" and
  // "personen:NULL" both have key 0, and the text decides between them.
  if (mKeyID != other->mKeyID)
    return mKeyID > other->mKeyID ? 1 : -1;
  return byText > 0 ? 1 : -1;
}

cNULLModelID::cNULLModelID(const cTable& table) : cModelID(table, cNullId()) { mIsNullModelID = true; }

// Case folding gives ids that differ only in letter case the same hash, as a QHash key needs to
// match operator==.
size_t qHash(const cModelID& id, size_t seed) { return qHash(id.stringValue().toCaseFolded(), seed); }
