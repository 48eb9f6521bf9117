/*
 * Holds the fixed tables that tie grid headings to the server's import function. FieldListLabels
 * gives the wording offered to the user, Arguments the wording and order the call goes by, and
 * EmailLabels the headings whose cells are checked as addresses. The tables are linked only by
 * their texts: a label changed in one has to stay findable from the others, letter case aside.
 */
#include "tools/import/ImportFields.h"

namespace ImportFields {

// The order here is free of the argument order: "Geburtsdatum" stands in the middle of this list
// but last in Arguments(). Each label has to match the label or the fallback label of an argument,
// or a column headed with it would not be found for the import.
const QStringList& FieldListLabels()
{
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const QStringList labels = {
    QStringLiteral("Vorname"),
    QStringLiteral("Nachname"),
    QStringLiteral("Anrede_brief (privat)"),
    QStringLiteral("Anrede_adresse"),
    QStringLiteral("Straße (privat)"),
    QStringLiteral("Straße2 (privat)"),
    QStringLiteral("Plz (privat)"),
    QStringLiteral("Ort (privat)"),
    QStringLiteral("Region/Bundesland (privat)"),
    QStringLiteral("Land (privat)"),
    QStringLiteral("E-Mail (privat)"),
    QStringLiteral("Telefon (privat)"),
    QStringLiteral("Telefon-mobil (privat)"),
    QStringLiteral("Fax (privat)"),
    QStringLiteral("Funktion (privat)"),
    QStringLiteral("Sprache (privat)"),
    QStringLiteral("Notiz (privat)"),
    QStringLiteral("Geburtsdatum"),
    QStringLiteral("E-mail 2 (Job)"),
    QStringLiteral("Telefon (Job)"),
    QStringLiteral("Telefon-mobil (Job)"),
    QStringLiteral("Fax (Job)"),
    QStringLiteral("Funktion (Job)"),
    QStringLiteral("Name (Firma)"),
    QStringLiteral("Anrede_brief (Firma)"),
    QStringLiteral("E-Mail (Firma)"),
    QStringLiteral("Telefon (Firma)"),
    QStringLiteral("Fax (Firma)"),
    QStringLiteral("Firmentyp"),
    QStringLiteral("Name d. Abteilung/Standorts"),
    QStringLiteral("Straße (Firma)"),
    QStringLiteral("Straße2 (Firma)"),
    QStringLiteral("Plz (Firma)"),
    QStringLiteral("Ort (Firma)"),
    QStringLiteral("Postfach (Firma)"),
    QStringLiteral("PLZ d. Postfachs"),
    QStringLiteral("Bundesland/Region (Firma)"),
    QStringLiteral("Land (Firma)"),
    QStringLiteral("Auflage (Firma)"),
    QStringLiteral("Reichweite (Firma)"),
    QStringLiteral("Verlag (Firma)"),
    QStringLiteral("Webseite"),
    QStringLiteral("Ressortbezeichung (mehrere duch Komma getrennt)"),
    QStringLiteral("Sprache (Firma)"),
    QStringLiteral("Verteiler (mehrere duch Komma getrennt)"),
    QStringLiteral("Person-ID (Vovadi)"),
    QStringLiteral("Titel-ID (Vovadi)"),
  };
  return labels;
}

// The position of an entry is the position of its parameter, so the order must not be changed for
// looks: "Postfach (Firma)" stands among the private fields because the call takes it there.
// ImportStuff::Columns walks this list and gives one column index per entry, and the cells are
// then gathered in the same order.
const std::vector<Argument>& Arguments()
{
  using T = ElementType;
  // The fallback covers spellings that differ in more than letter case. "Plz (privat)" from the
  // field list is found by "PLZ (privat)" without one, but "Straße (privat)" does not equal
  // "Strasse (privat)" and needs it, as does "Bundesland/Region (Firma)" with its words swapped.
  // Four entries are integers (two figures and two ids), one is a date and the others are text.
  static const std::vector<Argument> arguments = {
    {QStringLiteral("Vorname"), {}, T::Text},
    {QStringLiteral("Nachname"), {}, T::Text},
    {QStringLiteral("Anrede_brief (privat)"), QStringLiteral("Anrede_brief"), T::Text},
    {QStringLiteral("Anrede_adresse"), {}, T::Text},
    {QStringLiteral("Strasse (privat)"), QStringLiteral("Straße (privat)"), T::Text},
    {QStringLiteral("Strasse2 (privat)"), QStringLiteral("Straße2 (privat)"), T::Text},
    {QStringLiteral("PLZ (privat)"), {}, T::Text},
    {QStringLiteral("Ort (privat)"), {}, T::Text},
    {QStringLiteral("Region/Bundesland (privat)"), {}, T::Text},
    {QStringLiteral("Land (privat)"), {}, T::Text},
    {QStringLiteral("Postfach (Firma)"), {}, T::Text},
    {QStringLiteral("E-Mail (privat)"), {}, T::Text},
    {QStringLiteral("Telefon (privat)"), {}, T::Text},
    {QStringLiteral("Telefon-mobil (privat)"), {}, T::Text},
    {QStringLiteral("Fax (privat)"), {}, T::Text},
    {QStringLiteral("Funktion (privat)"), {}, T::Text},
    {QStringLiteral("Notiz (privat)"), {}, T::Text},
    {QStringLiteral("Name (Firma)"), {}, T::Text},
    {QStringLiteral("Firmentyp"), {}, T::Text},
    {QStringLiteral("Name d. Abteilung/Standorts"), {}, T::Text},
    {QStringLiteral("Strasse (Firma)"), QStringLiteral("Straße (Firma)"), T::Text},
    {QStringLiteral("Strasse2 (Firma)"), QStringLiteral("Straße2 (Firma)"), T::Text},
    {QStringLiteral("PLZ (Firma)"), {}, T::Text},
    {QStringLiteral("Ort (Firma)"), {}, T::Text},
    {QStringLiteral("Region/Bundesland (Firma)"), QStringLiteral("Bundesland/Region (Firma)"), T::Text},
    {QStringLiteral("Land (Firma)"), {}, T::Text},
    {QStringLiteral("E-Mail 2 (Job)"), {}, T::Text},
    {QStringLiteral("Telefon (Job)"), {}, T::Text},
    {QStringLiteral("Telefon-mobil (Job)"), {}, T::Text},
    {QStringLiteral("Fax (Job)"), {}, T::Text},
    {QStringLiteral("Funktion (Job)"), {}, T::Text},
    {QStringLiteral("Webseite"), {}, T::Text},
    {QStringLiteral("Ressortbezeichung (mehrere duch Komma getrennt)"), {}, T::Text},
    {QStringLiteral("Sprache (Firma)"), {}, T::Text},
    {QStringLiteral("Verteiler (mehrere duch Komma getrennt)"), {}, T::Text},
    {QStringLiteral("Auflage (Firma)"), {}, T::Integer},
    {QStringLiteral("Reichweite (Firma)"), {}, T::Integer},
    {QStringLiteral("E-Mail (Firma)"), {}, T::Text},
    {QStringLiteral("Fax (Firma)"), {}, T::Text},
    {QStringLiteral("Telefon (Firma)"), {}, T::Text},
    {QStringLiteral("Sprache (privat)"), {}, T::Text},
    {QStringLiteral("Verlag (Firma)"), {}, T::Text},
    {QStringLiteral("Person-ID (Vovadi)"), {}, T::Integer},
    {QStringLiteral("Titel-ID (Vovadi)"), {}, T::Integer},
    {QStringLiteral("Plz d. Postfachs"), {}, T::Text},
    {QStringLiteral("Anrede_brief (Firma)"), {}, T::Text},
    {QStringLiteral("Geburtsdatum"), {}, T::Date},
  };
  return arguments;
}

// Each label here is also the label of an argument. An e-mail field added to Arguments() has to be
// added here too, or ImportStuff::EmailProblems passes its column over. The comparison there
// ignores letter case, so the field list's "E-mail 2 (Job)" is covered by "E-Mail 2 (Job)".
const QStringList& EmailLabels()
{
  static const QStringList labels = {QStringLiteral("E-Mail (privat)"), QStringLiteral("E-Mail 2 (Job)"),
                                     QStringLiteral("E-Mail (Firma)")};
  return labels;
}

}  // namespace ImportFields
