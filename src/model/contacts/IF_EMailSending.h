#pragma once

#include "db/cID.h"
#include "db/cModelID.h"

#include <QString>

#include <optional>

// What the contact history needs of a mass e-mail sending (the mailing record lives with the
// mail code above the records): its record id, the client company it is sent for and its name.
class IF_EMailSending
{
public:
  virtual ~IF_EMailSending() = default;
  // The sending's record id; a new sending draws its id first.
  virtual cModelID EMailSendingModelID() = 0;
  // The client company; none or id 0 for none.
  virtual std::optional<cID> EMailSendingCustomersID() const = 0;
  virtual QString EMailSendingBezeichnung(bool singleLine) const = 0;
};
