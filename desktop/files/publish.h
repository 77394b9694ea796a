// Putting a local page online.
#pragma once

#include "desktop/state/app_state.h"
#include "webshell/event_sink.h"

namespace zelvik::files {

struct PublishedSite {
  std::string id;
  /// The address of the start page.
  std::string url;
  std::size_t files = 0;
  std::uint64_t bytes = 0;
  std::vector<std::string> public_sets;

  static constexpr auto record() {
    using R = PublishedSite;
    return Record{"PublishedSite",
                  required("id", &R::id),
                  required("url", &R::url),
                  required("files", &R::files),
                  required("bytes", &R::bytes),
                  required("public_sets", &R::public_sets)};
  }
};

/// Uploads the site that `target` names, reporting each file, and publishes it only once all have arrived.
/// With `confirmed`, a list of {path, size} or [path, size], exactly those files go, and they must
/// still be as the user saw them.
PublishedSite site_publish(const AppState& state, webshell::EventSink& events,
                           const std::optional<std::string>& thread, const std::string& target,
                           const std::optional<std::vector<std::string>>& public_sets,
                           const std::optional<std::string>& title,
                           const std::optional<std::vector<OrderedJson>>& confirmed);

}  // namespace zelvik::files
