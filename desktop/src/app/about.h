// The contents of the About window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/theme.h"
#include "data/model_index.h"

namespace tn::desktop {

inline constexpr const char* ABOUT_OFFLINE =
    "Everything is computed on this computer. The app makes no network connection.";
inline constexpr const char* ABOUT_KEYBOARD =
    "Keyboard: Ctrl+K search \u00b7 Enter compute \u00b7 \u2191 \u2193 choose a search result "
    "\u00b7 Esc clear the search";

// n in decimal digits with "," between groups of three: 1234567 gives 1,234,567.
std::string format_count(std::uint64_t n);

// How many capabilities the index offers: "110 capabilities in 16 topics (model version
// 1.0.3)." for one model, "3 models, 1,200 capabilities." for several.
std::string about_count_line(const std::vector<IndexModel>& index);

void about_contents(Colour weak, Colour accent);

}  // namespace tn::desktop
