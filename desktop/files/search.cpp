/*
 * Collects the session logs, sorts them by time and puts each line through a cheap test of the raw
 * JSON, then parsing, then the real match. One callback serves all logs and gathers rows by
 * thread, so a conversation spread over several logs still gives one row. The number of rows is
 * held to the limit inside the callback, but reading stops only between files.
 */
#include "desktop/files/search.h"

#include <algorithm>

#include "base/text.h"
#include "desktop/files/message_lines.h"
#include "desktop/files/query.h"
#include "platform/file_status.h"

namespace zelvik::files {
namespace {

constexpr std::size_t max_query_chars = 100;
constexpr std::uint64_t default_limit = 30;
constexpr std::uint64_t max_limit = 100;
constexpr int max_depth = 4;

struct LogFile {
  fs::path path;
  std::uint64_t modified_ms;
};

void walk_limited(const fs::path& folder, int depth, std::vector<LogFile>& found) {
  // The starting folder has depth 0, so logs inside four nested folders are found and those inside
  // five are not.
  if (depth > max_depth) return;
  const auto visit = [&](const platform::FolderEntry& entry) {
    if (entry.status.kind == platform::FileKind::folder) {
      walk_limited(folder / entry.name, depth + 1, found);
    } else if (entry.name.extension() == ".jsonl") {
      found.push_back({folder / entry.name, entry.status.modified_ms});
    }
    return true;
  };
  attempt([&] { platform::list_folder(folder, visit); });
}

std::vector<LogFile> newest_logs_first(const fs::path& folder) {
  std::vector<LogFile> logs;
  walk_limited(folder, 0, logs);
  // Being stable, the sort leaves logs of the same time in the order of the walk.
  std::ranges::stable_sort(logs, std::greater{}, &LogFile::modified_ms);
  return logs;
}

struct Message {
  std::string thread_id;
  Role role;
  std::string text;
};

std::optional<Message> parse_message(std::string_view line) {
  const std::optional<Json> entry = try_parse_json(line);
  if (!entry) return std::nullopt;
  const Json& payload = member(*entry, "payload");
  const Json& item = member(payload, "item");
  const auto type = text_at(item, "type");
  const auto thread_id = text_at(payload, "thread_id");
  // An absent type is an empty optional, which compares unequal, so such a line is dropped too.
  if (text_at(payload, "type") != "item_completed" || !thread_id) return std::nullopt;
  if (type != "UserMessage" && type != "AgentMessage") return std::nullopt;

  std::vector<std::string> pieces;
  // Pieces without text are passed over. The newline that joins the others counts as white space,
  // so a match may run from one piece into the next.
  for (const Json& piece : elements_at(item, "content")) {
    if (auto text = text_at(piece, "text")) pieces.push_back(std::move(*text));
  }
  return Message{*thread_id, type == "UserMessage" ? Role::user : Role::assistant, join(pieces, "\n")};
}

}  // namespace

std::vector<SearchHit> search_threads(const fs::path& folder, std::string_view query_text,
                                      std::size_t limit) {
  const Query query{query_text};
  // A query of nothing but white space is squashed to length 0 and would otherwise match each
  // message.
  if (query.length() == 0) return {};

  std::vector<SearchHit> rows;
  MessageLines lines{[&](std::string_view line) {
    if (!query.may_match_json(line)) return;
    const std::optional<Message> message = parse_message(line);
    const std::optional<Snippet> snippet = message ? query.find_in(message->text) : std::nullopt;
    if (!snippet) return;
    if (const auto row = std::ranges::find(rows, message->thread_id, &SearchHit::thread_id);
        row != rows.end()) {
      // Reached even when the rows are full, so known threads go on counting to the end of the
      // file.
      ++row->hits;
    } else if (rows.size() < limit) {
      rows.push_back({message->thread_id, message->role, snippet->text, snippet->start, query.length()});
    }
  }};
  for (const LogFile& log : newest_logs_first(folder)) {
    if (rows.size() == limit) break;
    attempt([&] { lines.read(log.path); });
  }
  return rows;
}

std::vector<SearchHit> search_content(const AppState& state, std::string_view query,
                                      std::optional<std::uint64_t> limit) {
  // A limit of 0 becomes 1, and 500 becomes 100.
  return search_threads(state.data_dir / "codex" / "sessions", first_chars(query, max_query_chars),
                        std::clamp<std::uint64_t>(limit.value_or(default_limit), 1, max_limit));
}

}  // namespace zelvik::files
