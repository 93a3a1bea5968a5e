// The program's title, command name and version.
#pragma once

#include <string>
#include <vector>

#include "data/builtin_models.h"
#include "data/model_index.h"

namespace tn::desktop {

inline constexpr const char* PROGRAM_VERSION = "1.2.0";

// "Tolven " and the display name of this model in the index, or "Tolven" when it is missing.
std::string app_title();
std::string app_title(const std::vector<IndexModel>& index);

// "tolven-" and the model id.
std::string program_name();

}  // namespace tn::desktop
