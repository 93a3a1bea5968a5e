/*
 * Tests coerce_input, which turns a raw InputValue (a text, an integer, a float or parsed JSON)
 * into a TypedInput for a declared input type, or refuses it. Table cases go through check, which
 * tells three outcomes apart: a typed value, a refusal carrying a user message, and a refusal with
 * no message, written Unreadable here. The list-text tests compare coerce_input with a reference
 * that cuts the text with split_list_text and reads each piece with read_number_input. That
 * reference must give equal bits and the same first message, over fixed lists and seeded random
 * texts. Further tests cover the message helpers, JSON list items and a sweep of random texts
 * through every type.
 */
#include "core/coerce.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <expected>
#include <limits>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "json_text.h"
#include "runtime/text_forms.h"

namespace tn {
namespace {

// Shorthand so table rows can hold JSON as literal text.
json::Value parse(const std::string& text) { return testing::parse_json(text); }

// Builders for the two raw forms most rows use: a plain text, and a JSON value parsed from its
// text.
InputValue text(const std::string& s) { return InputValue::text(s); }
InputValue json_input(const std::string& s) { return InputValue::json(parse(s)); }

// Declares an input with only a symbol and a type; other fields keep their defaults, and tests
// copy the result to add bounds, lengths or choices.
ProcedureInput decl(const std::string& symbol, const std::string& type) {
  ProcedureInput in;
  in.symbol = symbol;
  in.type = type;
  return in;
}

// Marks a refusal with no message, which check tells apart from a refusal whose message is
// compared word for word.
struct Unreadable {};
using Expected = std::variant<TypedInput, std::string, Unreadable>;

// One table row: the declared input, the raw value, and what coerce_input must give for it.
struct Case {
  ProcedureInput input;
  InputValue value;
  Expected expected;
};

// Summarises a result for failure output: an accepted value, a refusal with its text, or a refusal
// without one.
std::string describe(const CoerceResult& r) {
  if (r) return "a typed input";
  return r.error().message ? "refusal: " + *r.error().message : "not readable";
}

// Each failed ASSERT returns from check itself, so a row whose outcome kind is wrong skips the
// rest of that table, while a wrong value or message under EXPECT lets later rows still run.
void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const CoerceResult r = coerce_input(c.input, c.value);
    // Labels each failure with the type and the value's repr, since the rows carry no index.
    const std::string where = c.input.type + " " + input_value_repr(c.value);
    if (const auto* typed = std::get_if<TypedInput>(&c.expected)) {
      ASSERT_TRUE(r.has_value()) << where << " -> " << describe(r);
      EXPECT_EQ(*r, *typed) << where;
    } else if (const auto* message = std::get_if<std::string>(&c.expected)) {
      ASSERT_FALSE(r.has_value()) << where << " was accepted";
      ASSERT_TRUE(r.error().message.has_value()) << where << " -> " << describe(r);
      EXPECT_EQ(*r.error().message, *message) << where;
    } else {
      ASSERT_FALSE(r.has_value()) << where << " was accepted";
      EXPECT_FALSE(r.error().message.has_value()) << where << " -> " << describe(r);
    }
  }
}

// Builders that keep the expected values in the tables short.
TypedInput vec(std::vector<double> xs) { return TypedInput::make_vector(std::move(xs)); }
TypedInput mat(Matrix rows) { return TypedInput::make_matrix(std::move(rows)); }

