// The signed list of the files that make up a downloadable component.
#pragma once

#include "base/record.h"

namespace zelvik::account {

struct EngineFile {
  std::string name;
  std::string url;
  /// Of the installed file.
  std::string sha256;
  std::uint64_t size = 0;
  /// Absent, or "gzip"; the two fields after it then describe the download.
  std::optional<std::string> compression;
  std::optional<std::string> download_sha256;
  std::optional<std::uint64_t> download_size;

  static constexpr auto record() {
    return Record{"EngineFile",
                  required("name", &EngineFile::name),
                  required("url", &EngineFile::url),
                  required("sha256", &EngineFile::sha256),
                  required("size", &EngineFile::size),
                  field("compression", &EngineFile::compression),
                  field("download_sha256", &EngineFile::download_sha256),
                  field("download_size", &EngineFile::download_size)};
  }
};

struct Manifest {
  std::string platform;
  std::string version;
  /// In the order of installing.
  std::vector<EngineFile> files;

  static constexpr auto record() {
    return Record{"Manifest", required("platform", &Manifest::platform),
                  required("version", &Manifest::version), required("files", &Manifest::files)};
  }
};

/// Fails unless every file has a plain name, an https address and what its checks need.
void validate_engine_manifest(const std::vector<EngineFile>& files);

}  // namespace zelvik::account
