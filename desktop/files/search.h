// Finding past conversations by their words, in the session logs that the agent writes.
#pragma once

#include "desktop/state/app_state.h"

namespace zelvik::files {

enum class Role { user, assistant };
constexpr auto enum_names(Role) { return std::array{"user", "assistant"}; }

/// A conversation with its first matching message.
struct SearchHit {
  std::string thread_id;
  Role role = Role::user;
  std::string snippet;
  /// Where the match lies in the snippet, in characters.
  std::size_t start = 0;
  std::size_t len = 0;
  /// How many of its messages matched, among the files that were read.
  std::size_t hits = 1;

  static constexpr auto record() {
    return Record{"SearchHit",
                  required("thread_id", &SearchHit::thread_id),
                  required("role", &SearchHit::role),
                  required("snippet", &SearchHit::snippet),
                  required("start", &SearchHit::start),
                  required("len", &SearchHit::len),
                  required("hits", &SearchHit::hits)};
  }
};

/// Searches the messages of user and assistant under `folder`, newest log first, ignoring case and
/// the kind and amount of white space. What cannot be read is skipped.
std::vector<SearchHit> search_threads(const fs::path& folder, std::string_view query, std::size_t limit);

/// The search as the page asks for it, with the query and the limit brought within bounds.
std::vector<SearchHit> search_content(const AppState& state, std::string_view query,
                                      std::optional<std::uint64_t> limit);

}  // namespace zelvik::files
