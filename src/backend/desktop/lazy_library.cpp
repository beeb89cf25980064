/*
 * Opens a shared library, lets the caller bind its calls, and closes it again if one is missing.
 */
#include "backend/desktop/lazy_library.h"

#include <dlfcn.h>

namespace gp {

void* LibraryCalls::symbol(const char* name) { return dlsym(handle_, name); }

std::string bindLibrary(const char* soname, const std::function<void(LibraryCalls&)>& bind) {
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* e = dlerror();
    return std::string("cannot be loaded (") + (e ? e : "not found") + ")";
  }
  LibraryCalls lib(handle);
  bind(lib);
  // The handle is not closed here, so the bound pointers stay valid.
  if (lib.missing().empty()) return {};
  dlclose(handle);
  return "lacks " + lib.missing();
}

}  // namespace gp
