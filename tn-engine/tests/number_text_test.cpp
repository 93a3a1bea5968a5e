#include "base/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace tn {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ParseInt64, OneSignThenDigitsWithinRange) {
  struct Row {
    std::string text;
    std::optional<std::int64_t> value;
  };
  const Row rows[] = {
      {"0", 0},
      {"-0", 0},
      {"+0", 0},
      {"42", 42},
      {"+42", 42},
      {"-42", -42},
      {"007", 7},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"+9223372036854775808", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"+-5", std::nullopt},
      {"-+5", std::nullopt},
      {"--5", std::nullopt},
      {"++5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"1_000", std::nullopt},
      {"1,000", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {"\u22125", std::nullopt},  // the minus sign U+2212 is for the input readers to rewrite
      {"\u0663", std::nullopt},   // ARABIC-INDIC DIGIT THREE
  };
  for (const Row& r : rows) EXPECT_EQ(parse_int64(r.text), r.value) << "'" << r.text << "'";
}

// Expected values checked against Python 3's float().
TEST(UnsignedDecimal, DigitsAfterAtMostOnePlusWithin64Bits) {
  const struct {
    const char* text;
    std::optional<std::uint64_t> read;
  } cases[] = {
      {"7", 7},           {"+7", 7},
      {"007", 7},         {"18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
      {"18446744073709551616", std::nullopt},
      {"-0", std::nullopt}, {"++7", std::nullopt}, {"+", std::nullopt}, {"", std::nullopt},
      {" 7", std::nullopt}, {"7 ", std::nullopt}, {"1.0", std::nullopt}, {"1e2", std::nullopt},
      {"\u0667", std::nullopt},  // a digit of another script
  };
  for (const auto& c : cases) EXPECT_EQ(unsigned_decimal(c.text), c.read) << c.text;
}

TEST(ParseFloatText, ReadsNumbersLikeFloat) {
  struct Row {
    std::string text;
    double value;
  };
  const Row rows[] = {
      {"1_000.5", 1000.5},
      {"1_0e1_0", 1e11},
      {"1e1_0", 1e10},
      {"  -Infinity \t", -kInf},
      {"INF", kInf},
      {"+iNfInItY", kInf},
      {".5", 0.5},
      {"5.", 5.0},
      {"5.e3", 5000.0},
      {"1E+3", 1000.0},
      {"0.1", 0.1},
      {"\u00A0\u30001.5\u2029", 1.5},  // Unicode white space around the number
      {"1e400", kInf},
      {"-1e400", -kInf},
      {"1e99999999999999999999999", kInf},
      {"1" + std::string(400, '0'), kInf},
      {"1e-400", 0.0},
      {"1e-99999999999999999999999", 0.0},
      {"0e999999999999", 0.0},
      {"00000.000e5", 0.0},
      {"0." + std::string(400, '0') + "1e401", 1.0},
      {"123456789012345678901234567890", 1.2345678901234568e+29},
      // Correct rounding: just below and above half the smallest subnormal, a tie to even,
      // and a tie broken by a digit far to the right.
      {"2.4703282292062327e-324", 0.0},
      {"2.4703282292062328e-324", 5e-324},
      {"9007199254740993", 9007199254740992.0},
      {"9007199254740993.0000000000000000001", 9007199254740994.0},
      {"1.7976931348623158e308", 1.7976931348623157e308},
      {"1.7976931348623159e308", kInf},
  };
  for (const Row& r : rows) {
    const std::optional<double> x = parse_float_text(r.text);
    ASSERT_TRUE(x.has_value()) << r.text;
    EXPECT_EQ(*x, r.value) << r.text;
    EXPECT_EQ(std::signbit(*x), std::signbit(r.value)) << r.text;
  }
}

TEST(ParseFloatText, SignsOfZeroAndNan) {
  EXPECT_TRUE(std::signbit(*parse_float_text("-0")));
  EXPECT_TRUE(std::signbit(*parse_float_text("-1e-400")));
  EXPECT_FALSE(std::signbit(*parse_float_text("+0.0")));
  // A NaN is positive whatever sign is written.
  for (const char* t : {"nan", "+nan", "-nan", " NaN "}) {
    const std::optional<double> x = parse_float_text(t);
    ASSERT_TRUE(x.has_value()) << t;
    EXPECT_TRUE(std::isnan(*x)) << t;
    EXPECT_FALSE(std::signbit(*x)) << t;
  }
}

TEST(ParseFloatText, RefusesOtherTexts) {
  using namespace std::string_literals;
  const std::string texts[] = {
      "1__0", "_1", "1_", "1_.5", "1._5", "1_e5", "1e_5", "--5", "+-5", "-+5", "e5", "E5",
      ".e5", "0x10", "1e", "1e+", "1.2.3", "1e5.5", "1+2", "1-2", "", "   ", "+", "-", ".",
      "+.", "infinite", "in f", "nanx", "+ 5", "1 2", "1,5",
      "\xD9\xA1",      // an Arabic-Indic digit
      "\xFF" "1",      // malformed UTF-8
      "1\x80",
      "\xC0\xA0" "1",  // an overlong form of the space is no white space
      "1\0" "2"s,      // an embedded NUL
      "\xC2\xA0"};    // white space only
  for (const std::string& t : texts) EXPECT_FALSE(parse_float_text(t).has_value()) << t;
}

// Plain decimal literals must round exactly as the C library's strtod does.
TEST(ParseFloatText, AgreesWithStrtodOnRandomLiterals) {
  std::mt19937_64 rng(12345);
  const auto digits = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + rng() % 10);
    return s;
  };
  for (int i = 0; i < 20000; ++i) {
    std::string text = digits(1 + static_cast<int>(rng() % 25));
    if (rng() % 2) text += "." + digits(static_cast<int>(rng() % 25));
    if (rng() % 2) text += "e" + std::to_string(static_cast<int>(rng() % 700) - 350);
    const std::optional<double> x = parse_float_text(text);
    ASSERT_TRUE(x.has_value()) << text;
    EXPECT_EQ(*x, std::strtod(text.c_str(), nullptr)) << text;
  }
}

