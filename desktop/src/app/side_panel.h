// The side panel: a search box over a scrolling list of the hits for the typed words or, while
// the box is empty, the model's catalogue by topic. Arrow keys move the highlighted hit, Enter
// opens it and Escape empties the box; opening from here computes the worked example at once.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/frame.h"
#include "data/model_index.h"
#include "search/search_hit.h"

namespace tn::desktop {

inline constexpr const char* SEARCH_HINT = "Search this model  (Ctrl+K)";
inline constexpr std::size_t SEARCH_LIMIT = 60;

// The highlighted hit after the arrow keys of one frame: one step down when Down was pressed and
// there is a next hit, then one step up when Up was pressed and there is a previous one.
std::size_t moved_selection(std::size_t selection, std::size_t hits, bool down, bool up);

// The side panel's contents.
void search_panel(App& app, const Frame& frame);

// What the catalogue asks for in a frame.
struct CatalogueRequests {
  std::optional<PageRef> capability;
  std::optional<std::string> model_page;
};

// The catalogue of one index model: a link to its overview, then its topics as headers that
// open on a click (and by themselves to show `taken`, the page opened last), each listing its
// capabilities; the one of `current` (the open page) is highlighted.
void model_catalogue(const IndexModel& model, const std::optional<PageRef>& taken,
                     const std::optional<PageRef>& current, const Palette& palette,
                     CatalogueRequests& requests);

// One hit of the search as its row shows it: the name, and below it the model and topic.
void result_row(const SearchHit& hit, Colour name, Colour detail);

}  // namespace tn::desktop
