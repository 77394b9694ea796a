// Ownership and errors of GLib, for the Linux implementations.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>

#include "base/error.h"

namespace zelvik::platform {

template <auto free>
struct FreeWith {
  void operator()(auto* pointer) const { free(pointer); }
};

template <class T>
using GObjectPtr = std::unique_ptr<T, FreeWith<g_object_unref>>;
using GVariantPtr = std::unique_ptr<GVariant, FreeWith<g_variant_unref>>;

/// Copies and frees a text that GLib handed over; null gives an empty text.
inline std::string take_text(char* text) {
  const std::unique_ptr<char, FreeWith<g_free>> owner{text};
  return text ? text : "";
}

/// Runs a call that takes a GError** and fails with that error's text.
auto glib_checked(auto&& call) {
  GError* error = nullptr;
  auto result = call(&error);
  const std::unique_ptr<GError, FreeWith<g_error_free>> owner{error};
  if (error) throw Error{error->message};
  return result;
}

}  // namespace zelvik::platform
