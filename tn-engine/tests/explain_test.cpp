/*
 * Tests filling explanation templates from a JSON object with "inputs" and "outputs" sections, and
 * writing single JSON values as words. Each table row pairs a template or JSON text with the
 * expected string, or with std::nullopt where the result cannot be produced.
 */
#include "core/explain.h"

#include <gtest/gtest.h>

#include <string>

#include "json_text.h"

namespace tn {
namespace {

json::Value parse(const std::string& text) { return testing::parse_json(text); }

const json::Value& data() {
  // Built once and shared by every row. The entries cover a null unit, a missing unit, the unit
  // "1", a non-string unit, a missing value and an entry that is a bare number rather than an
  // object.
  static const json::Value d = parse(R"({
    "inputs": {"n": {"value": 10, "unit": null}, "p": {"value": 0.4},
               "x": {"value": 3.5, "unit": "kg"}, "flag": {"value": true, "unit": "1"},
               "odd": {"value": 2, "unit": 5}, "bare": {"unit": "m"}, "flat": 7},
    "outputs": {"probability": {"value": 0.12345678, "unit": "1"}, "n": {"value": 99},
                "none": {"value": null}}})");
  return d;
}

// One unresolved placeholder fails the whole template rather than leaving that part unfilled, as
// in "Total {out:n}, then {out:zz}". {unit:probability} fails because the unit "1" counts as no
// unit.
TEST(FillExplanation, FillsPlaceholdersOrGivesNothing) {
  const std::pair<std::string, std::optional<std::string>> rows[] = {
      {"P = {out:probability}.", "P = 0.123457."},
      {"{in:n} and {out:n} and {val:n}", "10 and 99 and 99"},  // "val" finds the output first
      {"{val:p}, {val:x}, {unit:x}", "0.4, 3.5 kg, kg"},
      {"{val:flag}", "yes"},              // the unit "1" is not written
      {"{val:odd} {unit:odd}", "2 5 5"},  // a unit that is not a string is written as JSON
      {"{unit:p}", std::nullopt},
      {"{unit:probability}", std::nullopt},
      {"{in:probability}", std::nullopt},
      {"{out:zz}", std::nullopt},
      {"{out:none}", std::nullopt},
      {"{in:bare}", std::nullopt},
      {"{in:flat}", std::nullopt},
      {"Total {out:n}, then {out:zz}", std::nullopt},
      // Text that is not a placeholder is copied as it stands.
      {"{x}", "{x}"},
      {"{bad:n}", "{bad:n}"},
      {"{IN:n}", "{IN:n}"},
      {"{in: n}", "{in: n}"},
      {"{in:1n}", "{in:1n}"},
      {"{in:n", "{in:n"},
      {"{in:n-1}", "{in:n-1}"},
      {"{{in:n}", "{10"},
      {"{in:n}{in:p}", "100.4"},
      {"a:b {in:n}", "a:b 10"},
      {"{ {in:_n2}", std::nullopt},  // a valid name that is absent
      {"", ""},
      {"no placeholders: {}", "no placeholders: {}"},
  };
  for (const auto& [tmpl, expected] : rows)
    EXPECT_EQ(fill_explanation(tmpl, data()), expected) << tmpl;
}

// Text with no placeholders passes through even when the data could serve none.
TEST(FillExplanation, DataThatIsNotAnObject) {
  const json::Value array = parse("[1, 2]");
  EXPECT_EQ(fill_explanation("n is {in:n}", array), std::nullopt);
  EXPECT_EQ(fill_explanation("plain text", array), "plain text");
  const json::Value sections_not_objects = parse(R"({"inputs": [], "outputs": 3})");
  EXPECT_EQ(fill_explanation("{val:n}", sections_not_objects), std::nullopt);
}

// Numbers keep six significant digits (1234.5678 gives 1234.57), while integer text is kept digit
// for digit. A null anywhere, even inside an array or object, makes the whole value unwritable. An
// object holding exactly numeric "re" and "im" is written as a complex number whose sign follows
// the imaginary part, including -0.
TEST(ExplanationValueText, WritesValuesInWords) {
  const std::pair<std::string, std::optional<std::string>> rows[] = {
      {"3", "3"},
      {"-0", "0"},
      {"-0.0", "-0"},
      {"2.0", "2"},
      {"1234.5678", "1234.57"},
      {"1e-7", "1e-07"},
      {"1E3", "1000"},
      {"12345678901234567890", "12345678901234567890"},
      {"true", "yes"},
      {"false", "no"},
      {"null", std::nullopt},
      {R"("a \"b\"")", "a \"b\""},
      {R"([1, 2.5, "x"])", "[1, 2.5, x]"},
      {"[]", "[]"},
      {"[1, null]", std::nullopt},
      {R"({"re": 1.5, "im": -2})", "1.5 - 2i"},
      {R"({"im": 2, "re": 1})", "1 + 2i"},
      {R"({"re": 1, "im": 0})", "1 + 0i"},
      {R"({"re": 1, "im": -0.0})", "1 - 0i"},
      {R"({"re": 1, "im": "2"})", std::nullopt},
      {R"({"re": 1})", "{re: 1}"},
      {R"({"re": 1, "im": 2, "x": 3})", "{re: 1, im: 2, x: 3}"},
      {R"({"a": [true], "b": {}})", "{a: [yes], b: {}}"},
      {R"({"a": null})", std::nullopt},
  };
  for (const auto& [json, expected] : rows)
    EXPECT_EQ(explanation_value_text(parse(json)), expected) << json;
}

}  // namespace
}  // namespace tn
