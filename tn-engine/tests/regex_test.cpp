/*
 * Tests the regex runtime against Python's re behaviour: compiling with flags, the compile cache
 * and errors, re_match in its match, search and fullmatch modes from a start position, Match and
 * Pattern methods, re_find_all, re_split, and re_sub with templates and functions. The helpers
 * compile, run and span_of turn a pattern, a text and a mode into the character span of the match,
 * or nothing when the result is None, so most rows compare spans directly. compile records a
 * failure and returns an empty Ref when compiling fails, and run returns nothing for it. text_of
 * and error_of turn results into repr text or the error, recording a failure when the other
 * outcome arrives.
 */
#include "runtime/regex.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/method_args.h"
#include "runtime/text_forms.h"

namespace tn {
namespace {

using Span = std::pair<std::int64_t, std::int64_t>;

PyValue s(std::string text) { return str_value(std::move(text)); }

// ADD_FAILURE is non-fatal, so one bad pattern fails the test but the remaining rows still run.
Ref<RePattern> compile(const std::string& pattern, std::int64_t flags = 0) {
  Result<Ref<RePattern>> p = re_compile(pattern, flags);
  if (!p) ADD_FAILURE() << pattern << ": " << p.error().diagnostic();
  return p ? *p : Ref<RePattern>();
}

// The character span of group g of a match value, or nothing for None.
std::optional<Span> span_of(const PyResult& m, std::int64_t g = 0) {
  // The streamed diagnostic is evaluated only when the expectation fails, that is when m holds an
  // error, so error() is never read on a value.
  EXPECT_TRUE(m.has_value()) << m.error().diagnostic();
  // An error result also gives nothing here, after the failure recorded above.
  if (!m || m->is_none()) return std::nullopt;
  const PyValue key = int_value(g);
  // The span is read through the match's own span method with the group number as its one
  // argument, so the test sees what Python code calling m.span(g) would get: a 2-tuple of ints.
  PyResult span = match_method(value_match(*m), "span", std::span<const PyValue>(&key, 1));
  EXPECT_TRUE(span.has_value());
  const auto& items = span->tuple_items();
  return Span{items[0].as_int(), items[1].as_int()};
}

// mode is passed to re_match as is, and pos is a start position counted in characters.
std::optional<Span> run(const std::string& pattern, const std::string& text, std::string_view mode,
                        std::int64_t flags = 0, std::int64_t pos = 0) {
  const Ref<RePattern> p = compile(pattern, flags);
  if (!p) return std::nullopt;
  return span_of(re_match(*p, mode, s(text), pos));
}

std::string text_of(const PyResult& r) {
  EXPECT_TRUE(r.has_value()) << r.error().diagnostic();
  // "<error>" stands in the compared text after the failure has been recorded.
  return r ? value_repr(*r) : "<error>";
}

PyError error_of(const PyResult& r) {
  // The streamed repr is evaluated only when the expectation fails, that is when r holds a value,
  // so *r is read only then.
  EXPECT_FALSE(r.has_value()) << value_repr(*r);
  return r ? PyError{} : r.error();
}

// Python patterns read as Python reads them; every expectation checked against Python 3's re
// module (the spans count characters).
TEST(Regex, PythonSyntaxAndUnicodeMeaning) {
  struct Row {
    const char* pattern;
    const char* text;
    const char* mode;
    std::int64_t flags;
    std::optional<Span> span;
  };
  // A span of nullopt means the call returned None. Spans count characters, so é and 😀 each take
  // one place.
  const Row rows[] = {
      // Braces: quantifiers, {,m}, and braces that Python reads literally.
      {"a{2}", "aa", "fullmatch", 0, Span{0, 2}},
      {"a{,3}", "aaa", "fullmatch", 0, Span{0, 3}},
      {"a{2,}", "aaaa", "fullmatch", 0, Span{0, 4}},
      {"a{x}", "a{x}", "fullmatch", 0, Span{0, 4}},
      {"a{}", "a{}", "fullmatch", 0, Span{0, 3}},
      {"a{1,2,3}", "a{1,2,3}", "fullmatch", 0, Span{0, 8}},
      {"a{", "a{", "fullmatch", 0, Span{0, 2}},
      {"a}", "a}", "fullmatch", 0, Span{0, 2}},
      // Classes: ] first is a member, [ inside is literal.
      {"[]a]", "]", "fullmatch", 0, Span{0, 1}},
      {"[^]a]", "]", "fullmatch", 0, std::nullopt},
      {"[^]a]", "b", "fullmatch", 0, Span{0, 1}},
      {"[[]", "[", "fullmatch", 0, Span{0, 1}},
      {"[[:alpha:]]+", ":a]", "search", 0, Span{1, 3}},
      // $ before a final newline only, unless MULTILINE; \Z only at the very end.
      {"a$", "a\n", "search", 0, Span{0, 1}},
      {"a$", "a\nb", "search", 0, std::nullopt},
      {"a$", "a\nb", "search", kReMultiline, Span{0, 1}},
      {"(?m)^b$", "a\nb\nc", "search", 0, Span{2, 3}},
      {"a\\Z", "a\n", "search", 0, std::nullopt},
      {"a\\Z", "a", "search", 0, Span{0, 1}},
      // fullmatch backtracks into a later alternative; match takes the first.
      {"a|ab", "ab", "fullmatch", 0, Span{0, 2}},
      {"a|ab", "ab", "match", 0, Span{0, 1}},
      // Unicode \w \d \s \b.
      {"\\w+", "héllo wörld", "search", 0, Span{0, 5}},
      {"\\d+", "x\u0661\u0662\u0663", "search", 0, Span{1, 4}},
      {"\\bwörld\\b", "héllo wörld", "search", 0, Span{6, 11}},
      {"\\bwö\\b", "héllo wörld", "search", 0, std::nullopt},
      {"\\s", "\x1c", "search", 0, Span{0, 1}},
      {"\\s", "\u180e", "search", 0, std::nullopt},
      {"[\\s]+", "a \x1d\u3000b", "search", 0, Span{1, 4}},
      {"[^\\S]+", "a \x1d\u3000b", "search", 0, Span{1, 4}},
      {"\\S+", "\u00a0a\u180eb ", "search", 0, Span{1, 4}},
      {"[\\S]+", "\u00a0a\u180eb ", "search", 0, Span{1, 4}},
      // Look-around, back-references, named groups.
      {"(?<=é)a", "éa", "search", 0, Span{1, 2}},
      {"(?<!é)a", "éaba", "search", 0, Span{3, 4}},
      {"\\w+(?=!)", "hi there!", "search", 0, Span{3, 8}},
      {"(\\w)\\1", "abccd", "search", 0, Span{2, 4}},
      {"(?P<x>a)(?P=x)", "baab", "search", 0, Span{1, 3}},
      // \u and \U escapes; a comment holding a bracket.
      {"\\u00e9+", "xéé", "search", 0, Span{1, 3}},
      {"\\U0001F600", "a😀", "search", 0, Span{1, 2}},
      {"(?#[)a", "a", "fullmatch", 0, Span{0, 1}},
      // Flags.
      {"a.b", "a\nb", "search", 0, std::nullopt},
      {"a.b", "a\nb", "search", kReDotAll, Span{0, 3}},
      {"É", "é", "search", kReIgnoreCase, Span{0, 1}},
      {"a # [x {\n b", "ab", "fullmatch", kReVerbose, Span{0, 2}},
      {"a b # tail", "ab", "fullmatch", kReVerbose, Span{0, 2}},
  };
  for (const Row& r : rows)
    EXPECT_EQ(run(r.pattern, r.text, r.mode, r.flags), r.span)
        << r.pattern << " " << r.mode << " on " << str_repr(r.text);
}

TEST(Regex, MatchFromAPosition) {
  // The rows show how pos is bounded: -5 acts as 0, and 9 past the 3-character text acts as its
  // end, giving an empty match at 3. \A matches only at the true text start, not at pos, while a
  // look-behind still sees the x before pos.
  struct Row {
    const char* pattern;
    const char* mode;
    std::int64_t pos;
    std::optional<Span> span;
  };
  // On the text xab (checked against Python's Pattern.match/search/fullmatch with pos).
  const Row rows[] = {
      {"ab", "match", 1, Span{1, 3}},       {"b", "match", 1, std::nullopt},
      {"\\Aab", "search", 1, std::nullopt}, {"b", "search", 1, Span{2, 3}},
      {"ab", "fullmatch", 1, Span{1, 3}},   {"a", "fullmatch", 1, std::nullopt},
      {"b", "search", -5, Span{2, 3}},      {"", "search", 9, Span{3, 3}},
      {"(?<=x)a", "match", 1, Span{1, 2}},
  };
  for (const Row& r : rows)
    EXPECT_EQ(run(r.pattern, "xab", r.mode, 0, r.pos), r.span) << r.pattern << " " << r.mode;
  // Positions count characters: pos 1 on éab is the a.
  EXPECT_EQ(run("ab", "éab", "match", 0, 1), (Span{1, 3}));
}

TEST(Regex, CompileCacheFlagsAndErrors) {
  const Ref<RePattern> a = compile("(?P<year>\\d+)-(\\d+)");
  // The same pattern text and flags give the same cached object, and other flags give a new one.
  EXPECT_EQ(compile("(?P<year>\\d+)-(\\d+)").get(), a.get());
  EXPECT_NE(compile("(?P<year>\\d+)-(\\d+)", kReIgnoreCase).get(), a.get());
  // groups counts capturing groups, named or not; a group name's index is its 1-based group
  // number.
  EXPECT_EQ(a->groups, 2u);
  ASSERT_EQ(a->group_names.size(), 1u);
  EXPECT_EQ(a->group_names[0].name, "year");
  EXPECT_EQ(a->group_names[0].index, 1u);
  EXPECT_EQ(a->pattern, "(?P<year>\\d+)-(\\d+)");
  const Ref<RePattern> accented = compile("(?P<é>a)");
  ASSERT_EQ(accented->group_names.size(), 1u);
  // A non-ASCII group name is kept as its UTF-8 text.
  EXPECT_EQ(accented->group_names[0].name, "é");

  // Another thread compiles its own record.
  const RePattern* other = nullptr;
  // join runs before other is read, so the write from the thread is complete when compared.
  std::thread([&] { other = compile("(?P<year>\\d+)-(\\d+)").get(); }).join();
  EXPECT_NE(other, a.get());

  // The error text holds the decimal value of the whole flag word: 4 | 8 is reported as 12.
  EXPECT_EQ(re_compile("a", 1).error(), (PyError{ErrorKind::Unsupported, "re flags 1"}));
  EXPECT_EQ(re_compile("a", 4 | 8).error(), (PyError{ErrorKind::Unsupported, "re flags 12"}));
  EXPECT_EQ(re_compile("ab\\", 0).error(),
            (PyError{ErrorKind::Other, "re.error: bad escape (end of pattern)"}));
  for (const char* bad : {"a(", "(?P<x>a)(?P<x>b)", "*a", "\\u12", "(?<=a+)b"}) {
    const Result<Ref<RePattern>> r = re_compile(bad, 0);
    ASSERT_FALSE(r.has_value()) << bad;
    EXPECT_EQ(r.error().kind, ErrorKind::Other);
    EXPECT_TRUE(r.error().message.starts_with("re.error: ")) << r.error().message;
    EXPECT_GT(r.error().message.size(), 10u);
  }
}

TEST(Regex, MatchMethods) {
  // The optional last name and the trailing (x)?, which never matches here, give unmatched groups
  // to test the defaults.
  const Ref<RePattern> p = compile("(?P<first>\\w+) (?P<last>\\w+)?(x)?");
  // The span (0, 10) counts ö as one character though it takes two bytes in UTF-8.
  const PyResult m = re_match(*p, "search", s("Jöhn Smith"), 0);
  ASSERT_TRUE(m.has_value() && !m->is_none());
  const ReMatch& match = value_match(*m);
  auto call = [&](std::string_view name, std::vector<PyValue> args) {
    return match_method(match, name, args);
  };
  // Checked against Python: m.group(), m.group(1), ...
  EXPECT_EQ(text_of(call("group", {})), "'Jöhn Smith'");
  EXPECT_EQ(text_of(call("group", {int_value(1)})), "'Jöhn'");
  EXPECT_EQ(text_of(call("group", {s("last")})), "'Smith'");
  EXPECT_EQ(text_of(call("group", {int_value(1), s("last"), int_value(3)})),
            "('Jöhn', 'Smith', None)");
  EXPECT_EQ(text_of(call("groups", {})), "('Jöhn', 'Smith', None)");
  // The argument to groups replaces None for groups that did not take part.
  EXPECT_EQ(text_of(call("groups", {s("")})), "('Jöhn', 'Smith', '')");
  EXPECT_EQ(text_of(call("span", {})), "(0, 10)");
  EXPECT_EQ(text_of(call("span", {int_value(2)})), "(5, 10)");
  // A group that did not take part has span (-1, -1) and start -1.
  EXPECT_EQ(text_of(call("span", {int_value(3)})), "(-1, -1)");
  EXPECT_EQ(text_of(call("start", {int_value(3)})), "-1");
  EXPECT_EQ(text_of(call("end", {s("first")})), "4");
  EXPECT_EQ(text_of(match_group(match, int_value(3))), "None");
  EXPECT_EQ(value_repr(*m), "<re.Match object; span=(0, 10), match='Jöhn Smith'>");

  // Every bad index is an IndexError with an empty message: out of range, negative, an unknown
  // name, and a bool or float even where its value is 1.
  for (const PyValue& bad :
       {int_value(4), int_value(-1), s("middle"), bool_value(true), float_value(1.0)})
    EXPECT_EQ(error_of(match_group(match, bad)), (PyError{ErrorKind::Index, ""}))
        << value_repr(bad);
  // One bad index among several fails the whole group call.
  EXPECT_EQ(error_of(call("group", {int_value(1), int_value(9)})), (PyError{ErrorKind::Index, ""}));
  EXPECT_EQ(error_of(call("start", {s("nope")})), (PyError{ErrorKind::Index, ""}));
  EXPECT_EQ(error_of(call("expand", {})), (PyError{ErrorKind::Unsupported, "Match.expand"}));
}

// Runs re_find_all on the compiled search_re over the raw text. Each row holds the whole match,
// then each group, and an unmatched group is written as (-1, -1).
std::vector<std::vector<Span>> find_all(const std::string& pattern, const std::string& text) {
  const Ref<RePattern> p = compile(pattern);
  const auto all = re_find_all(p->search_re, text);
  EXPECT_TRUE(all.has_value());
  std::vector<std::vector<Span>> out;
  for (const auto& spans : *all) {
    std::vector<Span> row;
    for (const MatchSpan& g : spans) row.push_back(g.matched ? Span(g.start, g.end) : Span(-1, -1));
    out.push_back(row);
  }
  return out;
}

TEST(Regex, FindAllWithAndWithoutGroups) {
  using Rows = std::vector<std::vector<Span>>;
  // An empty match where the previous match ended is skipped.
  EXPECT_EQ(find_all("\\s*", "a b"), (Rows{{{0, 0}}, {{1, 2}}, {{3, 3}}}));
  EXPECT_EQ(find_all("\\d+", "a12b3"), (Rows{{{1, 3}}, {{4, 5}}}));
  // With groups each row has three spans; the second match's (\d)? does not take part.
  EXPECT_EQ(find_all("(\\w)(\\d)?", "a1b"),
            (Rows{{{0, 2}, {0, 1}, {1, 2}}, {{2, 3}, {2, 3}, {-1, -1}}}));
  // Byte spans; after an empty match the search moves a whole character on.
  EXPECT_EQ(find_all("x*", "éx"), (Rows{{{0, 0}}, {{2, 3}}}));
  // An empty text with no match gives no rows, not one empty row.
  EXPECT_EQ(find_all("z", ""), Rows{});
  // Under MULTILINE, ^ also matches after a final newline.
  EXPECT_EQ(find_all("(?m)^", "a\n"), (Rows{{{0, 0}}, {{2, 2}}}));
}

// Captured groups are put between the pieces, and a group that did not take part in a split gives
// None.
TEST(Regex, Split) {
  const Ref<RePattern> list = compile("[;,]\\s*");
  const Ref<RePattern> captured = compile("(,)|;");
  // Checked against Python's re.split.
  EXPECT_EQ(text_of(re_split(*list, "1, 2;3", 0)), "['1', '2', '3']");
  EXPECT_EQ(text_of(re_split(*captured, "a,b;c", 0)), "['a', ',', 'b', None, 'c']");
  // maxsplit 1 splits once and leaves the rest, "b;c", whole.
  EXPECT_EQ(text_of(re_split(*captured, "a,b;c", 1)), "['a', ',', 'b;c']");
  EXPECT_EQ(text_of(re_split(*list, "", 0)), "['']");
  // A repeated group keeps only its last capture, the space.
  EXPECT_EQ(text_of(re_split(*compile("(\\s)*-"), "a -b", 0)), "['a', ' ', 'b']");
  // A negative maxsplit splits everywhere, as 0 does.
  EXPECT_EQ(text_of(re_split(*list, "1;2", -1)), "['1', '2']");
}

TEST(Regex, SubWithTemplatesAndFunctions) {
  struct Row {
    const char* pattern;
    const char* repl;
    const char* text;
    const char* result;
  };
  // Checked against Python's re.sub.
  const Row rows[] = {
      {"(\\w+) (\\w+)", "\\2 \\1", "hello world, big sky", "'world hello, sky big'"},
      {"(?P<w>\\w+)", "<\\g<w>|\\g<1>|\\g<+1>|\\g<0>|\\0>", "ab cd",
       "'<ab|ab|ab|ab|ab> <cd|cd|cd|cd|cd>'"},
      {"(a)|b", "[\\1]", "ab", "'[a][]'"},
      {"b", "\\-\\n\\t\\\\", "abc", "'a\\\\-\\n\\t\\\\c'"},
      {"é", "e", "café é", "'cafe e'"},
      {"z", "\\q", "abc", "'abc'"},  // no match: the template is never read
      {"b", "x\\", "abc", "'ax\\\\c'"},
      // \12 reads two digits: group 12 of twelve groups.
      {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)", "\\12\\1", "abcdefghijkl", "'la'"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(text_of(re_sub(*compile(r.pattern), s(r.repl), s(r.text))), r.result) << r.repl;

  struct Bad {
    const char* pattern;
    const char* repl;
    const char* message;
  };
  // All are ErrorKind::Other. A group number too long for an integer is reported as an unknown
  // group name with its digits.
  const Bad bad[] = {
      {"(a)", "\\g<x>", "re.error: unknown group name 'x'"},
      {"(a)", "\\q", "re.error: bad escape \\q"},
      {"(a)", "\\2", "re.error: invalid group reference 2"},
      {"(a)", "\\g<99999999999999999999>", "re.error: unknown group name '99999999999999999999'"},
      {"(a)", "\\g<1", "re.error: missing >"},
      {"(a)", "\\g", "re.error: missing >"},
      {"(a)", "\\g>1>", "re.error: missing <"},
  };
  // The subject "a" always matches (a), so each template is read and its error raised.
  for (const Bad& b : bad)
    EXPECT_EQ(error_of(re_sub(*compile(b.pattern), s(b.repl), s("a"))),
              (PyError{ErrorKind::Other, b.message}))
        << b.repl;

  const Ref<RePattern> digit = compile("\\d");
  // A function receives the match as its first argument, and its int result is written as its
  // text: 9 doubled gives "18".
  const PyValue doubled = function_value([](std::span<const PyValue> args) -> PyResult {
    const PyResult digit = match_group(value_match(args[0]), int_value(0));
    return int_value((digit->as_str()[0] - '0') * 2);
  });
  EXPECT_EQ(text_of(re_sub(*digit, doubled, s("a1b2c9"))), "'a2b4c18'");
  const PyValue none =
      function_value([](std::span<const PyValue>) -> PyResult { return none_value(); });
  // A None result is written as the text None.
  EXPECT_EQ(text_of(re_sub(*digit, none, s("a1"))), "'aNone'");
  const PyValue failing =
      function_value([](std::span<const PyValue>) -> PyResult { return value_error("no"); });
  // An error from the function is passed on as is.
  EXPECT_EQ(error_of(re_sub(*digit, failing, s("a1"))), (PyError{ErrorKind::Value, "no"}));
  // A repl of the wrong type is refused only once there is a match; with no match the next line
  // gets the text back unchanged.
  EXPECT_EQ(error_of(re_sub(*digit, int_value(1), s("a1"))),
            (PyError{ErrorKind::Type, "repl must be a str or a function"}));
  EXPECT_EQ(text_of(re_sub(*digit, int_value(1), s("ab"))), "'ab'");
}

// The edge-list patterns of input coercion (en dash U+2013, minus sign U+2212), checked against
// Python's fullmatch(...).groups().
TEST(Regex, EdgeListPatterns) {
  // Two names with no spaces or dashes, joined by a hyphen or an en dash, then an optional weight
  // whose sign may be the Unicode minus U+2212.
  const Ref<RePattern> dash = compile(
      "\\s*([^\\s\\-–]+)\\s*[-–]\\s*([^\\s\\-–]+)(?:\\s+([-+−]?[\\d.]+(?:[eE][-+]?\\d+)?))?\\s*");
  // Two tokens without spaces and an optional weight; a dash inside a token stays part of the
  // name.
  const Ref<RePattern> space =
      compile("\\s*(\\S+)\\s+(\\S+)(?:\\s+([-+−]?[\\d.]+(?:[eE][-+]?\\d+)?))?\\s*");
  // A failed fullmatch gives the text None, so both patterns' outcomes compare as strings.
  auto groups = [](const Ref<RePattern>& p, const char* text) {
    const PyResult m = re_match(*p, "fullmatch", s(text), 0);
    if (!m || m->is_none()) return std::string("None");
    return text_of(match_method(value_match(*m), "groups", {}));
  };
  struct Row {
    const char* text;
    const char* dash;
    const char* space;
  };
  // Each text is read by both patterns: "A–B 4" gives a name pair to the dash form but a name and
  // a weight to the space form.
  const Row rows[] = {
      {"A–B 4", "('A', 'B', '4')", "('A–B', '4', None)"},
      {"  A - B ", "('A', 'B', None)", "None"},
      {"Ä-Ö −2.5e3", "('Ä', 'Ö', '−2.5e3')", "('Ä-Ö', '−2.5e3', None)"},
      {"A B 4", "None", "('A', 'B', '4')"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(groups(dash, r.text), r.dash) << r.text;
    EXPECT_EQ(groups(space, r.text), r.space) << r.text;
  }
  // The list is cut at each ; or , and the spaces after it, giving one edge text per piece.
  EXPECT_EQ(text_of(re_split(*compile("[;,]\\s*"), "A-B 4; B–C,C D 1", 0)),
            "['A-B 4', 'B–C', 'C D 1']");
}

TEST(Regex, EngineFailuresAreErrors) {
  // Catastrophic backtracking stops at the engine's match limit: without it, 2^5000 ways to split
  // the a's would be tried.
  const Ref<RePattern> p = compile("(a+)+$");
  const PyResult r = re_match(*p, "search", s(std::string(5000, 'a') + "b"), 0);
  EXPECT_EQ(error_of(r), (PyError{ErrorKind::Other, "re.error: match limit exceeded"}));
  // The limit is reported through re_sub as well; the final ! makes the match fail only after the
  // groups' splits have been tried.
  const Ref<RePattern> q = compile("^(\\w+\\s?)*$");
  EXPECT_EQ(error_of(re_sub(*q, s(""), s(std::string(100, 'x') + "!"))).message,
            "re.error: match limit exceeded");

  // A subject that is not UTF-8 is an error, not a crash.
  const PyResult bad = re_match(*compile("a"), "search", s("a\xff"), 0);
  ASSERT_FALSE(bad.has_value());
  EXPECT_TRUE(bad.error().message.starts_with("re.error: ")) << bad.error().message;
  // A lone UTF-8 lead byte as subject makes re_split fail too.
  EXPECT_FALSE(re_split(*compile("a"), "\xc3", 0).has_value());
}

TEST(Regex, PatternMethods) {
  const PyValue p = compile("(\\d)").value();
  // An outer failure from call_pattern_method is recorded and replaced by None; errors from the
  // method itself arrive inside the returned PyResult.
  auto call = [&](std::string_view name, std::vector<PyValue> args) {
    MethodResult r = call_pattern_method(p, name, args);
    EXPECT_TRUE(r.has_value()) << name;
    return r ? std::move(*r) : PyResult(none_value());
  };
  EXPECT_EQ(text_of(call("search", {s("ab12")})), "<re.Match object; span=(2, 3), match='1'>");
  // The second argument is the start position, so 3 skips the 1.
  EXPECT_EQ(text_of(call("search", {s("ab12"), int_value(3)})),
            "<re.Match object; span=(3, 4), match='2'>");
  EXPECT_EQ(text_of(call("match", {s("ab12")})), "None");
  // True is taken as position 1, where the b does not match.
  EXPECT_EQ(text_of(call("match", {s("1b2"), bool_value(true)})), "None");
  // maxsplit 1 splits once, and the captured digit is put between the two pieces.
  EXPECT_EQ(text_of(call("split", {s("a1b2c"), int_value(1)})), "['a', '1', 'b2c']");
  EXPECT_EQ(text_of(call("sub", {s("<\\1>"), s("a1b2")})), "'a<1>b<2>'");

  // Too few arguments give a TypeError naming the method.
  EXPECT_EQ(error_of(call("search", {})), (PyError{ErrorKind::Type, "search()"}));
  EXPECT_EQ(error_of(call("match", {})), (PyError{ErrorKind::Type, "match()"}));
  EXPECT_EQ(error_of(call("split", {})), (PyError{ErrorKind::Type, "split()"}));
  EXPECT_EQ(error_of(call("sub", {s("x")})), (PyError{ErrorKind::Type, "sub()"}));
  EXPECT_EQ(error_of(call("search", {int_value(1)})),
            (PyError{ErrorKind::Type, "a str is required"}));
  EXPECT_EQ(error_of(call("sub", {s("x"), none_value()})),
            (PyError{ErrorKind::Type, "a str is required"}));
  EXPECT_EQ(error_of(call("search", {s("1"), float_value(1.0)})),
            (PyError{ErrorKind::Type, "an integer is required"}));
  // A position beyond 64 bits is refused as unsupported, not clamped.
  EXPECT_EQ(error_of(call("match", {s("1"), int_result(mpz_class(1) << 70)})),
            (PyError{ErrorKind::Unsupported, "an integer beyond 64 bits"}));
  EXPECT_EQ(error_of(call("split", {s("1"), s("2")})),
            (PyError{ErrorKind::Type, "an integer is required"}));
  // findall and fullmatch are not answered as pattern methods here: call_pattern_method itself
  // gives no value for them.
  EXPECT_FALSE(call_pattern_method(p, "findall", std::vector<PyValue>{s("1")}).has_value());
  EXPECT_FALSE(call_pattern_method(p, "fullmatch", std::vector<PyValue>{s("1")}).has_value());
}

}  // namespace
}  // namespace tn
