/*
 * Keeps two process-wide flags behind free functions; both start false and, being atomic, can be
 * read and set from different threads.
 */
#include "foundation/ApplicationState.h"

#include <atomic>

namespace ApplicationState {

namespace {
std::atomic<bool> gAppTriesToQuit = false;
std::atomic<bool> gUserLoggedIn = false;
}  // namespace

bool AppTriesToQuit() { return gAppTriesToQuit; }
void setAppTriesToQuit(bool quitting) { gAppTriesToQuit = quitting; }

bool UserLoggedIn() { return gUserLoggedIn; }
void setUserLoggedIn(bool loggedIn) { gUserLoggedIn = loggedIn; }

}  // namespace ApplicationState
