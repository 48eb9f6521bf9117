#pragma once

// How the process finds its local time zone. Without TZ, glibc looks at /etc/localtime again (a
// stat of the file) at every conversion of a local time, and reading a list of 10 000 dated records
// spent a third of its time there. Naming the file in TZ makes glibc read it once; Qt takes that
// value for the system's zone as well. A zone the user chose with TZ stays.
namespace TimeZoneSettings {
// Call once, first thing in main(), before any thread starts.
void Apply();
}  // namespace TimeZoneSettings
