// The built-in statistics pack: its canonical JSON text, one line, composed at build time from
// statistics/data.
#pragma once

#include <string_view>

namespace tn::stats {

// The whole pack text; valid for the life of the process.
std::string_view statistics_pack_text();

}  // namespace tn::stats
