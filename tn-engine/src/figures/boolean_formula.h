// A text read as a boolean formula (A and not B, p -> q, x1 ⊕ x2): its variables and where
// they occur, so that a figure can re-solve the capability once per assignment of truth values.
// The reader only recognises: it builds no expression and computes no truth value; the
// capability itself evaluates the rewritten text.
#pragma once

#include <cstddef>
#include <cstdint>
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

// The formula a text holds, or nothing when the text is not one: a text of at most 400 bytes
// made of variables, the constants 0, 1, true and false, parentheses, white space and
// operators (words such as and, or, not, xor, iff, implies; symbols such as &, |, !, ~, ^,
// ->, =>, <->, <=>, ¬, ∧, ∨, ⊕, →, ↔, ⇒, ⇔), with at least one operator and one to six
// variables. Operator order and parentheses are not checked.
std::optional<BooleanFormula> parse_boolean_formula(std::string_view text);

// The bits of assignment row r over n names, first name first: the first name is the most
// significant bit, so row 0 makes every name false.
std::vector<int> assignment_bits(std::size_t n, std::uint64_t r);

// The bit of the first entry of `names` equal to `name`; 0 when none is.
int assignment_bit(const std::vector<std::string>& names, const std::vector<int>& bits,
                   std::string_view name);

// The text with every variable occurrence replaced by the literal of its bit; everything else
// is copied unchanged.
std::string substitute_truth_values(std::string_view text, const std::vector<FormulaToken>& tokens,
                                    const std::vector<std::string>& names,
                                    const std::vector<int>& bits, std::string_view true_text,
                                    std::string_view false_text);

}  // namespace tn::figures
