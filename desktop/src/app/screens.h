// The side panel and the central page in their plain form: the catalogue as rows, the model's
// overview, and a capability page with its form, the Compute button and the answer's rows.
#pragma once

#include "app/app_state.h"
#include "app/frame.h"

namespace tn::desktop {

inline constexpr const char* SEARCH_HINT = "Search this model  (Ctrl+K)";

// The side panel's contents: the search box and, below it, the catalogue.
void search_panel(App& app, const Frame& frame);

// Everything inside the central column, `width` points wide.
void page_content(float width, App& app, const Frame& frame);

// The heading of a result's outcome ("Answer", "Not computed", ...).
const char* outcome_heading(const std::string& outcome);

// The time a computation took: "0.50 ms", "12.3 ms", "151 ms".
std::string elapsed_text(double ms);

}  // namespace tn::desktop
