/*
 * Checks the str methods reached through call_str_method, plus the method_arg helper. call
 * requires that the name is found. outcome turns either a value or an error into one comparable
 * string. check runs CallRow tables through both, so each row gives a receiver, a method, its
 * arguments and the expected repr or error diagnostic. Unknown method names must produce no result
 * at all.
 */
#include "runtime/method_args.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/text_forms.h"

namespace tn {
namespace {

PyValue s(std::string text) { return str_value(std::move(text)); }

// An unknown name makes call_str_method return nothing, which fails the test here; None is then
// returned so the caller still has an outcome to compare.
PyResult call(const std::string& text, std::string_view name, std::vector<PyValue> args = {}) {
  MethodResult r = call_str_method(s(text), name, args);
  EXPECT_TRUE(r.has_value()) << "no str method " << name;
  return r ? std::move(*r) : PyResult(none_value());
}

// The repr of a method's result, or the diagnostic of its error.
std::string outcome(const PyResult& r) { return r ? value_repr(*r) : r.error().diagnostic(); }

// Fails the test unless the result is a str, and returns "" in that case so the comparison that
// follows still runs.
std::string text(const PyResult& r) {
  EXPECT_TRUE(r.has_value() && r->is_str()) << outcome(r);
  return r && r->is_str() ? r->as_str() : "";
}

// One method call on a str and the repr of its result, or the diagnostic of its error.
struct CallRow {
  const char* text;
  const char* method;
  std::vector<PyValue> args;
  const char* result;
};

// The failure message writes the receiver through str_repr, so quotes and control bytes in it stay
// readable.
void check(std::span<const CallRow> rows) {
  for (const CallRow& r : rows)
    EXPECT_EQ(outcome(call(r.text, r.method, r.args)), r.result)
        << str_repr(r.text) << "." << r.method << " with " << r.args.size() << " arguments";
}

// method_arg returns the argument at the index, or a Type error naming the method when the list is
// too short; index 1 of a one-item list is past the end.
TEST(MethodArgs, ArgumentOrMissingArgumentError) {
  const std::vector<PyValue> args = {int_value(7)};
  EXPECT_EQ(method_arg(args, "append", 0)->as_int(), 7);
  EXPECT_EQ(method_arg(args, "insert", 1).error(),
            (PyError{ErrorKind::Type, "insert() missing an argument"}));
}

// Full Unicode case mappings (checked against Python 3's str.upper and str.lower).
TEST(TextMethods, CaseMappingOfNonAsciiText) {
  struct Row {
    const char* in;
    const char* method;
    const char* out;
  };
  // Several mappings change the length of the text: one ß becomes SS, the fi ligature becomes FI,
  // and İ lowers to i followed by a combining dot above, U+0307.
  const Row rows[] = {
      {"ß", "upper", "SS"},
      {"straße", "upper", "STRASSE"},
      {"ﬁx", "upper", "FIX"},
      {"ŉ", "upper", "ʼN"},
      {"ǆ", "upper", "Ǆ"},
      {"İ", "lower", "i\u0307"},
      {"İstanbul", "lower", "i\u0307stanbul"},
      {"ǅ", "lower", "ǆ"},
      // Final sigma: at a word's end, not alone, and seen past case-ignorable marks.
      {"ΟΔΟΣ", "lower", "οδος"},
      {"ΑΣ Σ ΑΣ.", "lower", "ας σ ας."},
      {"ΑΣ\u0301", "lower", "ας\u0301"},
      {"ΑΣ\u0301Α", "lower", "ασ\u0301α"},
      {"MiXeD 123", "lower", "mixed 123"},
      {"MiXeD 123", "upper", "MIXED 123"},
      // title: pieces between spaces only; the first character uppercased, the rest lowercased.
      {"hello  WORLD", "title", "Hello  World"},
      {" a ", "title", " A "},
      {"", "title", ""},
      {"o'neil-smith", "title", "O'neil-smith"},  // Python: O'Neil-Smith
      {"éCOLE d'été", "title", "École D'été"},    // Python: École D'Été
      {"ΑΣ ΑΣ", "title", "Ας Ας"},
      {"ßa", "title", "SSa"},  // the full uppercase mapping (Python's titlecase gives Ssa)
  };
  for (const Row& r : rows) EXPECT_EQ(text(call(r.in, r.method)), r.out) << r.in << "." << r.method;
  // Text that is not UTF-8 is mapped around its stray bytes, without failing.
  EXPECT_EQ(text(call("A\xff"
                      "B",
                      "lower")),
            "a\xff"
            "b");
}

// find, index and count count characters (checked against Python 3).
TEST(TextMethods, FindIndexCount) {
  // Offsets count characters, not bytes: in héllo wörld, "wö" is found at 6 even though é takes
  // two bytes. A start below zero counts from the end, and -100 clamps to 0. None and True are
  // accepted as starts. An empty needle is found at 3, the length, but not at 4. count of ""
  // counts the gaps between characters: 4 in abc, 3 from 1, 2 from -1 (index 2), 0 from 9.
  // Overlapping matches are not counted, so aaaa holds aa twice.
  const CallRow rows[] = {
      {"abc", "find", {s("b")}, "1"},
      {"abc", "find", {s("b"), int_value(2)}, "-1"},
      {"abc", "find", {s("b"), int_value(-2)}, "1"},
      {"abc", "find", {s("a"), int_value(-100)}, "0"},
      {"abc", "find", {s(""), int_value(3)}, "3"},
      {"abc", "find", {s(""), int_value(4)}, "-1"},
      {"abc", "find", {s("b"), none_value()}, "1"},
      {"abc", "find", {s("b"), bool_value(true)}, "1"},
      {"abc", "find", {s("b"), int_value(1), int_value(0)}, "1"},  // no end argument
      {"äbc", "find", {s("c")}, "2"},
      {"héllo wörld", "find", {s("wö")}, "6"},
      {"héllo wörld", "index", {s("ö"), int_value(3)}, "7"},
      {"abc", "count", {s("")}, "4"},
      {"abc", "count", {s(""), int_value(1)}, "3"},
      {"abc", "count", {s(""), int_value(3)}, "1"},
      {"abc", "count", {s(""), int_value(-1)}, "2"},
      {"abc", "count", {s(""), int_value(9)}, "0"},
      {"aaaa", "count", {s("aa")}, "2"},
      {"ééé", "count", {s("é"), int_value(1)}, "2"},
      // Errors.
      {"abc", "index", {s("z")}, "Value(\"substring not found\")"},
      {"abc", "index", {s(""), int_value(4)}, "Value(\"substring not found\")"},
      {"abc", "find", {}, "Type(\"missing argument\")"},
      {"abc", "count", {int_value(1)}, "Type(\"a str is required\")"},
      {"abc", "find", {s("a"), float_value(1.0)}, "Type(\"an integer is required\")"},
      {"abc",
       "find",
       {s("a"), int_result(mpz_class(1) << 80)},
       "Unsupported(\"an integer beyond 64 bits\")"},
  };
  check(rows);
}

TEST(TextMethods, SplitJoinStrip) {
  // With no argument, split breaks on Unicode White_Space such as U+3000, U+2000 and U+0085 and
  // drops empty pieces. An explicit separator keeps empty pieces, including one at either end. An
  // empty separator cuts between characters. join takes any iterable of str: a str gives its
  // characters and a dict its keys. strip with an argument removes any of the listed characters
  // rather than the whole sequence, so abcba stripped of ab leaves c.
  const CallRow rows[] = {
      {"  a  b ", "split", {}, "['a', 'b']"},
      {"\u3000a\u2000b\u0085", "split", {}, "['a', 'b']"},
      {"a\x1c"
       "b",
       "split",
       {},
       "['a\\x1cb']"},  // U+001C is not White_Space (Python splits)
      {" \t\n", "split", {}, "[]"},
      {"a,,b,", "split", {s(",")}, "['a', '', 'b', '']"},
      {"", "split", {s(",")}, "['']"},
      {"a::b", "split", {s("::")}, "['a', 'b']"},
      {"abc", "split", {s("")}, "['', 'a', 'b', 'c', '']"},  // Python refuses an empty sep
      {"aé", "split", {s("")}, "['', 'a', 'é', '']"},
      {"a b", "split", {none_value()}, "Type(\"a str is required\")"},
      {", ", "join", {list_from_vec({s("a"), s("b")})}, "'a, b'"},
      {", ", "join", {s("ab")}, "'a, b'"},
      {"-", "join", {tuple_from_vec({s("é")})}, "'é'"},
      {"-", "join", {dict_from_pairs({{s("k"), int_value(1)}, {s("l"), int_value(2)}})}, "'k-l'"},
      {", ", "join", {list_from_vec({})}, "''"},
      {", ", "join", {list_from_vec({s("a"), int_value(1)})}, "Type(\"a str is required\")"},
      {", ", "join", {int_value(1)}, "Type(\"object is not iterable\")"},
      {", ", "join", {}, "Type(\"join\")"},
      {"\u3000 hi\u00a0\x1c", "strip", {}, "'hi\u00a0\\x1c'"},  // U+001C is kept
      {" hi ", "lstrip", {}, "'hi '"},
      {" hi ", "rstrip", {}, "' hi'"},
      {"xxhixx", "strip", {s("x")}, "'hi'"},
      {"xxhixx", "lstrip", {s("x")}, "'hixx'"},
      {"xxhixx", "rstrip", {s("x")}, "'xxhi'"},
      {"äböä", "strip", {s("ä")}, "'bö'"},
      {"abcba", "strip", {s("ab")}, "'c'"},
      {"aaa", "strip", {s("a")}, "''"},
      {"xhix", "strip", {none_value()}, "Type(\"a str is required\")"},
  };
  check(rows);
}

TEST(TextMethods, PaddingCountsCharactersAndIgnoresNegativeWidths) {
  // Checked against Python 3, except the errors, which are this runtime's own.
  const CallRow rows[] = {
      {"-42", "zfill", {int_value(5)}, "'-0042'"},
      {"42", "zfill", {int_value(1)}, "'42'"},
      {"+7", "zfill", {int_value(4)}, "'+007'"},
      {"é", "zfill", {int_value(3)}, "'00é'"},
      {"", "zfill", {int_value(2)}, "'00'"},
      {"ab", "center", {int_value(5), s("*")}, "'**ab*'"},
      {"ab", "center", {int_value(6), s("*")}, "'**ab**'"},
      {"abc", "center", {int_value(6)}, "' abc  '"},
      {"a", "center", {int_value(4)}, "' a  '"},
      {"ab", "center", {int_value(3)}, "' ab'"},
      {"a", "center", {int_value(2)}, "'a '"},
      {"é", "rjust", {int_value(3), s("ü")}, "'üüé'"},
      {"ab", "ljust", {int_value(4), s("xy")}, "'abxx'"},
      {"ab", "ljust", {int_value(4), s("")}, "'ab  '"},
      {"abc", "ljust", {int_value(2)}, "'abc'"},
      {"a", "rjust", {bool_value(true)}, "'a'"},
      // A negative width leaves the text unchanged.
      {"a", "zfill", {int_value(-3)}, "'a'"},
      {"a", "ljust", {int_value(-3)}, "'a'"},
      {"a", "rjust", {int_value(std::numeric_limits<std::int64_t>::min())}, "'a'"},
      {"a", "center", {int_value(-1), s("*")}, "'a'"},
      // A width no memory could hold is an error, not an attempt.
      {"a", "ljust", {int_value(std::numeric_limits<std::int64_t>::max())}, "Overflow"},
      {"a", "zfill", {int_value(std::int64_t{1} << 40)}, "Overflow"},
      {"a", "zfill", {}, "Type(\"zfill\")"},
      {"a", "center", {}, "Type(\"width\")"},
      {"a", "ljust", {s("3")}, "Type(\"an integer is required\")"},
      {"a",
       "rjust",
       {int_result(mpz_class(1) << 64)},
       "Unsupported(\"an integer beyond 64 bits\")"},
      {"a", "ljust", {int_value(3), int_value(0)}, "Type(\"a str is required\")"},
  };
  check(rows);
}

// Names are matched exactly: Upper and "upper " are unknown, as are the empty name and methods
// this table lacks, such as casefold and startswith.
TEST(TextMethods, UnknownNamesAreLeftToTheDispatcher) {
  const std::vector<PyValue> none;
  for (const char* name : {"casefold", "Upper", "startswith", "", "upper "})
    EXPECT_FALSE(call_str_method(s("a"), name, none).has_value()) << name;
}

}  // namespace
}  // namespace tn
