#include "json/float_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace tn {
namespace {

// Expected texts checked against Python 3's repr (float_repr) and the JSON float form.
TEST(FloatText, ReprAndJsonForms) {
  struct Row {
    double x;
    const char* repr;
    const char* json;
  };
  const Row rows[] = {
      {0.1 + 0.2, "0.30000000000000004", "0.30000000000000004"},
      {1e16, "1e+16", "1e+16"},
      {1e15, "1000000000000000.0", "1000000000000000.0"},
      {1e-5, "1e-05", "0.00001"},
      {1e-7, "1e-07", "1e-7"},
      {1.5e-7, "1.5e-07", "1.5e-7"},
      {1e-6, "1e-06", "1e-6"},
      {1.5e21, "1.5e+21", "1.5e+21"},
      {-0.0, "-0.0", "0.0"},
      {0.0, "0.0", "0.0"},
      {5e-324, "5e-324", "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308", "1.7976931348623157e+308"},
      {100.0, "100.0", "100.0"},
      {123456789.0, "123456789.0", "123456789.0"},
      {0.1, "0.1", "0.1"},
      {0.0001, "0.0001", "0.0001"},
      {0.00123, "0.00123", "0.00123"},
      {2.0, "2.0", "2.0"},
      {123.45, "123.45", "123.45"},
      {-2.5, "-2.5", "-2.5"},
      {1.2345678901234568e17, "1.2345678901234568e+17", "1.2345678901234568e+17"},
      {9999999999999998.0, "9999999999999998.0", "9999999999999998.0"},
      {1.2345e300, "1.2345e+300", "1.2345e+300"},
      {1e100, "1e+100", "1e+100"},
      {-1e-100, "-1e-100", "-1e-100"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(float_repr(r.x), r.repr);
    EXPECT_EQ(json_float_text(r.x), r.json);
  }
}

// In the fixed range the JSON text is written by to_chars directly, and repr through the shortest
// digits: where repr is in fixed form too, the two are one text.
TEST(FloatText, JsonFixedFormAsReprWritesIt) {
  std::mt19937_64 rng(16);
  for (int i = 0; i < 200000; ++i) {
    double x = 0.0;
    switch (i % 3) {
      case 0:  // any magnitude from 2^-16 to 2^54
        x = std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 70) - 69);
        break;
      case 1:  // whole numbers and halves
        x = static_cast<double>(rng() >> (11 + rng() % 50)) / (rng() % 2 ? 1.0 : 2.0);
        break;
      default: {  // a few places from a power of ten
        x = std::pow(10.0, static_cast<double>(rng() % 22) - 5.0);
        for (int k = static_cast<int>(rng() % 4); k > 0; --k)
          x = std::nextafter(x, rng() % 2 ? 0.0 : 1e300);
      }
    }
    if (rng() % 2) x = -x;
    const std::string repr = float_repr(x);
    if (x == 0.0 || repr.find('e') != std::string::npos) continue;
    ASSERT_EQ(json_float_text(x), repr) << repr;
  }
}

TEST(FloatText, NonFiniteRepr) {
  EXPECT_EQ(float_repr(std::numeric_limits<double>::quiet_NaN()), "nan");
  EXPECT_EQ(float_repr(-std::numeric_limits<double>::quiet_NaN()), "nan");
  EXPECT_EQ(float_repr(HUGE_VAL), "inf");
  EXPECT_EQ(float_repr(-HUGE_VAL), "-inf");
}

TEST(FloatText, ShortestDigitsRoundTrip) {
  // Every text reads back as the same double.
  double x = 1.0;
  for (int i = 0; i < 2000; ++i) {
    x = x * 1.37 + 1e-3 / (i + 1);
    if (!std::isfinite(x)) x = 1e-300 * (i + 1);
    for (double v : {x, -x, 1.0 / x}) {
      EXPECT_EQ(std::stod(float_repr(v)), v);
      EXPECT_EQ(std::stod(json_float_text(v)), v);
    }
  }
  const ShortestDigits d = shortest_digits(0.00123);
  EXPECT_EQ(d.digits, "123");
  EXPECT_EQ(d.exponent, -3);
}

}  // namespace
}  // namespace tn
