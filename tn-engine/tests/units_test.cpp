/*
 * Checks the unit reader. parse_unit_expression turns text into a Unit, which holds a Dimension of
 * eight exact rational exponents, a scale and an offset; otherwise it returns one of a few refusal
 * messages. The tests compare readings with literal tables and with other spellings and
 * definitions, check unit_table's prefix flags, and probe the size, exponent-overflow and scale
 * limits. They also feed random text to the reader. parse_rational and the dimension_* arithmetic
 * are tested on their own. PrintTo lets gtest print a Dimension in failure messages.
 */
#include "core/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace tn {

// Readable failures: "kg^1 m^2 s^-2".
void PrintTo(const Dimension& d, std::ostream* os) {
  // The names follow the exponent order that make_dimension uses in these rows, so
  // make_dimension(1, 2, -2, 0, 0, 0, 0, 0) prints as kg^1 m^2 s^-2.
  static const char* const names[] = {"kg", "m", "s", "A", "K", "mol", "cd", "rad"};
  bool any = false;
  for (std::size_t i = 0; i < kDimCount; ++i) {
    const Ratio r = d.exponents[i];
    // A zero exponent stored as 0/1 is skipped. Otherwise the numerator prints, plus /den when the
    // exponent is fractional, so a half power of metres prints as m^1/2.
    if (r.num == 0 && r.den == 1) continue;
    *os << (any ? " " : "") << names[i] << "^" << r.num;
    if (r.den != 1) *os << "/" << r.den;
    any = true;
  }
  // A dimensionless value prints 1 rather than an empty string.
  if (!any) *os << "1";
}

