// The content of pictures and PDF files, for a page that cannot read the disk itself.
#pragma once

#include <string>

namespace zelvik::files {

/// Answers a data URL.
std::string read_image(const std::string& path);
/// Answers the file in base64.
std::string read_pdf(const std::string& path);
/// Always fails, with the reason: the page then draws its own preview or a badge.
std::string thumbnail(const std::string& path);

}  // namespace zelvik::files
