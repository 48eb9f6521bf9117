#pragma once

// How the process's allocator treats freed memory. By default glibc hands freed memory at the top
// of the heap back to the system once 128 KB are free there, grows the heap in steps of 128 KB and
// serves blocks of 128 KB and more with mappings of their own that go back at once. A program that
// loads a list of many records, lets it go and loads the next (or the next result of a query)
// then takes every page anew from the system, and a page fault costs far more than the
// allocation it serves, most of all in a virtual machine: 100 000 records loaded again took six
// to nine times as long as ten times 10 000. The program keeps up to 128 MB of freed heap for
// what comes next and maps only blocks of 32 MB and more on their own. Pages never touched cost
// nothing; what is kept is memory the program has used before.
namespace MemorySettings {
// Call once, first thing in main(), before any thread starts.
void Apply();
}  // namespace MemorySettings
