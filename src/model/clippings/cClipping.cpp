/*
 * Maps a clipping record between its members, the rows it is read from and the fields it is saved
 * with, and looks after its linked document and its list of media. Registration at program start
 * lets the model layer make clippings by id or from a row. evInitWithRecordSet() fills the members
 * and evGetDBFields() turns them back into columns; in between, a link id of 0 stands for no link
 * and is saved as NULL. The list of media is loaded when first asked for and then kept in
 * mCompanies.
 */
#include "model/clippings/cClipping.h"

#include "db/DB.h"
#include "db/cRecordSet.h"
#include "foundation/UIStuff.h"
#include "model/MemberProperties.h"
#include "model/cModelProperties.h"
#include "model/cModelRegistration.h"
#include "model/clippings/cClippingCompany.h"
#include "model/companies/cCompany.h"
#include "model/documents/cDocument.h"

namespace {
// This constructor runs during static initialization, which is why the table name comes from a
// function with a local static: the name is then built on first use, whatever the order of the
// source files.
const cModelRegistration<cClipping> registration(cClipping::kTableName(), ModelMadeBy::IDAndRow);

// Keeps 0 out of link columns, where it would name a row that does not exist: an id of 17 is
// written as 17, while 0 or a negative id is written as NULL.
cField idField(const QString& column, qint64 id)
{
  return cField(column, id > 0 ? QString::number(id) : QStringLiteral("NULL"));
}

// The counterpart of idField() for reading: a column without an id gives 0, which a later save
// turns back into NULL.
qint64 idOf(cRecordSet& row, const QString& column)
{
  const std::optional<cID> id = row.getAsId(column);
  return id ? id->getAsInteger() : 0;
}
}  // namespace

const QString& cClipping::kTableName()
{
  static const QString name = QStringLiteral("clippings");
  return name;
}

const cModelProperties& cClipping::evGetProperties() const
{
  using namespace MemberProperties;
  // Built on the first call and then shared by all clippings, so the functions in it must take the
  // record as an argument and not capture one.
  static const cModelProperties properties = [] {
    cModelProperties p;
    AddMemberProperty<cClipping>(p, QStringLiteral("mHeadline"), &cClipping::mHeadline);
    AddMemberProperty<cClipping>(p, QStringLiteral("mIshighlight"), &cClipping::mIshighlight);
    // The member is an optional, so the empty state is translated by hand in both directions: no
    // day reads as a null date, and an invalid date empties the member. Clearing a bound control
    // therefore ends as NULL in the database, after failing evMandatoryFieldsAreMissing() for as
    // long as it stays empty.
    p.Computed(
      QStringLiteral("mErscheinungsdatum"), QMetaType::fromType<QDate>(),
      [](const cModel& r) {
        const std::optional<QDate>& day = As<cClipping>(r).mErscheinungsdatum;
        return day ? QVariant(*day) : QVariant(QMetaType::fromType<QDate>());
      },
      [](cModel& r, const QVariant& v) {
        const QDate day = v.toDate();
        As<cClipping>(r).mErscheinungsdatum = day.isValid() ? std::optional<QDate>(day) : std::nullopt;
      });
    AddMemberProperty<cClipping>(p, QStringLiteral("mArtikelgroesse"), &cClipping::mArtikelgroesse);
    AddMemberProperty<cClipping>(p, QStringLiteral("mKennziffer"), &cClipping::mKennziffer);
    AddMemberProperty<cClipping>(p, QStringLiteral("mBrandingKunde"), &cClipping::mBrandingKunde);
    AddMemberProperty<cClipping>(p, QStringLiteral("mClippingTendenzen_id"), &cClipping::mClippingTendenzen_id);
    AddMemberProperty<cClipping>(p, QStringLiteral("mClippingArten_id"), &cClipping::mClippingArten_id);
    AddMemberProperty<cClipping>(p, QStringLiteral("mJournalistsJobs_id"), &cClipping::mJournalistsJobs_id);
    AddMemberProperty<cClipping>(p, QStringLiteral("mJournalistsPersonen_id"), &cClipping::mJournalistsPersonen_id);
    AddMemberProperty<cClipping>(p, QStringLiteral("mBrandingKonkurrenz"), &cClipping::mBrandingKonkurrenz);
    AddMemberProperty<cClipping>(p, QStringLiteral("mTextzitat"), &cClipping::mTextzitat);
    AddMemberProperty<cClipping>(p, QStringLiteral("mNotiz"), &cClipping::mNotiz);
    AddMemberProperty<cClipping>(p, QStringLiteral("mCustomerID"), &cClipping::mCustomerID);
    AddMemberProperty<cClipping>(p, QStringLiteral("mThema"), &cClipping::mThema);
    AddMemberProperty<cClipping>(p, QStringLiteral("mMedienoberkategorien_Id"), &cClipping::mMedienoberkategorien_Id);
    AddMemberProperty<cClipping>(p, QStringLiteral("mSprache"), &cClipping::mSprache);
    return p;
  }();
  return properties;
}

