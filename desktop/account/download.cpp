/*
 * Fetches or unpacks component files and gives them their final name only after SHA-256 and size
 * match. Both ways push pieces through one loop that hashes, counts, writes and reports progress,
 * then check the tally and rename a temporary file lying beside the target. A broken download
 * keeps its partial file; the next attempt hashes those bytes from disk and asks the server only
 * for the rest.
 */
#include "desktop/account/download.h"

#include "base/crypto.h"
#include "base/encoding.h"
#include "base/scope_exit.h"
#include "base/text.h"
#include "base/with_reason.h"
#include "desktop/account/gzip_reader.h"
#include "desktop/account/net.h"
#include "platform/files.h"

namespace zelvik::account {
namespace {

using platform::File;

constexpr std::size_t piece_size = 1024 * 1024;
constexpr std::size_t hash_digits_in_name = 8;
constexpr int max_redirects = 3;
constexpr int partial_content = 206;
constexpr Duration connect_limit = 15s;
/// A download may take any time, but a dead connection must not hold its component's install for ever.
constexpr Duration silence_limit = 2min;

/// The hash and the count of the bytes seen so far.
struct Tally {
  Hasher hasher{HashKind::sha256};
  std::uint64_t count = 0;

  void add(std::string_view bytes) {
    hasher.update(bytes);
    count += bytes.size();
  }

  /// Ends the hashing.
  bool has_hash_of(const ExpectedFile& file) {
    return equals_ignoring_ascii_case(to_hex(hasher.finish()), file.sha256);
  }
  bool has_size_of(const ExpectedFile& file) const { return file.size == 0 || count == file.size; }
};

/// The tally of a file whose length `is_wanted`; nothing for another, or one that cannot be read.
std::optional<Tally> tally_of(const fs::path& path, const std::function<bool(std::uint64_t)>& is_wanted) {
  std::optional<Tally> whole;
  attempt([&] {
    File file{path, File::Mode::read};
    const std::uint64_t length = file.size();
    // The length is tested before reading, so a file of the wrong length costs no hashing.
    if (!is_wanted(length)) return;
    Tally tally;
    std::string piece(piece_size, '\0');
    while (const std::size_t count = file.read(piece)) tally.add({piece.data(), count});
    // A file that yields more or fewer bytes than its length said, perhaps because it changed
    // meanwhile, gives no tally.
    if (tally.count == length) whole = std::move(tally);
  });
  return whole;
}

File open_file(const fs::path& path, File::Mode mode) {
  const char* verb = mode == File::Mode::write ? "创建" : "打开";
  return with_context(fmt::format("{} {} 失败", verb, path), [&] { return File{path, mode}; });
}

/// Writes all the pieces that `next` gives, up to the empty one, and closes the file.
void fill(File output, const ExpectedFile& file, Tally& tally, const ByteProgress& progress, auto&& next) {
  for (std::string_view piece; !(piece = next()).empty();) {
    // Excess bytes are counted though not written, so the size check still sees them: with a
    // promised size of 10 and two pieces of 8, only the first is written, yet the count becomes
    // 16.
    tally.add(piece);
    // What goes beyond the promised size is bound to be refused, so it need not fill the disk.
    if (file.size == 0 || tally.count <= file.size) with_reason("写入失败", [&] { output.write(piece); });
    progress(tally.count);
  }
  with_reason("写入失败", [&] { output.flush(); });
}

void move_into_place(const fs::path& checked, const ExpectedFile& file) {
  with_context(fmt::format("写入 {} 失败", file.path), [&] { platform::replace_file(checked, file.path); });
}

}  // namespace

bool is_in_place(const ExpectedFile& file) {
  std::optional<Tally> tally = tally_of(file.path, [&](std::uint64_t length) { return length == file.size; });
  return tally && tally->has_hash_of(file);
}

fs::path engine_partial_path(const ExpectedFile& file) {
  // The suffix extends the file name, where / would add a path component: core.bin with a hash
  // starting 3f9a01c2 becomes core.bin.3f9a01c2.part.
  return fs::path{file.path} += fmt::format(".{}.part", file.sha256.substr(0, hash_digits_in_name));
}

void download_component_file(const std::string& url, const ExpectedFile& file,
                             const std::optional<std::string>& proxy, const ByteProgress& progress,
                             std::stop_token stop) {
  const fs::path partial = engine_partial_path(file);
  // Only a shorter file is continued. One of full or greater length is fetched again from the
  // start, and so is one of unknown size, since no length is below 0.
  Tally tally = tally_of(partial, [&](std::uint64_t length) { return length < file.size; }).value_or(Tally{});

  HttpExchange exchange = in_words([&] {
    return HttpExchange{{
        .url = url,
        .headers = tally.count > 0 ? Headers{{"Range", fmt::format("bytes={}-", tally.count)}} : Headers{},
        .proxy = proxy,
        .rule = AddressRule::https_only,
        .max_redirects = max_redirects,
        .connect_limit = connect_limit,
        .head_limit = silence_limit,
        .stop = std::move(stop),
    }};
  });
  if (!exchange.succeeded()) throw status_error(exchange.status());
  // A server may ignore the range and send everything with status 200. Then the old tally must go,
  // hash included, and the file is written anew; appending would put the full content behind the
  // kept bytes.
  const bool resumed = tally.count > 0 && exchange.status() == partial_content;
  if (!resumed) tally = Tally{};

  File output = open_file(partial, resumed ? File::Mode::append : File::Mode::write);
  progress(tally.count);
  fill(std::move(output), file, tally, progress, [&] {
    return with_reason("下载中断", [&] { return in_words([&] { return exchange.read(silence_limit); }); });
  });

  // Set only after the transfer, so that an interrupted one keeps its partial file for resuming.
  ScopeExit discard{[&] { platform::remove_file(partial); }};
  if (!tally.has_hash_of(file)) fail("文件校验不通过（内容与清单不符），已丢弃");
  if (!tally.has_size_of(file)) fail("文件大小不符：收到 {}，清单说 {}", tally.count, file.size);
  discard.dismiss();
  move_into_place(partial, file);
}

void unpack_gzip(const fs::path& archive, const ExpectedFile& file, const ByteProgress& progress) {
  const fs::path staging = fs::path{file.path} += ".unpacking";
  const ScopeExit discard{[&] { platform::remove_file(staging); }};
  Tally tally;
  {
    // The inner block destroys the reader, and the archive's open file with it, before the archive
    // is removed.
    GzipReader reader{open_file(archive, File::Mode::read), piece_size};
    fill(open_file(staging, File::Mode::write), file, tally, progress,
         [&] { return with_reason("解压失败", [&] { return reader.read(); }); });
  }
  if (!tally.has_hash_of(file)) fail("解压后校验不通过（内容与清单不符），已丢弃");
  if (!tally.has_size_of(file)) fail("解压后大小不符：得到 {}，清单说 {}", tally.count, file.size);
  move_into_place(staging, file);
  platform::remove_file(archive);
}

}  // namespace zelvik::account
