/*
 * Turns an address book person into one row of texts for the import grid and supplies the matching
 * column headings. The two functions are tied only by position: the text at index i of Cells
 * belongs under the heading at index i of Headings.
 */
#include "tools/import/AddressBookImportRows.h"

#include "platform/AddressBookGroup.h"
#include "tools/addressbook/cABPersonMBS.h"

#include <QRegularExpression>

namespace AddressBookImportRows {

// Built on the first call and shared by later ones. A column added, dropped or moved here needs
// the same change in Cells.
const QStringList& Headings()
{
  static const QStringList headings{
    QStringLiteral("Nachname"),        QStringLiteral("Vorname"),
    QStringLiteral("Funktion (Job)"),  QStringLiteral("Name (Firma)"),
    QStringLiteral("Straße (Firma)"),  QStringLiteral("Ort (Firma)"),
    QStringLiteral("PLZ (Firma)"),     QStringLiteral("Land (Firma)"),
    QStringLiteral("Telefon (Job)"),   QStringLiteral("Telefon-Mobil (Job)"),
    QStringLiteral("E-Mail 2 (Job)"),  QStringLiteral("Fax (Job)"),
    QStringLiteral("Webseite"),        QStringLiteral("Straße (privat)"),
    QStringLiteral("Ort (privat)"),    QStringLiteral("PLZ (privat)"),
    QStringLiteral("Land (privat)"),   QStringLiteral("Telefon (privat)"),
    QStringLiteral("E-Mail (privat)"), QStringLiteral("Fax (privat)"),
    QStringLiteral("Notiz (privat)"),  QStringLiteral("Verteiler (mehrere duch Komma getrennt)"),
  };
  return headings;
}

QStringList Cells(const cABPersonMBS& person)
{
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  QStringList groups;
  for (const auto& group : person.parentGroups()) {
    QString name = group->DisplayName();
    // A quote also forces the quoting, and is doubled inside it: Presse, Köln becomes "Presse,
    // Köln" and Club "X" becomes "Club ""X""". Other names stay bare.
    if (name.contains(u',') || name.contains(u'"'))
      name = u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"';
    groups << name;
  }
  // Same order as Headings. A person without groups gets an empty last cell.
  return {
    person.lastname(),       person.firstname(),       person.jobtitle(),
    person.business(),       person.businessStreet(),  person.businessCity(),
    person.businessZip(),    person.businessCountry(), person.businessPhone(),
    person.businessMobile(), person.businessEmail(),   person.businessFax(),
    person.businessURL(),    person.homeStreet(),      person.homeCity(),
    person.homeZip(),        person.homeCountry(),     person.homePhone(),
    person.homeEmail(),      person.homeFax(),         person.notes().replace(lineBreak, QStringLiteral(" ")),
    groups.join(u','),
  };
}

}  // namespace AddressBookImportRows