void cClipping::evInitDefaultValues()
{
  mJournalistsJobs_id = 0;
  mJournalistsPersonen_id = 0;
  // Today's date means that a new clipping already passes the check for mandatory fields.
  mErscheinungsdatum = QDate::currentDate();
  mClippingArten_id = 0;
  mClippingTendenzen_id = 0;
  mDocuments_id = 0;
  mCustomerID = 0;
  mSprache = QStringLiteral("deutsch");
  mMedienoberkategorien_Id = kPrint;
}

// The column names here are those of the selection and differ in part from the ones
// evGetDBFields() writes, for example "Artikelgröße" against artikelgroesse. A renamed column has
// to be followed up in both places.
bool cClipping::evInitWithRecordSet(cRecordSet& row, const QString& /*prefix*/)
{
  mHeadline = row.stringValue(QStringLiteral("Headline"));
  mIshighlight = row.getAsBoolean(QStringLiteral("highlight"));
  mKennziffer = row.stringValue(QStringLiteral("Kennziffer"));
  mErscheinungsdatum = row.getAsDate(QStringLiteral("Erscheinungsdatum_date"));
  mArtikelgroesse = row.stringValue(QStringLiteral("Artikelgröße"));
  // This name and mJournalist are read but not saved; what a save keeps of the customer and the
  // journalist are the ids read below.
  mCustomerBezeichnung = row.stringValue(QStringLiteral("Kunde"));
  mJournalist = row.stringValue(QStringLiteral("Journalist"));
  mBrandingKunde = row.getAsInteger(QStringLiteral("Branding Kunde"));
  mBrandingKonkurrenz = row.getAsInteger(QStringLiteral("Branding Konkurrenz"));
  mSprache = row.stringValue(QStringLiteral("sprache"));
  mTextzitat = row.stringValue(QStringLiteral("textzitat"));
  mNotiz = row.stringValue(QStringLiteral("Notiz"));
  mClippingTendenzen_id = idOf(row, QStringLiteral("ClippingTendenz_id"));
  mClippingArten_id = idOf(row, QStringLiteral("ClippingArten_id"));
  mInitiiertByRVUser = row.getAsBoolean(QStringLiteral("InitiiertByRVUser"));
  mThema = row.stringValue(QStringLiteral("Thema"));
  mMedienoberkategorien_Id = idOf(row, QStringLiteral("Medienoberkategorien_id"));
  mJournalistsJobs_id = idOf(row, QStringLiteral("jobs_id"));
  mJournalistsPersonen_id = idOf(row, QStringLiteral("personen_id"));
  // The customer is read by id too: a save writes companies_id, and the name alone would lose it.
  mCustomerID = row.hasField(QStringLiteral("companies_id")) ? idOf(row, QStringLiteral("companies_id")) : 0;
  // The record may have held another document before, so both members are emptied before the row
  // is asked whether it has one.
  mDocument.reset();
  mDocuments_id = 0;
  if (row.getAsBoolean(QStringLiteral("Dokument"))) {
    // The document is filled from the same row, out of the columns that start with "documents.",
    // so no second query is needed.
    mDocument = cModel::FromRow<cDocument>(row, QStringLiteral("documents."));
    mDocuments_id = idOf(row, QStringLiteral("documents.id"));
    mDocument->setId(cID(mDocuments_id, false));
  }
  return true;
}

// The names are those of the table's own columns. A member that should survive a save needs an
// entry here as well as a line in evInitWithRecordSet().
std::vector<cField> cClipping::evGetDBFields() const
{
  std::vector<cField> fields{IdField()};
  fields.push_back(cField::Text(QStringLiteral("headline"), mHeadline));
  // The date is dereferenced only when it is set; otherwise the column gets a literal NULL.
  fields.push_back(mErscheinungsdatum ? cField::Date(QStringLiteral("Erscheinungsdatum"), *mErscheinungsdatum)
                                      : cField(QStringLiteral("Erscheinungsdatum"), QStringLiteral("NULL")));
  fields.push_back(cField::Text(QStringLiteral("artikelgroesse"), mArtikelgroesse));
  fields.push_back(cField::Boolean(QStringLiteral("Ishighlight"), mIshighlight));
  fields.push_back(cField::Integer(QStringLiteral("brandingkunde"), mBrandingKunde));
  fields.push_back(cField::Integer(QStringLiteral("brandingkonkurrenz"), mBrandingKonkurrenz));
  fields.push_back(cField::Text(QStringLiteral("textzitat"), mTextzitat));
  fields.push_back(cField::Text(QStringLiteral("Notiz"), mNotiz));
  fields.push_back(cField::Text(QStringLiteral("Thema"), mThema));
  fields.push_back(cField::Text(QStringLiteral("Kennziffer"), mKennziffer));
  fields.push_back(idField(QStringLiteral("companies_id"), mCustomerID));
  fields.push_back(cField::Text(QStringLiteral("sprache"), mSprache));
  fields.push_back(idField(QStringLiteral("ClippingTendenz_id"), mClippingTendenzen_id));
  fields.push_back(idField(QStringLiteral("jobs_id"), mJournalistsJobs_id));
  fields.push_back(idField(QStringLiteral("personen_id"), mJournalistsPersonen_id));
  fields.push_back(idField(QStringLiteral("ClippingArten_id"), mClippingArten_id));
  fields.push_back(idField(QStringLiteral("medienoberkategorien_id"), mMedienoberkategorien_Id));
  // The document link is written only once a document was assigned here; removing one is a
  // statement of its own.
  if (mDocumentHasBeenFreshlyAssigned)
    fields.push_back(idField(QStringLiteral("documents_id"), mDocuments_id));
  return fields;
}