TEST(CoerceInput, Vectors) {
  const ProcedureInput x = decl("x", "vector");
  // Copies of x that add a lower or an upper length bound; the messages show both the bound and
  // the count found.
  ProcedureInput at_least_2 = x;
  at_least_2.min_length = 2;
  ProcedureInput at_most_2 = x;
  at_most_2.max_length = 2;
  // Texts may mix spaces, commas, semicolons, tabs and newlines inside one optional pair of
  // brackets, and empty text or [] gives an empty vector unless min_length asks for more. JSON
  // arrays take numbers or numeric strings, and an object gives its member names. A bare number, a
  // float, null or a JSON string is refused without a message.
  check({
      {x, text("[1, 2; 3]"), vec({1, 2, 3})},
      {x, text("1,,2"), vec({1, 2})},
      {x, text(" 4\t5\n6 "), vec({4, 5, 6})},
      {x, text("1 2 \u22123"), vec({1, 2, -3})},
      {x, text(""), vec({})},
      {x, text("[]"), vec({})},
      {at_least_2, text(""), std::string("x: needs at least 2 entries, got 0")},
      {at_least_2, text("1 2"), vec({1, 2})},
      {at_most_2, text("1 2 3"), std::string("x: allows at most 2 entries, got 3")},
      // Digit separators: an underscore only between two digits.
      {x, text("1_000.5"), vec({1000.5})},
      {x, text("1__0"), std::string("x: '1__0' is not a number")},
      {x, text("_1"), std::string("x: '_1' is not a number")},
      {x, text("1_"), std::string("x: '1_' is not a number")},
      {x, text("1_.5"), std::string("x: '1_.5' is not a number")},
      // A comma inside one entry is a thousands mark; in a text it separates entries.
      {x, json_input(R"(["1,5"])"), vec({15})},
      {x, text("1,5"), vec({1, 5})},
      {x, json_input("[1, \"2\", \"\u22123\", 2.5, -0]"), vec({1, 2, -3, 2.5, 0})},
      {x, json_input(R"({"1": 0, "2.5": 0})"), vec({1, 2.5})},  // an object's member names
      {x, json_input("[1, null]"), std::string("x: None is not a number")},
      {x, json_input("[true]"), std::string("x: expected a number, got True")},
      {x, json_input("[[1]]"), std::string("x: [1] is not a number")},
      {x, json_input("[1e400]"), std::string("x: nan is not a finite number")},
      {x, text("1 inf"), std::string("x: 'inf' is not a finite number")},
      {x, text("nan"), std::string("x: 'nan' is not a finite number")},
      {x, text("1e400"), std::string("x: '1e400' is not a finite number")},
      {x, text("1 abc"), std::string("x: 'abc' is not a number")},
      {x, text("1 it's"), std::string("x: \"it's\" is not a number")},
      {x, InputValue::integer(5), Unreadable{}},
      {x, InputValue::floating(2.5), Unreadable{}},
      {x, json_input("null"), Unreadable{}},
      {x, json_input("\"1 2\""), Unreadable{}},  // a JSON string is no list
  });
}

// A list text read entry by entry: cut by split_list_text, each piece read by read_number_input,
// the first refusal kept. The reader of list texts must give the same numbers, bit for bit, and
// the same first message.
std::expected<std::vector<double>, std::string> numbers_piece_by_piece(const std::string& s) {
  // Stops at the first piece that read_number_input refuses and returns that message, so later
  // pieces are never read, matching the first-message rule.
  std::vector<double> out;
  for (const std::string& piece : split_list_text(s)) {
    // The symbol x matches the one expect_read_as_pieces declares, so both readers' messages carry
    // the same prefix.
    const auto x = read_number_input(InputValue::text(piece), "x");
    if (!x) return std::unexpected(x.error());
    out.push_back(*x);
  }
  return out;
}

// If the reference refuses, coerce_input must refuse with the same message; otherwise the lengths
// must match and every entry must have the same bits.
void expect_read_as_pieces(const std::string& s) {
  const CoerceResult r = coerce_input(decl("x", "vector"), text(s));
  const auto expected = numbers_piece_by_piece(s);
  const std::string where = str_repr(s);
  if (!expected) {
    ASSERT_FALSE(r.has_value()) << where << " was accepted";
    ASSERT_TRUE(r.error().message.has_value()) << where;
    EXPECT_EQ(*r.error().message, expected.error()) << where;
    return;
  }
  ASSERT_TRUE(r.has_value()) << where << " -> " << describe(r);
  const std::vector<double>& got = r->as_vector();
  ASSERT_EQ(got.size(), expected->size()) << where;
  // Bit patterns are compared rather than values because == treats -0 and 0 as equal; comparing
  // bits also catches any rounding that differs in the last place.
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got[i]), std::bit_cast<std::uint64_t>((*expected)[i]))
        << where << " entry " << i << ": " << got[i] << " vs " << (*expected)[i];
}