// The one-pass reader gives strtod's correctly rounded double, bit for bit, wherever it reads:
// JSON texts of random doubles, cut short; random literals; and literals that lie exactly on a
// midpoint between two doubles, where ties go to even.
TEST(ReadShortDecimal, AgreesWithStrtodWhereverItReads) {
  std::mt19937_64 rng(8);
  std::vector<std::string> texts = {"0", "-0", "0.0", "-0.0", "0e7", "00012", "1", "-1",
                                    "9007199254740992", "9007199254740993", "9007199254740995",
                                    "18014398509481986", "4503599627370496.5",
                                    "4503599627370497.5", "9999999999999999999",
                                    "1.7976931348623157e27", "0.1", "1e-19", "9.999999999999999e22",
                                    "123456789012345678e-19", "5e-324", "1e27", "1e28",
                                    "9999999999999999999e8", "1234567890123456789e27",
                                    "-9007199254740993e25", "18446744073709551615"};
  const auto digits = [&](int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += static_cast<char>('0' + rng() % 10);
    return out;
  };
  char buf[64];
  for (int i = 0; i < 60000; ++i) {
    switch (i % 4) {
      case 0: {  // the shortest text of a double of any size, with its digits cut
        const double x = std::bit_cast<double>(rng());
        if (!std::isfinite(x)) continue;
        std::snprintf(buf, sizeof buf, "%.*e", static_cast<int>(rng() % 19), x);
        texts.push_back(buf);
        break;
      }
      case 1: {  // a double near everyday magnitudes, written in full
        const int scale = static_cast<int>(rng() % 80) - 90;
        const double x = std::ldexp(static_cast<double>(rng() >> 11), scale);
        std::snprintf(buf, sizeof buf, "%.17g", x);
        texts.push_back(buf);
        break;
      }
      case 2: {  // random digits, a point and an exponent
        std::string text = (rng() % 4 == 0 ? "-" : "") + digits(1 + static_cast<int>(rng() % 12));
        if (rng() % 2) text += "." + digits(1 + static_cast<int>(rng() % 12));
        if (rng() % 3 == 0)
          text += (rng() % 2 ? "e" : "E") + std::to_string(static_cast<int>(rng() % 70) - 35);
        texts.push_back(text);
        break;
      }
      default: {  // an odd multiple of half a last place: a tie, written exactly
        const std::uint64_t odd = ((std::uint64_t{1} << 53) | (rng() >> 11)) | 1;
        const int places = static_cast<int>(rng() % 4);  // odd / 2^places in decimal
        std::uint64_t scaled = odd;
        for (int k = 0; k < places; ++k) scaled *= 5;
        std::string text = std::to_string(scaled);
        if (places > 0) text += "e-" + std::to_string(places);
        texts.push_back(text);
        break;
      }
    }
  }
  for (const std::string& text : texts) {
    const std::optional<ShortDecimal> got = read_short_decimal(text);
    if (!got) continue;
    const double want = std::strtod(text.c_str(), nullptr);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(got->value), std::bit_cast<std::uint64_t>(want)) << text;
    EXPECT_EQ(got->integer, text.find_first_of(".eE") == std::string::npos) << text;
  }
  // The literals of everyday data are read here, not left to the general readers.
  for (const char* text : {"592.5454628904347", "592.54546289043471", "-3.75", "0.001", "1e5",
                           "2.5E-3", "123456789012345678", "0.30000000000000004"})
    EXPECT_TRUE(read_short_decimal(text).has_value()) << text;
}

