/*
 * Tests the text helpers that word figure titles, captions, labels and readouts. These cover
 * cutting text by characters or between words, wording output values and typed inputs, reading
 * name lists and leading numbers, building series labels, and changing letter case. Each test
 * feeds one helper, or a small family of them, hand-written cases and compares exact strings.
 * Lengths are counted in Unicode characters, not bytes, and JSON values come from parse_json.
 */
#include "figures/figure_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/unicode_text.h"
#include "json_text.h"

namespace tn::figures {
namespace {

using testing::parse_json;

// The result with its "..." never exceeds the limit, and text that already fits comes back
// unchanged.
TEST(FigureTextTest, TruncateCharsCutsByCharactersAndDropsTheBlankBeforeTheCut) {
  EXPECT_EQ(truncate_chars("abcde fghi", 10), "abcde fghi");
  // With a limit of 9, six characters "abcde " are kept; the trailing blank goes, leaving 5 plus 3
  // dots.
  EXPECT_EQ(truncate_chars("abcde fghi", 9), "abcde...");  // "abcde " loses its blank
  EXPECT_EQ(truncate_chars("abcdefghij", 9), "abcdef...");
  // Characters, not bytes: five two-byte letters cut to four characters.
  EXPECT_EQ(truncate_chars("\u00e9\u00e9\u00e9\u00e9\u00e9", 4), "\u00e9...");
  EXPECT_EQ(truncate_chars("\u00e9\u00e9\u00e9\u00e9", 4), "\u00e9\u00e9\u00e9\u00e9");
  // Trailing white space of any kind goes, not only blanks.
  EXPECT_EQ(truncate_chars("ab\u00a0\u3000cdefgh", 7), "ab...");
  // Limits below 3 never exceed the limit.
  EXPECT_EQ(truncate_chars("abcdef", 2), "..");
  EXPECT_EQ(truncate_chars("abcdef", 0), "");
  EXPECT_EQ(truncate_chars("ab", 2), "ab");
}

TEST(FigureTextTest, TruncateWordsCutsBetweenWords) {
  struct Case {
    const char* text;
    std::size_t n;
    const char* cut;
  };
  // With a limit of 20, "contingency table" is 17 characters, and the 3 dots bring it exactly to
  // 20.
  const Case cases[] = {
      {"contingency table of observed counts", 36, "contingency table of observed counts"},
      // The room ends just before a blank: every word in it stays.
      {"contingency table of observed counts", 20, "contingency table..."},
      // The room ends inside a word: that word goes whole, and the blank before it.
      {"contingency table of observed counts", 21, "contingency table..."},
      {"table of observed counts", 11, "table of..."},
      // A comma, an opening bracket or an operator left at the end goes as well.
      {"differences, or the first measurement", 17, "differences..."},
      {"observed counts (rows by columns)", 22, "observed counts..."},
      {"k/(k - 1) (1 - sum of item variances / variance of the total", 48,
       "k/(k - 1) (1 - sum of item variances..."},
      {"2 x 2 table of counts [[a, b], [c, d]]", 34, "2 x 2 table of counts [[a, b]..."},
      {"one \u2014 two three four", 10, "one..."},
      // A first word longer than the room is cut as truncate_chars cuts it.
      {"abcdefghijklmnop qr", 10, "abcdefg..."},
      {"(abcdefghijklmnop", 10, "(abcdef..."},
      // Characters, not bytes.
      {"\u00e9t\u00e9 \u00e9t\u00e9 \u00e9t\u00e9", 9, "\u00e9t\u00e9..."},
      {"", 4, ""},
  };
  // Each case is also checked to stay within its limit in characters.
  for (const Case& c : cases) {
    EXPECT_EQ(truncate_words(c.text, c.n), c.cut) << c.text << " / " << c.n;
    EXPECT_LE(count_chars(truncate_words(c.text, c.n)), c.n) << c.text;
  }
}

// Only booleans and non-empty strings of up to 48 characters become labels; numbers, null and
// arrays give none.
TEST(FigureTextTest, ValueLabelTextGivesYesNoAndShortStringsOnly) {
  EXPECT_EQ(value_label_text(json::Value(true)), "yes");
  EXPECT_EQ(value_label_text(json::Value(false)), "no");
  EXPECT_EQ(value_label_text(json::Value("reject")), "reject");
  EXPECT_EQ(value_label_text(json::Value(std::string(48, 'a'))), std::string(48, 'a'));
  EXPECT_EQ(value_label_text(json::Value(std::string(49, 'a'))), std::nullopt);
  EXPECT_EQ(value_label_text(json::Value("")), std::nullopt);
  EXPECT_EQ(value_label_text(parse_json("12")), std::nullopt);
  EXPECT_EQ(value_label_text(json::Value()), std::nullopt);
  EXPECT_EQ(value_label_text(parse_json("[\"a\"]")), std::nullopt);
}

// Text is quoted exactly as typed, leading blank included. Floats keep a decimal point or
// exponent, and a JSON string loses its quotes.
TEST(FigureTextTest, InputValueTextQuotesWhatTheUserTyped) {
  EXPECT_EQ(input_value_text(InputValue::text(" 5 kg")), " 5 kg");
  EXPECT_EQ(input_value_text(InputValue::integer(-12)), "-12");
  EXPECT_EQ(input_value_text(InputValue::floating(2.0)), "2.0");
  EXPECT_EQ(input_value_text(InputValue::floating(1e-5)), "1e-05");
  EXPECT_EQ(input_value_text(InputValue::json(json::Value(true))), "true");
  EXPECT_EQ(input_value_text(InputValue::json(json::Value("abc"))), "abc");
  // Null, arrays and objects have no one-line wording.
  EXPECT_EQ(input_value_text(InputValue::json(json::Value())), std::nullopt);
  EXPECT_EQ(input_value_text(InputValue::json(parse_json("[1, 2]"))), std::nullopt);
  EXPECT_EQ(input_value_text(InputValue::json(parse_json("{\"a\": 1}"))), std::nullopt);
}

TEST(FigureTextTest, InputAssignmentTextByValueKind) {
  const auto text = [](const std::string& name, const std::string& value, const std::string& unit) {
    return input_assignment_text(ValueRow{name, unit, "", parse_json(value)});
  };
  // Numbers are rounded to four significant digits, and the units "1" and empty are not shown.
  EXPECT_EQ(text("m", "12.3456", "kg"), "m = 12.35 kg");
  EXPECT_EQ(text("p", "0.5", "1"), "p = 0.5");
  EXPECT_EQ(text("z", R"({"re": 1, "im": -2})", "kg"), "z = 1 - 2i");
  // A list shows its first four entries and then "...".
  EXPECT_EQ(text("x", "[1, 2, 3, 4, 5]", "1"), "x = [1, 2, 3, 4, ...]");
  EXPECT_EQ(text("x", "[1, 2.5, 3, 4]", "s"), "x = [1, 2.5, 3, 4] s");
  EXPECT_EQ(text("ok", "true", "kg"), "ok = yes");
  EXPECT_EQ(text("d", "\"reject\"", ""), "d = reject");
  // An empty list, a list holding null, null itself, a list of 401 entries and an infinite number
  // all give no text.
  EXPECT_EQ(text("x", "[]", ""), std::nullopt);
  EXPECT_EQ(text("x", "[1, null]", ""), std::nullopt);
  EXPECT_EQ(text("n", "null", ""), std::nullopt);
  std::string many = "[0";
  for (int i = 1; i < 401; ++i) many += ", " + std::to_string(i);
  EXPECT_EQ(text("x", many + "]", ""), std::nullopt);
  EXPECT_EQ(text("huge", "1e999", ""), std::nullopt);  // not a finite number
}

TEST(FigureTextTest, NameListReadsUpToSixDistinctTruthAssignments) {
  // Entries are split by commas, semicolons or blanks and assigned with "=" or ":".
  const auto entries = name_list("A=1,b=TRUE;c:f");
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 3u);
  EXPECT_EQ((*entries)[1].name, "b");
  // start and end bound the value text "TRUE" in bytes 6 up to 10.
  EXPECT_EQ((*entries)[1].start, 6u);
  EXPECT_EQ((*entries)[1].end, 10u);
  EXPECT_EQ((*entries)[2].name, "c");
  EXPECT_TRUE(name_list(" _x1 :\tfalse ,\n y = t"));
  EXPECT_TRUE(name_list("a=1 b=0 c=1 d=0 e=1 f=0"));
  // Rejected cases are a repeated name, seven entries, a value that is not a truth word, an empty
  // or separator-only list, a name starting with a digit, a missing or blank-joined value,
  // trailing letters after the value, and "yes".
  for (const char* text : {"A=1 A=0", "a=1 b=0 c=1 d=0 e=1 f=0 g=1", "A=2", " ,; ", "", "1=1",
                           "A", "A=", "A 1", "A=1x", "A=yes"})
    EXPECT_FALSE(name_list(text)) << text;
  EXPECT_FALSE(name_list("A=1," + std::string(400, ' ')));  // over 400 bytes
}

TEST(FigureTextTest, SplitLeadingNumberSeparatesTheUnit) {
  using Split = std::optional<std::pair<double, std::string>>;
  // The unit is whatever follows the number, trimmed, and may sit right against it.
  EXPECT_EQ(split_leading_number("5 kg"), (Split{{5.0, "kg"}}));
  // The Unicode minus sign counts as a leading minus.
  EXPECT_EQ(split_leading_number("  \u22123.5e2 m "), (Split{{-350.0, "m"}}));
  EXPECT_EQ(split_leading_number("12."), (Split{{12.0, ""}}));
  EXPECT_EQ(split_leading_number("+.5e-1kg"), (Split{{0.05, "kg"}}));
  EXPECT_EQ(split_leading_number("3e"), (Split{{3.0, "e"}}));  // no exponent digits
  // A parenthesis, operator or second number after the leading number makes it a formula, and
  // formulas give nothing.
  EXPECT_EQ(split_leading_number("2 (x)"), std::nullopt);
  for (const char* text : {"2*x", "e5", "", "-", ".", "1.2.3", "1e999", "3 - 1", "4/2", "2^3"})
    EXPECT_EQ(split_leading_number(text), std::nullopt) << text;
}

TEST(FigureTextTest, SeriesLabelWordsAFollowedNumber) {
  const std::vector<ValueRow> rows{
      {"x", "s", "", parse_json("[1, 2]")},
      {"p_value", "1", "p-value", parse_json("0.1")},
      {"long", "kg", std::string(60, 'w'), parse_json("1")},
  };
  // A symbol stands for a number as written: x stays x.
  EXPECT_EQ(series_label(rows, SeriesKey::entry("x", 0)), "x, entry 1 (s)");
  EXPECT_EQ(series_label(rows, SeriesKey::whole("p_value")), "P-value");
  // A 60-character meaning is cut to 45 letters plus dots, 48 characters in all, before the unit
  // is added.
  EXPECT_EQ(series_label(rows, SeriesKey::whole("long")), "W" + std::string(44, 'w') + "... (kg)");
  // A row that is not found still gets a label, from its capitalised symbol and entry.
  EXPECT_EQ(series_label(rows, SeriesKey::entry("missing", 2)), "Missing, entry 3");
  // Long meanings are cut between words; the entry and the unit are never cut.
  const std::vector<ValueRow> worded{
      {"alpha", "1", "k/(k - 1) (1 - sum of item variances / variance of the total", parse_json("1")},
      {"t", "", "t critical value (negative for a left-tailed test)", parse_json("[1]")},
  };
  EXPECT_EQ(series_label(worded, SeriesKey::whole("alpha")), "k/(k - 1) (1 - sum of item variances...");
  EXPECT_EQ(series_label(worded, SeriesKey::entry("t", 0)),
            "t critical value (negative for a left-tailed..., entry 1");
}

TEST(FigureTextTest, OnlyALeadingWordIsCapitalised) {
  struct Case {
    const char* text;
    const char* capitalised;
  };
  // Only the first word changes, and only when it reads as a word rather than a symbol or formula.
  const Case cases[] = {
      // Words, hyphenated words and words with an apostrophe.
      {"sample mean", "Sample mean"},
      {"p-value", "P-value"},
      {"z-score of x", "Z-score of x"},
      {"t-test statistic", "T-test statistic"},
      {"Durbin-Watson statistic", "Durbin-Watson statistic"},
      {"durbin-Watson statistic", "Durbin-Watson statistic"},
      {"chi-square p-value", "Chi-square p-value"},
      {"kendall's tau-b", "Kendall's tau-b"},
      {"mean, then the rest", "Mean, then the rest"},
      {"median: the middle", "Median: the middle"},
      {"a measure of spread", "A measure of spread"},
      {"eta squared", "Eta squared"},
      {"chi-square statistic", "Chi-square statistic"},
      {"a p-value", "A p-value"},
      // Full Unicode case mapping, as capitalize_first gives it.
      {"\u00dfx values", "SSx values"},
      {"\u00e9cart type", "\u00c9cart type"},
      // Formulas and symbols keep their letters as written.
      {"n p", "n p"},
      {"n", "n"},
      {"b0 + b1 x0", "b0 + b1 x0"},
      {"b1 = Sxy / Sxx", "b1 = Sxy / Sxx"},
      {"s / sqrt(n)", "s / sqrt(n)"},
      {"s / mean", "s / mean"},
      {"exp(-(t/eta)^beta)", "exp(-(t/eta)^beta)"},
      {"sum(w x) / sum(w)", "sum(w x) / sum(w)"},
      {"min(Cpu, Cpl)", "min(Cpu, Cpl)"},
      {"k/(k - 1) (1 - sum of item variances", "k/(k - 1) (1 - sum of item variances"},
      {"c-bar + 3 sqrt(c-bar)", "c-bar + 3 sqrt(c-bar)"},
      {"p-bar", "p-bar"},
      {"x-bar chart", "x-bar chart"},
      {"p-hat", "p-hat"},
      {"x-tilde", "x-tilde"},
      {"x-dot", "x-dot"},
      {"n-th root of the product of the values", "n-th root of the product of the values"},
      {"t critical value", "t critical value"},
      {"z critical value", "z critical value"},
      {"d, from 0 to 4", "d, from 0 to 4"},
      {"q3 + 1.5 IQR", "q3 + 1.5 IQR"},
      {"x-y", "x-y"},
      {"x'", "x'"},
      {"p\u0302", "p\u0302"},
      {"(mean x - mean y) / pooled SD", "(mean x - mean y) / pooled SD"},
      {"a d / (b c); none when b c = 0", "a d / (b c); none when b c = 0"},
      {"a", "a"},
      {"a + b", "a + b"},
      // A Greek letter's name alone, or before a formula, is a symbol.
      {"lambda", "lambda"},
      {"eta Gamma(1 + 1/beta)", "eta Gamma(1 + 1/beta)"},
      {"sigma / sqrt(n)", "sigma / sqrt(n)"},
      {"sample-", "sample-"},
      // No letter first: unchanged.
      {"1 - (1 - p)^n", "1 - (1 - p)^n"},
      {" sample", " sample"},
      {"'quoted' words", "'quoted' words"},
      {"", ""},
  };
  // Each case names its text when it fails.
  for (const Case& c : cases) EXPECT_EQ(capitalize_leading_word(c.text), c.capitalised) << c.text;
}

TEST(FigureTextTest, CaseHelpersFollowUnicode) {
  // Full Unicode mapping can lengthen the text: a sharp s becomes two letters.
  EXPECT_EQ(capitalize_first("\u00dfa"), "SSa");
  EXPECT_EQ(capitalize_first("\u00e9lan"), "\u00c9lan");
  EXPECT_EQ(capitalize_first(""), "");
  EXPECT_EQ(capitalize_first("1st"), "1st");

  EXPECT_EQ(lowercase_first("Sample mean"), "sample mean");
  EXPECT_EQ(lowercase_first("\u00c9lan vital"), "\u00e9lan vital");
  EXPECT_EQ(lowercase_first("Pi"), "pi");
  // Lowercasing is skipped for acronyms, single capitals, inner capitals and already-lower or
  // blank text.
  for (const char* kept : {"ANOVA table", "F statistic", "McNemar test", "T-test", "sample", "",
                           "   ", "A"})
    EXPECT_EQ(lowercase_first(kept), kept) << kept;

  // Only the last parenthetical remark after a blank is removed.
  EXPECT_EQ(strip_parenthetical("Mean (sample) (n)"), "Mean (sample)");
  EXPECT_EQ(strip_parenthetical("f(x)"), "f(x)");
  EXPECT_EQ(strip_parenthetical("Weight (kg)"), "Weight");
  EXPECT_EQ(strip_parenthetical("p-value (normal approximation)"), "p-value");
  EXPECT_EQ(strip_parenthetical("t critical value (negative for a left-tailed test)"),
            "t critical value");
  // A formula keeps its last factor, and a group that closes before the end is no remark.
  for (const char* kept : {"n p (1 - p)", "variance n p (1 - p)", "sqrt(n p (1 - p))",
                           "C(n-1, r-1) p^r (1-p)^(n-r)", "chance of a failure run (1 - p)^(n - r)",
                           "n (k)"})
    EXPECT_EQ(strip_parenthetical(kept), kept) << kept;
}

TEST(FigureTextTest, NumberListsAndComplexNumbers) {
  // Each value is paired with its name, rounded to four significant digits, and a missing value
  // reads "no answer".
  EXPECT_EQ(entry_value_texts({"less", "greater"}, {0.98437, std::nullopt}),
            (std::vector<std::string>{"less: 0.9844", "greater: no answer"}));
  EXPECT_EQ(complex_text(1.5, -2.0), "1.5 - 2i");
  EXPECT_EQ(complex_text(1.5, 2.0), "1.5 + 2i");
  // A zero imaginary part is left out altogether.
  EXPECT_EQ(complex_text(-3.0, 0.0), "-3");
  // A plain number is a complex value with imaginary part 0, while a string part or a string form
  // is refused.
  EXPECT_EQ(complex_parts(parse_json("2.5")), (std::optional<std::pair<double, double>>{{2.5, 0.0}}));
  EXPECT_EQ(complex_parts(parse_json(R"({"re": 1, "im": "2"})")), std::nullopt);
  EXPECT_EQ(complex_parts(parse_json(R"("1+2j")")), std::nullopt);
  EXPECT_EQ(json_number_list(parse_json("[]").array()), std::vector<double>{});
  EXPECT_EQ(json_number_list(parse_json("[1, 2.5]").array()), (std::vector<double>{1.0, 2.5}));
  // One non-number entry refuses the whole list, whereas an empty list gives an empty result.
  EXPECT_EQ(json_number_list(parse_json("[1, \"2\"]").array()), std::nullopt);
}

}  // namespace
}  // namespace tn::figures
