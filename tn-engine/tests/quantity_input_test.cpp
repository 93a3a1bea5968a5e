/*
 * Tests read_quantity_input, which turns an input into a number and a unit text. A text input is
 * split where the number's grammar ends: the part after it, trimmed, becomes the unit, and the
 * default unit is used when nothing follows. Integer and float inputs always take the default
 * unit, while JSON inputs, and texts that do not start with a number, give nothing.
 */
#include "core/quantity_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "json/json.h"

namespace tn {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ReadQuantityInput, SplitsNumberAndUnitText) {
  struct Row {
    std::string text;
    double number;
    std::string unit;
  };
  // "DEF" is the default unit, so a row expecting it has no unit text. Unicode spaces such as
  // U+00A0, U+2003 and U+3000 are trimmed like ASCII ones, and an exponent too large for a double
  // gives plus or minus infinity.
  const Row rows[] = {
      {"3 kg", 3.0, "kg"},
      {"3kg", 3.0, "kg"},
      {"  -2.5e3 m/s ", -2500.0, "m/s"},
      {"5E3", 5000.0, "DEF"},
      {".5 m", 0.5, "m"},
      {"5.", 5.0, "DEF"},
      {"+7", 7.0, "DEF"},
      {"20 \u00B0C", 20.0, "\u00B0C"},
      {"3\u00A0kg", 3.0, "kg"},  // a non-breaking space before the unit
      {"\u3000 4 \u2003", 4.0, "DEF"},
      {"1e999 m", kInf, "m"},
      {"-1e999", -kInf, "DEF"},
      // The number ends where its grammar ends; the rest is the unit text, read later.
      {"1e m", 1.0, "e m"},
      {"1e+", 1.0, "e+"},
      {"5e3.2", 5000.0, ".2"},
      {"1,5 m", 1.0, ",5 m"},
      {"0x10", 0.0, "x10"},
      {"1/2", 1.0, "/2"},
      {"1_000 m", 1.0, "_000 m"},
      {"0.1 km", 0.1, "km"},
  };
  for (const Row& r : rows) {
    const std::optional<QuantityReading> q = read_quantity_input(InputValue::text(r.text), "DEF");
    ASSERT_TRUE(q.has_value()) << r.text;
    EXPECT_EQ(q->number, r.number) << r.text;
    EXPECT_EQ(q->unit, r.unit) << r.text;
  }
  // Checked with signbit because -0.0 == 0.0, so EXPECT_EQ could not tell that "-0" keeps its
  // sign.
  EXPECT_TRUE(std::signbit(read_quantity_input(InputValue::text("-0 K"), "K")->number));
}

TEST(ReadQuantityInput, TextsWithoutALeadingNumberGiveNothing) {
  // A sign must touch the digits ("- 5"), the names inf and nan are not numbers, a dot or sign
  // alone has no digits, and an invalid UTF-8 byte before the digit also gives nothing.
  for (const char* t : {"- 5", "abc", "inf", "nan", "..5", ".", "-", "+-5", "", "   ", "\u00A0",
                        "kg 3", "\xFF" "3"})
    EXPECT_FALSE(read_quantity_input(InputValue::text(t), "m").has_value()) << t;
}

TEST(ReadQuantityInput, NumbersTakeTheDefaultUnitAndJsonGivesNothing) {
  const std::optional<QuantityReading> i = read_quantity_input(InputValue::integer(42), "kg");
  ASSERT_TRUE(i.has_value());
  EXPECT_EQ(i->number, 42.0);
  EXPECT_EQ(i->unit, "kg");
  const std::optional<QuantityReading> f = read_quantity_input(InputValue::floating(-2.5), "s");
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(f->number, -2.5);
  EXPECT_EQ(f->unit, "s");
  // A NaN is passed on as it is; the caller refuses non-finite numbers.
  const std::optional<QuantityReading> n =
      read_quantity_input(InputValue::floating(std::numeric_limits<double>::quiet_NaN()), "s");
  ASSERT_TRUE(n.has_value());
  EXPECT_TRUE(std::isnan(n->number));

  json::Array numbers;
  numbers.push_back(json::Value::number(std::int64_t{1}));
  // Every JSON kind gives nothing, even a string that would read as a quantity if it came as text.
  for (const json::Value& v : {json::Value(), json::Value(true), json::Value(numbers),
                               json::Value(json::Object()), json::Value("3 kg")})
    EXPECT_FALSE(read_quantity_input(InputValue::json(v), "m").has_value());
}

}  // namespace
}  // namespace tn
