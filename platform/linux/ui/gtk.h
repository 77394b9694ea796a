// Small conveniences over GTK, for the Linux host.
#pragma once

#include <gtk/gtk.h>

#include <string_view>

#include "platform/linux/glib.h"

namespace zelvik::platform {

/// Connects a lambda without captures; `data` arrives as its last parameter.
void on_signal(gpointer instance, const char* signal, auto handler, gpointer data) {
  g_signal_connect_data(instance, signal, reinterpret_cast<GCallback>(+handler), data, nullptr,
                        GConnectFlags{});
}

inline GObjectPtr<GdkPixbuf> decode_picture(std::string_view png) {
  const GObjectPtr<GInputStream> stream{g_memory_input_stream_new_from_data(png.data(), png.size(), nullptr)};
  return GObjectPtr<GdkPixbuf>{
      glib_checked([&](GError** error) { return gdk_pixbuf_new_from_stream(stream.get(), nullptr, error); })};
}

}  // namespace zelvik::platform
