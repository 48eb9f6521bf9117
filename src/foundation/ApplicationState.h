#pragma once

// What windows of every layer need to know of the application's state. The application object
// keeps it; windows only read it.
namespace ApplicationState {

// True while the quit command closes the windows one by one: a main window opened meanwhile
// closes at once, and a window never holds up the quit with a question it could skip.
bool AppTriesToQuit();
void setAppTriesToQuit(bool quitting);

// True from a successful login on; a main window opens only for a logged-in user.
bool UserLoggedIn();
void setUserLoggedIn(bool loggedIn);

}  // namespace ApplicationState
