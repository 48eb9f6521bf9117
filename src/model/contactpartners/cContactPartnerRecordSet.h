#pragma once

#include "IF_ContactPartner.h"
#include "db/cRecordSet.h"

class cModelIDSelection;

// The contact data of many contact partners (persons, jobs, company units) read in one query from
// the view vw_contactpartner. Its current row acts as a contact partner, and a record made from
// the row (cModel::NewInstance with the row's "table") fills its common data from it. The rows
// come in the server's order.
class cContactPartnerRecordSet : public cRecordSet, public IF_ContactPartner
{
public:
  // The partners whose record ids are in the selection.
  explicit cContactPartnerRecordSet(const cModelIDSelection& ids);
  // The same with the rows read as they arrive (a streamed set: forward only, see cRecordSet), so
  // that records are made from them while the server still produces rows; the user connection
  // is busy meanwhile, as for any query.
  static std::unique_ptr<cContactPartnerRecordSet> NewStreamedInstance(const cModelIDSelection& ids);
  // Their statement, for a caller that has it run elsewhere.
  static QString SelectFor(const cModelIDSelection& ids);
  // The rows of a result that has the columns of the view.
  explicit cContactPartnerRecordSet(PgResultPtr rows);
  // Rows of the view a compact store keeps (a recipient set's), read in place.
  cContactPartnerRecordSet(const cCompactRows& rows, std::vector<qint64> which);
  // The partner of the record id; no row for an empty or unknown one.
  explicit cContactPartnerRecordSet(const cModelID& id);
  // The recipients of a mailing, by its id; an unsaved mailing (no valid id) has none.
  static std::shared_ptr<cContactPartnerRecordSet> NewInstanceForEMailSendingsID(const cID& sendingId);

  // --- the current row as a contact partner; columns tested first give the empty text or no
  // object when the result lacks them, the others must be there
  QString getFaxNummer() override;
  QString getAnredeAdresse() override;
  QString getPhone() override;
  // The address of "E-Mail" with an empty label, also for an empty text.
  std::shared_ptr<cEMailAddress> EMailAddress() override;
  // A free-text block of "Anschrift" when the result has the column.
  std::shared_ptr<cAnschrift> getAnschriftPreferred() override;
  QString getAnredeBrief() override;
  // A new house address of strasse, strasse2, plz, city, region and land when the result has
  // "strasse".
  std::shared_ptr<cHouseAddressVirtual> getHouseAddress() override;
  bool IsContactGesperrt() override { return false; }
  std::shared_ptr<cPOBoxAddressVirtual> getPOBoxAddress() override { return nullptr; }
  QString Bezeichnung(bool singleLine) const override;
  cModelID ModelId(bool fetchIfInvalid) override;
  QString getCompanyName() override;
  QString getVorname() override;
  QString getNachname() override;
  QByteArray getPicture() override { return QByteArray(); }
  std::shared_ptr<cContactSelection> getContactSelection() override { return nullptr; }
  QString getPhoneMobile() override;
  bool IsActive() override { return cRecordSet::IsActive(); }
  QString Name() override { return Bezeichnung(false); }
  void SetBriefanrede(const QString&) override {}

  // Where the columns a record reads of a row stand (1-based; 0 for one the rows lack), worked
  // out once for the set's columns: a set makes a record of every row.
  struct Columns
  {
    int id = 0, name = 0, firma = 0, vorname = 0, nachname = 0, telefon = 0, fax = 0, telefonMobil = 0;
    int anredeAdresse = 0, anredeBrief = 0, notiz = 0, geburtsdatum = 0, funktion = 0, isActive = 0;
    int prefMode = 0, email = 0, anschrift = 0, companyUnitName = 0;
  };
  const Columns& columns() const;
  // The text of a column of the current row; the empty text for a column the rows lack.
  QString optionalText(int column) const { return column > 0 ? text(column) : QString(); }

protected:
  // The rows of a query that gives the columns of the view (the recipients of a mailing).
  explicit cContactPartnerRecordSet(const QString& sql);
  // The same, streamed on the connection.
  cContactPartnerRecordSet(const QString& sql, std::shared_ptr<cPGDatabase> streamedOn);

private:
  // The text of a column the rows must have; NilObjectException names it when they lack it.
  QString requiredText(int column, const QString& name) const { return column > 0 ? text(column) : stringValue(name); }

  mutable Columns mColumns;
  mutable quint64 mColumnsOf = 0;

public:
  // --- kept with the factories of its kind; nothing calls it
  // Always none.
  static std::shared_ptr<cContactPartnerRecordSet> NewInstanceForEMailSendingsID_OLD(const cID&) { return nullptr; }
};
