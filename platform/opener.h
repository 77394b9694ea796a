// Handing things to the user's other programs. Failures carry the system's text.
#pragma once

#include <string>

#include "base/error.h"
#include "base/path.h"

namespace zelvik::platform {

/// The system has no program that opens this kind of file.
class NoOpener : public Error {
 public:
  using Error::Error;
};

void open_url(const std::string& url);
/// With its default handler, which for a program means running it. Fails when that handler cannot be
/// found or reports that it failed.
void open_path(const fs::path& path);
/// Shows it selected in its folder.
void reveal_path(const fs::path& path);

}  // namespace zelvik::platform