// True means that something is missing, so the caller must not save. The publication date is the
// only field required, and with tellUser false the check is silent.
bool cClipping::evMandatoryFieldsAreMissing(bool tellUser)
{
  if (mErscheinungsdatum)
    return false;
  if (tellUser)
    UIStuff::gMessage(QStringLiteral("Bitte das Erscheinungsdatum angeben."), QString(), QStringLiteral("Ok"));
  return true;
}

QString cClipping::evBezeichnung(bool /*singleLine*/) const { return mHeadline; }

// A journalist is named either by a job or by a person. This method and setJournalistPerson() each
// set the other id to 0, so the next save writes NULL there and the two links cannot disagree.
void cClipping::setJournalistJob(qint64 id, const QString& name)
{
  mJournalistsJobs_id = id;
  mJournalistsPersonen_id = 0;
  mJournalist = name;
}

void cClipping::setJournalistPerson(qint64 id, const QString& name)
{
  mJournalistsPersonen_id = id;
  mJournalistsJobs_id = 0;
  mJournalist = name;
}

// Names the column that holds the reach figure for the clipping's media category. Any other
// category, including 0 for none, gives an empty string, which callers must check before building
// a statement with it.
QString cClipping::FigureColumn() const
{
  switch (mMedienoberkategorien_Id) {
  case kPrint:
    return QStringLiteral("auflage");
  case kOnline:
    return QStringLiteral("onlinevisits");
  case kFunk:
    return QStringLiteral("anzahlzuschauerhoerer");
  default:
    return QString();
  }
}

// Marks the link as changed, which makes evGetDBFields() include documents_id. A null document
// sets the mark as well, with id 0, so the column is then written as NULL.
void cClipping::AssignDocument(const std::shared_ptr<cDocument>& document)
{
  mDocument = document;
  // The document's id is drawn now, so that the clipping's row can name it in the same script.
  mDocuments_id = document ? document->Id().getAsInteger() : 0;
  mDocumentHasBeenFreshlyAssigned = true;
}

// Returns the member list itself, so changes made by the caller stay in the clipping. An empty
// list does not count as cached and is queried again. Calling with useCache false discards the
// rows held so far, including ones added but not saved, and with loadFromDB false as well it
// simply empties the list. References to its elements do not survive a reload.
std::vector<std::shared_ptr<cClippingCompany>>& cClipping::Companies(bool useCache, bool loadFromDB)
{
  if (!mCompanies.empty() && useCache)
    return mCompanies;
  mCompanies.clear();
  // A new clipping has no rows in the database yet, so its list starts empty without a query.
  if (IsNotNew() && loadFromDB) {
    const std::shared_ptr<cRecordSet> rows =
      DB::DB_Select(QStringLiteral("Select * from vw_clippings_companies where clippings_id=") +
                    QString::number(Id().getAsInteger()) + QStringLiteral(" order by \"Medium\""));
    for (; !rows->isEOF(); rows->moveNext())
      mCompanies.push_back(cModel::FromRow<cClippingCompany>(*rows));
  }
  return mCompanies;
}

// The id is that of the row linking clipping and medium, not of the medium. The search loads the
// list if needed and gives null when no row matches.
std::shared_ptr<cClippingCompany> cClipping::getClippingMediumForID(qint64 mediumRowId)
{
  for (const std::shared_ptr<cClippingCompany>& row : Companies(true, true))
    if (row->Id().getAsInteger() == mediumRowId)
      return row;
  return nullptr;
}

// Goes from the link row to the medium it names and loads that company. The result is null when
// the row is not found, when it names no medium, or when the record made is not a cCompany.
std::shared_ptr<cCompany> cClipping::getMediumForClippingMediumID(qint64 mediumRowId)
{
  const std::shared_ptr<cClippingCompany> row = getClippingMediumForID(mediumRowId);
  if (!row || row->MediumId() <= 0)
    return nullptr;
  return std::dynamic_pointer_cast<cCompany>(cModel::NewInstance(cCompany::kTableName(), row->MediumId(), false));
}