// Every length of a digit run, split by a point anywhere, and every scale from 10^-19 on: the
// words of a run and its last partial word are read as the digits one by one would be, and the
// quotients by powers of ten round as strtod rounds them, exact midpoints (possible only down to
// 10^-4) to even.
TEST(ReadShortDecimal, EveryRunLengthAndScale) {
  std::mt19937_64 rng(19);
  std::vector<std::string> texts;
  for (int length = 1; length <= 19; ++length) {
    for (int trial = 0; trial < 40; ++trial) {
      std::string digits;
      for (int i = 0; i < length; ++i) digits += static_cast<char>('0' + rng() % 10);
      for (int point = 1; point <= length; ++point) {
        std::string text = digits.substr(0, static_cast<std::size_t>(point));
        if (point < length) text += "." + digits.substr(static_cast<std::size_t>(point));
        texts.push_back(text);
        texts.push_back("-" + text);
      }
    }
  }
  for (int k = 1; k <= 19; ++k) {
    const std::string scale = "e-" + std::to_string(k);
    for (const std::uint64_t digits :
         {std::uint64_t{1}, std::uint64_t{7}, (std::uint64_t{1} << 53) - 1, std::uint64_t{1} << 53,
          (std::uint64_t{1} << 53) + 1, std::uint64_t{1} << 63, 9999999999999999999u,
          1844674407370955161u})
      texts.push_back(std::to_string(digits) + scale);
    // Odd multiples of half a last place of a double of 54 bits, written as quotients by 10^k:
    // exact midpoints, and their neighbours one digit away.
    if (k <= 4) {
      for (int trial = 0; trial < 2000; ++trial) {
        std::uint64_t odd = ((std::uint64_t{1} << 53) | (rng() >> 11)) | 1;
        for (int i = 0; i < k; ++i) odd *= 5;
        for (const std::uint64_t digits : {odd - 1, odd, odd + 1})
          texts.push_back(std::to_string(digits) + scale);
      }
    }
  }
  for (const std::string& text : texts) {
    const std::optional<ShortDecimal> got = read_short_decimal(text);
    const std::string mantissa = text.substr(0, text.find('e'));
    const auto digits =
        std::count_if(mantissa.begin(), mantissa.end(), [](char c) { return c >= '0' && c <= '9'; });
    ASSERT_EQ(got.has_value(), digits <= 19) << text;
    if (!got) continue;
    const double want = std::strtod(text.c_str(), nullptr);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(got->value), std::bit_cast<std::uint64_t>(want)) << text;
  }
}

TEST(ReadShortDecimal, LeavesOtherTextsToTheGeneralReaders) {
  for (const char* text :
       {"", "-", "+1", "1.", ".5", "-.5", "1e", "1e+", "1.2.3", "0x10", "inf", "nan", "1_000", " 1",
        "1 ", "12345678901234567890", "1.0000000000000000000", "1e28", "1e-20", "123e-19999"})
    EXPECT_FALSE(read_short_decimal(text).has_value()) << text;
}

// Expected texts checked against C's printf("%.*g").
// The strict literal: no white space and no digit separators, unlike float().
TEST(ParseDecimalFloat, ReadsPlainLiteralsOnly) {
  const std::pair<const char*, double> accepted[] = {
      {"2.5", 2.5}, {"+.5", 0.5}, {"5.", 5.0}, {"-1e3", -1000.0}, {"1E-2", 0.01},
      {"-Infinity", -kInf}, {"INF", kInf}, {"1e999", kInf},
  };
  for (const auto& [text, value] : accepted) EXPECT_EQ(parse_decimal_float(text), value) << text;
  EXPECT_TRUE(std::isnan(parse_decimal_float("NaN").value_or(0.0)));
  for (const char* text : {"", " 1", "1 ", "1_0", "--1", "+", ".", "e5", "1e", "0x10", "1,5", "infinit"})
    EXPECT_FALSE(parse_decimal_float(text).has_value()) << text;
}

