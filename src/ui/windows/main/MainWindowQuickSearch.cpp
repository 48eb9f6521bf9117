/*
 * Turns the text typed into a toolbar field into a list query for the page on show. The current
 * page decides which captions can be searched, and the chosen caption, held as an index into that
 * list, picks the SQL statement handed to the host. The button's menu, the window's menu items and
 * the field itself all work on that one index. The toolbar item has to be built before the
 * requests are connected, and the fields set up anew when the page changes, since captions and
 * menu entries must stay in the same order.
 */
#include "ui/windows/main/MainWindowQuickSearch.h"

#include "db/cClippingsRecordSet.h"
#include "db/cListViewRecordSet.h"
#include "db/cProjectsRecordSet.h"
#include "foundation/LocaleReading.h"
#include "foundation/UIStuff.h"
#include "platform/gui/MenuHandlers.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/cListbox.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/main/IF_MainWindowHost.h"
#include "ui/windows/main/MainTreeOfLists.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <algorithm>
#include <functional>

MainWindowQuickSearch::MainWindowQuickSearch(IF_MainWindowHost& host) : mHost(host) {}

QString MainWindowQuickSearch::CurrentQuickSearchSetting() const
{
  // The index can outlast its list: captions are replaced before a new choice is made, so 5 from
  // the CRM page could meet the single caption of the projects page. An empty string then stands
  // for "no choice".
  if (mSearchFieldIndex < 0 || mSearchFieldIndex >= mSearchFieldCaptions.size())
    return QString();
  return mSearchFieldCaptions.at(mSearchFieldIndex);
}

void MainWindowQuickSearch::HandleQuickSearchRequest(const QString& text)
{
  // An empty text never searches, not even for "Clippings - alle", whose statement ignores the
  // text. Losing the focus also ends an edit, so a call can arrive while the window is closing.
  if (text.isEmpty() || mHost.IsClosing())
    return;
  if (mHost.ArePersonsDisplayed())
    mHost.Tree().RemoveLBVerteilerMarks();
  // The table's keys are lower case, so "Personen - Ort" is looked up as "personen - ort". A
  // caption changed in one place must be changed in the other, or the search ends in the message
  // below.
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
         // The empty statement tells the caller that the user has already had a message; the list
         // then stays as it is.
         return QString();
       }
       return cClippingsRecordSet::getSQLForErscheinungsdatum(date);
     }},
    {"clippings - thema", [&] { return cClippingsRecordSet::getSQLForBeginningPartOfThema(text); }},
    {"clippings - alle", [] { return cClippingsRecordSet::getSQLForShowingAll(); }},
    {"projekte - kunde", [&] { return cProjectsRecordSet::getSQLForBeginningPartOfCustomer(text); }},
  };
  // Only the builder of the matching entry is called, so the text is read as a date for that one
  // caption alone.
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
  if (mHost.ArePersonsDisplayed())
    mHost.TreeListbox()->DeselectAllRows(true);
  mHost.ExecuteSQL(sql, true);
}

