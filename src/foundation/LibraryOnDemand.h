#pragma once

#include <mutex>

// A shared library that the program does not link but loads when one of its functions is first
// called, so that it and the libraries it brings along cost nothing at the start. The functions
// are defined by the program under the library's names and pass each call on (db/LibpqOnDemand,
// foundation/LibcurlOnDemand and the others named *OnDemand). A library or function that cannot
// be found ends the program with a message, as the dynamic loader would have ended it at the
// start. Only for C libraries, whose functions the compiler checks against their headers; a C++
// library stays behind an interface of ours in a plugin (foundation/PluginLoader).
class LibraryOnDemand
{
public:
  // file: the name the dynamic loader finds it by ("libpq.so.5"); what: its name in the message.
  LibraryOnDemand(const char* file, const char* what) : mFile(file), mWhat(what) {}
  LibraryOnDemand(const LibraryOnDemand&) = delete;
  LibraryOnDemand& operator=(const LibraryOnDemand&) = delete;

  // The library's own function of that name; loads the library on the first call.
  void* Function(const char* name);

private:
  const char* mFile;
  const char* mWhat;
  std::once_flag mOnce;
  void* mHandle = nullptr;
};

// Defines the C function Name to pass its call on to the library's own function of that name; its
// type is checked against the declaration in the library's header.
#define RELAVO_PASS_ON_C(Library, Return, Name, Parameters, Arguments)                         \
  extern "C" Return Name Parameters                                                            \
  {                                                                                            \
    static const auto passOn = reinterpret_cast<decltype(&::Name)>((Library).Function(#Name)); \
    return passOn Arguments;                                                                   \
  }
