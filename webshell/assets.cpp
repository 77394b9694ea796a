/*
 * Serves the front end's files out of one packed block of bytes. The constructor splits the block
 * into an index and Brotli-compressed contents, and each request then looks up a path, falls back
 * to a page if needed, and decompresses that file anew.
 */
#include "webshell/assets.h"

#include <brotli/decode.h>

#include "base/error.h"
#include "base/text.h"

namespace zelvik::webshell {
namespace {

// The page can run commands, so it runs no script but its own and holds no frame.
constexpr char content_security_policy[] =
    "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; worker-src 'self' blob:; "
    "style-src 'self' 'unsafe-inline'; img-src 'self' data: blob: http: https:; font-src 'self' data:; "
    "connect-src 'self' data:; frame-src 'none'; base-uri 'none'; form-action 'none'";

// The dot is part of the match, so `.mjs` does not pass for `.js`. Browsers compile WebAssembly
// while it streams only under `application/wasm`.
constexpr std::pair<std::string_view, const char*> content_types[] = {
    {".html", "text/html"}, {".js", "text/javascript"}, {".mjs", "text/javascript"},   {".css", "text/css"},
    {".png", "image/png"},  {".svg", "image/svg+xml"},  {".wasm", "application/wasm"},
};

const char* content_type_of(std::string_view path) {
  for (const auto& [extension, type] : content_types) {
    if (path.ends_with(extension)) return type;
  }
  return "application/octet-stream";
}

// Moves `text` past the end mark, which must be present: without it the second `substr` throws.
std::string_view take_until(std::string_view& text, char end) {
  const std::string_view taken = text.substr(0, text.find(end));
  text = text.substr(taken.size() + 1);
  return taken;
}

std::string decompress(std::string_view compressed, std::size_t size) {
  std::string bytes(size, '\0');
  const auto result =
      BrotliDecoderDecompress(compressed.size(), reinterpret_cast<const std::uint8_t*>(compressed.data()),
                              &size, reinterpret_cast<std::uint8_t*>(bytes.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS) fail("a packed file of the front end is damaged");
  return bytes;
}

}  // namespace

Assets::Assets(std::string_view pack) {
  // The index ends at the first empty line. `5 9 /a.js`, a line break and an empty line are
  // followed by nine packed bytes that unpack to five. The `+ 1` keeps the last entry's line
  // break, which `take_until` needs.
  std::string_view index = pack.substr(0, pack.find("\n\n") + 1);
  std::string_view files = pack.substr(index.size() + 1);
  while (!index.empty()) {
    const std::size_t size = parse_integer<std::size_t>(take_until(index, ' ')).value();
    const std::size_t packed_size = parse_integer<std::size_t>(take_until(index, ' ')).value();
    const std::string_view path = take_until(index, '\n');
    entries_[path] = {size, files.substr(0, packed_size)};
    // Contents lie in index order without gaps, so each entry starts where the one before it
    // ended.
    files = files.substr(packed_size);
  }
}

platform::WebResponse Assets::serve(std::string_view path) const {
  const std::string asked{path};
  // `/settings` is tried as itself, `/settings.html`, `/settings/index.html` and then the main
  // page, so an unknown path gets the main page, not an error.
  for (const std::string& candidate :
       {asked, asked + ".html", asked + "/index.html", std::string{"/index.html"}}) {
    const auto found = entries_.find(candidate);
    if (found == entries_.end()) continue;
    const auto& [size, compressed] = found->second;
    // The type follows the file found, not the path asked for.
    return {content_type_of(candidate), content_security_policy, decompress(compressed, size)};
  }
  fail("the front end has no main page");
}

}  // namespace zelvik::webshell
