/*
 * Gives the process a TZ value; even an empty one already set stays.
 */
#include "foundation/TimeZoneSettings.h"

#include <cstdlib>
#include <ctime>

namespace TimeZoneSettings {

void Apply()
{
  if (std::getenv("TZ"))
    return;
  setenv("TZ", ":/etc/localtime", 0);
  tzset();
}

}  // namespace TimeZoneSettings
