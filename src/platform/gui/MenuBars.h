#pragma once

class MenuBar;

// The shared menu bars of the program.
namespace MenuBars {
// The application's menu bar, one instance for the life of the application object, made on
// first use. The application fills it and appends its Window menu ("WindowMenu") at start-up.
MenuBar& MainMenuBar();
}  // namespace MenuBars
