/*
 * Checks the readers that turn stated text into values: units after a number, list texts, list
 * depth, closeness and equality of stated values, exact words, whitespace removal, dimensions and
 * the forms of InputValue. Most tests are tables of rows checked in one loop, with the row's input
 * streamed into the failure message. The shown helpers turn an optional result into its compact
 * JSON text or "none", so one string comparison covers both a wrong value and a missing one.
 * Questions are tokenized first; a unit is then read from a token index with a count of visible
 * tokens.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "ask/stated_values.h"
#include "ask_test_util.h"

namespace tn {
namespace {

using testing::token_of;

// Inputs that the conversions must reject or write as null.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// "none", or the JSON text of a value: Int 10 shows as 10, Float 10 as 10.0, Text as a string.
std::string shown(const std::optional<InputValue>& v) {
  // The JSON form keeps Int and Float apart: an Int 10 shows as 10 and a Float 10 as 10.0.
  return v ? json::write(input_value_json(*v)) : "none";
}

// Overload for list readings, which already yield JSON.
std::string shown(const std::optional<json::Value>& v) { return v ? json::write(*v) : "none"; }

// A bad table text is recorded as a failure but still returns a default Value, so the loop goes on
// to the other rows.
json::Value parsed(std::string_view text) {
  json::ReadResult r = json::read(text);
  EXPECT_TRUE(r) << text;
  return r ? *r.value : json::Value();
}

// "text/used" of the unit after the question's first token, or "none".
std::string unit_after_first(std::string_view question) {
  // The count passed is every token, so only the readers' own limits cut the run; for "4 m/s" the
  // tokens m, / and s give "m/s/3".
  const std::vector<QuestionToken> tokens = tokenize_question(question);
  const std::optional<UnitAfter> u = read_unit_after(tokens, tokens.size(), 0);
  return u ? u->text + "/" + std::to_string(u->used) : "none";
}

TEST(ReadUnitAfter, LongestRunThatReads) {
  struct Row {
    std::string question;
    std::string unit;
  };
  // The number after the slash counts the tokens used: "°C" takes two, "m^-2" takes four (m, ^, -,
  // 2), and the period after "km/h" is not part of the unit.
  const Row rows[] = {
      {"4 m/s", "m/s/3"},
      {"3 kg of sand", "kg/1"},  // a spaced second token ends the unit
      {"5 %", "%/1"},
      {"5%", "%/1"},
      {"25 \u00B0C", "\u00B0C/2"},
      {"2 m^2", "m^2/3"},
      {"2 m^-2", "m^-2/4"},
      {"9.81 m/s\u00B2", "m/s\u00B2/3"},
      {"3 m s", "m/1"},
      {"3 km/h.", "km/h/3"},
      {"3 apples", "none"},
      {"3 4", "none"},  // a number is never the first token of a unit
      {"3 [1, 2]", "none"},
      {"3 (m)", "none"},  // as the first token only "%" and "°" stand for a unit
      {"3 /s", "none"},
      {"3", "none"},
      {"3 kg m", "kg/1"},
      {"3 m/", "m/1"},
      // At most seven tokens: the longest prefix within them that reads.
      {"1 kg*m*m*m*m", "kg*m*m*m/7"},
  };
  for (const Row& r : rows) EXPECT_EQ(unit_after_first(r.question), r.unit) << r.question;
}

TEST(ReadUnitAfter, UnitValueAndCount) {
  // The tokens are x, =, 4, km, /, h and now, so index 2 is the number and the unit starts at km.
  const std::vector<QuestionToken> tokens = tokenize_question("x = 4 km/h now");
  const std::optional<UnitAfter> u = read_unit_after(tokens, tokens.size(), 2);
  ASSERT_TRUE(u);
  EXPECT_EQ(u->text, "km/h");
  EXPECT_EQ(u->used, 3u);
  // km/h in SI is 1000 m over 3600 s, about 0.2778.
  EXPECT_DOUBLE_EQ(u->unit.scale, 1000.0 / 3600.0);
  EXPECT_TRUE(dimensions_equal(u->unit.dim, make_dimension(0, 1, -1, 0, 0, 0, 0, 0)));
  // The count bounds the tokens read: with "/h" out of reach only "km" is read.
  const std::optional<UnitAfter> cut = read_unit_after(tokens, 5, 2);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->text, "km");
  // A count of 3 leaves no token after the number.
  EXPECT_FALSE(read_unit_after(tokens, 3, 2));
  EXPECT_FALSE(read_unit_after(tokens, 99, 5));  // the last token has nothing after it
}

TEST(ReadListText, ListsAndMatrices) {
  struct Row {
    std::string text;
    std::string list;
  };
  // A text that parses as JSON keeps its number texts, and parentheses are taken as brackets.
  // Otherwise a loose grammar allows a comma before the closing bracket, a leading dot, a plus
  // sign and E exponents, and writes floats. Both grammars accept three levels, only numbers and
  // lists, and nothing after the list.
  const Row rows[] = {
      {"(1, 2, 3)", "[1,2,3]"},
      {" [21, 24, 19.0] ", "[21,24,19.0]"},  // JSON number texts are kept as written
      {"[[20, 30], [25, 25]]", "[[20,30],[25,25]]"},
      {"[[[1], 2], 3]", "[[[1],2],3]"},
      {"[1, [2, 3]]", "[1,[2,3]]"},
      {"[]", "[]"},
      {"()", "[]"},
      {"1, 2, 3", "none"},
      {"[1, 2,]", "[1.0,2.0]"},  // the loose grammar (a comma before "]") writes shortest floats
      {"[.5, 1., +2, 1E3]", "[0.5,1.0,2.0,1000.0]"},
      {"[1,\u00A02]", "[1.0,2.0]"},  // Unicode white space
      {"[\u20031 ,\n2 ]", "[1.0,2.0]"},
      {"[1e400]", "[1e400]"},   // JSON keeps the literal
      {"[1e400, .5]", "none"},  // the loose grammar wants finite numbers
      {"[[[[1]]]]", "none"},    // a list at the fourth level
      {"[[[[1]]], 2,]", "none"},
      {"[a]", "none"},
      {"[,1]", "none"},
      {"[1,,2]", "none"},
      {"[1 2]", "none"},
      {"[1, 2", "none"},
      {"[1, 2]]", "none"},
      {"[1] x", "none"},
      {"[\"a\"]", "none"},
      {"[true]", "none"},
      {"[null, 1]", "none"},
      {"{\"a\": 1}", "none"},
      {"[1, {}]", "none"},
      {"[1e]", "none"},
      {"[1.2.3]", "none"},
      {"[--1]", "none"},
  };
  for (const Row& r : rows) EXPECT_EQ(shown(read_list_text(r.text)), r.list) << r.text;
}

TEST(ReadListText, EntryLimit) {
  // "[7,7,...,7" with 2000 entries, not closed yet.
  std::string many = "[7";
  for (int i = 1; i < 2000; ++i) many += ",7";
  const auto entries = [](const std::string& text) -> long {
    const std::optional<json::Value> list = read_list_text(text);
    return list ? static_cast<long>(list->array().size()) : -1;
  };
  EXPECT_EQ(entries(many + "]"), 2000);
  EXPECT_EQ(entries(many + ",]"), 2000);  // the loose grammar counts alike
  // A 2001st entry fails the read in either grammar.
  EXPECT_EQ(entries(many + ",7]"), -1);
  EXPECT_EQ(entries(many + ",7,]"), -1);
  // The limit applies to an inner list as well: the outer list has one entry, and an inner 2001
  // fail the whole read.
  EXPECT_EQ(entries("[" + many + "]]"), 1);  // an inner list of 2000 entries
  EXPECT_EQ(entries("[" + many + ",7]]"), -1);
  // substr(1) drops the "[", so the same 2000 entries stand inside parentheses.
  EXPECT_EQ(entries("(" + many.substr(1) + ")"), 2000);
}

// Only the first entry of each level is followed, so "[1, [2]]" has depth 1; an empty list has
// depth 1 and a non-list has depth 0.
TEST(ListDepth, FollowsFirstEntries) {
  EXPECT_EQ(list_depth(parsed("[1, 2]")), 1u);
  EXPECT_EQ(list_depth(parsed("[[1, 2], [3, 4]]")), 2u);
  EXPECT_EQ(list_depth(parsed("[1, [2]]")), 1u);
  EXPECT_EQ(list_depth(parsed("[[[1]], 2]")), 3u);
  EXPECT_EQ(list_depth(parsed("[]")), 1u);
  EXPECT_EQ(list_depth(parsed("[[]]")), 2u);
  EXPECT_EQ(list_depth(parsed("3")), 0u);
}

TEST(JsonClose, NumbersAndListsOnly) {
  struct Row {
    std::string a, b;
    bool close;
  };
  // 1 and 1.0000000001 differ by 1e-10, which is within 1e-9; a difference of 1e-5 is not. Lists
  // match entry by entry and must have the same length. Strings, null and booleans are never
  // close, even when they are identical.
  const Row rows[] = {
      {"1", "1.0000000001", true},
      {"1", "1.00001", false},
      {"0", "0.0", true},
      {"0", "1e-310", true},  // within the floor: 1e-300 x 1e-9
      {"0", "1e-300", false},
      {"1e400", "1e400", false},  // not finite
      {"[1, 2]", "[1.0, 2.0000000001]", true},
      {"[1, 2]", "[1, 2, 3]", false},
      {"[[1], [2]]", "[[1], [2]]", true},
      {"[1]", "1", false},
      {"\"a\"", "\"a\"", false},
      {"null", "null", false},
      {"true", "true", false},
  };
  for (const Row& r : rows)
    EXPECT_EQ(json_close(parsed(r.a), parsed(r.b)), r.close) << r.a << " ~ " << r.b;
}

TEST(StatedValuesEqual, PlainValues) {
  struct Row {
    std::string a, b;
    bool equal;
  };
  // With quantities off, a text that reads as a list matches a list or another list text by value,
  // with or without brackets. Plain numbers match across small gaps such as 0.4 and 0.4000001 but
  // not 3 and 3.01. Other texts match exactly or token by token. Objects match whatever their
  // member order, but compare numbers by their text.
  const Row rows[] = {
      {"\"21, 24, 19\"", "[21, 24, 19.0]", true},
      {"[21, 24, 19.0]", "\"21, 24, 19\"", true},
      {"\"21, 24, 19\"", "\"[21, 24, 19]\"", true},
      {"\"(1, 2)\"", "\"[1, 2.0000001]\"", true},
      {"\"21, 24\"", "[21, 24, 19]", false},
      {"\"welch\"", "\"welch\"", true},
      {"\"welch\"", "\"pooled\"", false},
      {"\"two-sided\"", "\"two-sided\"", true},
      {"\"two-sided\"", "\"two sided\"", false},
      {"\"3 kg\"", "\"3.0000000001 kg\"", true},  // token by token, numbers within 1e-9
      {"\"3 kg\"", "\"3.0001 kg\"", false},
      {"\"3 kg\"", "\"3 g\"", false},
      {"\"[1, 2]\"", "\"welch\"", false},
      {"\"welch\"", "[1]", false},
      {"0.4", "0.4000001", true},
      {"3.0", "3.0000001", true},
      {"3", "3.01", false},
      {"1e400", "1e400", false},  // an infinity counts as NaN
      {"1e400", "5", false},
      {"-1e400", "5", false},
      {"3", "\"3\"", false},  // a number never equals a text
      {"3", "[3]", false},
      {"[1, [2, 3]]", "[1.0, [2, 3.0000001]]", true},
      {"[1, 2]", "[1, 2, 3]", false},
      {"[\"a\", \"b\"]", "[\"a\", \"b\"]", true},
      {"null", "null", true},
      {"true", "true", true},
      {"true", "false", false},
      {"{\"a\": 1, \"b\": [2]}", "{\"b\": [2], \"a\": 1}", true},
      {"{\"a\": 1}", "{\"a\": 1.0}", false},  // objects as they stand: numbers by their text
      {"{\"a\": 1}", "{\"a\": 1, \"b\": 2}", false},
  };
  for (const Row& r : rows)
    EXPECT_EQ(stated_values_equal(parsed(r.a), parsed(r.b), false), r.equal)
        << r.a << " == " << r.b;
}

// In quantity mode the "si" members are compared: "3 kg" and "3000 g" match through si 3.0 and
// 3.000001. An si written as a string or an infinite si fails, and two bare numbers never match in
// this mode.
TEST(StatedValuesEqual, Quantities) {
  const json::Value a = parsed(R"({"text": "3 kg", "si": 3.0})");
  const json::Value b = parsed(R"({"si": 3.000001, "text": "3000 g"})");
  const json::Value c = parsed(R"({"si": 3.1})");
  EXPECT_TRUE(stated_values_equal(a, b, true));
  EXPECT_FALSE(stated_values_equal(a, c, true));
  EXPECT_FALSE(stated_values_equal(a, parsed(R"({"si": "3.0"})"), true));
  EXPECT_FALSE(stated_values_equal(a, parsed(R"({"si": 1e400})"), true));
  EXPECT_FALSE(stated_values_equal(parsed("3"), parsed("3"), true));
}

TEST(IsExactWord, ShortWordsAndInnerCapitals) {
  struct Row {
    std::string text;
    bool exact;
  };
  // A word is exact when it has at most two letters and is not a stop word such as "an", or when a
  // capital follows its first letter, as in "pH" or "MEAN". "Mean" has only a leading capital and
  // is not exact. Accented letters count like any other letter, while digits and symbols never
  // count.
  const Row rows[] = {
      {"n", true},
      {"df", true},
      {"mu", true},
      {"pH", true},
      {"MEAN", true},
      {"N", true},
      {"Mean", false},
      {"mean", false},
      {"the", false},
      {"an", false},
      {"\u00C9a", true},
      {"a\u00C9b", true},
      {"\u00E9t\u00E9", false},
      {"5", false},
      {"%", false},
  };
  for (const Row& r : rows) EXPECT_EQ(is_exact_word(token_of(r.text)), r.exact) << r.text;
}

TEST(WithoutWhitespace, DropsEveryWhiteSpaceCharacter) {
  // The non-breaking space, the tab and U+2028 all go, while accented letters stay.
  EXPECT_EQ(without_whitespace("[1,\u00A0 2,\t3\u2028]"), "[1,2,3]");
  EXPECT_EQ(without_whitespace("\u00E9 t\u00E9"), "\u00E9t\u00E9");
  EXPECT_EQ(without_whitespace(""), "");
}

TEST(Dimensions, EqualityAndZero) {
  EXPECT_TRUE(dimension_is_zero(Dimension{}));
  EXPECT_FALSE(dimension_is_zero(make_dimension(0, 1, 0, 0, 0, 0, 0, 0)));
  Dimension half;
  // Exponents are ratios, so a half power in the kDimRad slot is held exactly and makes the
  // dimension nonzero.
  half.exponents[kDimRad] = Ratio{1, 2};
  EXPECT_FALSE(dimension_is_zero(half));
  EXPECT_TRUE(dimensions_equal(half, half));
  EXPECT_FALSE(dimensions_equal(half, Dimension{}));
}

TEST(InputValueJson, Forms) {
  EXPECT_EQ(json::write(input_value_json(InputValue::integer(-12))), "-12");
  EXPECT_EQ(json::write(input_value_json(InputValue::floating(1.0))), "1.0");
  EXPECT_EQ(json::write(input_value_json(InputValue::floating(0.1))), "0.1");
  // A Float written in exponent form keeps the exponent sign, and NaN and infinities become null,
  // as the next two lines show.
  EXPECT_EQ(json::write(input_value_json(InputValue::floating(1e16))), "1e+16");
  EXPECT_EQ(json::write(input_value_json(InputValue::floating(kNaN))), "null");
  EXPECT_EQ(json::write(input_value_json(InputValue::floating(-kInf))), "null");
  EXPECT_EQ(json::write(input_value_json(InputValue::text("two-sided"))), "\"two-sided\"");
  // A stored JSON value keeps its number text, so 2.50 is not shortened to 2.5.
  EXPECT_EQ(json::write(input_value_json(InputValue::json(parsed("[1, 2.50]")))), "[1,2.50]");
  // An Int and a Float are never the same JSON form.
  EXPECT_NE(input_value_json(InputValue::integer(1)), input_value_json(InputValue::floating(1)));
}

TEST(WholeNumbers, IntegersWithinTheirRanges) {
  EXPECT_EQ(shown(whole_number_input(10)), "10");
  // Whole values are accepted only while their size stays under 1e16: -9e15 is read, 1e16 is not.
  EXPECT_EQ(shown(whole_number_input(-9e15)), "-9000000000000000");
  EXPECT_EQ(shown(whole_number_input(10.5)), "none");
  EXPECT_EQ(shown(whole_number_input(1e16)), "none");
  EXPECT_EQ(shown(whole_number_input(kInf)), "none");
  EXPECT_EQ(shown(whole_number_input(kNaN)), "none");

  // A stated number on an integer input is truncated; beyond 64 bits it is not read at all,
  // rather than clamped to the largest integer.
  EXPECT_EQ(shown(integer_input_value(2.5)), "2");
  EXPECT_EQ(shown(integer_input_value(-2.5)), "-2");
  EXPECT_EQ(shown(integer_input_value(1e16)), "10000000000000000");
  // 9223372036854774784 is the largest double below 2^63 and is read; 2^63 itself is one past the
  // int64 maximum and is not read, while -2^63 is the int64 minimum and is read.
  EXPECT_EQ(shown(integer_input_value(9223372036854774784.0)), "9223372036854774784");
  EXPECT_EQ(shown(integer_input_value(-9223372036854775808.0)), "-9223372036854775808");
  EXPECT_EQ(shown(integer_input_value(9223372036854775808.0)), "none");
  EXPECT_EQ(shown(integer_input_value(1e19)), "none");
  EXPECT_EQ(shown(integer_input_value(-1e19)), "none");
  EXPECT_EQ(shown(integer_input_value(kInf)), "none");
  EXPECT_EQ(shown(integer_input_value(kNaN)), "none");
}

TEST(ReadStatedValue, EachWrittenForm) {
  struct Row {
    ValueForm form;
    std::string stated;
    std::string documented;
    std::string value;
  };
  // For each form, the stated token is read against the documented token. PlainNumber{true} needs
  // a whole number and gives an Int; Percent divides by 100. UnitText joins the number and the
  // unit with a space, and its flag flips the sign. UnitSi converts to SI: 3 km gives 3000 and 25
  // °C gives 298.15. ListItem picks an entry by index, and its flag rejects 2.5. ListValue and
  // ListText{true} need the depth of the documented list; ListText{false} drops the brackets.
  const Row rows[] = {
      {PlainNumber{false}, "10", "7", "10.0"},
      {PlainNumber{true}, "10", "7", "10"},
      {PlainNumber{true}, "-10", "7", "-10"},
      {PlainNumber{true}, "10.5", "7", "none"},
      {PlainNumber{true}, "1e16", "7", "none"},
      {PlainNumber{false}, "1e16", "7", "1e+16"},
      {PlainNumber{false}, "1e400", "7", "none"},
      {PlainNumber{false}, "x", "7", "none"},
      {Percent{}, "5", "7", "0.05"},
      {UnitText{"", false}, "3", "7", "\"3\""},
      {UnitText{"kg", false}, "3.50", "7", "\"3.50 kg\""},
      {UnitText{"", true}, "-5", "7", "\"5\""},
      {UnitText{"", true}, "+5", "7", "\"-5\""},
      {UnitText{"m/s", true}, "4", "7", "\"-4 m/s\""},
      {UnitSi{"km"}, "3", "7", "3000.0"},
      {UnitSi{"\u00B0C"}, "25", "7", "298.15"},
      {UnitSi{"parsecs of joy"}, "3", "7", "none"},
      {ListItem{1, false}, "[1, 2.5, 3]", "[1, 2, 3]", "2.5"},
      {ListItem{2, true}, "(1, 2, 3)", "(1, 2, 3)", "3"},
      {ListItem{1, true}, "[1, 2.5, 3]", "[1, 2, 3]", "none"},
      {ListItem{3, false}, "[1, 2, 3]", "[1, 2, 3]", "none"},
      {ListItem{0, false}, "[[1], 2]", "[1, 2]", "none"},
      {ListItem{0, false}, "[1e400]", "[1]", "none"},
      {ListValue{}, "[1, 2.50]", "[3, 4]", "[1,2.50]"},
      {ListValue{}, "[[1, 2], [3, 4]]", "[[5, 6]]", "[[1,2],[3,4]]"},
      {ListValue{}, "[[1, 2], [3, 4]]", "[5, 6]", "none"},  // another depth
      {ListValue{}, "[1, 2]", "7", "none"},                 // not a list where one was written
      {ListValue{}, "[a]", "[1]", "none"},
      {ListText{false}, "[1, 2, 3]", "[4, 5]", "\"1, 2, 3\""},
      {ListText{true}, "(1, 2)", "(4, 5)", "\"[1, 2]\""},
      {ListText{true}, "[[1, 2]]", "[4, 5]", "none"},
  };
  // form.index() names the failing alternative of ValueForm in the message.
  for (const Row& r : rows)
    EXPECT_EQ(shown(read_stated_value(r.form, token_of(r.stated), token_of(r.documented))), r.value)
        << r.stated << " as form " << r.form.index();
}

}  // namespace
}  // namespace tn
