/*
 * Checks how runtime values become text: value_repr and value_str for many value kinds, str_repr's
 * quoting, the 4300-digit integer limit, format_value with no format spec, containers that hold
 * themselves, very deep nesting, and regex and mpf objects. Values are built with the runtime's
 * constructors, and table rows compare each output with a literal. The helpers s and big shorten
 * construction. append changes a list in place through WriteBorrow, which lets a test build a
 * cycle after the list exists.
 */
#include "runtime/text_forms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/mpf.h"
#include "runtime/regex_objects.h"

namespace tn {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

PyValue s(const char* text) { return str_value(text); }
// Builds an int from decimal text through mpz_class, for values past the 64-bit range such as
// 9223372036854775808.
PyValue big(const char* decimal) { return int_result(mpz_class(decimal)); }

void append(const PyValue& list, PyValue item) {
  // Pushes directly into the list's stored items while a WriteBorrow holds it, so a list can be
  // made to contain itself.
  WriteBorrow<ListObject>(list_object(list)).items().push_back(std::move(item));
}

// Every row checked against Python 3's repr() and str(), except where noted.
TEST(TextForms, ReprAndStrOfEveryKind) {
  struct Row {
    PyValue v;
    const char* repr;
    const char* str;  // null: the same as repr
  };
  // The int rows sit at both 64-bit bounds and one step past each, so both int_value and the
  // mpz-backed big values are written. The float rows bracket the switch to exponent form: 1e15
  // prints plainly, 1e16 prints as 1e+16, and 1e-5 prints as 1e-05.
  const Row rows[] = {
      {none_value(), "None", nullptr},
      {bool_value(true), "True", nullptr},
      {bool_value(false), "False", nullptr},
      {int_value(0), "0", nullptr},
      {int_value(-1), "-1", nullptr},
      {int_value(std::numeric_limits<std::int64_t>::max()), "9223372036854775807", nullptr},
      {int_value(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808", nullptr},
      {big("9223372036854775808"), "9223372036854775808", nullptr},
      {big("-9223372036854775809"), "-9223372036854775809", nullptr},
      {big("-1267650600228229401496703205376"), "-1267650600228229401496703205376", nullptr},
      {float_value(0.0), "0.0", nullptr},
      {float_value(-0.0), "-0.0", nullptr},
      {float_value(kNaN), "nan", nullptr},
      {float_value(kInf), "inf", nullptr},
      {float_value(-kInf), "-inf", nullptr},
      {float_value(1e16), "1e+16", nullptr},
      {float_value(1e-5), "1e-05", nullptr},
      {float_value(1e15), "1000000000000000.0", nullptr},
      {float_value(0.1), "0.1", nullptr},
      {float_value(1.5e-7), "1.5e-07", nullptr},
      {float_value(5e-324), "5e-324", nullptr},
      {float_value(123.45), "123.45", nullptr},
      {complex_value(0.0, 1.0), "1j", nullptr},
      {complex_value(-0.0, 1.0), "(-0+1j)", nullptr},
      {complex_value(1.5, -2.0), "(1.5-2j)", nullptr},
      {complex_value(0.0, kNaN), "nanj", nullptr},
      {complex_value(0.0, -0.0), "-0j", nullptr},
      {complex_value(-0.0, -0.0), "(-0-0j)", nullptr},
      {complex_value(0.0, 0.0), "0j", nullptr},
      {complex_value(1.0, 0.0), "(1+0j)", nullptr},
      {complex_value(-1.0, -0.0), "(-1-0j)", nullptr},
      {complex_value(kNaN, kInf), "(nan+infj)", nullptr},
      {complex_value(kInf, -kInf), "(inf-infj)", nullptr},
      {complex_value(1e16, 1e-5), "(1e+16+1e-05j)", nullptr},
      {fraction_value(Rational(2)), "Fraction(2, 1)", "2"},
      {fraction_value(Rational(3, 4)), "Fraction(3, 4)", "3/4"},
      {fraction_value(Rational(-1, 2)), "Fraction(-1, 2)", "-1/2"},
      {fraction_value(Rational(0)), "Fraction(0, 1)", "0"},
      {fraction_value(make_rational(mpz_class("1000000000000000000000000000000"), 7)),
       "Fraction(1000000000000000000000000000000, 7)", "1000000000000000000000000000000/7"},
      {s("abc"), "'abc'", "abc"},
      {s("it's"), "\"it's\"", "it's"},
      {s("say \"hi\""), "'say \"hi\"'", "say \"hi\""},
      {s("both ' and \""), "'both \\' and \"'", "both ' and \""},
      {s("tab\there"), "'tab\\there'", "tab\there"},
      {s("nl\nx"), "'nl\\nx'", "nl\nx"},
      {s("cr\rx"), "'cr\\rx'", "cr\rx"},
      {s("back\\slash"), "'back\\\\slash'", "back\\slash"},
      {s("\x01\x7f\x1f"), "'\\x01\\x7f\\x1f'", "\x01\x7f\x1f"},
      {s("é ü ß"), "'é ü ß'", "é ü ß"},
      {s(""), "''", ""},
      {list_from_vec({int_value(1), s("a"), none_value()}), "[1, 'a', None]", nullptr},
      {list_from_vec({}), "[]", nullptr},
      {list_from_vec({list_from_vec({int_value(1), list_from_vec({int_value(2)})}),
                      tuple_from_vec({int_value(3)})}),
       "[[1, [2]], (3,)]", nullptr},
      {list_from_vec({float_value(1.0), float_value(-0.0), fraction_value(Rational(1, 3)), s("x")}),
       "[1.0, -0.0, Fraction(1, 3), 'x']", nullptr},
      {tuple_from_vec({int_value(1)}), "(1,)", nullptr},
      {tuple_from_vec({}), "()", nullptr},
      {tuple_from_vec({int_value(1), int_value(2)}), "(1, 2)", nullptr},
      {tuple_from_vec({tuple_from_vec({})}), "((),)", nullptr},
      {dict_from_pairs({{int_value(1), s("a")}}), "{1: 'a'}", nullptr},
      {dict_from_pairs({}), "{}", nullptr},
      {dict_from_pairs({{s("k"), list_from_vec({float_value(1.5),
                                                dict_from_pairs({{s("n"), none_value()}})})}}),
       "{'k': [1.5, {'n': None}]}", nullptr},
      {set_from_vec({}), "set()", nullptr},
      {set_from_vec({int_value(1)}), "{1}", nullptr},
      // Sets keep their first-seen order (Python's order depends on hashing).
      {set_from_vec({int_value(3), int_value(1)}), "{3, 1}", nullptr},
      {function_value([](std::span<const PyValue>) -> PyResult { return none_value(); }),
       "<function>", nullptr},
  };
  // Each row checks repr, then checks str, using repr when the row's str is null; the streamed
  // repr names the failing row.
  for (const Row& r : rows) {
    EXPECT_EQ(value_repr(r.v), r.repr);
    EXPECT_EQ(value_str(r.v), r.str ? r.str : r.repr) << r.repr;
  }
}

// The rows fix the quote choice. Single quotes are the default. Double quotes are used when the
// text has an apostrophe but no double quote. When it has both, single quotes are used and the
// apostrophe is escaped. Control bytes and 0x7f become \x escapes, while UTF-8 letters pass
// through unchanged.
TEST(TextForms, StrReprQuotingAndEscapes) {
  struct Row {
    const char* text;
    const char* repr;
  };
  const Row rows[] = {
      {"abc", "'abc'"},
      {"don't", "\"don't\""},    // apostrophe only: double quotes, nothing escaped
      {"a'b\"c", "'a\\'b\"c'"},  // both: single quotes, apostrophes escaped
      {"\"", "'\"'"},
      {"'", "\"'\""},
      {"tab\t", "'tab\\t'"},
      {"\x01", "'\\x01'"},
      {"\x7f", "'\\x7f'"},
      {"\x1b[0m", "'\\x1b[0m'"},
      {"é", "'é'"},
      {"日本", "'日本'"},
      {"\\'\"\n", "'\\\\\\'\"\\n'"},
  };
  for (const Row& r : rows) EXPECT_EQ(str_repr(r.text), r.repr) << r.text;
  // A string_view with an explicit length of 3 keeps the NUL byte, which a const char* row would
  // stop at, so the test can check that it becomes \x00.
  EXPECT_EQ(str_repr(std::string_view("a\0b", 3)), "'a\\x00b'");
}

// The limit counts decimal digits without the sign. 10^4300 - 1 has 4300 digits and is written;
// 10^4300 has 4301 digits and is refused.
TEST(TextForms, IntegerTextStopsAt4300Digits) {
  mpz_class ten_4299;
  mpz_ui_pow_ui(ten_4299.get_mpz_t(), 10, 4299);
  const mpz_class ten_4300 = ten_4299 * 10;
  const mpz_class largest = ten_4300 - 1;  // 4300 nines, 14,285 bits

  const Result<std::string> ok = bigint_to_text(largest);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->size(), 4300u);
  const Result<std::string> negative = bigint_to_text(-largest);  // the sign does not count
  ASSERT_TRUE(negative);
  EXPECT_EQ(negative->size(), 4301u);
  // 10^4299 is the smallest number with 4300 digits, so it is accepted as well.
  EXPECT_EQ(bigint_to_text(ten_4299)->size(), 4300u);

  const PyError limit{ErrorKind::Value,
                      "Exceeds the limit (4300 digits) for integer string conversion; use "
                      "sys.set_int_max_str_digits() to increase the limit"};
  // 10^4300 needs 14285 bits; the placeholder text checked below quotes this figure.
  EXPECT_EQ(mpz_sizeinbase(ten_4300.get_mpz_t(), 2), 14285u);
  EXPECT_EQ(bigint_to_text(ten_4300).error(), limit);
  EXPECT_EQ(bigint_to_text(-ten_4300).error(), limit);
  mpz_class huge = 1;
  // huge is 2^20000, a one followed by 20000 zero bits, so it counts as 20001 bits. The sign of
  // -huge adds nothing to that count.
  huge <<= 20000;
  EXPECT_EQ(bigint_to_text(huge).error(), limit);

  // Past the limit, format_value returns the limit error, while value_repr and value_str return a
  // placeholder that gives the bit count of the magnitude.
  const PyValue v = int_result(ten_4300);
  EXPECT_EQ(format_value(v).error(), limit);
  EXPECT_EQ(value_repr(v), "<int of 14285 bits>");
  EXPECT_EQ(value_str(v), "<int of 14285 bits>");
  EXPECT_EQ(value_repr(int_result(-huge)), "<int of 20001 bits>");
  EXPECT_EQ(*format_value(int_result(largest)), ok.value());
  // A Fraction is written without the limit.
  EXPECT_EQ(value_str(fraction_value(Rational(ten_4300))).size(), 4301u);
}

// With no format spec, format_value follows str rather than repr: the string it's comes out
// unquoted, while a list still shows its items' reprs.
TEST(TextForms, FormatValueWithAnEmptyFormatString) {
  EXPECT_EQ(*format_value(bool_value(true)), "True");
  EXPECT_EQ(*format_value(int_value(-42)), "-42");
  EXPECT_EQ(*format_value(big("123456789012345678901234567890")), "123456789012345678901234567890");
  EXPECT_EQ(*format_value(float_value(2.0)), "2.0");
  EXPECT_EQ(*format_value(float_value(0.95)), "0.95");
  EXPECT_EQ(*format_value(float_value(1e-5)), "1e-05");
  EXPECT_EQ(*format_value(s("it's")), "it's");
  EXPECT_EQ(*format_value(fraction_value(Rational(3, 4))), "3/4");
  EXPECT_EQ(*format_value(list_from_vec({s("a")})), "['a']");
  EXPECT_EQ(*format_value(none_value()), "None");
}

// Only a container on the path currently being written counts as a cycle, as the shared-list row
// at the end shows. The self-references are added after construction because a value cannot
// contain itself while it is being built.
TEST(TextForms, ContainersHoldingThemselvesAreWrittenWithAnEllipsis) {
  // Checked against Python 3.
  const PyValue a = list_from_vec({});
  append(a, a);
  EXPECT_EQ(value_repr(a), "[[...]]");
  EXPECT_EQ(value_str(a), "[[...]]");
  append(a, a);
  EXPECT_EQ(value_repr(a), "[[...], [...]]");

  const PyValue d = dict_from_pairs({});
  // No helper is used for dict items here, so the key/value pair goes straight into the item
  // vector under a write borrow.
  WriteBorrow<DictObject>(dict_object(d)).items().push_back({s("a"), d});
  EXPECT_EQ(value_repr(d), "{'a': {...}}");

  const PyValue l = list_from_vec({});
  const PyValue t = tuple_from_vec({l});
  append(l, t);
  // A container met again while it is still being written appears as its own brackets around an
  // ellipsis. With l holding t and t holding l, repr(l) gives [([...],)] and repr(t) gives
  // ([(...)],).
  EXPECT_EQ(value_repr(l), "[([...],)]");
  EXPECT_EQ(value_repr(t), "([(...)],)");

  const PyValue d2 = dict_from_pairs({});
  WriteBorrow<DictObject>(dict_object(d2))
      .items()
      .push_back({int_value(1), list_from_vec({d2, int_value(2)})});
  EXPECT_EQ(value_repr(d2), "{1: [{...}, 2]}");

  // A set cannot hold itself in Python; written like a tuple's ellipsis, with set's name.
  const PyValue inner = list_from_vec({});
  const PyValue st = set_from_vec({inner});
  append(inner, st);
  EXPECT_EQ(value_repr(st), "{[set(...)]}");

  // The same list twice, not inside itself, is written in full both times.
  const PyValue shared = list_from_vec({int_value(1)});
  EXPECT_EQ(value_repr(list_from_vec({shared, shared})), "[[1], [1]]");

  // Break the cycles so the test frees what it made.
  WriteBorrow<ListObject>(list_object(a)).items().clear();
  WriteBorrow<DictObject>(dict_object(d)).items().clear();
  WriteBorrow<ListObject>(list_object(l)).items().clear();
  WriteBorrow<DictObject>(dict_object(d2)).items().clear();
  WriteBorrow<ListObject>(list_object(inner)).items().clear();
}

// With 100,000 levels the writer is expected to cut the text short: it starts with brackets and
// contains a [...] marker, and it never reaches the 7 at the bottom.
TEST(TextForms, NestingBeyondTheDepthLimitIsCutShort) {
  PyValue v = int_value(7);
  for (int i = 0; i < 100'000; ++i) v = list_from_vec({std::move(v)});
  const std::string text = value_repr(v);
  EXPECT_TRUE(text.starts_with("[[[[")) << text.substr(0, 20);
  EXPECT_NE(text.find("[...]"), std::string::npos);
  EXPECT_EQ(text.find('7'), std::string::npos);

  PyValue shallow = int_value(7);
  // 900 levels must be written in full, so the cut-off lies deeper than 900.
  for (int i = 0; i < 900; ++i) shallow = list_from_vec({std::move(shallow)});
  EXPECT_EQ(value_repr(shallow), std::string(900, '[') + "7" + std::string(900, ']'));
}

TEST(TextForms, PatternMatchAndMpf) {
  // The pattern and match objects are created with new and passed to from_heap, with only the
  // fields that the repr reads filled in.
  auto* pattern = new RePattern;
  pattern->pattern = "a'b\\d";
  // The pattern is quoted by the string rules: its apostrophe selects double quotes, and its
  // backslash is doubled.
  EXPECT_EQ(value_repr(PyValue::from_heap(ValueKind::RePattern, pattern)),
            "re.compile(\"a'b\\\\d\")");

  // The pattern 1 matched in é1: bytes 2..3, characters 1..2.
  auto* match = new ReMatch;
  match->string = s("é1");
  // string_len is 3 here, the UTF-8 byte length of é1, matching the byte offsets used in spans.
  match->string_len = 3;
  match->spans = {MatchSpan{true, 2, 3}};
  const PyValue m = PyValue::from_heap(ValueKind::ReMatch, match);
  EXPECT_EQ(value_repr(m), "<re.Match object; span=(1, 2), match='1'>");
  EXPECT_TRUE(value_truthy(m));

  auto* empty = new ReMatch;
  empty->string = s("ab");
  empty->string_len = 2;
  // Only the first span appears in the repr. An empty match at the end of "ab" gives span=(2, 2)
  // and match=''.
  empty->spans = {MatchSpan{true, 2, 2}, MatchSpan{}};
  EXPECT_EQ(value_repr(PyValue::from_heap(ValueKind::ReMatch, empty)),
            "<re.Match object; span=(2, 2), match=''>");

  MpfNumber half(100);
  mpfr_set_d(half.get(), 1.5, MPFR_RNDN);
  // 1.5 is exact in binary, so the repr shows it with no rounding digits.
  EXPECT_EQ(value_repr(mpf_value(std::move(half))), "mpf('1.5')");
  MpfNumber third(200);
  mpfr_set_ui(third.get(), 1, MPFR_RNDN);
  mpfr_div_ui(third.get(), third.get(), 3, MPFR_RNDN);
  // One third is not exact, so the text is cut to 16 significant digits; value_str gives the same
  // mpf('...') form as repr.
  EXPECT_EQ(value_str(mpf_value(std::move(third))), "mpf('0.3333333333333333')");
}

}  // namespace
}  // namespace tn
