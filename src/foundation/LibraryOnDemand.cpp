/*
 * Loads the library once, even with several threads calling, and looks up its functions by name.
 */
#include "foundation/LibraryOnDemand.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

void* LibraryOnDemand::Function(const char* name)
{
  std::call_once(mOnce, [this] {
    // RTLD_LOCAL keeps the library's symbols out of the global scope, apart from the program's
    // same-named functions.
    mHandle = dlopen(mFile, RTLD_NOW | RTLD_LOCAL);
    if (!mHandle) {
      std::fprintf(stderr, "relavo: cannot load %s: %s\n", mWhat, dlerror());
      std::abort();
    }
  });
  void* function = dlsym(mHandle, name);
  if (!function) {
    std::fprintf(stderr, "relavo: %s has no function %s\n", mWhat, name);
    std::abort();
  }
  return function;
}
