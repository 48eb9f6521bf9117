#pragma once

#include "db/cModelID.h"
#include "foundation/InstalledService.h"

#include <QString>

#include <optional>

class cRecordSet;

// The chooser of one record among several that carry the same e-mail address. The application
// installs its dialog; tests install a scripted one. Without one nothing is chosen.
class IF_ReceiverSelect : public InstalledService<IF_ReceiverSelect>
{
public:
  virtual ~IF_ReceiverSelect() = default;
  // Shows "Es wurden <n> Datensätze mit der E-Mailadresse <address> gefunden. Bitte wählen Sie
  // den richtigen Datensatz aus." above the rows (each names its record in the column model_id)
  // and answers the record the user picked, or none when the user cancelled.
  virtual std::optional<cModelID> Init(const QString& address, cRecordSet& rows) = 0;
};
