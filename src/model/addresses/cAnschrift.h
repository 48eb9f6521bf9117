#pragma once

#include "cAdresse.h"

#include <QString>

#include <memory>

// A postal address block: the finished lines of a letter's address field, the recipient's lines
// followed by the lines of the postal address. The text is made once, when the block is built,
// and never changes; the partner builds a new block when its address data change. Every block
// is one of the kinds below (person, company unit, job, free text).
class cAnschrift
{
public:
  virtual ~cAnschrift() = default;

  QString stringValue() const { return evStringvalue(); }
  QString Operator_Convert() const { return stringValue(); }
  // Incomplete when the text is empty or ends with "unvollständig" (the text of the null house
  // address); complete when the block's address is complete; otherwise the kind decides.
  bool IsComplete() const;
  // The text when the block is complete, otherwise "Anschrift ist unvollständig".
  QString getAsUserFriendlyString() const;
  // Incomplete for want of a postal address: empty, or ending with the null address's text. An
  // incomplete block that has one lacks what its kind asks for besides (a job's salutation).
  bool LacksPostalAddress() const;

  const std::shared_ptr<const cAdresse>& Adresse() const { return mAdresse; }

protected:
  cAnschrift() = default;
  // For the kinds built around an address; nothing stands for the null house address.
  void InitWithAdresse(std::shared_ptr<const cAdresse> address);

  virtual bool evIsInComplete() const { return false; }
  virtual QString evStringvalue() const { return QString(); }

private:
  std::shared_ptr<const cAdresse> mAdresse;
};
