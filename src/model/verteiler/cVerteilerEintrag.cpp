#include "model/verteiler/cVerteilerEintrag.h"

#include "db/cRecordSet.h"

std::shared_ptr<cVerteilerEintrag> cVerteilerEintrag::NewInstance(const cModelID& entryId)
{
  return std::dynamic_pointer_cast<cVerteilerEintrag>(cModel::NewInstance(entryId, false));
}

std::vector<cField> cVerteilerEintrag::evGetDBFields() const
{
  const cModelID own = const_cast<cVerteilerEintrag*>(this)->ModelId(false);
  return {cField(QStringLiteral("id"), own.ID().getAsSQLFriendlyString()),
          cField(QLatin1String(mKind.column), mMemberID.getAsSQLFriendlyString()),
          cField(QStringLiteral("verteiler_id"), mVerteilerID.getAsSQLFriendlyString())};
}

bool cVerteilerEintrag::evInitWithRecordSet(cRecordSet& row, const QString& /*prefix*/)
{
  // The plain column names, whatever prefix the base hands over.
  if (const std::optional<cID> id = row.getAsId(QStringLiteral("id")); id && id->IsValid())
    setId(*id);
  mMemberID = row.getAsId(QLatin1String(mKind.column)).value_or(cNullId());
  mVerteilerID = row.getAsId(QStringLiteral("verteiler_id")).value_or(cNullId());
  return true;
}

cSQLCommand cVerteilerEintrag::EntryCommand(const char* function)
{
  QString sql =
    QStringLiteral("Select ") + QLatin1String(function) + QLatin1Char('(') + mVerteilerID.getAsSQLFriendlyString();
  for (int place = 0; place < 3; ++place)
    sql += place == mKind.place ? QStringLiteral(",ARRAY [") + mMemberID.getAsSQLFriendlyString() + QLatin1Char(']')
                                : QStringLiteral(",NULL");
  return cSQLCommand(sql + QLatin1Char(')'), ModelId(true).stringValue());
}
