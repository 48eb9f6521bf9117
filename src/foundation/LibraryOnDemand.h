#pragma once

#include <mutex>

// A shared library that the program does not link but loads when one of its functions is first
// called, so that it and the libraries it brings along cost nothing at the start. The functions
// are defined by the program under the library's names and pass each call on (db/LibpqOnDemand,
// foundation/LibcurlOnDemand and the others named *OnDemand). A library or function that cannot
// be found ends the program with a message, as the dynamic loader would have ended it at the
// start.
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

// Defines the function the linker knows as Symbol to pass its call on to the library's own
// function of that name. For a C++ library Symbol is the mangled name, and the parameters are
// those the calling convention passes: the object first for a member function (a result
// returned by value is handled by the compiler alike for both). Local names the definition in
// the source; nothing calls it by that name.
#define RELAVO_PASS_ON(Library, Local, Symbol, Return, Parameters, Arguments)                      \
  Return Local Parameters __asm__(Symbol);                                                         \
  Return Local Parameters                                                                          \
  {                                                                                                \
    static const auto passOn = reinterpret_cast<Return(*) Parameters>((Library).Function(Symbol)); \
    return passOn Arguments;                                                                       \
  }
