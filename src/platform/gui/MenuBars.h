#pragma once

#include "MenuBar.h"

class QString;

// The shared menu bars of the program. Each is made and filled on first use and owned by the
// application object; every window that carries a bar shows that one instance, so a change to one
// of its items shows in all of them.
namespace MenuBars {
// The application's and the main windows' bar: "&Datensatz" with the recent records
// ("DatensatzZuletztgeöffnet"), "&Bearbeiten", "Schnellsuche" and "Hilfe". Start-up appends its
// Window menu ("WindowMenu").
MenuBar& MainMenuBar();
// The record windows' bar: "&Ablage" with "Sichern", "Schließen" and "Beenden", and "&Bearbeiten".
MenuBar& MB_MVC();
// The bar of dialogs and tool windows: as MB_MVC without "Sichern", its cut, copy and paste
// enabled only by a handler.
MenuBar& MB_JustClose();

// The items of the main menu bar that other parts reach; nullptr when the bar has no such item.
MenuItem* itemAbout();
MenuItem* itemPreferences();
MenuItem* itemSelectAll();
MenuItem* EditDelete();
MenuItem* EditCopy();
MenuItem* EditCut();
MenuItem* FileQuit();
MenuItem* DatensatzOeffnen();
MenuItem* DatensatzInformationen();

// The item of that name anywhere in the menu, all levels down, names compared without regard to
// case; nullptr when there is none.
MenuItem* FindItem(const MenuItem& menu, const QString& name);
}  // namespace MenuBars
