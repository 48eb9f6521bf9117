#pragma once

#include "db/cModelID.h"

#include <QByteArray>
#include <QString>

#include <memory>

class cAnschrift;
class cContactSelection;
class cEMailAddress;
class cHouseAddressVirtual;
class cPOBoxAddressVirtual;

// Everything one writes to: persons, jobs and company units (cContactPartner), the logged-in
// user, and the rows of the contact-partner record set. Recipient sets, templates, exports and
// the owner lookup of an e-mail address use records through it.
class IF_ContactPartner
{
public:
  virtual ~IF_ContactPartner() = default;

  virtual QString getFaxNummer() = 0;
  virtual QString getAnredeAdresse() = 0;
  virtual QString getPhone() = 0;
  // The address to mail to; never no object (the null e-mail address for none).
  virtual std::shared_ptr<cEMailAddress> EMailAddress() = 0;
  // The postal address block to write to.
  virtual std::shared_ptr<cAnschrift> getAnschriftPreferred() = 0;
  // The letter salutation with its placeholders filled.
  virtual QString getAnredeBrief() = 0;
  virtual std::shared_ptr<cHouseAddressVirtual> getHouseAddress() = 0;
  virtual bool IsContactGesperrt() = 0;
  virtual std::shared_ptr<cPOBoxAddressVirtual> getPOBoxAddress() = 0;
  virtual QString Bezeichnung(bool singleLine) const = 0;
  virtual cModelID ModelId(bool fetchIfInvalid) = 0;
  virtual QString getCompanyName() = 0;
  virtual QString getVorname() = 0;
  virtual QString getNachname() = 0;
  // The photo or logo as the bytes of an image file; empty for none.
  virtual QByteArray getPicture() = 0;
  virtual std::shared_ptr<cContactSelection> getContactSelection() = 0;
  virtual QString getPhoneMobile() = 0;
  virtual bool IsActive() = 0;
  // The name shown beside the e-mail address in a mail header.
  virtual QString Name() = 0;
  virtual void SetBriefanrede(const QString& text) = 0;
};