TEST(CoerceInput, ListTextsReadAsTheirPieces) {
  // Signs, points, exponents, digit separators, very long digit runs, values past the double
  // range, stray bytes, wide spaces and brackets: each text must read the same both ways.
  const char* const texts[] = {
      "+5", "+-5", "-+5", "--5", "+.5", "-.5", ".5", "5.", "-0", "+0", "-0.0", "0e5", "-0e-5",
      "1e5", "1E+5", "1e-5", "1e", "1e+", "1.5e", "1.5e-", "12e3x", "1.2.3", "1e5.5", "0x10",
      "00012.5000", "12345678901234567890", "1234567890123456789", "123456789012345678.9",
      "0.00000000000000000001", "1e27", "1e28", "1e-19", "1e-20", "9007199254740993",
      "9007199254740993.0", "1e400", "-1e400", "1e-400", "4.9e-324", "2.2250738585072011e-308",
      "inf", "-Infinity", "nan", "1_000", "1__0", "1_000e1_0", "\u22125", "5\u2212", "1\u00a02",
      "1\u30002", "1\xff" "2", "\xc2", "1\xc2\xa0", "[1,2]", "[ 1 ]", "[", "]", "[]", "[[1]]",
      "1;2", "0.1e1", " 1 , 2 ;3\n4\t5 ", "1,,2", "50.1, 47.3, 49.9", "1 2 3 x", "1 x 3 y", "+",
      "-", ".", "e5", "1+2", "1-2", "1e5e5", "\u0663",
  };
  for (const char* s : texts) expect_read_as_pieces(s);

  // Texts made of the pieces of numbers, separators and stray characters, in random orders.
  const std::vector<std::string> parts = {
      "1", "23", "0", "987654321", "4.9e-324", "1e300", "7.25", ".", "e", "E", "+", "-", "_",
      ",", ";", " ", "\t", "\n", "[", "]", "i", "n", "f", "a", "\u00a0", "\u2212", "\u3000",
      "\xff", "\xc2", "1e-5", "99999999999",
  };
  // Decimals of every length around the 15 digits that read digit by digit and the 19 that fit a
  // word, with the point anywhere: correctly rounded, whichever reader takes them.
  std::mt19937_64 digits_random(99);
  // Each round builds eight random decimals, a quarter of them negative, and joins them with
  // alternating separators.
  for (int i = 0; i < 3000; ++i) {
    std::string list;
    for (int k = 0; k < 8; ++k) {
      // Lengths run from 1 to 21 digits.
      const std::size_t length = 1 + digits_random() % 21;
      std::string number = digits_random() % 4 == 0 ? "-" : "";
      for (std::size_t d = 0; d < length; ++d)
        number += static_cast<char>('0' + digits_random() % 10);
      // Two rounds in three try to add a point. For "-123" the position is 2, 3 or 4; at 4, equal
      // to the size, nothing is inserted, so the point never comes before the first digit and the
      // number may stay whole.
      if (digits_random() % 3 != 0) {
        const std::size_t point = (number[0] == '-' ? 2 : 1) + digits_random() % length;
        if (point < number.size()) number.insert(point, ".");
      }
      // Even k is followed by ", " and odd k by " ", so every list ends with a trailing space
      // after its eighth number.
      list += number + (k % 2 ? " " : ", ");
    }
    expect_read_as_pieces(list);
  }

  // A fixed seed makes every random text repeat from run to run; each text takes 0 to 12 parts, so
  // the empty text is included.
  std::mt19937 random(2024);
  std::uniform_int_distribution<std::size_t> part(0, parts.size() - 1);
  std::uniform_int_distribution<int> length(0, 12);
  for (int i = 0; i < 20000; ++i) {
    std::string s;
    for (int n = length(random); n > 0; --n) s += parts[part(random)];
    expect_read_as_pieces(s);
  }
  // Long texts, where runs of plain decimals are read in a loop of their own: the stray pieces
  // and separators above among everyday numbers, so that every kind of piece meets the loop's
  // stops (a sign, a point, an exponent, a wide character, the text's last bytes).
  const std::vector<std::string> plain = {"50.13427351234567", "-0", "7", "0.5", "-12.25",
                                          "9007199254740993", "1234567890.123456789", "0.1"};
  // Lengths run from 0 to 48 pieces; the positions where n is divisible by 3 take a stray part,
  // the rest take a plain number followed by ", ".
  std::uniform_int_distribution<std::size_t> plain_part(0, plain.size() - 1);
  for (int i = 0; i < 3000; ++i) {
    std::string s;
    for (int n = 4 * length(random); n > 0; --n)
      s += n % 3 == 0 ? parts[part(random)] : plain[plain_part(random)] + ", ";
    expect_read_as_pieces(s);
  }
}

