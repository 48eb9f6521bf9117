// The quick search of the main window: the text typed into the toolbar's search field finds the
// records of the page shown by the field chosen in the menu in front of it.
#include "ui/windows/main/winMain.h"

#include "db/cClippingsRecordSet.h"
#include "db/cListViewRecordSet.h"
#include "db/cProjectsRecordSet.h"
#include "foundation/LocaleReading.h"
#include "foundation/UIStuff.h"
#include "platform/gui/MenuHandlers.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/cListbox.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/main/MainTreeOfLists.h"

#include <QLineEdit>

#include <algorithm>
#include <functional>

QString winMain::CurrentQuickSearchSetting() const
{
  if (mSearchFieldIndex < 0 || mSearchFieldIndex >= mSearchFieldCaptions.size())
    return QString();
  return mSearchFieldCaptions.at(mSearchFieldIndex);
}

void winMain::HandleQuickSearchRequest(const QString& text)
{
  if (text.isEmpty() || mIsClosing)
    return;
  if (ArePersonsDisplayed())
    mTree->RemoveLBVerteilerMarks();
  const QString choice = CurrentQuickSearchSetting().toLower();
  // Each caption with the statement that finds its records; the text goes in as a literal only.
  const std::pair<const char*, std::function<QString()>> builders[] = {
    {"personen - nachname", [&] { return cListViewRecordSet::getSQLForBeginningPartOfNachname(text); }},
    {"personen - vorname", [&] { return cListViewRecordSet::getSQLForBeginningPartOfVorname(text); }},
    {"personen - firmenname", [&] { return cListViewRecordSet::getSQLForJobsForBeginningPartOfCompanyName(text); }},
    {"personen - ort", [&] { return cListViewRecordSet::getSQLForBeginningPartOfCity(text); }},
    {"firmen - name", [&] { return cListViewRecordSet::getSQLForPartOfFirmenName(text, false); }},
    {"firmen - ort", [&] { return cListViewRecordSet::getSQLForBeginningPartOfFirmenCity(text); }},
    {"clippings - kunde", [&] { return cClippingsRecordSet::getSQLForBeginningPartOfKunde(text); }},
    {"clippings - erscheinungsdatum",
     [&] {
       QDate date;
       if (!LocaleReading::ParseDate(text, date) || !date.isValid()) {
         UIStuff::gMessage(text + QStringLiteral(" ist kein gültiges Datum."));
         return QString();
       }
       return cClippingsRecordSet::getSQLForErscheinungsdatum(date);
     }},
    {"clippings - thema", [&] { return cClippingsRecordSet::getSQLForBeginningPartOfThema(text); }},
    {"clippings - alle", [] { return cClippingsRecordSet::getSQLForShowingAll(); }},
    {"projekte - kunde", [&] { return cProjectsRecordSet::getSQLForBeginningPartOfCustomer(text); }},
  };
  const auto builder = std::find_if(std::begin(builders), std::end(builders),
                                    [&](const auto& entry) { return choice == QLatin1String(entry.first); });
  if (builder == std::end(builders)) {
    UIStuff::gMessage(QStringLiteral("sorry, diese Suchoption wird noch nicht unterstützt"));
    return;
  }
  const QString sql = builder->second();
  if (sql.isEmpty())
    return;
  // The list shows what was found, not the lists chosen in the tree: their rows go without the
  // tree loading the list for the selection left.
  if (ArePersonsDisplayed())
    LbVerteiler->DeselectAllRows(true);
  ExecuteSQL(sql, true);
}

void winMain::InitSearchFieldMenu(const QString& name)
{
  const auto found =
    std::find_if(mSearchFieldCaptions.cbegin(), mSearchFieldCaptions.cend(),
                 [&](const QString& caption) { return caption.compare(name, Qt::CaseInsensitive) == 0; });
  if (found == mSearchFieldCaptions.cend()) {
    UIStuff::gMessage(QStringLiteral("Bitte RV-Support informieren:unknown fieldname in initSearchfieldMenu:") + name);
    return;
  }
  chooseSearchField(int(found - mSearchFieldCaptions.cbegin()));
  SetFocusToSearchfield();
}

void winMain::addQuickSearchHandlers()
{
  // Every end of the edit searches: Return, Tab, a click elsewhere (once per changed text).
  connectGuarded(mSearchField, &QLineEdit::editingFinished, this,
                 [this] { HandleQuickSearchRequest(mSearchField->text()); });
  // Emptying the field brings back the whole CRM list that a search had replaced.
  connectGuarded(mSearchField, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (text.isEmpty() && ArePersonsDisplayed() && LbVerteiler->SelCount() == 0 && !mIsClosing)
      mTree->ShowAllRecords();
  });
  const std::pair<const char*, const char*> items[] = {
    {"MI_QF_Personen_Nachname", "Personen - Nachname"},
    {"MI_QF_Personen_Vorname", "Personen - Vorname"},
    {"MI_QF_Personen_FirmenName", "Personen - Firmenname"},
    {"MI_QF_Personen_Ort", "Personen - Ort"},
    {"MI_QF_Firmen_Name", "Firmen - Name"},
    {"MI_QF_Firmen_Ort", "Firmen - Ort"},
  };
  for (const auto& [item, caption] : items)
    MenuHandlers::Add(this, QLatin1String(item), [this, caption = QLatin1String(caption)] {
      InitSearchFieldMenu(caption);
      return true;
    });
}
