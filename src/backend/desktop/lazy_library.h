// A shared library opened when it is first needed (dlopen), not at start, and
// the calls made into it, looked up by name. The library stays loaded for the
// process's life once its calls are bound.
//
// A user lists the calls once and binds them into a struct of pointers:
//   #define GP_TTF_CALLS(X) X(TTF_Init) X(TTF_OpenFontIndex) ...
//   struct Ttf { GP_TTF_CALLS(GP_LAZY_POINTER) };
//   Ttf ttf;
//   const std::string why = bindLibrary("libSDL2_ttf-2.0.so.0", [&](LibraryCalls& lib) {
//     Ttf& calls = ttf;
//     GP_TTF_CALLS(GP_LAZY_BIND)
//   });
#pragma once

#include <functional>
#include <string>

namespace gp {

// Looks up calls in one opened library; records the first one missing.
class LibraryCalls {
 public:
  explicit LibraryCalls(void* handle) : handle_(handle) {}
  template <class Fn>
  void find(Fn*& fn, const char* name) {
    fn = reinterpret_cast<Fn*>(symbol(name));
    if (!fn && missing_.empty()) missing_ = name;
  }
  const std::string& missing() const { return missing_; }

 private:
  void* symbol(const char* name);
  void* handle_;
  std::string missing_;
};

// Opens `soname` (RTLD_NOW | RTLD_LOCAL) and lets `bind` find every call.
// Empty when all were found (the library then stays loaded); else what is
// wrong, to follow "which": "cannot be loaded (REASON)" or "lacks NAME" (the
// library is closed again and every pointer bound is to be ignored).
std::string bindLibrary(const char* soname, const std::function<void(LibraryCalls&)>& bind);

}  // namespace gp

// One pointer member per call, typed after the call's own declaration.
#define GP_LAZY_POINTER(name) decltype(&::name) name = nullptr;
// Inside a bind function taking `LibraryCalls& lib` and a struct `calls`.
#define GP_LAZY_BIND(name) lib.find(calls.name, #name);
