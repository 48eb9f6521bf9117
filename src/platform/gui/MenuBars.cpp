/*
 * Holds the program's menu bars as constant tables and turns each into a live MenuBar the first
 * time it is asked for. An accessor calls shared(), which returns the existing bar or lets build()
 * append the table's rows one by one. The accessors for single items search the main bar by name,
 * which creates it if need be. Names therefore tie everything together: rows use them to find
 * their menu, and the accessors to find their item.
 */
#include "MenuBars.h"

#include "MenuBar.h"

#include <QCoreApplication>
#include <QPointer>

namespace MenuBars {

namespace {

enum class Kind { Command, Menu };

// One item of a bar: the menu it belongs to (empty for a top-level menu), its name, text,
// shortcut and AutoEnable, and whether it is a (sub)menu.
struct BarEntry
{
  // Refers to the name of another row in the same table. That row has to come earlier, because the
  // menu is looked up while the bar is being filled.
  const char* menu;
  const char* name;
  const char* text;
  const char* shortcut;
  bool autoEnable;
  // Rows for plain commands leave this out and get Command.
  Kind kind = Kind::Command;
};

// Order matters twice: it is the order of the items within a menu, and a menu must precede its
// contents. DatensatzvCardImport, for example, is added to FileMenu before the three rows that
// name it as their menu. DatensatzZuletztgeöffnet is a menu that no row refers to, so it starts
// out empty.
constexpr BarEntry kMainMenuBar[] = {
  {"", "UntitledMenu8", "", "", false, Kind::Menu},
  {"", "FileMenu", "&Datensatz", "", false, Kind::Menu},
  {"", "BearbeitenMenu", "&Bearbeiten", "", false, Kind::Menu},
  {"", "MI_QuickFind", "Schnellsuche", "", true, Kind::Menu},
  {"", "MI_Help", "Hilfe", "", true, Kind::Menu},
  {"FileMenu", "DatensatzZuletztgeöffnet", "Zuletzt geöffnet", "", true, Kind::Menu},
  {"FileMenu", "UntitledSeparator3", "-", "", true},
  {"FileMenu", "DatensatzInformationen", "Informationen", "Cmd+I", true},
  {"FileMenu", "UntitledSeparator4", "-", "", true},
  {"FileMenu", "DatensatzNeuePerson", "Neue Person", "Cmd+N", true},
  {"FileMenu", "DatensatzNeueFirma", "Neue Firma", "Cmd+Shift+N", true},
  {"FileMenu", "UntitledSeparator1", "-", "", true},
  {"FileMenu", "DatensatzSuchen", "Suchen ...", "Cmd+F", true},
  {"FileMenu", "DatensatzOeffnen", "&Öffnen", "Cmd+O", true},
  {"FileMenu", "DatensatzRVUser", "als Benutzer führen", "", false},
  {"FileMenu", "UntitledSeparator2", "-", "", true},
  {"FileMenu", "DatensatzvCardImport", "Import ...", "", true, Kind::Menu},
  {"DatensatzvCardImport", "MI_ImportvCard", "aus vCarddatei ...", "", true},
  {"DatensatzvCardImport", "ImportausContactsapp", "aus dem Adressbuch-Ordner...", "", true},
  {"DatensatzvCardImport", "MI_ImportausDatei", "aus Exceldatei ...", "", true},
  {"FileMenu", "UntitledMenu7", "-", "", false},
  {"FileMenu", "FileQuit", "&Quit", "Cmd+Q", true},
  {"BearbeitenMenu", "EditUndo", "Widerrufen", "Cmd+z", false},
  {"BearbeitenMenu", "UntitledSeparator0", "-", "", true},
  {"BearbeitenMenu", "EditCut", "Ausschneiden", "Cmd+X", false},
  {"BearbeitenMenu", "EditCopy", "&Kopieren", "Cmd+C", false},
  {"BearbeitenMenu", "EditPaste", "&Einfügen", "Cmd+V", false},
  {"BearbeitenMenu", "EditDelete", "Löschen", "Cmd+Del", false},
  {"BearbeitenMenu", "UntitledMenu3", "-", "", true},
  {"BearbeitenMenu", "itemSelectAll", "Alle auswählen", "Cmd+A", true},
  {"BearbeitenMenu", "UntitledMenu2", "-", "", false},
  {"BearbeitenMenu", "BearbeitenDrucken", "Drucken", "Cmd+P", true},
  {"BearbeitenMenu", "UntitledSeparator", "-", "", true},
  {"BearbeitenMenu", "itemPreferences", "Einstellungen ...", "Cmd+,", true},
  {"BearbeitenMenu", "itemCheckForUpdates", "Suche Updates...", "", true},
  {"MI_QuickFind", "MI_QF_Personen", "Personen", "", true, Kind::Menu},
  {"MI_QF_Personen", "MI_QF_Personen_Nachname", "Nachname", "Cmd+1", true},
  {"MI_QF_Personen", "MI_QF_Personen_Vorname", "Vorname", "Cmd+2", true},
  {"MI_QF_Personen", "MI_QF_Personen_FirmenName", "Firmenname", "Cmd+3", true},
  {"MI_QF_Personen", "MI_QF_Personen_Ort", "Ort", "Cmd+4", true},
  {"MI_QuickFind", "MI_QF_Firmen", "Firmen", "", true, Kind::Menu},
  {"MI_QF_Firmen", "MI_QF_Firmen_Name", "Name", "Cmd+5", true},
  {"MI_QF_Firmen", "MI_QF_Firmen_Ort", "Ort", "Cmd+6", true},
  {"MI_Help", "itemAbout", "&Über Relavo ...", "", true},
  {"MI_Help", "ItemManual", "Online Manual", "", true},
};

// Several names, such as FileMenu and EditCopy, also occur in the main bar. They make separate
// items here, and EditCopy() and its siblings do not return these.
constexpr BarEntry kMB_MVC[] = {
  {"", "FileMenu", "&Ablage", "", true, Kind::Menu},
  {"", "EditMenu", "&Bearbeiten", "", true, Kind::Menu},
  {"FileMenu", "SaveItem", "Sichern", "Cmd+S", true},
  {"FileMenu", "CloseItem", "Schließen", "Cmd+W", true},
  {"FileMenu", "FileQuit", "Beenden", "", true},
  {"EditMenu", "EditCut", "&Ausschneiden", "Cmd+X", true},
  {"EditMenu", "EditCopy", "&Kopieren", "Cmd+C", true},
  {"EditMenu", "EditPaste", "&Einfügen", "Cmd+V", true},
  {"EditMenu", "EditClear", "&Löschen", "", true},
  {"EditMenu", "UntitledMenu0", "-", "", true},
  {"EditMenu", "EditSelectAll", "&Alles auswählen", "Cmd+A", true},
};

// Differs from kMB_MVC in having no SaveItem and in leaving AutoEnable off for cutting, copying
// and pasting.
constexpr BarEntry kMB_JustClose[] = {
  {"", "FileMenu", "&Ablage", "", true, Kind::Menu},
  {"", "EditMenu", "&Bearbeiten", "", true, Kind::Menu},
  {"FileMenu", "CloseItem", "Schließen", "Cmd+W", true},
  {"FileMenu", "FileQuit", "Beenden", "", true},
  {"EditMenu", "EditCut", "&Ausschneiden", "Cmd+X", false},
  {"EditMenu", "EditCopy", "&Kopieren", "Cmd+C", false},
  {"EditMenu", "EditPaste", "&Einfügen", "Cmd+V", false},
  {"EditMenu", "EditClear", "&Löschen", "", true},
  {"EditMenu", "UntitledMenu0", "-", "", true},
  {"EditMenu", "EditSelectAll", "&Alles auswählen", "Cmd+A", true},
};

template <std::size_t N>
void build(MenuBar& bar, const BarEntry (&items)[N])
{
  for (const BarEntry& entry : items) {
    // An empty menu name means the bar itself. Otherwise the whole bar built so far is searched,
    // at any depth: MI_QF_Personen_Ort finds its parent MI_QF_Personen inside MI_QuickFind. A name
    // that is not there yet gives nullptr and trips the assertion in debug builds.
    MenuItem* parent = *entry.menu ? FindItem(bar, QString::fromUtf8(entry.menu)) : &bar;
    Q_ASSERT(parent);
    auto item = std::make_unique<MenuItem>(QString::fromUtf8(entry.text), QString::fromUtf8(entry.name));
    item->SetAutoEnable(entry.autoEnable);
    item->SetKeyboardShortcut(QString::fromUtf8(entry.shortcut));
    item->SetIsMenu(entry.kind == Kind::Menu);
    // The parent takes over the finished item, so item is empty afterwards and its settings have
    // to be made above.
    parent->Append(std::move(item));
  }
}

// The bar, made and filled on first use. Owned by the application object, so that its actions
// go before the GUI does.
template <std::size_t N>
MenuBar& shared(QPointer<MenuBar>& bar, const char* name, const BarEntry (&items)[N])
{
  // The QPointer turns null when the bar is destroyed, and a later call then builds a new one
  // instead of returning a dangling reference. The application object must exist by the first
  // call, or the bar gets no parent to delete it.
  if (!bar) {
    bar = new MenuBar(QString::fromLatin1(name));
    bar->setParent(QCoreApplication::instance());
    build(*bar, items);
  }
  return *bar;
}

// The name is read as Latin-1 but the tables as UTF-8, so this finds plain ASCII names only;
// DatensatzZuletztgeöffnet would not match.
MenuItem* mainItem(const char* name) { return FindItem(MainMenuBar(), QString::fromLatin1(name)); }

}  // namespace

MenuBar& MainMenuBar()
{
  static QPointer<MenuBar> bar;
  // Has to be read before shared() sets the pointer. The menu is thus hidden once per bar made,
  // and a later change of its visibility is kept.
  const bool made = !bar;
  MenuBar& main = shared(bar, "MainMenuBar", kMainMenuBar);
  // The first menu is the application menu of another platform; here it would show as an empty
  // title.
  if (made)
    main.Child(QStringLiteral("UntitledMenu8"))->SetVisible(false);
  return main;
}

MenuBar& MB_MVC()
{
  static QPointer<MenuBar> bar;
  return shared(bar, "MB_MVC", kMB_MVC);
}

MenuBar& MB_JustClose()
{
  static QPointer<MenuBar> bar;
  return shared(bar, "MB_JustClose", kMB_JustClose);
}

// Each of these searches anew at every call, so the result belongs to the bar that exists now.
// They give nullptr if the item is no longer in the bar.
MenuItem* itemAbout() { return mainItem("itemAbout"); }
MenuItem* itemPreferences() { return mainItem("itemPreferences"); }
MenuItem* itemSelectAll() { return mainItem("itemSelectAll"); }
MenuItem* EditDelete() { return mainItem("EditDelete"); }
MenuItem* EditCopy() { return mainItem("EditCopy"); }
MenuItem* EditCut() { return mainItem("EditCut"); }
MenuItem* FileQuit() { return mainItem("FileQuit"); }
MenuItem* DatensatzOeffnen() { return mainItem("DatensatzOeffnen"); }
MenuItem* DatensatzInformationen() { return mainItem("DatensatzInformationen"); }

// Asks the menu's own children first, then descends into each child in turn, finishing one branch
// before the next. With equal names, a direct child wins, then the match in the earliest branch,
// even if it lies deeper than one in a later branch. The starting menu itself is not compared.
MenuItem* FindItem(const MenuItem& menu, const QString& name)
{
  if (MenuItem* child = menu.Child(name))
    return child;
  for (int i = 0; i < menu.Count(); ++i) {
    if (MenuItem* found = FindItem(*menu.Item(i), name))
      return found;
  }
  return nullptr;
}

}  // namespace MenuBars