// Long list texts, which are read as two halves side by side: a piece that stops the fast
// reading (a stray character, an exponent, a wide space, a number of too many digits) in the
// first half, about the middle, in the second half or near the end; separators of every kind;
// numbers short and long. Each text must read as its pieces, bit for bit, with the same first
// message.
TEST(CoerceInput, LongListTextsReadAsTheirPieces) {
  const std::vector<std::string> numbers = {"50.1", "-7", "0", "-0", "52.73841234578127",
                                            "1234567890.123456789", "0.000001", "9007199254740993",
                                            "12.5", "-0.0"};
  const std::vector<std::string> separators = {", ", " ", ";", "\n", ",,", "\t", " ;  "};
  const std::vector<std::string> strays = {"1e5", "x", "\u00a0", "\u2212" "5", "+3", "1.2.3",
                                           "12345678901234567890", "inf", ".5"};
  // Fixed seed, so the same long texts are built on every run.
  std::mt19937_64 random(42);
  const auto pick = [&random](const std::vector<std::string>& from) {
    return from[random() % from.size()];
  };
  // For each size, a where of -1 leaves the text with no stray piece; the others put one at that
  // fraction of the text's length.
  for (const std::size_t size : {std::size_t{4200}, std::size_t{9000}, std::size_t{40000}}) {
    for (const double where : {-1.0, 0.0, 0.2, 0.499, 0.5, 0.501, 0.75, 0.999}) {
      for (int round = 0; round < 3; ++round) {
        // One kind of number and separator for most of the text, as lists are written, with
        // others among them.
        const std::string usual_number = pick(numbers);
        // Texts mostly repeat one number and one separator, and each pick has a one in eight
        // chance of using another.
        const std::string usual_separator = pick(separators);
        std::string text;
        // The loop stops only once size is reached, so the text can run past size by one number
        // and separator pair.
        while (text.size() < size) {
          text += random() % 8 == 0 ? pick(numbers) : usual_number;
          text += random() % 8 == 0 ? pick(separators) : usual_separator;
        }
        if (where >= 0.0) {
          // The stray piece goes in place of the number at that point of the text.
          std::size_t at = static_cast<std::size_t>(where * static_cast<double>(text.size()));
          // Moves forward to the next separator character so the insertion never splits a number;
          // at the end of the text it stops at size().
          while (at < text.size() && text[at] != ' ' && text[at] != ',' && text[at] != ';' &&
                 text[at] != '\n' && text[at] != '\t')
            ++at;
          // The spaces around the stray piece are separators, so it stands as a piece of its own.
          text.insert(at, " " + pick(strays) + " ");
        }
        expect_read_as_pieces(text);
        // The same list with the first and last pieces cut, so that the halves meet elsewhere.
        expect_read_as_pieces(text.substr(text.size() / 7, text.size() - text.size() / 5));
      }
    }
  }
}

TEST(CoerceInput, Matrices) {
  const ProcedureInput m = decl("m", "matrix");
  // The one message for every shape without rows of equal length, including no rows at all.
  const std::string ragged = "m: expected a rectangular matrix (rows of equal length)";
  // Semicolons or inner brackets make rows; newlines only separate entries, and the empty rows
  // from ";;" or a trailing ";" are dropped. Entries are read before the shape is checked, so a
  // bad entry's message wins over the ragged one. A JSON text row is read character by character,
  // and a row that is neither a list nor a text is refused with no message.
  check({
      {m, text("1 2; 3 4"), mat({{1, 2}, {3, 4}})},
      {m, text("[[1, 2], [3, 4]]"), mat({{1, 2}, {3, 4}})},
      {m, text(" [[1 2]\n[3 4]] "), mat({{1, 2}, {3, 4}})},
      {m, text("1 2;; 3 4;"), mat({{1, 2}, {3, 4}})},
      {m, text("1 2\n3 4"), mat({{1, 2, 3, 4}})},  // lines alone do not make rows
      {m, text("7"), mat({{7}})},
      // Only one comma may stand between two rows; otherwise the bracket stays in the entry.
      {m, text("[[1, 2],,[3, 4]]"), std::string("m: '2]' is not a number")},
      {m, text("1 2; 3"), ragged},
      {m, text("[[]]"), ragged},
      {m, text(""), ragged},
      {m, text(" ; "), ragged},
      {m, text("1 x; 3"), std::string("m: 'x' is not a number")},  // entries before the shape
      {m, json_input("[[1, 2], [3, 4]]"), mat({{1, 2}, {3, 4}})},
      {m, json_input(R"(["12", "34"])"), mat({{1, 2}, {3, 4}})},  // a text row, by characters
      {m, json_input(R"([["1", "2.5"], {"3": 0, "4": 0}])"), mat({{1, 2.5}, {3, 4}})},
      {m, json_input("[]"), ragged},
      {m, json_input("[[1, 2], [3]]"), ragged},
      {m, json_input("[[1, null]]"), std::string("m: None is not a number")},
      {m, json_input("[[1, 2], 3]"), Unreadable{}},
      {m, json_input("[[1, 2], null]"), Unreadable{}},
      {m, InputValue::integer(3), Unreadable{}},
  });
}

