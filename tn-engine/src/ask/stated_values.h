// The values a question states: a number with the unit written after it, a list or matrix in
// brackets or parentheses, a percentage, a value written the way a documented question wrote
// it; and when two stated values are the same value. Pure functions: every failure is an empty
// result, never a message.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "ask/question_tokens.h"
#include "base/unicode_text.h"
#include "core/input_value.h"
#include "core/units.h"
#include "json/json.h"

namespace tn {

// Limits of a stated list: entries of one list, and lists inside lists (the outer one counted).
inline constexpr std::size_t kStatedListEntries = 2000;
inline constexpr std::size_t kStatedListLevels = 4;
// Tokens a unit written after a number may take.
inline constexpr std::size_t kUnitTokens = 7;
// Whole numbers are read as integers up to this magnitude, where every whole double is exact.
inline constexpr double kWholeNumberLimit = 9e15;

struct UnitAfter {
  std::string text;  // the texts of the tokens used, joined without separators
  std::size_t used = 0;
  Unit unit;
};

// The unit written after the number token at `position`, read from at most the 7 following
// tokens below `count`: the longest run of them that reads as a unit ("m/s" in 4 m/s; "kg" in
// 3 kg of sand, where the spaced "of" ends the run). A number or a symbol other than "%" or "°"
// right after the number is never a unit.
std::optional<UnitAfter> read_unit_after(std::span<const QuestionToken> tokens, std::size_t count,
                                         std::size_t position);

// A list or matrix written as text: "[1, 2, 3]", "(1, 2, 3)", "[[20, 30], [25, 25]]", also in
// the loose forms JSON refuses ("[.5, 1.]", "[1, 2,]"). Only numbers and lists of them, at most
// 2000 entries a list and lists nested at most three deep inside the outer one; anything else
// gives nothing. JSON number texts are kept as written; loose ones are written in shortest form.
std::optional<json::Value> read_list_text(std::string_view text);

// 1 plus the depth of a list's first entry when that is a list: [1, 2] is 1, [[1], 2] is 2, []
// is 1; 0 for what is not a list.
std::size_t list_depth(const json::Value& value);

// Two numbers within 1e-9 of the larger magnitude (floor 1e-300), both finite.
bool numbers_close(double a, double b);

// Two JSON numbers that are close; two lists of one length whose entries are close pairwise.
// Nothing else is ever close, equal texts included.
bool json_close(const json::Value& a, const json::Value& b);

// Whether two stated input values are the same value, within 1e-6 relative: numbers by value;
// texts and lists by the lists they write ("21, 24, 19" equals [21, 24, 19.0]) or else token by
// token ("welch" equals "welch"); other JSON values as they stand, object members in any order.
// With `quantities` both must be quantity objects, compared by their "si" members.
bool stated_values_equal(const json::Value& a, const json::Value& b, bool quantities);

// A word that must be repeated exactly, case included: not a stop word, and shorter than three
// characters (n, df, mu) or with an upper-case letter after its first character (pH, MEAN).
bool is_exact_word(const QuestionToken& token);

bool dimensions_equal(const Dimension& a, const Dimension& b);
// Every exponent is 0/1: the dimension of a pure number.
bool dimension_is_zero(const Dimension& d);

// The JSON form under which the reader compares and reports request inputs: Int as an integer,
// Float in the shortest text that reads back, always with a point or an exponent (1.0), null
// when not finite; Text as a string; a JSON value as itself.
json::Value input_value_json(const InputValue& value);

// An integer request input for a whole number of magnitude at most 9e15; nothing otherwise.
std::optional<InputValue> whole_number_input(double x);

// An integer request input for a stated number placed on an integer input: the number truncated
// toward zero. Nothing for a number beyond the 64-bit range (or not finite): such a number is
// left unread rather than clamped to the largest integer.
std::optional<InputValue> integer_input_value(double x);

// How a documented question wrote the value of one input, and so how the same place of a
// question with the same shape is read.
struct PlainNumber {
  bool whole = false;  // written as a whole number: read as an integer
};
struct Percent {};  // a number and "%": read as the number divided by 100
struct UnitText {
  std::string unit;     // the unit written after the number, possibly empty
  bool negate = false;  // the written number is the negation of the value
};
struct UnitSi {
  std::string unit;  // the value is the number in this unit, converted to SI
};
struct ListItem {
  std::size_t index = 0;  // the entry of a written list that is the value
  bool whole = false;
};
struct ListValue {};  // the written list is the value
struct ListText {
  bool bracketed = false;  // the value is the list's text with its brackets
};
using ValueForm =
    std::variant<PlainNumber, Percent, UnitText, UnitSi, ListItem, ListValue, ListText>;

// The value of `stated`, a token of the question being read, written in `form`; `documented` is
// the token at the same place of the documented question (a list value must have its depth).
// Nothing when the token does not hold such a value.
std::optional<InputValue> read_stated_value(const ValueForm& form, const QuestionToken& stated,
                                            const QuestionToken& documented);

}  // namespace tn
