#pragma once

#include "model/cModel.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class cClippingCompany;
class cCompany;
class cDocument;

// One press clipping (table clippings, read through vw_clippings_detail): its own data, the
// journalist who wrote it (a job or a person), the customer it was collected for, its media
// category, the media that carried it and at most one stored document.
//
// Ids are kept as numbers, 0 for none (written NULL). The customer's id is read from the view's
// companies_id and written back, so that a save never drops the customer.
//
// Properties the clipping window binds (letter case ignored): mHeadline, mIshighlight,
// mErscheinungsdatum, mArtikelgroesse, mKennziffer, mBrandingKunde, mBrandingKonkurrenz,
// mClippingTendenzen_id, mClippingArten_id, mTextzitat, mNotiz, mThema, mSprache,
// mMedienoberkategorien_Id, mCustomerID, mJournalistsJobs_id, mJournalistsPersonen_id.
class cClipping : public cModel
{
public:
  static const QString& kTableName();
  // The media categories of medienoberkategorien.
  enum Category : qint64 { kPrint = 1, kOnline = 2, kFunk = 3 };

  static std::shared_ptr<cClipping> NewInstance(const cID& id) { return cModel::Load<cClipping>(id); }

  // --- fields
  QString Headline() const { return mHeadline; }
  void setHeadline(const QString& text) { mHeadline = text; }
  std::optional<QDate> Erscheinungsdatum() const { return mErscheinungsdatum; }
  void setErscheinungsdatum(const std::optional<QDate>& day) { mErscheinungsdatum = day; }
  qint64 CustomerID() const { return mCustomerID; }
  void setCustomerID(qint64 id) { mCustomerID = id; }
  QString CustomerBezeichnung() const { return mCustomerBezeichnung; }
  void setCustomerBezeichnung(const QString& name) { mCustomerBezeichnung = name; }
  qint64 MedienoberkategorienId() const { return mMedienoberkategorien_Id; }
  void setMedienoberkategorienId(qint64 id) { mMedienoberkategorien_Id = id; }
  qint64 JournalistsJobsId() const { return mJournalistsJobs_id; }
  qint64 JournalistsPersonenId() const { return mJournalistsPersonen_id; }
  // Assigning one kind of journalist clears the other; 0 assigns none.
  void setJournalistJob(qint64 id, const QString& name);
  void setJournalistPerson(qint64 id, const QString& name);
  QString Journalist() const { return mJournalist; }
  bool InitiiertByRVUser() const { return mInitiiertByRVUser; }

  bool IsPrintClipping() const { return mMedienoberkategorien_Id == kPrint; }
  bool IsOnlineClipping() const { return mMedienoberkategorien_Id == kOnline; }
  bool IsFunkClipping() const { return mMedienoberkategorien_Id == kFunk; }
  bool IsJournalistAssigned() const { return mJournalistsJobs_id > 0 || mJournalistsPersonen_id > 0; }
  // The figure column of the media rows that counts for the category: "auflage", "onlinevisits"
  // or "anzahlzuschauerhoerer"; empty for no category.
  QString FigureColumn() const;

  // --- document
  std::shared_ptr<cDocument> Document() const { return mDocument; }
  // Attaches the document (or none); the next saves write documents_id.
  void AssignDocument(const std::shared_ptr<cDocument>& document);
  // Detaches the document; a link that was stored is cleared by a statement of its own.
  void RemoveDocument()
  {
    mDocument.reset();
    mDocuments_id = 0;
  }
  qint64 DocumentsId() const { return mDocuments_id; }
  bool DocumentHasBeenFreshlyAssigned() const { return mDocumentHasBeenFreshlyAssigned; }

  // --- media rows
  // The held rows: with useCache and at least one row held, those; otherwise emptied and, for a
  // stored clipping with loadFromDB, read from vw_clippings_companies ordered by medium.
  std::vector<std::shared_ptr<cClippingCompany>>& Companies(bool useCache, bool loadFromDB);
  std::shared_ptr<cClippingCompany> getClippingMediumForID(qint64 mediumRowId);
  // The company of that media row, loaded anew; none without a row or company.
  std::shared_ptr<cCompany> getMediumForClippingMediumID(qint64 mediumRowId);

protected:
  std::optional<cTable> evGetTable() const override { return cTable(kTableName()); }
  QString evGetDetailViewName() const override { return QStringLiteral("vw_clippings_detail"); }
  const cModelProperties& evGetProperties() const override;
  void evInitDefaultValues() override;
  bool evInitWithRecordSet(cRecordSet& row, const QString& prefix) override;
  std::vector<cField> evGetDBFields() const override;
  bool evMandatoryFieldsAreMissing(bool tellUser) override;
  QString evBezeichnung(bool singleLine) const override;
  QString evGetSingularForm() const override { return QStringLiteral("Clipping"); }
  QString evGetUserFriendlyTableName() const override { return QStringLiteral("Clippings"); }
  std::shared_ptr<cModel> evGetEmptyClone() override { return cModel::CreateNew<cClipping>(); }
  int evGetGender() const override { return 3; }

private:
  std::vector<std::shared_ptr<cClippingCompany>> mCompanies;
  QString mHeadline;
  bool mIshighlight = false;
  std::optional<QDate> mErscheinungsdatum;
  QString mArtikelgroesse;
  QString mKennziffer;
  qint64 mBrandingKunde = 0;
  qint64 mClippingTendenzen_id = 0;
  qint64 mClippingArten_id = 0;
  bool mInitiiertByRVUser = false;
  qint64 mJournalistsJobs_id = 0;
  qint64 mJournalistsPersonen_id = 0;
  qint64 mBrandingKonkurrenz = 0;
  QString mTextzitat;
  QString mNotiz;
  qint64 mDocuments_id = 0;
  QString mJournalist;
  std::shared_ptr<cDocument> mDocument;
  bool mDocumentHasBeenFreshlyAssigned = false;
  qint64 mCustomerID = 0;
  QString mCustomerBezeichnung;
  QString mThema;
  qint64 mMedienoberkategorien_Id = kPrint;
  QString mSprache;
};
