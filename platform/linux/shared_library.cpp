#include "platform/shared_library.h"

#include <dlfcn.h>

#include "platform/linux/descriptor.h"

namespace zelvik::platform {

SharedLibrary::SharedLibrary(const fs::path& path) : handle_{::dlopen(system_name(path), RTLD_NOW)} {
  if (!handle_) throw Error{::dlerror()};
}

SharedLibrary::~SharedLibrary() { ::dlclose(handle_); }

void* SharedLibrary::address_of(const char* name) const {
  void* address = ::dlsym(handle_, name);
  if (!address) fail("dlsym failed");
  return address;
}

}  // namespace zelvik::platform
