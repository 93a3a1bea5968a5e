#include "figures/boolean_formula.h"

namespace tn::figures {

std::optional<BooleanFormula> parse_boolean_formula(std::string_view) { return std::nullopt; }

}  // namespace tn::figures