namespace {

// Every exponent is zero: the dimension of a plain number, which is what 1, s^0 and units that
// cancel read as.
constexpr Dimension kOne = make_dimension(0, 0, 0, 0, 0, 0, 0, 0);

// Sets a single exponent to any Ratio, for the fractional and 64-bit-edge exponents that the rows
// need.
Dimension with(std::size_t base, Ratio r) {
  Dimension d;
  d.exponents[base] = r;
  return d;
}

// The message of a refused text, or "" when it reads.
std::string refusal(const std::string& text) {
  const auto u = parse_unit_expression(text);
  return u ? std::string() : u.error();
}

// Fails the test when the text is refused, and returns a default Unit so the caller's comparisons
// still run.
Unit must_read(const std::string& text) {
  const auto u = parse_unit_expression(text);
  EXPECT_TRUE(u.has_value()) << text << ": " << (u ? "" : u.error());
  return u.value_or(Unit{});
}

TEST(ParseUnitExpression, ReadsUnits) {
  struct Row {
    std::string text;
    Dimension dim;
    double scale;
    double offset;
  };
  // Scales are compared exactly, so each expected double is the value the reader's arithmetic
  // actually produces; for example, cm^3 comes out as 1.0000000000000002e-06, not 1e-6. Only the
  // °C spellings carry an offset, 273.15, and their scale is 1.
  const Row rows[] = {
      {"mm^-3", make_dimension(0, -3, 0, 0, 0, 0, 0, 0), 999999999.9999999, 0},  // pow, not 1e9
      {"km/h", make_dimension(0, 1, -1, 0, 0, 0, 0, 0), 0.2777777777777778, 0},
      {"kg\u00B7m\u00B2/s\u00B2", make_dimension(1, 2, -2, 0, 0, 0, 0, 0), 1.0, 0},
      {"\u00B5s", make_dimension(0, 0, 1, 0, 0, 0, 0, 0), 1e-6, 0},  // micro sign
      {"\u03BCs", make_dimension(0, 0, 1, 0, 0, 0, 0, 0), 1e-6, 0},  // Greek mu
      {"us", make_dimension(0, 0, 1, 0, 0, 0, 0, 0), 1e-6, 0},
      {"\u00B0C", make_dimension(0, 0, 0, 0, 1, 0, 0, 0), 1.0, 273.15},
      {"(\u00B0C)", make_dimension(0, 0, 0, 0, 1, 0, 0, 0), 1.0, 273.15},
      {"degC", make_dimension(0, 0, 0, 0, 1, 0, 0, 0), 1.0, 273.15},
      {"\u00B0", make_dimension(0, 0, 0, 0, 0, 0, 0, 1), 0.017453292519943295, 0},
      {"deg", make_dimension(0, 0, 0, 0, 0, 0, 0, 1), 0.017453292519943295, 0},
      {"rev", make_dimension(0, 0, 0, 0, 0, 0, 0, 1), 6.283185307179586, 0},
      {"rad", make_dimension(0, 0, 0, 0, 0, 0, 0, 1), 1.0, 0},
      {"m/s/s", make_dimension(0, 1, -2, 0, 0, 0, 0, 0), 1.0, 0},  // groups from the left
      {"km^0.5", with(kDimM, {1, 2}), 31.622776601683793, 0},
      {"m^(1/2)", with(kDimM, {1, 2}), 1.0, 0},
      {"m^0.5", with(kDimM, {1, 2}), 1.0, 0},
      {"m^(2/4)", with(kDimM, {1, 2}), 1.0, 0},
      {"m^( -1 / 2 )", with(kDimM, {-1, 2}), 1.0, 0},
      {"m^0.333", with(kDimM, {333, 1000}), 1.0, 0},
      {"s^0", kOne, 1.0, 0},
      {"cm^3", make_dimension(0, 3, 0, 0, 0, 0, 0, 0), 1.0000000000000002e-06, 0},
      {"1", kOne, 1.0, 0},
      {"1/s", make_dimension(0, 0, -1, 0, 0, 0, 0, 0), 1.0, 0},
      {"1*m", make_dimension(0, 1, 0, 0, 0, 0, 0, 0), 1.0, 0},
      {"1/%", kOne, 100.0, 0},
      {"%", kOne, 0.01, 0},
      {"\u03A9", make_dimension(1, 2, -3, -2, 0, 0, 0, 0), 1.0, 0},
      {"kohm", make_dimension(1, 2, -3, -2, 0, 0, 0, 0), 1000.0, 0},
      {"m\u03A9", make_dimension(1, 2, -3, -2, 0, 0, 0, 0), 0.001, 0},
      {"\u00B5\u03A9", make_dimension(1, 2, -3, -2, 0, 0, 0, 0), 1e-6, 0},
      // A table name never reads as a prefixed unit.
      {"m", make_dimension(0, 1, 0, 0, 0, 0, 0, 0), 1.0, 0},
      {"min", make_dimension(0, 0, 1, 0, 0, 0, 0, 0), 60.0, 0},
      {"mi", make_dimension(0, 1, 0, 0, 0, 0, 0, 0), 1609.344, 0},
      {"cd", make_dimension(0, 0, 0, 0, 0, 0, 1, 0), 1.0, 0},
      {"Pa", make_dimension(1, -1, -2, 0, 0, 0, 0, 0), 1.0, 0},
      {"ft", make_dimension(0, 1, 0, 0, 0, 0, 0, 0), 0.3048, 0},
      {"kg", make_dimension(1, 0, 0, 0, 0, 0, 0, 0), 1.0, 0},
      {"mm", make_dimension(0, 1, 0, 0, 0, 0, 0, 0), 0.001, 0},
      {"mg", make_dimension(1, 0, 0, 0, 0, 0, 0, 0), 1e-6, 0},
      {"kWh", make_dimension(1, 2, -2, 0, 0, 0, 0, 0), 3600000.0, 0},
      {"mbar", make_dimension(1, -1, -2, 0, 0, 0, 0, 0), 100.0, 0},
      {"keV", make_dimension(1, 2, -2, 0, 0, 0, 0, 0), 1.602176634e-16, 0},
      {"GHz", make_dimension(0, 0, -1, 0, 0, 0, 0, 0), 1e9, 0},
      {"rpm", make_dimension(0, 0, -1, 0, 0, 0, 0, 1), 0.10471975511965977, 0},
      {"  N * m  ", make_dimension(1, 2, -2, 0, 0, 0, 0, 0), 1.0, 0},
  };
  for (const Row& r : rows) {
    const Unit u = must_read(r.text);
    EXPECT_EQ(u.dim, r.dim) << r.text;
    EXPECT_EQ(u.scale, r.scale) << r.text;
    EXPECT_EQ(u.offset, r.offset) << r.text;
  }
}

// Spellings of one unit read alike.
TEST(ParseUnitExpression, EquivalentSpellings) {
  // The first spelling in each group is the reference. The others must give the same dimension and
  // a bit-identical scale, across ², ^, **, the dots · and ⋅, the minus sign U+2212, and single
  // names such as Nm and J.
  const std::vector<std::vector<std::string>> groups = {
      {"m\u00B2", "m^2", "m**2", "m ^2", "(m)^2", "m*m"},
      {"kg*m^2/s^2", "N\u00B7m", "N\u22C5m", "Nm", "J"},
      {"m\u00B3", "m^3", "kL"},
      {"s^-1", "s^\u22121", "Hz", "1/s"},
      {"mph", "mi/h"},
  };
  for (const auto& group : groups) {
    const Unit first = must_read(group[0]);
    for (std::size_t i = 1; i < group.size(); ++i) {
      const auto u = parse_unit_expression(group[i]);
      ASSERT_TRUE(u.has_value()) << group[i] << ": " << u.error();
      EXPECT_EQ(u->dim, first.dim) << group[i];
      EXPECT_EQ(u->scale, first.scale) << group[i];
    }
  }
}

// The derived units of the table agree with their definitions in base units.
TEST(ParseUnitExpression, DerivedUnitsMatchTheirDefinitions) {
  // Only the dimensions are compared here, because names like hp, cal, atm and mph have scales
  // that differ from the right-hand side; the Cal and kcal scales are checked separately below.
  const std::pair<const char*, const char*> pairs[] = {
      {"N", "kg*m/s^2"},  {"Pa", "N/m^2"},   {"J", "N*m"},       {"W", "J/s"},
      {"C", "A*s"},       {"V", "W/A"},      {"F", "C/V"},       {"\u03A9", "V/A"},
      {"ohm", "V/A"},     {"S", "A/V"},      {"mho", "1/ohm"},   {"Wb", "V*s"},
      {"T", "Wb/m^2"},    {"H", "Wb/A"},     {"L", "m^3"},       {"Wh", "W*h"},
      {"VA", "V*A"},      {"var", "V*A"},    {"VAr", "V*A"},     {"hp", "W"},
      {"cal", "J"},       {"Cal", "kcal"},   {"bar", "Pa"},      {"atm", "Pa"},
      {"mmHg", "Pa"},     {"eV", "J"},       {"rpm", "rev/min"}, {"hr", "h"},
      {"day", "h"},       {"yr", "day"},     {"t", "kg"},        {"g", "kg"},
      {"yd", "ft"},       {"mph", "m/s"},    {"K", "degC"},
  };
  for (const auto& [name, definition] : pairs) {
    const auto u = parse_unit_expression(name);
    const auto d = parse_unit_expression(definition);
    ASSERT_TRUE(u.has_value() && d.has_value()) << name << " " << definition;
    EXPECT_EQ(u->dim, d->dim) << name << " vs " << definition;
  }
  EXPECT_EQ(must_read("Cal").scale, must_read("kcal").scale);
  // rpm reads as rad per second, so this exponent keeps it apart from Hz.
  EXPECT_NE(must_read("rad").dim, must_read("1").dim);  // the angle is a dimension of its own
}

// For each name whose table entry allows prefixes, all eleven prefix spellings must read with the
// entry's dimension (micro has three spellings), and k must multiply the scale by exactly 1e3. For
// names that do not allow prefixes, a k prefix is refused as an unknown unit.
TEST(ParseUnitExpression, PrefixesOnlyWhereTheTableAllowsThem) {
  const char* const with_prefixes[] = {"m", "g", "s", "A", "K", "mol", "rad", "Hz", "N", "Pa",
                                       "J", "W", "C", "V", "F", "\u03A9", "ohm", "S", "Wb", "T",
                                       "H", "L", "Wh", "eV", "cal", "bar", "VA", "var", "VAr"};
  const char* const without[] = {"kg", "cd", "mho", "t", "h", "hr", "min", "day", "yr", "Nm",
                                 "Cal", "atm", "mmHg", "ft", "yd", "mi", "mph", "hp", "rpm"};
  for (const char* name : with_prefixes) {
    const UnitTableEntry e = unit_table(name).value();
    EXPECT_TRUE(e.prefixes) << name;
    for (const char* prefix : {"G", "M", "k", "c", "m", "u", "\u00B5", "\u03BC", "n", "p", "f"}) {
      const std::string word = std::string(prefix) + name;
      // "mmol" etc. are prefixed; "min" is its own entry and never reaches here.
      const Unit u = must_read(word);
      EXPECT_EQ(u.dim, e.dim) << word;
    }
    EXPECT_EQ(must_read(std::string("k") + name).scale, 1e3 * e.scale) << name;
  }
  for (const char* name : without) {
    ASSERT_TRUE(unit_table(name).has_value()) << name;
    EXPECT_FALSE(unit_table(name)->prefixes) << name;
    const std::string word = std::string("k") + name;
    EXPECT_EQ(refusal(word), "unknown unit: " + word);
  }
  // M is only a prefix, so it has no table entry of its own.
  EXPECT_FALSE(unit_table("M").has_value());
  EXPECT_FALSE(unit_table("KG").has_value());  // names are case-sensitive
}

TEST(ParseUnitExpression, Refusals) {
  struct Row {
    std::string text;
    std::string message;
  };
  // The size limit counts characters, not bytes. Sixty x's are read and refused only as unknown,
  // and sixty omegas (120 bytes) are read the same way, but a sixty-first character is oversized.
  // ² counts as the two characters of ^2, so 59 letters plus ² go over the limit.
  const std::string sixty_letters(60, 'x');
  std::string sixty_omegas;  // 120 bytes, 60 characters
  for (int i = 0; i < 60; ++i) sixty_omegas += "\u03A9";
  // The messages divide the refusals. "unknown unit" names only the failing word, such as furlong
  // in m/furlong, while "not a unit" quotes the whole text. Numbers other than 1, a space between
  // two words, and loose exponent syntax such as m^+2, m^(0.5) or m^1/2 are all refused.
  const Row rows[] = {
      // Unknown words.
      {"\u00B0F", "unknown unit: \u00B0F"},
      {"degF", "unknown unit: degF"},
      {"turn", "unknown unit: turn"},
      {"grad", "unknown unit: grad"},
      {"gram", "unknown unit: gram"},
      {"kt", "unknown unit: kt"},
      {"kkg", "unknown unit: kkg"},
      {"mcd", "unknown unit: mcd"},
      {"dL", "unknown unit: dL"},
      {"hPa", "unknown unit: hPa"},
      {"TW", "unknown unit: TW"},
      {"\u03A9\u03A9", "unknown unit: \u03A9\u03A9"},
      {"\u00B5", "unknown unit: \u00B5"},
      {"kdeg", "unknown unit: kdeg"},
      {"m/furlong", "unknown unit: furlong"},
      {sixty_letters, "unknown unit: " + sixty_letters},
      // Size.
      {"", "empty or oversized unit"},
      {" \t\u00A0", "empty or oversized unit"},
      {sixty_letters + "x", "empty or oversized unit"},
      {std::string(59, 'x') + "\u00B2", "empty or oversized unit"},  // ² counts as "^2"
      {sixty_omegas, "unknown unit: " + sixty_omegas},
      {sixty_omegas + "\u03A9", "empty or oversized unit"},
      // Texts that are not units; the message quotes the text as given.
      {"10", "not a unit: 10"},
      {"11", "not a unit: 11"},
      {"1.5", "not a unit: 1.5"},
      {"2", "not a unit: 2"},
      {"1m", "not a unit: 1m"},
      {"1\u00B5s", "not a unit: 1\u00B5s"},
      {"m1", "not a unit: m1"},
      {"1 m", "not a unit: 1 m"},
      {"kg m", "not a unit: kg m"},
      {"N m", "not a unit: N m"},
      {"m)", "not a unit: m)"},
      {"()", "not a unit: ()"},
      {"*m", "not a unit: *m"},
      {"m*", "not a unit: m*"},
      {"m//s", "not a unit: m//s"},
      {"(m)(s)", "not a unit: (m)(s)"},
      {"^2", "not a unit: ^2"},
      {"m** 2", "not a unit: m** 2"},
      {"m ** 2", "not a unit: m ** 2"},
      {"m^ 2", "not a unit: m^ 2"},
      {"m^(0.5)", "not a unit: m^(0.5)"},
      {"m^+2", "not a unit: m^+2"},
      {"m^.5", "not a unit: m^.5"},
      {"m^5.", "not a unit: m^5."},
      {"m^1/2", "not a unit: m^1/2"},
      {"m^2^3", "not a unit: m^2^3"},
      {"m^(1/0)", "not a unit: m^(1/0)"},
      {"m^0.1234567890123456789", "not a unit: m^0.1234567890123456789"},
      {"s\u22121", "not a unit: s\u22121"},  // the minus sign is quoted as written
      {"m\xFF", "not a unit: m\xFF"},
      {"m\u00E9", "not a unit: m\u00E9"},
      {"m.s", "not a unit: m.s"},
      // Parentheses and offset units.
      {"(m", "unbalanced parenthesis"},
      {"(m s)", "unbalanced parenthesis"},
      {"(1\u00B0C", "unbalanced parenthesis"},  // "°" is no letter, so "1" stands alone
      {"((m)", "unbalanced parenthesis"},
      {"\u00B0C^2", "an offset unit cannot be raised to a power"},
      {"degC^1", "an offset unit cannot be raised to a power"},
      {"(\u00B0C)^2", "an offset unit cannot be raised to a power"},
      {"\u00B0C/s", "an offset unit cannot be combined with another unit"},
      {"1/\u00B0C", "an offset unit cannot be combined with another unit"},
      {"degC*degC", "an offset unit cannot be combined with another unit"},
      {"(\u00B0C*1)", "an offset unit cannot be combined with another unit"},
  };
  for (const Row& r : rows) {
    const auto u = parse_unit_expression(r.text);
    ASSERT_FALSE(u.has_value()) << r.text;
    EXPECT_EQ(u.error(), r.message) << r.text;
  }
  // Sixty characters are still read.
  EXPECT_TRUE(parse_unit_expression(std::string("m*m*m*m*m*m*m*m*m*m*m*m*m*m*m*m*m*m*m*m*m*m*m*m*m*m*m*m*m*mm"))
                  .has_value());
}

// Exponents are exact 64-bit ratios; a result beyond that range is refused, never wrapped.
TEST(ParseUnitExpression, ExponentOverflowIsRefused) {
  // Each exponent leaves the 64-bit range only when combined: the maximum plus 1, the maximum
  // doubled, the minimum minus 1, the minimum negated, and the denominator product 3037000499 ×
  // 3037000501, which exceeds 2^63 - 1. The last text does not fit at all.
  const char* const texts[] = {
      "m^9223372036854775807*m",
      "(m^9223372036854775807)^2",
      "m^-9223372036854775808/m",
      "1/m^-9223372036854775808",
      "(m^(1/3037000499))^(1/3037000501)",
      "m^(1/9223372036854775807)*m^(1/9223372036854775806)",
      "m^99999999999999999999",
  };
  for (const char* t : texts)
    EXPECT_EQ(refusal(t), std::string("not a unit: ") + t) << t;
  // Up to the limit everything is exact.
  EXPECT_EQ(must_read("m^9223372036854775807").dim, with(kDimM, {9223372036854775807, 1}));
  EXPECT_EQ(must_read("m^-9223372036854775808").dim, with(kDimM, {INT64_MIN, 1}));
  EXPECT_EQ(must_read("m^(1/3037000499)*m^(1/3037000499)").dim, with(kDimM, {2, 3037000499}));
  // Arithmetic that starts at INT64_MIN is fine while the result fits; adding m gives INT64_MIN +
  // 1.
  EXPECT_EQ(must_read("m^-9223372036854775808*m").dim, with(kDimM, {INT64_MIN + 1, 1}));
}

// A power that overflows or underflows the scale would turn every value into inf or 0.
TEST(ParseUnitExpression, NonFiniteOrZeroScaleIsRefused) {
  // 1000^400 exceeds the largest double, and (1e-15)^30 = 1e-450 falls below the smallest positive
  // double. km^400/km^400 is refused too, even though the units would cancel.
  for (const char* t : {"km^400", "fm^30", "km^400/km^400", "1/fm^30"})
    EXPECT_EQ(refusal(t), std::string("not a unit: ") + t) << t;
  // 1000^100 = 1e300 still fits, and it must equal std::pow bit for bit.
  EXPECT_EQ(must_read("km^100").scale, std::pow(1000.0, 100.0));
}

// Any text gives a unit with a usable scale or one of the messages; nothing crashes or hangs.
TEST(ParseUnitExpression, ArbitraryTextNeverBreaksTheReader) {
  // The pieces mix real tokens, operators, Unicode look-alikes, the int64 maximum and broken UTF-8
  // bytes, so random concatenations reach many of the reader's paths.
  const std::vector<std::string> pieces = {
      "m",  "s",  "k", "g",  "1", "2",  "0", "(", ")",  "*",  "/", "^",  "-", ".",
      " ",  "%",  "_", "e",  "C", "Ω",  "µ", "μ", "°",  "²",  "³", "·",  "⋅", "−",
      "**", "^(", "9223372036854775807", "\xFF", "\xC3", "\t", "\u00A0", "deg", "ohm", "1/"};
  const std::string prefixes[] = {"empty or oversized unit", "not a unit: ", "unknown unit: ",
                                  "unbalanced parenthesis", "an offset unit cannot be"};
  // A fixed seed gives the same 30,000 texts on every run, so a failure can be reproduced.
  std::mt19937 rng(2024);
  for (int i = 0; i < 30000; ++i) {
    std::string text;
    const int n = static_cast<int>(rng() % 24);
    for (int j = 0; j < n; ++j) text += pieces[rng() % pieces.size()];
    const auto u = parse_unit_expression(text);
    if (u) {
      EXPECT_TRUE(std::isfinite(u->scale) && u->scale > 0) << text;
      for (const Ratio& r : u->dim.exponents) EXPECT_GT(r.den, 0) << text;
      continue;
    }
    bool known = false;
    // A refusal must begin with one of the five known message starts; the messages that quote the
    // text are checked by their prefix only.
    for (const std::string& p : prefixes) known = known || u.error().starts_with(p);
    EXPECT_TRUE(known) << text << ": " << u.error();
  }
}

TEST(ParseRational, ReadsExactRatios) {
  struct Row {
    std::string text;
    std::int64_t num, den;
  };
  // Results are reduced to lowest terms with a positive denominator, so the sign moves to the
  // numerator (1/-2 gives -1/2). Digits after a point become a power-of-ten denominator, so 0.333
  // gives 333/1000. Unicode spaces around the number are trimmed.
  const Row rows[] = {
      {"0", 0, 1},           {"-0", 0, 1},         {"7", 7, 1},       {"+7", 7, 1},
      {"-1/2", -1, 2},       {"1/-2", -1, 2},      {"-2/-4", 1, 2},   {" 3 / 6 ", 1, 2},
      {"0/5", 0, 1},         {"0.25", 1, 4},       {"-0.5", -1, 2},   {".5", 1, 2},
      {"5.", 5, 1},          {"-.5", -1, 2},       {"0.333", 333, 1000},
      {"1.000000000000000001", 1000000000000000001, 1000000000000000000},
      {"9223372036854775807", 9223372036854775807, 1},
      {"-9223372036854775808", INT64_MIN, 1},
      {"-9223372036854775808/2", -4611686018427387904, 1},
      {"\u00A0 2 \u3000", 2, 1},
  };
  for (const Row& r : rows) {
    const std::optional<Ratio> q = parse_rational(r.text);
    ASSERT_TRUE(q.has_value()) << r.text;
    EXPECT_EQ(*q, (Ratio{r.num, r.den})) << r.text;
  }
  // The refusals include a zero or fractional denominator, exponent and hex forms, doubled signs,
  // inner spaces, anything beyond int64, and 19 decimal places, whose denominator of 10^19 does
  // not fit in int64.
  for (const char* t :
       {"1/0", "1.5/2", "x", "", "  ", "/", "1/", "/2", "1/2/3", ".", "-.", "1.2.3", "1.x",
        "1e3", "0x10", "+-5", "--5", "1 2", "9223372036854775808", "-9223372036854775809",
        "1/-9223372036854775808",  // the sign cannot move to the numerator
        "9223372036854775808.0", "0.1234567890123456789"})
    EXPECT_FALSE(parse_rational(t).has_value()) << t;
}

// Worked cases: 1/2 + 1/3 = 5/6, 1/3 - 1/2 = -1/6, and 2/3 × 3/4 = 6/12, which reduces to 1/2. A
// result that leaves int64 comes back without a value instead of wrapping.
TEST(DimensionArithmetic, ReducesAndRefusesOverflow) {
  const Dimension half = with(kDimS, {1, 2});
  const Dimension third = with(kDimS, {1, 3});
  EXPECT_EQ(dimension_sum(half, third), with(kDimS, {5, 6}));
  EXPECT_EQ(dimension_difference(third, half), with(kDimS, {-1, 6}));
  EXPECT_EQ(dimension_difference(half, half), kOne);
  EXPECT_EQ(dimension_times(with(kDimS, {2, 3}), {3, 4}), with(kDimS, {1, 2}));
  EXPECT_EQ(dimension_times(with(kDimS, {2, 3}), {0, 1}), kOne);
  const Dimension big = with(kDimKg, {INT64_MAX, 1});
  EXPECT_FALSE(dimension_sum(big, with(kDimKg, {1, 1})).has_value());
  EXPECT_FALSE(dimension_times(with(kDimKg, {INT64_MIN, 1}), {-1, 1}).has_value());
  // 1/INT64_MAX times 1/2 needs a denominator of 2·INT64_MAX, which cannot be stored.
  EXPECT_FALSE(dimension_times(with(kDimKg, {1, INT64_MAX}), {1, 2}).has_value());
  // Large intermediate products are fine when the reduced result fits.
  EXPECT_EQ(dimension_times(with(kDimKg, {INT64_MAX, 3}), {3, INT64_MAX}), with(kDimKg, {1, 1}));
  EXPECT_EQ(dimension_sum(with(kDimKg, {1, INT64_MAX}), with(kDimKg, {-1, INT64_MAX})), kOne);
}

}  // namespace
}  // namespace tn
