/*
 * Turns one medium of a clipping into a row object and back. A row starts either from New, which
 * copies the company's present figures, or from evInitWithRecordSet, which reads a view row;
 * evGetDBFields then gives the columns to be written. As the figures are copied, a later change to
 * the company leaves rows already made as they are. Figure and setFigure choose among three
 * figures by column name, so a caller can pass on the answer of cClipping::FigureColumn.
 */
#include "model/clippings/cClippingCompany.h"

#include "db/cRecordSet.h"
#include "model/cModelRegistration.h"
#include "model/clippings/cClipping.h"
#include "model/companies/cCompany.h"

#include <cmath>

namespace {
const cModelRegistration<cClippingCompany> registration(cClippingCompany::kTableName(), ModelMadeBy::IDAndRow);

// A column that yields no id becomes 0, which idField turns back into NULL.
qint64 idOf(cRecordSet& row, const QString& column)
{
  const std::optional<cID> id = row.getAsId(column);
  return id ? id->getAsInteger() : 0;
}

// An id of 0 or below is written as the bare word NULL, so 0 is not stored as a key; 17 is written
// as 17.
cField idField(const QString& column, qint64 id)
{
  return cField(column, id > 0 ? QString::number(id) : QStringLiteral("NULL"));
}
}  // namespace

const QString& cClippingCompany::kTableName()
{
  static const QString name = QStringLiteral("clippings_companies");
  return name;
}

std::shared_ptr<cClippingCompany> cClippingCompany::New(cClipping& clipping, const cCompany& medium)
{
  std::shared_ptr<cClippingCompany> row = cModel::CreateNew<cClippingCompany>();
  row->mClipping_id = clipping.Id().getAsInteger();
  row->mMedium_id = const_cast<cCompany&>(medium).Id().getAsInteger();
  row->mMedienBezeichnung = medium.Bezeichnung(false);
  row->mAuflage = medium.Auflage();
  row->mReichweite = medium.Reichweite();
  row->mOnlinevisits = medium.Onlinevisits();
  row->mAnzahlZuschauerHoerer = medium.AnzahlZuschauerHoerer();
  return row;
}

bool cClippingCompany::evInitWithRecordSet(cRecordSet& row, const QString& /*prefix*/)
{
  mMedium_id = idOf(row, QStringLiteral("companies_id"));
  mClipping_id = idOf(row, QStringLiteral("clippings_id"));
  mMedienBezeichnung = row.stringValue(QStringLiteral("medium"));
  mAuflage = row.getAsInteger(QStringLiteral("auflage"));
  mAnzeigenaequivalenzwert = row.getAsDouble(QStringLiteral("anzeigenaequivalenzwert"));
  // Read as a double and cut toward zero, so 1234.9 becomes 1234.
  mOnlinevisits = qint64(std::trunc(row.getAsDouble(QStringLiteral("onlinevisits"))));
  mReichweite = qint64(std::trunc(row.getAsDouble(QStringLiteral("reichweite"))));
  mAnzahlZuschauerHoerer = row.getAsInteger(QStringLiteral("anzahlzuschauerhoerer"));
  return true;
}

std::vector<cField> cClippingCompany::evGetDBFields() const
{
  return {IdField(),
          idField(QStringLiteral("companies_id"), mMedium_id),
          idField(QStringLiteral("clippings_id"), mClipping_id),
          cField::Integer(QStringLiteral("auflage"), mAuflage),
          cField::Integer(QStringLiteral("anzahlzuschauerhoerer"), mAnzahlZuschauerHoerer),
          cField::Integer(QStringLiteral("onlinevisits"), mOnlinevisits),
          cField::Integer(QStringLiteral("reichweite"), mReichweite)};
}

// The match includes letter case: "auflage" gives mAuflage, "Auflage" gives 0. The reach cannot be
// chosen here.
qint64 cClippingCompany::Figure(const QString& column) const
{
  if (column == QLatin1String("auflage"))
    return mAuflage;
  if (column == QLatin1String("onlinevisits"))
    return mOnlinevisits;
  if (column == QLatin1String("anzahlzuschauerhoerer"))
    return mAnzahlZuschauerHoerer;
  return 0;
}

// An unknown column changes nothing, and the caller is not told.
void cClippingCompany::setFigure(const QString& column, qint64 value)
{
  if (column == QLatin1String("auflage"))
    mAuflage = value;
  else if (column == QLatin1String("onlinevisits"))
    mOnlinevisits = value;
  else if (column == QLatin1String("anzahlzuschauerhoerer"))
    mAnzahlZuschauerHoerer = value;
}

std::shared_ptr<cClipping> cClippingCompany::Clipping() const
{
  return cClipping::NewInstance(cID(mClipping_id, false));
}
