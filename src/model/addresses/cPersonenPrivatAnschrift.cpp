#include "cPersonenPrivatAnschrift.h"

#include "AddressLines.h"
#include "AdressenPrefMode.h"
#include "cHouseAddressVirtual.h"
#include "foundation/StringExtensions.h"

#include <QStringBuilder>

cPersonenPrivatAnschrift::cPersonenPrivatAnschrift(IF_PersonAnschriftSource& person)
  : mPersonenAdressAnrede(person.getAnredeAdresse()), mPersonenBezeichnung(person.Bezeichnung(false))
{
  const qint64 mode = person.AdressenPrefModes_ID();
  if (mode == AdressenPrefMode::kAutomatic || mode == AdressenPrefMode::kHouseAddress) {
    // Nothing is trimmed: an empty first name leaves two blanks. The name is one line of the
    // block, also when it was stored with a line break; put together in one piece, as a mailing
    // builds a block per recipient.
    const QString name = mPersonenAdressAnrede % u' ' % person.Vorname() % u' ' % person.Nachname();
    mAsString = StringExtensions::SingleLine(name) % AddressLines::kLineEnd % person.HouseAddress()->stringValue();
  } else if (mode == AdressenPrefMode::kManual) {
    mAsString = person.AnschriftManuell();
  }
}