TEST(CoerceInput, Integers) {
  const ProcedureInput n = decl("n", "integer");
  // Message for a value that is not a whole number held exactly; shown is the value as the message
  // writes it, quoted when it came as text.
  const auto inexact = [](const std::string& shown) {
    return std::string("n: expected a whole number written exactly, got ") + shown;
  };
  ProcedureInput at_least_1 = n;
  // A Bound holds the limit as a number and as the text that the message shows.
  at_least_1.min = Bound{1.0, "1"};
  ProcedureInput at_most_3 = n;
  at_most_3.max = Bound{3.0, "3"};
  ProcedureInput half = n;
  half.min = Bound{0.5, "0.5"};
  // Whole-valued floats and texts such as "3.0" or "1e3" become integers. 2 to the 53 is accepted,
  // but 2 to the 53 plus 2 as a float is refused, as is a text one past the signed 64-bit maximum.
  // Bounds also apply to whole numbers, and the out-of-bound message shows a text value in short
  // float form.
  check({
      {n, InputValue::integer(-42), TypedInput::make_int(-42)},
      {n, json_input("7"), TypedInput::make_int(7)},
      {n, text("1,000"), TypedInput::make_int(1000)},
      {n, text(" 1_000_000 "), TypedInput::make_int(1000000)},
      {n, text("\u22127"), TypedInput::make_int(-7)},
      {n, text("+5"), TypedInput::make_int(5)},
      {n, text("-0"), TypedInput::make_int(0)},
      {n, text("9223372036854775807"), TypedInput::make_int(9223372036854775807)},
      {n, text("3.0"), TypedInput::make_int(3)},
      {n, text("1e3"), TypedInput::make_int(1000)},
      {n, InputValue::floating(2.0), TypedInput::make_int(2)},
      {n, InputValue::floating(9007199254740992.0), TypedInput::make_int(9007199254740992)},
      {n, json_input("-9007199254740992.0"), TypedInput::make_int(-9007199254740992)},
      {n, text("2.5"), inexact("'2.5'")},
      {n, text("99999999999999999999"), inexact("'99999999999999999999'")},
      {n, text("9223372036854775808"), inexact("'9223372036854775808'")},
      {n, InputValue::floating(1e20), inexact("1e+20")},
      {n, InputValue::floating(9007199254740994.0), inexact("9007199254740994.0")},
      {n, json_input("2.5"), inexact("2.5")},
      {n, json_input("true"), std::string("n: expected a whole number, got True")},
      {n, json_input("false"), std::string("n: expected a whole number, got False")},
      {n, json_input("null"), std::string("n: None is not a number")},
      {n, json_input("[1]"), std::string("n: [1] is not a number")},
      {n, text("abc"), std::string("n: 'abc' is not a number")},
      {n, text("--5"), std::string("n: '--5' is not a number")},
      {n, InputValue::floating(std::numeric_limits<double>::quiet_NaN()),
       std::string("n: nan is not a finite number")},
      {n, text("inf"), std::string("n: 'inf' is not a finite number")},
      {at_least_1, InputValue::integer(0), std::string("n: must be at least 1, got 0")},
      {at_least_1, InputValue::integer(1), TypedInput::make_int(1)},
      {at_most_3, text("1234567"), std::string("n: must be at most 3, got 1.23457e+06")},
      {at_most_3, InputValue::integer(3), TypedInput::make_int(3)},
      {half, InputValue::integer(0), std::string("n: must be at least 0.5, got 0")},
  });
}

