// A text read as a boolean formula (A and not B, p -> q, x1 ⊕ x2): its variables and where
// they occur, so that a figure can re-solve the capability once per assignment of truth values.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tn::figures {

// One occurrence of a variable: the byte range of the word and the word as written.
struct FormulaToken {
  std::size_t start = 0;
  std::size_t end = 0;
  std::string name;
};

struct BooleanFormula {
  std::vector<std::string> names;  // 1 to 6 distinct variables, in byte order
  std::vector<FormulaToken> tokens;
};

// The formula a text holds, or nothing when the text is not one. The reader is not written
// yet: every text reads as no formula, so no figure treats a text as one.
std::optional<BooleanFormula> parse_boolean_formula(std::string_view text);

}  // namespace tn::figures
