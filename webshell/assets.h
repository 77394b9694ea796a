// The front end's files, served from the pack that the program carries.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/ui/web_window.h"

namespace zelvik::webshell {

class Assets {
 public:
  /// The pack, which must outlive this, holds for each file the line "<size> <packed size> <path>", then
  /// an empty line, and then the files' Brotli-compressed bytes in the same order.
  explicit Assets(std::string_view pack);

  /// An unknown path is tried as "<path>.html" and "<path>/index.html", and then gets the main page.
  platform::WebResponse serve(std::string_view path) const;

 private:
  struct Entry {
    std::size_t size;
    std::string_view compressed;
  };

  std::map<std::string_view, Entry, std::less<>> entries_;
};

}  // namespace zelvik::webshell