void MainWindowQuickSearch::InitSearchFieldMenu(const QString& name)
{
  // Only the current page's captions are searched. A window menu item for "Firmen - Ort" used on
  // the clippings page finds nothing, gives the message and leaves the choice unchanged.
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

void MainWindowQuickSearch::ConnectRequests()
{
  // Every end of the edit searches: Return, Tab, a click elsewhere (once per changed text).
  connectGuarded(mSearchField, &QLineEdit::editingFinished, this,
                 [this] { HandleQuickSearchRequest(mSearchField->text()); });
  // Emptying the field brings back the whole CRM list that a search had replaced.
  connectGuarded(mSearchField, &QLineEdit::textEdited, this, [this](const QString& text) {
    // A search on this page deselects the tree's rows, so a count of 0 fits a list that a search
    // filled. If the user has since selected lists in the tree, their content stays.
    if (text.isEmpty() && mHost.ArePersonsDisplayed() && mHost.TreeListbox()->SelCount() == 0 && !mHost.IsClosing())
      mHost.Tree().ShowAllRecords();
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
    MenuHandlers::Add(mHost.HostWindow(), QLatin1String(item), [this, caption = QLatin1String(caption)] {
      // The captured caption points to a string literal, so it stays valid after the local table
      // is gone.
      InitSearchFieldMenu(caption);
      return true;
    });
}

// The order given here is the order of menu entries and shortcuts, and the first caption becomes
// the page's default. Pages not named keep an empty list, which hides the choice button.
void MainWindowQuickSearch::initSearchFieldsCaptions()
{
  mSearchFieldCaptions.clear();
  switch (mHost.CurrentPage()) {
  case IF_MainWindowHost::kPageCRM:
    mSearchFieldCaptions = {QStringLiteral("Personen - Nachname"),   QStringLiteral("Personen - Vorname"),
                            QStringLiteral("Personen - Firmenname"), QStringLiteral("Personen - Ort"),
                            QStringLiteral("Firmen - Name"),         QStringLiteral("Firmen - Ort")};
    break;
  case IF_MainWindowHost::kPageClippings:
    mSearchFieldCaptions = {QStringLiteral("Clippings - alle"), QStringLiteral("Clippings - Kunde"),
                            QStringLiteral("Clippings - Erscheinungsdatum"), QStringLiteral("Clippings - Thema")};
    break;
  case IF_MainWindowHost::kPageProjects:
    mSearchFieldCaptions = {QStringLiteral("Projekte - Kunde")};
    break;
  default:
    break;
  }
}

QWidget* MainWindowQuickSearch::BuildSearchFieldItem(QWidget* toolbar)
{
  auto* item = new QWidget(toolbar);
  item->setObjectName(QStringLiteral("SearchFieldItem"));
  auto* layout = new QHBoxLayout(item);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  mSearchFieldChoice = new QToolButton(item);
  mSearchFieldChoice->setObjectName(QStringLiteral("SearchFieldChoice"));
  mSearchFieldChoice->setPopupMode(QToolButton::InstantPopup);
  mSearchFieldChoice->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // A tool button does not take ownership of its menu, so the parent given here is what deletes
  // it.
  mSearchFieldChoice->setMenu(new QMenu(mSearchFieldChoice));
  mSearchFieldChoice->setAccessibleName(QStringLiteral("Suchfeld wählen"));
  layout->addWidget(mSearchFieldChoice);
  mSearchField = new QLineEdit(item);
  mSearchField->setObjectName(QStringLiteral("SearchField"));
  mSearchField->setClearButtonEnabled(true);
  mSearchField->setAccessibleName(QStringLiteral("Schnellsuche"));
  mSearchField->setToolTip(QStringLiteral("sucht nach \"beginnt mit ...\"."));
  mSearchField->setMinimumWidth(140);
  mSearchField->setMaximumWidth(300);
  layout->addWidget(mSearchField);
  return item;
}

void MainWindowQuickSearch::InitSearchFields()
{
  // Refreshed before the test for the button, so the captions follow the page even when no toolbar
  // item exists.
  initSearchFieldsCaptions();
  if (!mSearchFieldChoice)
    return;
  // One entry per caption with Ctrl and its position as shortcut and its position plus 2 as
  // tag; the shortcuts act while the menu is open (the "Schnellsuche" menu has them otherwise).
  QMenu* choices = mSearchFieldChoice->menu();
  choices->clear();
  // The group is exclusive, so checking one entry unchecks the one before.
  auto* group = new QActionGroup(choices);
  for (int i = 0; i < mSearchFieldCaptions.size(); ++i) {
    QAction* choice = choices->addAction(mSearchFieldCaptions.at(i));
    choice->setCheckable(true);
    choice->setData(i + 2);
    // Position 0 gets Ctrl+1; "Firmen - Name" at position 4 gets Ctrl+5 and the tag 6. The sum
    // gives digit keys for up to nine captions.
    choice->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + i)));
    choice->setShortcutContext(Qt::WidgetShortcut);
    choice->setShortcutVisibleInContextMenu(true);
    group->addAction(choice);
    connect(choice, &QAction::triggered, this, [this, choice] { InitSearchFieldMenu(choice->text()); });
  }
  mSearchFieldChoice->setVisible(!mSearchFieldCaptions.isEmpty());
  chooseSearchField(0);
}

void MainWindowQuickSearch::EnableQuickSearch(bool enabled)
{
  // Both widgets are created together, so one test covers the button as well.
  if (!mSearchField)
    return;
  mSearchField->setEnabled(enabled);
  mSearchFieldChoice->setEnabled(enabled);
}

void MainWindowQuickSearch::chooseSearchField(int index)
{
  // Needs the widgets to exist. The early return also protects the clamp below, whose upper bound
  // would be -1 for an empty list.
  if (mSearchFieldCaptions.isEmpty()) {
    mSearchFieldIndex = 0;
    mSearchFieldChoice->setText(QString());
    mSearchField->setPlaceholderText(QString());
    return;
  }
  mSearchFieldIndex = std::clamp(index, 0, int(mSearchFieldCaptions.size()) - 1);
  const QString caption = mSearchFieldCaptions.at(mSearchFieldIndex);
  // The arrow is only for show; the search reads the caption through the index, not from the
  // button.
  mSearchFieldChoice->setText(caption + QStringLiteral(" \u25BE"));
  mSearchField->setPlaceholderText(caption);
  const QList<QAction*> actions = mSearchFieldChoice->menu()->actions();
  // Checking an entry from code does not emit triggered, so this does not lead back into the
  // menu's handler.
  if (mSearchFieldIndex < actions.size())
    actions.at(mSearchFieldIndex)->setChecked(true);
}

void MainWindowQuickSearch::SetFocusToSearchfield()
{
  if (mSearchField && mSearchField->isEnabled())
    mSearchField->setFocus(Qt::OtherFocusReason);
}
