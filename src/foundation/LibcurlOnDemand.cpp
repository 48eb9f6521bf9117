// The type-checking macros of curl.h would stand in for the two functions with a variable
// argument that are defined here.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include "foundation/LibraryOnDemand.h"

#include <cstdarg>

// The program does not link libcurl: the library and those it brings along would be loaded and
// bound before the first window could show, while only transfers need it. The functions of
// libcurl that the program calls are defined here instead, each passing its call on to libcurl's
// own, which the first call loads. A function not listed here fails to link: add it below.
namespace {

LibraryOnDemand& libcurl()
{
  static LibraryOnDemand library("libcurl.so.4", "the transfer library libcurl");
  return library;
}

template <class Function>
Function own(const char* name)
{
  return reinterpret_cast<Function>(libcurl().Function(name));
}

}  // namespace

#define RELAVO_FROM_LIBCURL(Return, Name, Parameters, Arguments) \
  RELAVO_PASS_ON_C(libcurl(), Return, Name, Parameters, Arguments)

RELAVO_FROM_LIBCURL(CURLcode, curl_global_init, (long flags), (flags))
RELAVO_FROM_LIBCURL(CURL*, curl_easy_init, (void), ())
RELAVO_FROM_LIBCURL(CURLcode, curl_easy_perform, (CURL * curl), (curl))
RELAVO_FROM_LIBCURL(void, curl_easy_cleanup, (CURL * curl), (curl))
RELAVO_FROM_LIBCURL(const char*, curl_easy_strerror, (CURLcode code), (code))
RELAVO_FROM_LIBCURL(curl_slist*, curl_slist_append, (curl_slist * list, const char* text), (list, text))
RELAVO_FROM_LIBCURL(void, curl_slist_free_all, (curl_slist * list), (list))

// The signatures are libcurl's own, an enumeration before the "...". Its values are ints, which
// pass through va_start unchanged; clang warns of the promotion an enumeration might undergo.
#ifdef __clang__
#pragma clang diagnostic ignored "-Wvarargs"
#endif

// The value's type follows from the option's number, as libcurl itself reads it: a long, an
// object or function pointer, a file offset, a blob pointer.
extern "C" CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...)
{
  using Long = CURLcode (*)(CURL*, CURLoption, long);
  using Pointer = CURLcode (*)(CURL*, CURLoption, void*);
  using Offset = CURLcode (*)(CURL*, CURLoption, curl_off_t);
  static void* const passOn = libcurl().Function("curl_easy_setopt");
  va_list value;
  va_start(value, option);
  CURLcode result;
  if (option < CURLOPTTYPE_OBJECTPOINT)
    result = reinterpret_cast<Long>(passOn)(curl, option, va_arg(value, long));
  else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
    result = reinterpret_cast<Offset>(passOn)(curl, option, va_arg(value, curl_off_t));
  else
    result = reinterpret_cast<Pointer>(passOn)(curl, option, va_arg(value, void*));
  va_end(value);
  return result;
}

// Every kind of information is answered through a pointer.
extern "C" CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...)
{
  using Pointer = CURLcode (*)(CURL*, CURLINFO, void*);
  static const auto passOn = own<Pointer>("curl_easy_getinfo");
  va_list value;
  va_start(value, info);
  const CURLcode result = passOn(curl, info, va_arg(value, void*));
  va_end(value);
  return result;
}
