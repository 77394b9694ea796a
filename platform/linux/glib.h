// Ownership and errors of GLib, for the Linux implementations.
#pragma once

#include <gio/gio.h>

#include <string>

#include "base/error.h"
#include "base/owned.h"

namespace zelvik::platform {

template <class T>
using GObjectPtr = Owned<T*, g_object_unref>;

/// Copies and frees a text that GLib handed over; null gives an empty text.
inline std::string take_text(char* text) {
  const Owned<char*, g_free> owner{text};
  return text ? text : "";
}

/// Runs a call that takes a GError** and fails with that error's text.
auto glib_checked(auto&& call) {
  GError* error = nullptr;
  auto result = call(&error);
  const Owned<GError*, g_error_free> owner{error};
  if (error) throw Error{error->message};
  return result;
}

}  // namespace zelvik::platform