TEST(FormatSignificant, MatchesPrintfG) {
  struct Row {
    double x;
    unsigned n;
    const char* text;
  };
  const Row rows[] = {
      {1234.5678, 4, "1235"},
      {1234.5678, 3, "1.23e+03"},
      {1234.5678, 6, "1234.57"},
      {1234.5678, 1, "1e+03"},
      {12345.678, 4, "1.235e+04"},
      {999.96, 4, "1000"},
      {999.96, 3, "1e+03"},
      {9.9999e-05, 4, "0.0001"},  // rounding carries into the exponent
      {0.00012345, 3, "0.000123"},
      {1.2345e-05, 3, "1.23e-05"},
      {-0.00012345, 4, "-0.0001234"},
      {0.1, 16, "0.1"},
      {0.1, 17, "0.10000000000000001"},
      {0.1, 20, "0.10000000000000000555"},
      {100.5, 3, "100"},
      {100.5, 4, "100.5"},
      {0.25, 1, "0.2"},  // ties to even on the exact binary value
      {0.125, 2, "0.12"},
      {5e-324, 3, "4.94e-324"},
      {1e100, 6, "1e+100"},
      {1e15, 6, "1e+15"},
      {123456, 6, "123456"},
      {1234567, 6, "1.23457e+06"},
      {100, 6, "100"},
      {1e6, 6, "1e+06"},
      {1e-05, 6, "1e-05"},
      {-2.5, 6, "-2.5"},
      {1.7976931348623157e308, 17, "1.7976931348623157e+308"},
  };
  for (const Row& r : rows) EXPECT_EQ(format_significant(r.x, r.n), r.text) << r.x << " " << r.n;
}

TEST(FormatSignificant, SpecialValuesAndCountRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(format_significant(nan, 6), "nan");
  EXPECT_EQ(format_significant(-nan, 6), "nan");  // printf would write "-nan"
  EXPECT_EQ(format_significant(kInf, 4), "inf");
  EXPECT_EQ(format_significant(-kInf, 4), "-inf");
  EXPECT_EQ(format_significant(0.0, 4), "0");
  EXPECT_EQ(format_significant(-0.0, 4), "-0");
  EXPECT_EQ(format_significant(0.0, 0), "0");
  // Out-of-range counts are clamped: 0 acts as 1 (as %.0g does), more than 65536 as 65536.
  EXPECT_EQ(format_significant(1234.5, 0), "1e+03");
  const std::string widest = format_significant(5e-324, 65536);
  EXPECT_EQ(format_significant(5e-324, 100000), widest);
  std::string expected(70000, '\0');
  expected.resize(static_cast<std::size_t>(
      std::snprintf(expected.data(), expected.size(), "%.65536g", 5e-324)));
  EXPECT_EQ(widest, expected);
}

// The layout (plain or exponent form, trailing zeros, padding of the exponent) against
// printf's own %g over values around every power of ten and random bit patterns.
TEST(FormatSignificant, AgreesWithPrintfG) {
  std::mt19937_64 rng(777);
  const auto check = [](double x) {
    for (unsigned n : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 10u, 15u, 16u, 17u, 18u, 25u, 40u}) {
      char buf[128];
      std::snprintf(buf, sizeof buf, "%.*g", static_cast<int>(n), x);
      ASSERT_EQ(format_significant(x, n), buf) << "n=" << n;
    }
  };
  for (int e = -330; e <= 308; ++e) {
    const double p = std::pow(10.0, e);
    for (double x : {p, std::nextafter(p, 0.0), std::nextafter(p, kInf), 9.5 * p, 9.9995 * p})
      if (std::isfinite(x) && x != 0) check(x), check(-x);
  }
  for (int i = 0; i < 3000; ++i) {
    const std::uint64_t bits = rng();
    double x;
    std::memcpy(&x, &bits, sizeof x);
    if (std::isfinite(x) && x != 0) check(x);
  }
}

}  // namespace
}  // namespace tn