TEST(CoerceInput, BooleansChoicesAndTexts) {
  const ProcedureInput b = decl("b", "boolean");
  ProcedureInput alternative = decl("alternative", "choice");
  alternative.choices = {"two-sided", "greater", "less"};
  ProcedureInput cased = decl("c", "choice");
  cased.choices = {"Two-Sided", "\u039F\u0394\u039F\u03A3"};  // ΟΔΟΣ
  ProcedureInput s = decl("s", "text");
  // Text lengths count characters, not bytes, and use the same "entries" wording as list bounds.
  s.max_length = 3;
  ProcedureInput s2 = decl("s", "text");
  s2.min_length = 2;
  // Booleans take trimmed words in any case, the texts 1 and 0, the integers 0 and 1 and JSON
  // booleans; the float 1.0 and the integer 2 are refused. A choice matches after trimming and
  // case-mapping, but the declared spelling is returned. Texts are not trimmed, so " hé " counts 4
  // characters and fails a limit of 3.
  check({
      {b, text(" YES "), TypedInput::make_bool(true)},
      {b, text("False"), TypedInput::make_bool(false)},
      {b, text("1"), TypedInput::make_bool(true)},
      {b, text("no"), TypedInput::make_bool(false)},
      {b, InputValue::integer(0), TypedInput::make_bool(false)},
      {b, InputValue::integer(1), TypedInput::make_bool(true)},
      {b, json_input("true"), TypedInput::make_bool(true)},
      {b, text("maybe"), std::string("b: expected true or false, got 'maybe'")},
      {b, InputValue::floating(1.0), std::string("b: expected true or false, got 1.0")},
      {b, json_input("null"), std::string("b: expected true or false, got None")},
      {b, InputValue::integer(2), std::string("b: expected true or false, got 2")},

      {alternative, text(" Less\t"), TypedInput::make_text("less")},
      {alternative, text("GREATER"), TypedInput::make_text("greater")},
      {alternative, text("lesser"),
       std::string("alternative: one of two-sided, greater, less; got 'lesser'")},
      {alternative, InputValue::integer(3),
       std::string("alternative: one of two-sided, greater, less; got 3")},
      {cased, text("two-sided"), TypedInput::make_text("Two-Sided")},
      // Full Unicode lower-casing, final sigma included: "Οδος" and "ΟΔΟΣ" both become "οδος".
      {cased, text("\u039F\u03B4\u03BF\u03C2"), TypedInput::make_text("\u039F\u0394\u039F\u03A3")},

      {s, text(" h\u00E9 "), std::string("s: allows at most 3 entries, got 4")},
      {s, text("h\u00E9llo"), std::string("s: allows at most 3 entries, got 5")},
      {s, text("h\u00E9 "),
       TypedInput::make_text("h\u00E9 ")},  // counted in characters, kept as is
      {s2, text("a"), std::string("s: needs at least 2 entries, got 1")},
      {s, InputValue::integer(3), std::string("s: expected text, got 3")},
      {s, InputValue::floating(2.5), std::string("s: expected text, got 2.5")},
      {s, json_input("null"), std::string("s: expected text, got None")},
      {s, json_input(R"([1, "a", {"k": false}])"),
       std::string("s: expected text, got [1, 'a', {'k': False}]")},
  });
}

// Choices are compared case-mapped; the mapping keeps a stray byte as it is, so a text holding
// one matches only a choice with the same byte, never one with the replacement character.
TEST(CoerceInput, ChoicesKeepStrayBytes) {
  ProcedureInput m = decl("m", "choice");
  m.choices = {"\uFFFD", "x\xFF"};
  // The leading space is trimmed and the capital X mapped, leaving a match for the second choice;
  // the lone byte matches neither, and the message lists the choices as declared.
  check({
      {m, text(" X\xFF"), TypedInput::make_text("x\xFF")},
      {m, text("\xFF"), std::string("m: one of \uFFFD, x\xFF; got '\xFF'")},
  });
}

TEST(CoerceInput, EdgesFromJsonLists) {
  const ProcedureInput g = decl("g", "edges");
  ProcedureInput one_edge = g;
  // A maximum length bounds the number of edges.
  one_edge.max_length = 1;
  const auto edges = [](std::vector<Edge> e) { return TypedInput::make_edges(std::move(e)); };
  // Each item is a pair or triple of names and an optional weight, or a two-character text naming
  // two one-letter nodes. Names are trimmed, and a number in second place becomes a name. A weight
  // must be given for all edges or none, and a blank name is refused.
  check({
      {g, json_input(R"([["A", "B", 4], ["B", "C", "2.5"]])"),
       edges({{"A", "B", 4.0}, {"B", "C", 2.5}})},
      {g, json_input(R"([[" A ", 1], ["B", 2.5]])"),
       edges({{"A", "1", std::nullopt}, {"B", "2.5", std::nullopt}})},
      {g, json_input(R"(["AB", "BC"])"),
       edges({{"A", "B", std::nullopt}, {"B", "C", std::nullopt}})},
      {g, json_input("[]"), edges({})},
      {g, json_input(R"([["A", "B"], ["B", "C", 2]])"),
       std::string("g: give a weight for every edge or for none")},
      {g, json_input(R"([["A"]])"),
       std::string("g: each edge is (u, v) or (u, v, weight); got ['A']")},
      {g, json_input(R"([["A", "B", 1, 2]])"),
       std::string("g: each edge is (u, v) or (u, v, weight); got ['A', 'B', 1, 2]")},
      {g, json_input(R"([["A", " "]])"),
       std::string("g: an edge needs two node names; got ['A', ' ']")},
      {g, json_input(R"([["A", "B", "x"]])"), std::string("g: 'x' is not a number")},
      {g, json_input(R"([["A", "B", null]])"), std::string("g: None is not a number")},
      {one_edge, json_input(R"([["A", "B"], ["B", "C"]])"),
       std::string("g: allows at most 1 entries, got 2")},
      {g, json_input(R"([["A", "B"], 3])"), Unreadable{}},
      {g, InputValue::integer(3), Unreadable{}},
  });
  // unreadable_edge_message trims the edge before quoting it in the hint.
  EXPECT_EQ(unreadable_edge_message("g", " A-B-C "),
            "g: cannot read the edge 'A-B-C'; write 'A-B 4' or 'A B 4'");
}

