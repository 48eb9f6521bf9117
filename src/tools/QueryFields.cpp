/*
 * Supplies the vocabulary of a search over persons, company units and clippings: which fields
 * exist, which comparators each one takes, and the SQL condition behind every field with slots for
 * the comparison and the value. A caller goes from a Kind to its field table, from a field's value
 * kind to a named comparator list, and from there to one field template and one comparator
 * fragment. Nothing is run against a database here, only text and parsed values are handed out.
 * The tables are built on first use from this file's string constants and stay unchanged
 * afterwards, so references and pointers into them remain valid while the program runs. Labels,
 * keys and kind names are looked up without regard to case, and some of the names used here rely
 * on that.
 */
#include "QueryFields.h"

#include "foundation/LocaleReading.h"

#include <QRegularExpression>

namespace QueryFields {

namespace {

// Persons are read as the caller may see them: the personal columns only through the masked view.
const QString kCreatedBy = QStringLiteral(
  "%1.personen_create_id in (Select id from vw_personen_masked create_personen where "
  "f_lowerutf8(f_personen_getfullname(create_personen)) SYS_COMPWITHVALUE)");
// Differs from the creator's condition in the outer column only. The name create_personen is an
// alias local to the subquery, so it has no bearing on which person is meant.
const QString kModifiedBy = QStringLiteral(
  "%1.personen_mod_id in (Select id from vw_personen_masked create_personen where "
  "f_lowerutf8(f_personen_getfullname(create_personen)) SYS_COMPWITHVALUE)");
// Stands in for the unit template of fields that exist for persons only. It holds for no unit as
// long as no row has the id -1, and it has no slot, so whatever comparator is chosen changes
// nothing in its text.
const QString kNoUnit = QStringLiteral("cu_Qeditor.id=-1");

// Builds a unit condition on the detail view of the unit's house address. The column may be a
// whole expression: "ha.plz" gives "... and ha.plz SYS_COMPWITHVALUE)", while the city is passed
// already wrapped in f_lowerutf8. It must use the alias ha, the name the join gives the view.
QString unitAddress(const QString& column)
{
  return QStringLiteral(
           "cu_Qeditor.id in (Select cu.id from companyunits cu join vw_hausadressen_detail ha on "
           "ha.id=cu.HausAdressen_id and %1 SYS_COMPWITHVALUE)")
    .arg(column);
}

// Builds a person condition from a server function that takes the value and returns person ids.
// There is no SYS_COMPWITHVALUE slot, so an operator has nowhere to go: the function itself
// decides how the text is matched. Fields built this way therefore carry the prefix-only flag,
// which keeps comparators such as "enthält" or "fehlt" from being offered for persons.
QString personsAddress(const QString& function)
{
  return QStringLiteral("p_Qeditor.id in (Select * from %1(Q_VALUE))").arg(function);
}

// Builds a complete condition without any slot, which fits ValueKind::None, whose comparator list
// is empty. Only NULL counts as absent; a column holding an empty text still satisfies it. The
// column is read through the masked view, like the other personal data.
QString hasAddress(const QString& column)
{
  return QStringLiteral("p_Qeditor.id in (Select p.id from vw_personen_masked p where %1 is not null)").arg(column);
}

// The templates refer to the searched rows as p_Qeditor and cu_Qeditor, so the surrounding query
// has to give its tables exactly these aliases. The subqueries use their own short aliases (p, cu,
// j, c), which do not clash with the outer ones.
std::vector<Field> makeCRMFields()
{
  const QString p = QStringLiteral("p_Qeditor");
  const QString cu = QStringLiteral("cu_Qeditor");
  // Each entry gives label, value kind, persons template, units template and an empty clippings
  // template; the trailing true marks the four place fields that match only beginnings for
  // persons. The order matters, because DefaultFieldIndex points at a position. A slot can occur
  // several times in one template, as SYS_COMPWITHVALUE does three times for the persons'
  // "E-Mailadresse" and Q_IDS three times for their "Ressort", so each occurrence has to be
  // filled. The left join in the e-mail condition keeps persons without a job findable by their
  // own address.
  std::vector<Field> f = {
    {QStringLiteral("Angelegt von"), ValueKind::Text, kCreatedBy.arg(p), kCreatedBy.arg(cu), {}},
    {QStringLiteral("Geändert von"), ValueKind::Text, kModifiedBy.arg(p), kModifiedBy.arg(cu), {}},
    {QStringLiteral("Angelegt-Datum"),
     ValueKind::Date,
     QStringLiteral("p_Qeditor.created_on_at::date SYS_COMPWITHVALUE"),
     QStringLiteral("cu_Qeditor.created_on_at::date SYS_COMPWITHVALUE"),
     {}},
    {QStringLiteral("Angelegt-Zeit"),
     ValueKind::Time,
     QStringLiteral("p_Qeditor.created_on_at::time SYS_COMPWITHVALUE"),
     QStringLiteral("cu_Qeditor.created_on_at::time SYS_COMPWITHVALUE"),
     {}},
    // The value carries its own cast, so that "fehlt" and "ist vorhanden" stay valid SQL.
    {QStringLiteral("Geändert-Datum"),
     ValueKind::Date,
     QStringLiteral("p_Qeditor.modified_on_at::date SYS_COMPWITHVALUE"),
     QStringLiteral("cu_Qeditor.modified_on_at::date SYS_COMPWITHVALUE"),
     {}},
    {QStringLiteral("Geändert-Zeit"),
     ValueKind::Time,
     QStringLiteral("p_Qeditor.modified_on_at::time SYS_COMPWITHVALUE"),
     QStringLiteral("cu_Qeditor.modified_on_at::time SYS_COMPWITHVALUE"),
     {}},
    {QStringLiteral("Nachname"),
     ValueKind::Text,
     QStringLiteral("f_lowerutf8(p_Qeditor.nachname) SYS_COMPWITHVALUE"),
     kNoUnit,
     {}},
    {QStringLiteral("Vorname"),
     ValueKind::Text,
     QStringLiteral("f_lowerutf8(p_Qeditor.vorname) SYS_COMPWITHVALUE"),
     kNoUnit,
     {}},
    {QStringLiteral("Firmenname"),
     ValueKind::Text,
     QStringLiteral("p_Qeditor.id in(select j.personen_id from jobs j join companyunits cu on j.companyunits_id=cu.id "
                    "join companies c on c.id=cu.companies_id where c.name SYS_COMPWITHVALUE)"),
     QStringLiteral("cu_Qeditor.id in(select cu.id from companyunits cu join companies c on c.id=cu.companies_id where "
                    "f_lowerutf8(c.name) SYS_COMPWITHVALUE)"),
     {}},
    {QStringLiteral("Funktion (Job)"),
     ValueKind::Text,
     QStringLiteral("p_Qeditor.id in(select j.personen_id from jobs j  where j.funktion SYS_COMPWITHVALUE)"),
     kNoUnit,
     {}},
    {QStringLiteral("Firmentyp"),
     ValueKind::CompanyTypes,
     QStringLiteral("p_Qeditor.id in(select j.personen_id from jobs j join companyunits cu on j.companyunits_id=cu.id "
                    "join companies c on c.id=cu.companies_id where c.companytypes_id = any (Q_IDS))"),
     QStringLiteral("cu_Qeditor.id in(select cu.id from companyunits cu join companies c on c.id=cu.companies_id where "
                    "c.companytypes_id = any (Q_IDS))"),
     {}},
    {QStringLiteral("Ressort"),
     ValueKind::Departments,
     QStringLiteral(
       "p_Qeditor.id in(select pr.personen_id from personen_ressorts pr where pr.ressorts_id = any (Q_IDS) "
       "union select j.personen_id from jobs j join companyunits_ressorts cr on "
       "j.companyunits_id=cr.companyunits_id where cr.ressorts_id = any (Q_IDS) "
       "union select j.personen_id from jobs j join jobs_ressorts jr on j.id=jr.jobs_id where "
       "jr.ressorts_id = any (Q_IDS))"),
     QStringLiteral("cu_Qeditor.id in(select cr.companyunits_id from companyunits_ressorts cr where cr.ressorts_id = "
                    "any (Q_IDS))"),
     {}},
    {QStringLiteral("Ort"),
     ValueKind::Text,
     personsAddress(QStringLiteral("f_personen_getIds_for_beginningOrt")),
     unitAddress(QStringLiteral("f_lowerutf8(ha.city)")),
     {},
     true},
    {QStringLiteral("PLZ"),
     ValueKind::Text,
     personsAddress(QStringLiteral("f_personen_getids_for_beginning_plz")),
     unitAddress(QStringLiteral("ha.plz")),
     {},
     true},
    {QStringLiteral("Region/Bundesland"),
     ValueKind::Text,
     personsAddress(QStringLiteral("f_personen_getIds_for_beginningRegion")),
     unitAddress(QStringLiteral("ha.region")),
     {},
     true},
    {QStringLiteral("Land"),
     ValueKind::Text,
     personsAddress(QStringLiteral("f_personen_getIds_for_beginningCountry")),
     unitAddress(QStringLiteral("f_lowerutf8(ha.country)")),
     {},
     true},
    {QStringLiteral("E-Mailadresse"),
     ValueKind::Text,
     QStringLiteral("p_Qeditor.id in (Select p.id from vw_personen_masked p left join vw_jobs_masked j on "
                    "j.personen_id=p.id "
                    "where p.emailadresse SYS_COMPWITHVALUE OR j.emailadresse_manuell SYS_COMPWITHVALUE OR "
                    "j.emailadresse SYS_COMPWITHVALUE)"),
     QStringLiteral("cu_Qeditor.emailadresse SYS_COMPWITHVALUE"),
     {}},
    {QStringLiteral("Fax"),
     ValueKind::Text,
     QStringLiteral("p_Qeditor.id in (Select p.id from vw_personen_masked p where p.fax SYS_COMPWITHVALUE union "
                    "Select j.personen_id from jobs j where fax SYS_COMPWITHVALUE)"),
     QStringLiteral("cu_Qeditor.id in (Select cu.id from companyunits cu where cu.fax SYS_COMPWITHVALUE)"),
     {}},
    {QStringLiteral("Notiz"), ValueKind::Text, QStringLiteral("p_Qeditor.Notiz SYS_COMPWITHVALUE"), kNoUnit, {}},
    {QStringLiteral("Sprache"),
     ValueKind::Text,
     QStringLiteral("p_Qeditor.id in (Select p.id from personen p where p.Sprache SYS_COMPWITHVALUE union Select "
                    "j.personen_id from jobs j join companyunits cu on cu.id=j.companyunits_id join companies c on "
                    "c.id=cu.companies_id where c.Sprache SYS_COMPWITHVALUE)"),
     QStringLiteral("cu_Qeditor.Sprache SYS_COMPWITHVALUE"),
     {}},
    {QStringLiteral("hat Geburtstag"),
     ValueKind::Month,
     QStringLiteral("date_part('month', p_Qeditor.birthdate) SYS_COMPWITHVALUE"),
     kNoUnit,
     {}},
    {QStringLiteral("letzter Kontakt (Datum)"),
     ValueKind::Date,
     QStringLiteral("p_Qeditor.id in (Select p.id from personen p where f_personen_get_date_of_last_contact(p.id) "
                    "SYS_COMPWITHVALUE)"),
     QStringLiteral("cu_Qeditor.id in (Select cu.id from companyunits cu where "
                    "f_companyunits_get_date_of_last_contact(cu.id) SYS_COMPWITHVALUE)"),
     {}},
    {QStringLiteral("letzter Kontakt (Bezeichnung)"),
     ValueKind::Text,
     QStringLiteral("p_Qeditor.id in (Select p.id from personen p where f_personen_get_name_of_last_contact(p.id) "
                    "SYS_COMPWITHVALUE)"),
     QStringLiteral("cu_Qeditor.id in (Select cu.id from companyunits cu where "
                    "f_companyunits_get_name_of_last_contact(cu.id) SYS_COMPWITHVALUE)"),
     {}},
    {QStringLiteral("hat facebook-Adresse"), ValueKind::None, hasAddress(QStringLiteral("facebook_url")), kNoUnit, {}},
    {QStringLiteral("hat linkedIn-Adresse"), ValueKind::None, hasAddress(QStringLiteral("linkedin_url")), kNoUnit, {}},
    {QStringLiteral("hat twitter-Adresse"), ValueKind::None, hasAddress(QStringLiteral("twitter_url")), kNoUnit, {}},
    {QStringLiteral("hat youtube-Adresse"), ValueKind::None, hasAddress(QStringLiteral("youtube_url")), kNoUnit, {}},
    {QStringLiteral("hat Blogger-Adresse"), ValueKind::None, hasAddress(QStringLiteral("blogger_url")), kNoUnit, {}},
    {QStringLiteral("hat Xing-Adresse"), ValueKind::None, hasAddress(QStringLiteral("Xing_url")), kNoUnit, {}},
  };
  return f;
}

// Clippings have a single template per field, all on the alias cl_Qeditor. Column names such as
// "Kunde" are quoted because PostgreSQL folds unquoted names to lower case and would then look for
// a different column.
std::vector<Field> makeClippingFields()
{
  const QString cl = QStringLiteral("cl_Qeditor");
  // Leaves the persons and units templates empty, so a clippings field must be asked for its
  // template with Kind::Clippings only.
  auto clip = [](const QString& label, ValueKind kind, const QString& clippingTemplate) {
    return Field{label, kind, {}, {}, clippingTemplate};
  };
  // "Kunde" has to stay at index 6, the position DefaultFieldIndex names; a new entry placed
  // before it shifts the default.
  return {
    clip(QStringLiteral("Angelegt von"), ValueKind::Text, kCreatedBy.arg(cl)),
    clip(QStringLiteral("Geändert von"), ValueKind::Text, kModifiedBy.arg(cl)),
    clip(QStringLiteral("Angelegt-Datum"), ValueKind::Date,
         QStringLiteral("cl_Qeditor.created_on_at::date SYS_COMPWITHVALUE")),
    clip(QStringLiteral("Angelegt-Zeit"), ValueKind::Time,
         QStringLiteral("cl_Qeditor.created_on_at::time SYS_COMPWITHVALUE")),
    clip(QStringLiteral("Geändert-Datum"), ValueKind::Date,
         QStringLiteral("cl_Qeditor.modified_on_at::date SYS_COMPWITHVALUE")),
    clip(QStringLiteral("Geändert-Zeit"), ValueKind::Time,
         QStringLiteral("cl_Qeditor.modified_on_at::time SYS_COMPWITHVALUE")),
    clip(QStringLiteral("Kunde"), ValueKind::Text,
         QStringLiteral("f_lowerutf8(cl_Qeditor.\"Kunde\") SYS_COMPWITHVALUE")),
    clip(QStringLiteral("Medium"), ValueKind::Text,
         QStringLiteral("f_lowerutf8(cl_Qeditor.\"Medium\") SYS_COMPWITHVALUE")),
    clip(QStringLiteral("Thema"), ValueKind::Text,
         QStringLiteral("f_lowerutf8(cl_Qeditor.\"Thema\") SYS_COMPWITHVALUE")),
    clip(QStringLiteral("Erscheinungsdatum"), ValueKind::Date,
         QStringLiteral("cl_Qeditor.erscheinungsdatumasdate SYS_COMPWITHVALUE")),
    clip(QStringLiteral("Headline"), ValueKind::Text, QStringLiteral("cl_Qeditor.\"Headline\" SYS_COMPWITHVALUE")),
    clip(QStringLiteral("Notiz"), ValueKind::Text, QStringLiteral("cl_Qeditor.\"Notiz\" SYS_COMPWITHVALUE")),
    clip(QStringLiteral("Kategorie"), ValueKind::Category,
         QStringLiteral("cl_Qeditor.\"Kategorie\" SYS_COMPWITHVALUE")),
    clip(QStringLiteral("Tendenz"), ValueKind::Text, QStringLiteral("cl_Qeditor.\"Tendenz\" SYS_COMPWITHVALUE")),
  };
}

// Every text comparator gets the same bound form, "iLIKE Q_VALUE"; the wildcards that the
// vocabulary's fragment writes round the value are recorded as the pattern instead. A negative
// comparator keeps the positive test and sets the flag, so the flag is all that tells "beginnt
// nicht mit" from "beginnt mit" in the bound form. The difference matters in subqueries: for a
// person with jobs at A and B, a NOT inside the company test would still match "not A" through B.
Comparator like(const QString& label, const QString& sql, Pattern pattern, bool negated = false)
{
  return {label, sql, QStringLiteral("iLIKE Q_VALUE"), pattern, negated};
}

// Compares the bound value as it is, with the operator the vocabulary's fragment starts with.
Comparator compare(const QString& label, const QString& sql, const QString& op)
{
  // The operator is joined to the slot without a separator: "=" gives "=Q_VALUE" and "= " gives "=
  // Q_VALUE". The slot is Q_VALUE for dates too, although their vocabulary fragment says
  // Q_DATEVALUE.
  return {label, sql, op + QStringLiteral("Q_VALUE")};
}

// A comparator the editor's fields never take: the vocabulary's fragment alone.
Comparator word(const QString& label, const QString& sql) { return {label, sql}; }

// "fehlt" is the negation of "ist vorhanden": over the persons templates that test several
// columns, a person lacks an address only when none of them holds one.
Comparator missing()
{
  return {QStringLiteral("fehlt"), QStringLiteral("IS NULL"), QStringLiteral("IS NOT NULL"), Pattern::None, true};
}
// Both forms are the same here, since the test has no value to bind and therefore no slot.
Comparator present()
{
  return {QStringLiteral("ist vorhanden"), QStringLiteral("IS NOT NULL"), QStringLiteral("IS NOT NULL")};
}

// One named list of comparators. The entries sit in a vector, so both the kinds and the
// comparators within them keep the order in which they are written.
struct ComparatorKindEntry
{
  QString name;
  std::vector<Comparator> comparators;
};

// A label is unique only within its kind: "ist gleich" and "enthält" occur in several kinds with
// different fragments, so a label means something only together with the kind it was chosen from.
const std::vector<ComparatorKindEntry>& comparatorKinds()
{
  const QString equal = QStringLiteral("ist gleich");
  const QString yes = QStringLiteral("ja");
  const QString no = QStringLiteral("nein");
  // Static, because ComparatorsOfKind returns references to the inner lists and FindComparator
  // returns pointers to their elements; both must outlive the call.
  static const std::vector<ComparatorKindEntry> kinds = {
    {QStringLiteral("StringFull"),
     {like(QStringLiteral("beginnt mit"), QStringLiteral("iLIKE 'Q_VALUE%'"), Pattern::Prefix),
      like(QStringLiteral("enthält"), QStringLiteral("iLIKE '%Q_VALUE%'"), Pattern::Contains),
      like(equal, QStringLiteral("iLIKE 'Q_VALUE'"), Pattern::Exact),
      like(QStringLiteral("endet mit"), QStringLiteral("iLIKE '%Q_VALUE'"), Pattern::Suffix),
      like(QStringLiteral("beginnt nicht mit"), QStringLiteral("NOT iLIKE 'Q_VALUE%'"), Pattern::Prefix, true),
      like(QStringLiteral("enthält nicht"), QStringLiteral("NOT iLIKE '%Q_VALUE%'"), Pattern::Contains, true),
      like(QStringLiteral("endet nicht mit"), QStringLiteral("NOT iLIKE '%Q_VALUE'"), Pattern::Suffix, true),
      like(QStringLiteral("ist nicht gleich"), QStringLiteral("NOT iLIKE 'Q_VALUE'"), Pattern::Exact, true), missing(),
      present()}},
    {QStringLiteral("Equals Only"), {word(equal, QStringLiteral("=Q_VALUE"))}},
    {QStringLiteral("StringEquals Only"), {compare(equal, QStringLiteral("='Q_VALUE'"), QStringLiteral("="))}},
    {QStringLiteral("EqualsNotEquals"),
     {word(equal, QStringLiteral(" IN (Q_VALUE)")),
      word(QStringLiteral("ist nicht gleich"), QStringLiteral(" NOT IN (Q_VALUE)"))}},
    {QStringLiteral("Date in year"),
     {compare(QStringLiteral("im Monat"), QStringLiteral("= Q_VALUE"), QStringLiteral("= "))}},
    {QStringLiteral("TrueOrFalse"), {word(yes, QStringLiteral("=1")), word(no, QStringLiteral("=0"))}},
    {QStringLiteral("TrueOrFalseOrIgnore"),
     {word(yes, QStringLiteral("=1")), word(no, QStringLiteral("=0")),
      word(QStringLiteral("egal"), QStringLiteral(" in (1,0)"))}},
    {QStringLiteral("Numbers Full"),
     {word(QStringLiteral("ist größer als"), QStringLiteral(">Q_VALUE")),
      word(QStringLiteral("ist größer oder gleich"), QStringLiteral(">=Q_VALUE")),
      word(equal, QStringLiteral("=Q_VALUE")), word(QStringLiteral("ist kleiner als"), QStringLiteral("<Q_VALUE")),
      word(QStringLiteral("ist kleiner oder gleich"), QStringLiteral("<=Q_VALUE"))}},
    // The value carries its own cast, so the date goes bound and unquoted.
    {QStringLiteral("Date Full"),
     {compare(QStringLiteral("am"), QStringLiteral("='Q_DATEVALUE'"), QStringLiteral("=")),
      compare(QStringLiteral("nach dem"), QStringLiteral(">'Q_DATEVALUE'"), QStringLiteral(">")),
      compare(QStringLiteral("vor dem"), QStringLiteral("<'Q_DATEVALUE'"), QStringLiteral("<")), missing(), present()}},
    {QStringLiteral("Time Full"),
     {compare(QStringLiteral("um"), QStringLiteral("='Q_VALUE'"), QStringLiteral("=")),
      compare(QStringLiteral("nach"), QStringLiteral(">'Q_VALUE'"), QStringLiteral(">")),
      compare(QStringLiteral("vor"), QStringLiteral("<'Q_VALUE'"), QStringLiteral("<")), missing(), present()}},
    {QStringLiteral("contains only"), {word(QStringLiteral("enthält"), QStringLiteral("iLIKE '%Q_VALUE%'"))}},
    // The ids go into the field's template; the comparator only names the choice.
    {QStringLiteral("is one of"), {word(QStringLiteral("ist eines von"), QStringLiteral("in (Q_VALUE)"))}},
    {QStringLiteral("is or is Sub"), {word(QStringLiteral("ist"), QStringLiteral("iLIKE '%Q_VALUE%'"))}},
    // The persons' place fields match the beginning of the text on the server.
    {QStringLiteral("StringBegins"),
     {like(QStringLiteral("beginnt mit"), QStringLiteral("iLIKE 'Q_VALUE%'"), Pattern::Prefix)}},
    {QStringLiteral("none"), {}},
  };
  return kinds;
}

}  // namespace

QString KindKey(Kind kind)
{
  switch (kind) {
  case Kind::Personen:
    return QStringLiteral("personen");
  case Kind::CompanyUnits:
    return QStringLiteral("companyunits");
  case Kind::Clippings:
    return QStringLiteral("clippings");
  }
  // Reached only by a value outside the enumeration, which gets an empty key. With no default
  // label in the switch, a compiler can warn when a new Kind is left out.
  return {};
}

// Compares against KindKey, so the spelling of a key stands in one place: "Personen" and
// "PERSONEN" both give Kind::Personen. An unknown or empty key gives no kind. A new Kind must also
// be added to the list in this loop, or its key is never recognised.
std::optional<Kind> KindFromKey(const QString& key)
{
  for (Kind kind : {Kind::Personen, Kind::CompanyUnits, Kind::Clippings})
    if (KindKey(kind).compare(key, Qt::CaseInsensitive) == 0)
      return kind;
  return std::nullopt;
}

// Returns a reference into the field itself, so it is valid only as long as the field is. For a
// kind the field was not made for the text is empty: "Nachname" has no clippings template, "Kunde"
// none for persons or units.
const QString& Field::Template(Kind kind) const
{
  switch (kind) {
  case Kind::Personen:
    return personen;
  case Kind::CompanyUnits:
    return companyUnits;
  case Kind::Clippings:
    break;
  }
  return clippings;
}

// Builds the table at the first call and keeps it, which is what lets FindField hand out plain
// pointers. The first call must come after this file's string constants are constructed, so it
// does not belong in the initializer of another file's global.
const std::vector<Field>& CRMFields()
{
  static const std::vector<Field> fields = makeCRMFields();
  return fields;
}

const std::vector<Field>& ClippingFields()
{
  static const std::vector<Field> fields = makeClippingFields();
  return fields;
}

// Persons and units share one table and therefore the same labels and default position; only the
// template taken from a field differs between them.
const std::vector<Field>& FieldsFor(Kind kind) { return kind == Kind::Clippings ? ClippingFields() : CRMFields(); }

// The kind is needed besides the label, because labels such as "Notiz" and "Angelegt von" exist in
// both tables with different templates. The comparison also folds umlauts, so "GEÄNDERT VON" finds
// "Geändert von". An unknown label gives nullptr, which the caller has to check; a found field
// belongs to the table and must not be deleted.
const Field* FindField(Kind kind, const QString& label)
{
  for (const Field& field : FieldsFor(kind))
    if (field.label.compare(label, Qt::CaseInsensitive) == 0)
      return &field;
  return nullptr;
}

// Positions counted from 0 in the tables above: 6 is "Kunde" for clippings, 12 is "Ort" for
// persons and units. Inserting, removing or moving an entry before them requires changing these
// numbers as well.
int DefaultFieldIndex(Kind kind) { return kind == Kind::Clippings ? 6 : 12; }

// An unknown kind and the kind "none" look the same to the caller: both give an empty list.
const std::vector<Comparator>& ComparatorsOfKind(const QString& kind)
{
  for (const ComparatorKindEntry& entry : comparatorKinds())
    if (entry.name.compare(kind, Qt::CaseInsensitive) == 0)
      return entry.comparators;
  // The function returns a reference, so even the empty list needs an object that outlives the
  // call.
  static const std::vector<Comparator> none;
  return none;
}

// Translates a field's value kind into the name of a comparator list. Some names differ in case
// from the table's, "date in year" from "Date in year" and "StringEquals only" from "StringEquals
// Only", so they are found only because ComparatorsOfKind ignores case; an exact comparison would
// leave the month and category fields without comparators.
QString ComparatorKind(const Field& field, bool personsSearched)
{
  switch (field.value) {
  case ValueKind::Date:
    return QStringLiteral("Date Full");
  case ValueKind::Time:
    return QStringLiteral("Time Full");
  case ValueKind::Month:
    return QStringLiteral("date in year");
  case ValueKind::Category:
    return QStringLiteral("StringEquals only");
  case ValueKind::None:
    return QStringLiteral("none");
  case ValueKind::Departments:
  case ValueKind::CompanyTypes:
    return QStringLiteral("is one of");
  case ValueKind::Text:
    break;
  }
  // Only text fields depend on what is searched. "Ort" offers just "beginnt mit" when persons are
  // searched, because its persons template passes the value to a server function, but the ten
  // comparators of "StringFull" when units are searched. A text field without the flag gets the
  // full list in both cases.
  return field.personsPrefixOnly && personsSearched ? QStringLiteral("StringBegins") : QStringLiteral("StringFull");
}

// Searches only the comparators that the field allows in this search, so the result also tells
// whether a combination is permitted: "enthält" on "PLZ" is found for units but gives nullptr for
// persons. A field of ValueKind::None gives nullptr for every label.
const Comparator* FindComparator(const Field& field, bool personsSearched, const QString& label)
{
  for (const Comparator& comparator : ComparatorsOfKind(ComparatorKind(field, personsSearched)))
    if (comparator.label.compare(label, Qt::CaseInsensitive) == 0)
      return &comparator;
  return nullptr;
}

// The order is the calendar's and carries the meaning: the name at index i stands for month i + 1,
// the number that date_part('month', ...) yields in the birthday field. "März" at index 2 is month
// 3.
const QStringList& MonthNames()
{
  static const QStringList months = {QStringLiteral("Januar"),  QStringLiteral("Februar"),  QStringLiteral("März"),
                                     QStringLiteral("April"),   QStringLiteral("Mai"),      QStringLiteral("Juni"),
                                     QStringLiteral("Juli"),    QStringLiteral("August"),   QStringLiteral("September"),
                                     QStringLiteral("Oktober"), QStringLiteral("November"), QStringLiteral("Dezember")};
  return months;
}

// The category field is compared with "=", not iLIKE, so these spellings, capitals included, have
// to agree with the stored ones for a row to match.
const QStringList& Categories()
{
  static const QStringList categories = {QStringLiteral("Print"), QStringLiteral("Online"), QStringLiteral("Funk")};
  return categories;
}

// Reads "1.2.2024" and "2024-2-1" alike as 1 February 2024, ignoring blanks round the text.
// Anything else gives no value, including a day that does not exist.
std::optional<QDate> ParseDate(const QString& text)
{
  const QString t = text.trimmed();
  // The anchors demand that the whole text is a date, and the year has two or four digits, so
  // "1.2.123" is refused instead of being cut to a shorter year.
  static const QRegularExpression german(QStringLiteral(R"(^(\d{1,2})\.(\d{1,2})\.(\d{2}|\d{4})$)"));
  static const QRegularExpression iso(QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})$)"));
  // A default QDate is invalid, so a text that fits neither form ends at the same check as an
  // impossible date.
  QDate date;
  if (const auto m = german.match(t); m.hasMatch()) {
    int year = m.captured(3).toInt();
    // Two digits: the one rule of every date field (the quick search's too).
    if (m.captured(3).size() == 2)
      year = LocaleReading::FullYear(year);
    // The German form puts the day first while QDate takes year, month, day, hence the captures in
    // reverse order.
    date = QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
  } else if (const auto m2 = iso.match(t); m2.hasMatch()) {
    date = QDate(m2.captured(1).toInt(), m2.captured(2).toInt(), m2.captured(3).toInt());
  }
  // The patterns check digits only, so "31.2.2024" gets this far; QDate then finds it invalid and
  // it is refused here.
  if (!date.isValid())
    return std::nullopt;
  return date;
}

// Takes a colon or a full stop as separator and treats the seconds as optional: "9:05" gives
// 09:05:00 and "9.05.30" gives 09:05:30. Minutes and seconds need two digits, so "9:5" gives no
// value.
std::optional<QTime> ParseTime(const QString& text)
{
  static const QRegularExpression form(QStringLiteral(R"(^(\d{1,2})[:.](\d{2})(?:[:.](\d{2}))?$)"));
  const auto m = form.match(text.trimmed());
  if (!m.hasMatch())
    return std::nullopt;
  // The third capture is empty when the seconds were left out, and they then count as 0. Ranges
  // are left to QTime, whose hours run from 0 to 23: "24:00" and "12:60" fit the pattern but are
  // invalid and refused below.
  const QTime time(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
  if (!time.isValid())
    return std::nullopt;
  return time;
}

}  // namespace QueryFields
