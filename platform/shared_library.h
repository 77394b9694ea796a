// A library that is loaded while the program runs.
#pragma once

#include "base/path.h"

namespace zelvik::platform {

class SharedLibrary {
 public:
  /// Takes a full path. The libraries that it needs in turn may lie beside it.
  explicit SharedLibrary(const fs::path& path);
  SharedLibrary(const SharedLibrary&) = delete;
  ~SharedLibrary();

  /// An exported function, valid while the library lives. Fails when there is none of that name.
  template <class Function>
  Function* function(const char* name) const {
    return reinterpret_cast<Function*>(address_of(name));
  }

 private:
  void* address_of(const char* name) const;

  void* handle_;
};

}  // namespace zelvik::platform