TEST(CoerceInput, EdgesFromText) {
  const ProcedureInput g = decl("g", "edges");
  const auto edges = [](std::vector<Edge> e) { return TypedInput::make_edges(std::move(e)); };
  // Shadows the file's text helper with one that takes a C string.
  const auto text = [](const char* t) { return InputValue::text(t); };
  // An edge is written "u-v" with a hyphen or an en dash, or "u v", either one optionally followed
  // by a weight. "A-B-C", four words or a single word gets the hint message, and a text of
  // separators alone gives no edges.
  check({
      {g, text("A-B 4; B-C 2.5"), edges({{"A", "B", 4.0}, {"B", "C", 2.5}})},
      {g, text("A \u2013 B, B\u2013C"), edges({{"A", "B", std::nullopt}, {"B", "C", std::nullopt}})},
      {g, text(" A B 1e1 ,, B C \u22122 "), edges({{"A", "B", 10.0}, {"B", "C", -2.0}})},
      {g, text("Paris Rome"), edges({{"Paris", "Rome", std::nullopt}})},
      {g, text("A-B 4; B-C"), std::string("g: give a weight for every edge or for none")},
      {g, text("A-B-C; B-C"),
       std::string("g: cannot read the edge 'A-B-C'; write 'A-B 4' or 'A B 4'")},
      {g, text("A B C D"), std::string("g: cannot read the edge 'A B C D'; write 'A-B 4' or 'A B 4'")},
      {g, text("lonely"), std::string("g: cannot read the edge 'lonely'; write 'A-B 4' or 'A B 4'")},
      {g, text(" ; "), edges({})},
  });
}

TEST(CoerceInput, UnknownTypesAreRefused) {
  // Type names are matched exactly, so a capitalised known name or an empty one is refused with
  // the name quoted.
  check({
      {decl("x", "number"), InputValue::integer(1), std::string("x: unknown input type 'number'")},
      {decl("x", "Vector"), text("1"), std::string("x: unknown input type 'Vector'")},
      {decl("x", ""), text("1"), std::string("x: unknown input type ''")},
  });
}

TEST(InputValueText, ReprsForMessages) {
  // input_value_repr quotes a text the way the messages do, using double quotes around an
  // apostrophe, while input_value_plain_text leaves it bare; a whole float shows ".0".
  EXPECT_EQ(input_value_repr(text("it's")), "\"it's\"");
  EXPECT_EQ(input_value_plain_text(text("it's")), "it's");
  EXPECT_EQ(input_value_repr(InputValue::integer(-3)), "-3");
  EXPECT_EQ(input_value_repr(InputValue::floating(1e16)), "1e+16");
  EXPECT_EQ(input_value_plain_text(InputValue::floating(3.0)), "3.0");
  // json_value_text uses the same style: None, True and False, an integer too large for 64 bits as
  // a float, a number past the double range as nan, and strings in single quotes with escapes.
  const std::pair<std::string, std::string> json_rows[] = {
      {"null", "None"},
      {"true", "True"},
      {"-0", "0"},
      {"12345678901234567890", "1.2345678901234567e+19"},
      {"1e400", "nan"},
      {"2.50", "2.5"},
      {R"("a\nb")", "'a\\nb'"},
      {R"([1, [2.0], "x"])", "[1, [2.0], 'x']"},
      {R"({"k": null, "j": {}})", "{'k': None, 'j': {}}"},
      {"[]", "[]"},
  };
  for (const auto& [json, shown] : json_rows)
    EXPECT_EQ(json_value_text(parse(json)), shown) << json;
  // A number kept as its source text drops a leading plus sign.
  EXPECT_EQ(json_value_text(json::Value::number_text("+7")), "7");
  EXPECT_EQ(input_value_plain_text(json_input("[\"a\"]")), "['a']");
}

TEST(SplitListText, CutsAtSpacesCommasAndSemicolons) {
  using V = std::vector<std::string>;
  // Only the outermost pair of brackets is removed, a lone bracket stays as a piece, and a text of
  // separators gives no pieces.
  EXPECT_EQ(split_list_text(" [1, 2; 3] "), (V{"1", "2", "3"}));
  EXPECT_EQ(split_list_text("[[1]]"), (V{"[1]"}));  // one pair of brackets only
  EXPECT_EQ(split_list_text("["), (V{"["}));
  EXPECT_EQ(split_list_text("a\u00A0b\u3000c"), (V{"a", "b", "c"}));  // Unicode white space
  EXPECT_EQ(split_list_text(",;, "), V{});
}

