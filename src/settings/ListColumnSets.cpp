/*
 * Turns the column choice kept in the preferences into two parallel lists, headings and select
 * names, and back into text. Load matches the stored headings against those offered, derives the
 * select names afresh and falls back to Default when nothing is left. Position alone ties a
 * heading to its select name, so code that adds or skips an item has to do so in both lists.
 */
#include "settings/ListColumnSets.h"

#include "db/cRecordSet.h"
#include "foundation/StringExtensions.h"
#include "settings/NamedStrings.h"

#include <QRegularExpression>

namespace ListColumnSets {

namespace {

QString joined(std::initializer_list<const char16_t*> items)
{
  QStringList texts;
  for (const char16_t* item : items)
    texts << QString::fromUtf16(item);
  return texts.join(kSeparator);
}

// An empty text gives a list with one empty item, not an empty list, so Load tests for empty text
// before splitting.
QStringList split(const QString& text) { return text.split(kSeparator); }

}  // namespace

QString DefaultHeadingsText(Page page)
{
  switch (page) {
  case kCRM:
    return joined({u"Name", u"Firma", u"Ort", u"E-Mail", u"PLZ", u"Ressorts"});
  case kClippings:
    return joined({u"Medium", u"Kunde", u"Headline", u"Erscheinungsdatum", u"Tendenz", u"Auflage"});
  case kSentHistory:
    return joined(
      {u"Betreff", u"Sender/Empfänger", u"Anzahl Empfänger", u"erstellt am", u"für Kunde", u"Status", u"track data"});
  case kProjects:
    return joined({u"Kunde", u"Projekt", u"Tätigkeit", u"von", u"bis", u"angelegt von", u"Zeit", u"Status"});
  }
  return QString();
}

QString DefaultSelectNamesText(Page page)
{
  // Only the CRM page selects under other names. The items must stay in the order of
  // DefaultHeadingsText: the third heading "Ort" pairs with city, the fourth, "E-Mail", with its
  // quoted form.
  if (page == kCRM)
    return joined({u"Name", u"Firma", u"city", u"\"E-Mail\"", u"PLZ", u"Ressorts"});
  return DefaultHeadingsText(page);
}

ColumnSet Default(Page page) { return {split(DefaultHeadingsText(page)), split(DefaultSelectNamesText(page))}; }

QString HeadingsKey(Page page)
{
  switch (page) {
  case kCRM:
    return QStringLiteral("DisplayedListViewUserFriendlyFields");
  case kClippings:
    return QStringLiteral("DisplayedListViewClippingsUserFriendlyFields");
  // An empty key marks a page whose columns are not stored; Load and Store both test for it.
  default:
    return QString();
  }
}

QString SelectNamesKey(Page page)
{
  // Every page but CRM gets the clippings key, so call this only for a page that has a headings
  // key, as Store does.
  return page == kCRM ? QStringLiteral("DisplayedListViewSQLFriendlyFields")
                      : QStringLiteral("DisplayedListViewClippingsSQLFriendlyFields");
}

ColumnSet Load(const NamedStrings& prefs, Page page, bool useDefault, const QStringList& offered)
{
  const QString headingsKey = HeadingsKey(page);
  // A page without a key, a forced default and a missing preference all end as empty text and take
  // the same way to Default.
  const QString stored = headingsKey.isEmpty() || useDefault ? QString() : prefs.Value(headingsKey);
  ColumnSet set;
  if (!stored.isEmpty()) {
    for (const QString& heading : split(stored)) {
      // Escaping makes the heading literal text. Unescaped, the parentheses in "Firma (ohne Abt.)"
      // would form a group and the heading would not match itself.
      const qsizetype at =
        offered.indexOf(QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(heading)),
                                           QRegularExpression::CaseInsensitiveOption));
      // Duplicates are checked in the offered spelling: where "Ort" is offered, a stored "ort§Ort"
      // yields one column. A skipped heading adds to neither list, which keeps them parallel.
      if (at < 0 || set.headings.contains(offered.at(at)))
        continue;
      set.headings << offered.at(at);
      set.selectNames << (page == kCRM ? SelectNameOf(offered.at(at)) : offered.at(at));
    }
  }
  if (set.headings.isEmpty())
    return Default(page);
  return set;
}

