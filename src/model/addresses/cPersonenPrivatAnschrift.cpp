#include "cPersonenPrivatAnschrift.h"

#include "AddressLines.h"
#include "AdressenPrefMode.h"
#include "cHouseAddressVirtual.h"

#include <QStringBuilder>

cPersonenPrivatAnschrift::cPersonenPrivatAnschrift(IF_PersonAnschriftSource& person)
  : mPersonenAdressAnrede(person.getAnredeAdresse()), mPersonenBezeichnung(person.Bezeichnung(false))
{
  const qint64 mode = person.AdressenPrefModes_ID();
  if (mode == AdressenPrefMode::kAutomatic || mode == AdressenPrefMode::kHouseAddress) {
    // Nothing is trimmed: an empty first name leaves two blanks.
    // Put together in one piece: a mailing builds a block per recipient.
    mAsString = mPersonenAdressAnrede % u' ' % person.Vorname() % u' ' % person.Nachname() % AddressLines::kLineEnd %
                person.HouseAddress()->stringValue();
  } else if (mode == AdressenPrefMode::kManual) {
    mAsString = person.AnschriftManuell();
  }
}
