#include "platform/shared_library.h"

#include <dlfcn.h>

#include "platform/linux/descriptor.h"

namespace zelvik::platform {

SharedLibrary::SharedLibrary(const fs::path& path) : handle_{::dlopen(system_name(path), RTLD_NOW)} {
  if (!handle_) throw Error{::dlerror()};
}

SharedLibrary::SharedLibrary(System, const std::string& name) : handle_{nullptr} {
  // A name with a slash in it would be opened as a path.
  if (name.find('/') != std::string::npos) fail("not a library's name: {}", name);
  handle_ = ::dlopen(system_name(name), RTLD_NOW);
  if (!handle_) throw Error{::dlerror()};
}

SharedLibrary SharedLibrary::of_system(const std::string& name) { return SharedLibrary{System{}, name}; }

SharedLibrary::~SharedLibrary() { ::dlclose(handle_); }

void* SharedLibrary::address_of(const char* name) const {
  void* address = ::dlsym(handle_, name);
  if (!address) fail("dlsym failed");
  return address;
}

}  // namespace zelvik::platform
