// A library that is loaded while the program runs.
#pragma once

#include <string>

#include "base/path.h"

namespace zelvik::platform {

class SharedLibrary {
 public:
  /// Takes a full path. The libraries that it needs in turn may lie beside it.
  explicit SharedLibrary(const fs::path& path);
  /// One of the system's own libraries, by its file name alone ("libpulse.so.0"), looked for only where
  /// the system keeps its libraries: never in the program's folder or the current one. A library that
  /// only one feature needs is loaded so when that feature is first used, and not with the program.
  static SharedLibrary of_system(const std::string& name);
  SharedLibrary(const SharedLibrary&) = delete;
  ~SharedLibrary();

  /// An exported function, valid while the library lives. Fails when there is none of that name.
  template <class Function>
  Function* function(const char* name) const {
    return reinterpret_cast<Function*>(address_of(name));
  }

 private:
  struct System {};
  SharedLibrary(System, const std::string& name);

  void* address_of(const char* name) const;

  void* handle_;
};

}  // namespace zelvik::platform
