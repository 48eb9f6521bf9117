#pragma once

#include "model/cModel.h"

#include <QString>

#include <memory>

class cClipping;
class cCompany;

// One medium of a clipping (table clippings_companies, read through vw_clippings_companies): the
// company that carried it and its figures for that clipping. Which figure counts is the
// clipping's media category (cClipping::FigureColumn). The advertising equivalence value is only
// read. Its window is the window of its clipping (the window factory's answer for the table).
class cClippingCompany : public cModel
{
public:
  static const QString& kTableName();

  // A new media row of the clipping for the company, with the company's figures; the clipping's
  // id is drawn now when it has none. cUserPermissionViolationException without the create right.
  static std::shared_ptr<cClippingCompany> New(cClipping& clipping, const cCompany& medium);

  qint64 MediumId() const { return mMedium_id; }
  qint64 ClippingId() const { return mClipping_id; }
  QString MedienBezeichnung() const { return mMedienBezeichnung; }
  qint64 Auflage() const { return mAuflage; }
  qint64 AnzahlZuschauerHoerer() const { return mAnzahlZuschauerHoerer; }
  qint64 Onlinevisits() const { return mOnlinevisits; }
  qint64 Reichweite() const { return mReichweite; }
  double Anzeigenaequivalenzwert() const { return mAnzeigenaequivalenzwert; }
  // The figure of that column ("auflage", "onlinevisits", "anzahlzuschauerhoerer"); 0 for others.
  qint64 Figure(const QString& column) const;
  void setFigure(const QString& column, qint64 value);
  // The row's clipping, loaded anew on every call.
  std::shared_ptr<cClipping> Clipping() const;

protected:
  std::optional<cTable> evGetTable() const override { return cTable(kTableName()); }
  QString evGetDetailViewName() const override { return QStringLiteral("vw_clippings_companies"); }
  bool evInitWithRecordSet(cRecordSet& row, const QString& prefix) override;
  std::vector<cField> evGetDBFields() const override;
  std::shared_ptr<cModel> evGetEmptyClone() override { return std::make_shared<cClippingCompany>(); }

private:
  qint64 mMedium_id = 0;
  qint64 mClipping_id = 0;
  qint64 mAuflage = 0;
  QString mMedienBezeichnung;
  qint64 mAnzahlZuschauerHoerer = 0;
  double mAnzeigenaequivalenzwert = 0;
  qint64 mReichweite = 0;
  qint64 mOnlinevisits = 0;
};
