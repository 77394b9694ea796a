// An owner for what a C library hands out.
#pragma once

#include <memory>

namespace zelvik {

template <auto release>
struct Releaser {
  template <class T>
  void operator()(T* resource) const {
    release(resource);
  }
};

/// Owns a pointer or handle that one function gives back: `Owned<HMENU, ::DestroyMenu>`.
template <class Pointer, auto release>
using Owned = std::unique_ptr<std::remove_pointer_t<Pointer>, Releaser<release>>;

}  // namespace zelvik
