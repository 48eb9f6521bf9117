#pragma once

#include <QString>
#include <QStringList>

class NamedStrings;
class cRecordSet;

// The columns each module page of the main window shows: the headings the user reads and, item
// for item, the names its list query selects. They are stored in the preferences as one text
// each, items joined by "§"; a page without a usable stored set shows its default.
namespace ListColumnSets {

// The module pages, numbered as the main window numbers them.
enum Page { kCRM = 0, kClippings = 1, kSentHistory = 2, kProjects = 3 };

inline const QChar kSeparator = QChar(0x00A7);

struct ColumnSet
{
  QStringList headings;
  QStringList selectNames;
  bool operator==(const ColumnSet&) const = default;
};

// The page's defaults (texts as stored, joined by "§").
QString DefaultHeadingsText(Page page);
QString DefaultSelectNamesText(Page page);
ColumnSet Default(Page page);

// The preferences keys of the page; the sent-history and projects pages have no headings key,
// so nothing is ever found for them and they always show their defaults.
QString HeadingsKey(Page page);
QString SelectNamesKey(Page page);

// The set stored for the page, or its default when nothing usable is stored or useDefault is set.
// Only the stored headings count, and only those the page offers (letter case ignored, spelt as
// offered); their select names come from the offered table, never from the file: on the CRM page
// by SelectNameOf, on the clippings page the offered column itself. A single stored heading is a
// choice like any other. Nothing is written back.
ColumnSet Load(const NamedStrings& prefs, Page page, bool useDefault, const QStringList& offered);
// Stores the set under the page's keys (not saved to the file); a page without a headings key
// stores nothing.
void Store(NamedStrings& prefs, Page page, const ColumnSet& set);

// Items that begin with a digit dropped, each list by itself.
ColumnSet WithoutDigitItems(const ColumnSet& set);

// The select name of a heading: a few headings name a column of another name, a birth date and
// every heading holding "-", "/", "(" or a blank is quoted, every other heading is its own name.
// Headings are known whatever their letter case ("ort" names "city" too).
QString SelectNameOf(const QString& heading);

// The headings the CRM page offers, in the order offered.
QStringList CrmVocabulary();
// The headings the clippings page offers: the columns of an empty result of its list view, in
// the view's order, without the record set's hidden columns.
QStringList ClippingsVocabulary(const cRecordSet& emptyResult);

}  // namespace ListColumnSets