void Store(NamedStrings& prefs, Page page, const ColumnSet& set)
{
  const QString headingsKey = HeadingsKey(page);
  if (headingsKey.isEmpty())
    return;
  // An empty set joins to empty text, which removes the key, so the next Load shows the default.
  prefs.Set(headingsKey, set.headings.join(kSeparator));
  prefs.Set(SelectNamesKey(page), set.selectNames.join(kSeparator));
}

// The pairs stay aligned only if both items of a pair begin with a digit or neither does.
ColumnSet WithoutDigitItems(const ColumnSet& set)
{
  ColumnSet kept;
  for (const QString& heading : set.headings) {
    if (!StringExtensions::BeginsWithDigit(heading))
      kept.headings << heading;
  }
  for (const QString& name : set.selectNames) {
    if (!StringExtensions::BeginsWithDigit(name))
      kept.selectNames << name;
  }
  return kept;
}

QString SelectNameOf(const QString& given)
{
  // A heading of the vocabulary in another letter case is that heading: a quoted name must be
  // spelt as its column is.
  QString heading = given;
  // For example, "e-mail" becomes "E-Mail" here and is quoted in that spelling below. A heading
  // outside the vocabulary passes unchanged.
  for (const QString& known : CrmVocabulary()) {
    if (known.compare(given, Qt::CaseInsensitive) == 0) {
      heading = known;
      break;
    }
  }
  static const struct
  {
    const char16_t* heading;
    const char16_t* name;
  } renamed[] = {
    {u"Bundesland/Region", u"region"}, {u"Ort", u"city"}, {u"Straße", u"strasse"}, {u"Firmentyp", u"companies_type"}};
  // Renaming comes before quoting: "Bundesland/Region" becomes region here, while the "/" test
  // below would have quoted it as it stands.
  for (const auto& entry : renamed) {
    if (heading.compare(QString::fromUtf16(entry.heading), Qt::CaseInsensitive) == 0)
      return QString::fromUtf16(entry.name);
  }
  // "Geburtsdatum" holds none of the special characters and so needs its own test. That test is
  // case-sensitive and relies on the spelling set by the loop above. "Telefon" passes all tests
  // and stays unquoted.
  const bool quoted = heading == QLatin1String("Geburtsdatum") || heading.contains(QLatin1Char('-')) ||
                      heading.contains(QLatin1Char('/')) || heading.contains(QLatin1Char('(')) ||
                      heading.contains(QLatin1Char(' '));
  return quoted ? StringExtensions::DoubleQuote(heading) : heading;
}

// SelectNameOf takes its spelling from this list, so changing an item here also changes the quoted
// column name sent to the query.
QStringList CrmVocabulary()
{
  QStringList headings;
  for (const char16_t* heading :
       {u"Name",    u"Vorname",   u"Nachname",          u"Firma",        u"Firma (ohne Abt.)", u"Ort",
        u"Straße",  u"PLZ",       u"Bundesland/Region", u"Land",         u"Telefon",           u"Fax",
        u"E-Mail",  u"Firmentyp", u"Ressorts",          u"Funktion",     u"Anrede (Adresse)",  u"Anrede (Brief)",
        u"Auflage", u"Sprache",   u"Onlinevisits",      u"angelegt von", u"Geburtsdatum",      u"Notiz",
        u"Verlag"})
    headings << QString::fromUtf16(heading);
  return headings;
}

QStringList ClippingsVocabulary(const cRecordSet& emptyResult)
{
  // Only column names are read, so a result without rows is enough. Hidden columns are matched in
  // any letter case.
  const QStringList hidden = emptyResult.getHiddenColumns().Values();
  QStringList headings;
  for (const QString& column : emptyResult.columnNames()) {
    if (!hidden.contains(column, Qt::CaseInsensitive))
      headings << column;
  }
  return headings;
}

}  // namespace ListColumnSets