TEST(JsonListItems, ArraysAndObjectsOnly) {
  // Array items become matching InputValue kinds: an integer that fits in 64 bits stays an
  // integer, one past the maximum becomes a float, a string becomes a text, and null stays JSON.
  // An object gives its member names in written order, and a value that is not a JSON array or
  // object gives no list.
  const auto items = json_list_items(json_input(R"([3, 2.5, 9223372036854775808, "t", null])"));
  ASSERT_TRUE(items.has_value());
  ASSERT_EQ(items->size(), 5u);
  EXPECT_EQ((*items)[0], InputValue::integer(3));
  EXPECT_EQ((*items)[1], InputValue::floating(2.5));
  EXPECT_EQ((*items)[2], InputValue::floating(9223372036854775808.0));
  EXPECT_EQ((*items)[3], text("t"));
  EXPECT_EQ((*items)[4], json_input("null"));
  EXPECT_EQ(json_list_items(json_input(R"({"b": 1, "a": 2})")),
            (std::vector<InputValue>{text("b"), text("a")}));
  EXPECT_FALSE(json_list_items(text("[1]")));
  EXPECT_FALSE(json_list_items(InputValue::integer(1)));
  EXPECT_FALSE(json_list_items(json_input("\"x\"")));
}

TEST(UnreadableQuantityAnswer, AsksForANumberAndAUnit) {
  // The answer reports INVALID_INPUT, writes the unit kind with a space in place of the
  // underscore, suggests the given unit and names no solved quantity.
  const Answer a = unreadable_quantity_answer("v", text("fast"), "angular_speed", "rad/s");
  EXPECT_EQ(a.outcome, "INVALID_INPUT");
  EXPECT_EQ(a.message,
            "cannot read v='fast': give a number and a unit of angular speed (e.g. '3 rad/s').");
  EXPECT_FALSE(a.solved_for.has_value());
}

// Whatever text arrives, every type answers with a value that keeps its promises or with a
// refusal worded for the user.
TEST(CoerceInput, AnyTextGetsAnAnswer) {
  const std::string pieces[] = {"1", "0", "9", ".", "e", "E", "-", "+", "_", ",", ";", " ", "\t",
                                "\n", "[", "]", "[[", "]]", "/", "inf", "nan", "A", "x",
                                "\u2212", "\u2013", "\u00A0", "\u00B0", "\xff", "\xc3"};
  std::mt19937 rng(6);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(0, 12);
  // The empty type is replaced each round; the choices and a lower bound of 0 are set once, so
  // each type finds the fields it reads.
  ProcedureInput input = decl("q", "");
  input.choices = {"x", "A"};
  input.min = Bound{0.0, "0"};
  int accepted = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string t;
    for (int n = length(rng); n > 0; --n) t += pieces[pick(rng)];
    // Every text is tried against all seven types. A refusal without a message is allowed; a
    // worded one must start with the symbol prefix and must not end in a full stop.
    for (const char* type : {"text", "choice", "boolean", "integer", "vector", "matrix", "edges"}) {
      input.type = type;
      const CoerceResult r = coerce_input(input, text(t));
      if (!r) {
        if (!r.error().message) continue;
        const std::string& m = *r.error().message;
        EXPECT_TRUE(m.starts_with("q: ")) << type << " " << str_repr(t) << ": " << m;
        EXPECT_FALSE(m.ends_with(".")) << type << " " << str_repr(t) << ": " << m;
        continue;
      }
      ++accepted;
      // An accepted value must keep its type's promises: finite vector entries, a non-empty
      // rectangular matrix of finite entries, and an integer no lower than the bound 0.
      if (r->kind() == TypedInput::Kind::Vector) {
        for (double x : r->as_vector()) EXPECT_TRUE(std::isfinite(x)) << str_repr(t);
      } else if (r->kind() == TypedInput::Kind::Matrix) {
        const Matrix& m = r->as_matrix();
        ASSERT_FALSE(m.empty()) << str_repr(t);
        for (const auto& row : m) {
          EXPECT_EQ(row.size(), m.front().size()) << str_repr(t);
          for (double x : row) EXPECT_TRUE(std::isfinite(x)) << str_repr(t);
        }
      } else if (r->kind() == TypedInput::Kind::Int) {
        EXPECT_GE(r->as_int(), 0) << str_repr(t);
      }
    }
  }
  // Guards against a reader that refuses everything, which would pass every check above.
  EXPECT_GT(accepted, 1000);  // the texts are not all refused
}

}  // namespace
}  // namespace tn
