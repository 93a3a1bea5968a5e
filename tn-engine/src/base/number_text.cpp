#include "base/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

#include "base/unicode_text.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace tn {

namespace {

bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower) {
  return text.size() == lower.size() &&
         std::equal(text.begin(), text.end(), lower.begin(),
                    [](char a, char b) { return ascii_lower(a) == b; });
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();

}  // namespace

std::optional<std::string> without_digit_separators(std::string_view text, bool (*joins)(char)) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '_') {
      out += text[i];
      continue;
    }
    if (i == 0 || i + 1 == text.size() || !joins(text[i - 1]) || !joins(text[i + 1]))
      return std::nullopt;
  }
  return out;
}

std::optional<std::int64_t> parse_int64(std::string_view text) {
  if (text.starts_with('+')) {
    text.remove_prefix(1);
    if (text.starts_with('-')) return std::nullopt;  // from_chars would take it
  }
  std::int64_t n = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, n);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return n;
}

std::optional<std::uint64_t> unsigned_decimal(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || !all_ascii_digits(text)) return std::nullopt;
  std::uint64_t n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

std::size_t scan_decimal_literal(std::string_view text) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < text.size() && is_ascii_digit(text[i])) ++i;
    return i - start;
  };
  std::size_t count = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    count += digits();
  }
  if (count == 0) return 0;
  const std::size_t mantissa_end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return mantissa_end;
  }
  return i;
}

double decimal_literal_value(std::string_view literal, bool negative) {
  const double sign = negative ? -1.0 : 1.0;
  // The usual literal reads directly (from_chars rounds correctly too); the rewriting below is
  // for the rest: exponents beyond the range, tiny results, very long digit strings.
  {
    double x = 0;
    const auto [ptr, ec] = std::from_chars(literal.data(), literal.data() + literal.size(), x);
    if (ec == std::errc() && ptr == literal.data() + literal.size()) return sign * x;
  }
  const std::size_t e_pos = std::min(literal.find_first_of("eE"), literal.size());
  // The decimal exponent, saturated: anything beyond a few hundred already decides the result.
  std::int64_t exponent = 0;
  if (e_pos < literal.size()) {
    std::string_view e = literal.substr(e_pos + 1);
    const bool e_negative = !e.empty() && e[0] == '-';
    if (!e.empty() && (e[0] == '+' || e[0] == '-')) e.remove_prefix(1);
    for (char c : e) exponent = std::min<std::int64_t>(exponent * 10 + (c - '0'), 1'000'000'000);
    if (e_negative) exponent = -exponent;
  }
  // Significant digits without leading or trailing zeros, and the power of ten of the first.
  const std::string_view mantissa = literal.substr(0, e_pos);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  std::string digits;
  std::int64_t first_power = 0;
  for (std::size_t i = 0; i < mantissa.size(); ++i) {
    if (i == point || (digits.empty() && mantissa[i] == '0')) continue;
    if (digits.empty())
      first_power = i < point ? static_cast<std::int64_t>(point - i - 1)
                              : -static_cast<std::int64_t>(i - point);
    digits += mantissa[i];
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (digits.empty()) return sign * 0.0;
  const std::int64_t power = first_power + exponent;
  // The largest double is below 1e309 and the smallest above 4e-324.
  if (power > 400) return sign * kInfinity;
  if (power < -400) return sign * 0.0;
  std::string normal;
  normal.reserve(digits.size() + 8);
  normal += digits[0];
  normal += '.';
  normal.append(digits, 1);
  normal += 'e';
  normal += std::to_string(power);
  double x = 0;
  const auto [ptr, ec] = std::from_chars(normal.data(), normal.data() + normal.size(), x);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) x = power > 0 ? kInfinity : 0.0;
  return sign * x;
}

namespace {

constexpr std::uint64_t kPowersOfTen[] = {1,
                                          10,
                                          100,
                                          1000,
                                          10000,
                                          100000,
                                          1000000,
                                          10000000,
                                          100000000,
                                          1000000000,
                                          10000000000,
                                          100000000000,
                                          1000000000000,
                                          10000000000000,
                                          100000000000000,
                                          1000000000000000,
                                          10000000000000000,
                                          100000000000000000,
                                          1000000000000000000,
                                          10000000000000000000u};

// The powers of ten that are exact doubles.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr std::uint64_t power_of_five(int e) {
  std::uint64_t p = 1;
  for (int i = 0; i < e; ++i) p *= 5;
  return p;
}

// Eight bytes of text as one little-endian word: the first byte in the lowest bits.
[[gnu::always_inline]] inline std::uint64_t load_word(const char* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = std::byteswap(word);
  return word;
}

// The bytes [q, q + 8) of the text [begin, end), zeros past its end; nothing past the end is read.
[[gnu::always_inline]] inline std::uint64_t word_at(const char* q, const char* begin,
                                                    const char* end) {
  const std::size_t left = static_cast<std::size_t>(end - q);
  if (left >= 8) return load_word(q);
  if (left == 0) return 0;
  // The text's last eight bytes, moved down over the bytes before q.
  if (end - begin >= 8) return load_word(end - 8) >> (8 * (8 - left));
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < left; ++i)
    word |= std::uint64_t{static_cast<unsigned char>(q[i])} << (8 * i);
  return word;
}

// Zero when the word's eight bytes are ASCII digits; otherwise the high bit of its first byte that
// is not a digit is set (and stray bits of the later bytes may be). A byte less 0x30 is negative
// below '0', and plus 0x46 reaches 0x80 above '9' (up to 0xB9; the bytes from 0xBA on are
// negative less 0x30). No borrow or carry comes from the digits before the first non-digit.
[[gnu::always_inline]] inline std::uint64_t first_non_digit(std::uint64_t word) {
  return ((word - 0x3030303030303030) | (word + 0x4646464646464646)) & 0x8080808080808080;
}

// The value of a word of eight digit bytes, the first the most significant.
std::uint64_t eight_digits_value(std::uint64_t word) {
  word -= 0x3030303030303030;
  word = word * 10 + (word >> 8);  // pairs of digits, in every other byte
  constexpr std::uint64_t kPairs = 0x000000FF000000FF;
  // (pair 0 * 100 + pair 1) * 10^4 + ... gathered in the high half by two multiplications.
  return ((word & kPairs) * 0x000F424000000064 + ((word >> 16) & kPairs) * 0x0000271000000001) >>
         32;
}

// Appends the run of digits at p to `digits` (which overflows, unread, past 19 digits), moves p
// past it and gives its length. A word at a time, so that a run costs no branch a digit; inlined
// into its two calls, which every number of a data list makes.
[[gnu::always_inline]] inline int read_digit_run(const char*& p, const char* begin, const char* end,
                                                 std::uint64_t& digits) {
  const char* q = p;
  std::uint64_t n = digits;
  for (;;) {
    const std::uint64_t word = word_at(q, begin, end);
    const std::uint64_t stops = first_non_digit(word);
    if (stops == 0) {
      n = n * 100000000 + eight_digits_value(word);
      q += 8;
      continue;
    }
    const int count = std::countr_zero(stops) / 8;
    if (count > 0) {
      // The run's digits moved to the top of the word, with zero digits below them.
      const std::uint64_t zeros = 0x3030303030303030 >> (8 * count);
      n = n * kPowersOfTen[count] + eight_digits_value(word << (8 * (8 - count)) | zeros);
      q += count;
    }
    break;
  }
  const auto count = static_cast<int>(q - p);
  p = q;
  digits = n;
  return count;
}

// 2^(127 + b) / 5^k rounded up, where b is the bit length of 5^k: the reciprocal of 5^k as a
// 128-bit number with its top bit set, at index k from 1 to 19.
struct ReciprocalOfFive {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  int bits = 0;  // b
};

constexpr std::array<ReciprocalOfFive, 20> reciprocals_of_five() {
  std::array<ReciprocalOfFive, 20> out{};
  for (int k = 1; k < 20; ++k) {
    const std::uint64_t d = power_of_five(k);
    const int b = static_cast<int>(std::bit_width(d));
    // Long division of 2^(127 + b) by d, a bit at a time; the quotient fits 128 bits.
    unsigned __int128 quotient = 0;
    std::uint64_t remainder = 1;
    for (int i = 0; i < 127 + b; ++i) {
      remainder *= 2;
      quotient *= 2;
      if (remainder >= d) {
        remainder -= d;
        quotient += 1;
      }
    }
    quotient += 1;  // d is no power of two: the division is never exact
    out[static_cast<std::size_t>(k)] = {static_cast<std::uint64_t>(quotient >> 64),
                                        static_cast<std::uint64_t>(quotient), b};
  }
  return out;
}

constexpr std::array<ReciprocalOfFive, 20> kReciprocalsOfFive = reciprocals_of_five();

// digits / 10^k correctly rounded, ties to even, for digits >= 1 and 1 <= k <= 19 (a normal
// double). digits / 10^k = digits * 2^-k / 5^k: the normalized digits times the reciprocal of
// 5^k, to 128 bits, hold the 53 bits and the rounding bit with an error too small to change
// them (the Eisel-Lemire method, which needs no fallback for 64-bit digits). A division would
// take several times as long.
[[gnu::always_inline]] inline double divided_by_power_of_ten(std::uint64_t digits, int k) {
  const ReciprocalOfFive& r = kReciprocalsOfFive[static_cast<std::size_t>(k)];
  const int leading_zeros = std::countl_zero(digits);
  const std::uint64_t normal = digits << leading_zeros;
  const unsigned __int128 first = static_cast<unsigned __int128>(normal) * r.high;
  const unsigned __int128 second = static_cast<unsigned __int128>(normal) * r.low;
  const unsigned __int128 top = first + static_cast<std::uint64_t>(second >> 64);
  const auto high = static_cast<std::uint64_t>(top >> 64);
  const auto low = static_cast<std::uint64_t>(top);
  // high holds 63 or 64 bits; the 54 from its top are the mantissa and the rounding bit.
  const int upper = static_cast<int>(high >> 63);
  const int shift = upper + 9;
  std::uint64_t mantissa = high >> shift;
  // An exact midpoint between two doubles needs 5^k to divide the digits with a quotient of 54
  // bits, so k <= 4; it then shows as nothing below the rounding bit, and rounds to even.
  if (k <= 4 && low <= 1 && (mantissa & 3) == 1 && mantissa << shift == high) mantissa &= ~1ULL;
  // 53 bits; a mantissa rounded up to 2^53 carries into the exponent field by itself.
  mantissa = (mantissa + (mantissa & 1)) >> 1;
  const int biased = upper - leading_zeros - r.bits - k + 1085;
  return std::bit_cast<double>((static_cast<std::uint64_t>(biased) << 52) + mantissa);
}

// The double nearest to q * 2^shift (ties to even), where q holds at least 54 bits and
// `inexact` says whether anything lies below q; the result must be a normal double.
double rounded_binary(std::uint64_t q, bool inexact, int shift) {
  const int dropped = static_cast<int>(std::bit_width(q)) - 53;
  std::uint64_t mantissa = q >> dropped;
  const std::uint64_t rest = q & ((std::uint64_t{1} << dropped) - 1);
  const std::uint64_t half = std::uint64_t{1} << (dropped - 1);
  if (rest > half || (rest == half && (inexact || (mantissa & 1) != 0))) ++mantissa;
  // mantissa * 2^(dropped + shift) with the mantissa's top bit at 2^52; a mantissa rounded up
  // to 2^53 carries into the exponent field by itself.
  const auto biased = static_cast<std::uint64_t>(dropped + shift + 1074);
  return std::bit_cast<double>((biased << 52) + mantissa);
}

// The same for a q of up to 128 bits: the bits below its top 64 only say whether it is inexact.
double rounded_binary(unsigned __int128 q, int shift) {
  const auto high = static_cast<std::uint64_t>(q >> 64);
  if (high == 0) return rounded_binary(static_cast<std::uint64_t>(q), false, shift);
  const int dropped = 64 - std::countl_zero(high);
  const bool inexact = (q & ((static_cast<unsigned __int128>(1) << dropped) - 1)) != 0;
  return rounded_binary(static_cast<std::uint64_t>(q >> dropped), inexact, shift + dropped);
}

// Drops one leading sign; true when it was a minus.
bool take_sign(std::string_view& t) {
  if (t.empty() || (t[0] != '+' && t[0] != '-')) return false;
  const bool negative = t[0] == '-';
  t.remove_prefix(1);
  return negative;
}

// The words for infinity and NaN, in any case.
std::optional<double> special_float_word(std::string_view t, bool negative) {
  if (equals_ignoring_ascii_case(t, "inf") || equals_ignoring_ascii_case(t, "infinity"))
    return negative ? -kInfinity : kInfinity;
  if (equals_ignoring_ascii_case(t, "nan")) return std::numeric_limits<double>::quiet_NaN();
  return std::nullopt;
}

}  // namespace

namespace {

// The literal of read_short_decimal that starts at p, read as far as it goes: p is left on the
// first byte after it (the caller says whether that may follow), and the literal's value is
// given. Nothing for a literal that read_short_decimal leaves to the general readers.
[[gnu::always_inline]] inline std::optional<ShortDecimal> short_decimal_at(const char*& p,
                                                                        const char* begin,
                                                                        const char* end) {
  const bool negative = p != end && *p == '-';
  p += negative ? 1 : 0;
  // All digits go into one integer; more than 19 (leading zeros too) are left to the others,
  // so a literal that is read has not overflowed it.
  std::uint64_t digits = 0;
  const int whole_digits = read_digit_run(p, begin, end, digits);
  if (whole_digits == 0) return std::nullopt;
  int fraction_digits = 0;
  if (p != end && *p == '.') {
    ++p;
    fraction_digits = read_digit_run(p, begin, end, digits);
    if (fraction_digits == 0) return std::nullopt;
  }
  if (whole_digits + fraction_digits > 19) return std::nullopt;
  int exponent = -fraction_digits;  // of the last digit
  bool integer = fraction_digits == 0;
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    integer = false;
    const bool down = p != end && *p == '-';
    if (p != end && (*p == '+' || *p == '-')) ++p;
    const char* const start = p;
    int e = 0;
    for (; p != end && is_ascii_digit(*p); ++p) e = std::min(e * 10 + (*p - '0'), 1000);
    if (p == start) return std::nullopt;
    exponent += down ? -e : e;
  }

  double value = 0.0;
  if (digits == 0) {
    value = 0.0;
  } else if (exponent < -19 || exponent > 27) {
    return std::nullopt;
  } else if (exponent < 0) {
    value = divided_by_power_of_ten(digits, -exponent);
  } else if (digits <= (std::uint64_t{1} << 53) && exponent <= 22) {
    // Both operands are exact doubles, so one rounded operation gives the nearest double.
    value = static_cast<double>(digits) * kExactPowersOfTen[exponent];
  } else {
    // digits * 5^e * 2^e, the product exact in 128 bits.
    const unsigned __int128 product =
        static_cast<unsigned __int128>(digits) * power_of_five(exponent);
    value = product >> 53 == 0
                ? std::ldexp(static_cast<double>(static_cast<std::uint64_t>(product)), exponent)
                : rounded_binary(product, exponent);
  }
  return ShortDecimal{negative ? -value : value, integer};
}

}  // namespace

namespace {

// The value of the first `count` (0 to 8) bytes of a word of text, digits all.
[[gnu::always_inline]] inline std::uint64_t leading_digits_value(std::uint64_t word, int count) {
  // The digits moved to the top of the word with zero digits below them; each shift is split in
  // two halves so that none reaches the word's width.
  const int half = 4 * (8 - count);
  const std::uint64_t zeros = (0x3030303030303030 >> (4 * count)) >> (4 * count);
  return eight_digits_value(((word << half) << half) | zeros);
}

// The run of digits at p, which has 16 bytes to read, up to 16 of them: their count, and their
// value in `value`. A count of 16 says that the run may go on. The second word is read only for
// runs of 8 digits or more, a branch that follows how the list is written.
[[gnu::always_inline]] inline int digit_run_of_16(const char* p, std::uint64_t& value) {
  const std::uint64_t first = load_word(p);
  const int count = std::countr_zero(first_non_digit(first)) / 8;
  if (count < 8) {
    value = leading_digits_value(first, count);
    return count;
  }
  const std::uint64_t second = load_word(p + 8);
  const int more = std::countr_zero(first_non_digit(second)) / 8;
  value = eight_digits_value(first) * kPowersOfTen[more] + leading_digits_value(second, more);
  return 8 + more;
}

}  // namespace

namespace {

// A piece of 19 digits, a sign, a point and the byte after it fit in 40 bytes, and so do the words
// that the digit runs read (16 bytes from where they start, 24 for a long fraction).
constexpr std::ptrdiff_t kPlainRoom = 40;

// The double of a plain decimal of `whole` digits before the point and `fraction` after it, all of
// them in `digits` (at most 19); false for an integer beyond 2^53, which is left to the caller.
[[gnu::always_inline]] inline bool plain_decimal_value(std::uint64_t digits, int whole,
                                                       int fraction, bool negative,
                                                       double& value) {
  value = 0.0;
  if (fraction == 0) {
    if (digits > (std::uint64_t{1} << 53)) return false;
    value = static_cast<double>(digits);
  } else if (whole + fraction <= 15) {
    // Both operands are exact doubles, so the one rounded division is correctly rounded.
    value = static_cast<double>(digits) / kExactPowersOfTen[fraction];
  } else if (digits != 0) {
    value = divided_by_power_of_ten(digits, fraction);
  }
  value = negative ? -value : value;
  return true;
}

// The plain decimal that starts at p, which has kPlainRoom bytes to read, followed by a separator:
// its value in `value` and the separator's place, or nullptr for any other piece.
// `short_fractions` says whether to try the short decimals' reading first, and is updated as the
// list is written.
[[gnu::always_inline]] inline const char* plain_decimal_at(const char* p,
                                                           const std::array<bool, 256>& separators,
                                                           bool& short_fractions, double& value) {
  const bool negative = *p == '-';
  const char* q = p + (negative ? 1 : 0);
  std::uint64_t digits = 0;
  int whole = 0;
  int fraction = 0;
  // The short decimals of everyday data ("50.1", "-7.25"): the whole part and the point within
  // a word, and no more than 7 digits in all, read as one run with the point taken out. Either
  // way of reading gives the same digits.
  const std::uint64_t first = load_word(q);
  const int first_count = std::countr_zero(first_non_digit(first)) / 8;
  if (first_count == 0) return nullptr;
  if (first_count < 8) {
    whole = first_count;
    if (short_fractions && q[whole] == '.') {
      const std::uint64_t below = (std::uint64_t{1} << (8 * whole)) - 1;
      const std::uint64_t joined = (first & below) | ((first >> 8) & ~below) |
                                   std::uint64_t{static_cast<unsigned char>(q[8])} << 56;
      const int count = std::countr_zero(first_non_digit(joined)) / 8;
      if (count > whole && count < 8) {
        digits = leading_digits_value(joined, count);
        fraction = count - whole;
      }
      // Lists are mostly written alike: after a longer fraction, the joined run is not tried.
      short_fractions = count < 8;
    }
    if (fraction == 0) digits = leading_digits_value(first, whole);
    q += whole + (fraction == 0 ? 0 : 1 + fraction);
  } else {
    whole = digit_run_of_16(q, digits);
    if (whole == 16) return nullptr;
    q += whole;
  }
  if (fraction == 0 && *q == '.') {
    std::uint64_t fraction_digits = 0;
    fraction = digit_run_of_16(q + 1, fraction_digits);
    if (fraction == 16 && whole <= 3) {
      // Up to 19 digits in all: the run's third word.
      const std::uint64_t third = load_word(q + 17);
      const int more = std::countr_zero(first_non_digit(third)) / 8;
      fraction_digits =
          fraction_digits * kPowersOfTen[more] + leading_digits_value(third, more);
      fraction += more;
    }
    if (fraction == 0 || whole + fraction > 19) return nullptr;
    digits = digits * kPowersOfTen[fraction] + fraction_digits;
    q += 1 + fraction;
  }
  if (!separators[static_cast<unsigned char>(*q)]) return nullptr;
  return plain_decimal_value(digits, whole, fraction, negative, value) ? q : nullptr;
}

#if defined(__x86_64__)
// plain_decimal_at with the processor's 512-bit byte operations, on processors that have them: the
// digits of the 32 bytes at the number found by comparing them all at once, and, the point left
// out, moved to the end of a vector by one permutation and summed in groups of 2, 4 and 8. The
// same pieces are read, to the same doubles; the 32 bytes lie within the kPlainRoom.
#define TN_WIDE_DIGITS_TARGET "avx512f,avx512bw,avx512vl,avx512vbmi,bmi,bmi2"
[[gnu::target(TN_WIDE_DIGITS_TARGET)]] const char* wide_plain_decimal_at(
    const char* p, const std::array<bool, 256>& separators, double& value) {
  const bool negative = *p == '-';
  const char* const q = p + (negative ? 1 : 0);
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
  const __m256i digit_values = _mm256_sub_epi8(bytes, _mm256_set1_epi8('0'));
  const std::uint32_t digit = _mm256_cmple_epu8_mask(digit_values, _mm256_set1_epi8(9));
  const std::uint32_t point = _mm256_cmpeq_epi8_mask(bytes, _mm256_set1_epi8('.'));
  const auto whole = static_cast<int>(_tzcnt_u32(~digit));
  if (whole == 0 || whole > 19) return nullptr;
  int fraction = 0;
  if ((point >> whole) & 1) {
    fraction = static_cast<int>(_tzcnt_u32(~(digit >> (whole + 1))));
    if (fraction == 0 || whole + fraction > 19) return nullptr;
  }
  const char* const after = q + whole + (fraction == 0 ? 0 : 1 + fraction);
  if (!separators[static_cast<unsigned char>(*after)]) return nullptr;
  // Lane 32 - total + k takes the k-th digit, which stands at byte k, or k + 1 past the point;
  // the lanes before are zero.
  const int total = whole + fraction;
  const __m256i lanes = _mm256_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                         17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
                                         31);
  const __m256i k = _mm256_sub_epi8(lanes, _mm256_set1_epi8(static_cast<char>(32 - total)));
  const __m256i past_point = _mm256_movm_epi8(
      _mm256_cmpge_epi8_mask(k, _mm256_set1_epi8(static_cast<char>(whole))));
  const __m256i from = _mm256_sub_epi8(k, past_point);  // the mask's lanes are -1
  const __m256i aligned =
      _mm256_maskz_permutexvar_epi8(~std::uint32_t{0} << (32 - total), from, digit_values);
  // Pairs, fours (each below 10^4, so they pack into 16 bits) and eights of digits.
  const __m256i pairs = _mm256_maddubs_epi16(aligned, _mm256_set1_epi16(0x010A));
  const __m256i fours = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00010064));
  const __m256i packed = _mm256_packus_epi32(fours, fours);
  const __m256i eights = _mm256_madd_epi16(packed, _mm256_set1_epi32(0x00012710));
  // Bytes 8 to 15 (of which the number has at most 3 digits), 16 to 23 and 24 to 31.
  const auto middle = static_cast<std::uint64_t>(_mm256_extract_epi32(eights, 1));
  const auto high = static_cast<std::uint64_t>(_mm256_extract_epi32(eights, 4));
  const auto low = static_cast<std::uint64_t>(_mm256_extract_epi32(eights, 5));
  const std::uint64_t digits = (middle * 100000000 + high) * 100000000 + low;
  return plain_decimal_value(digits, whole, fraction, negative, value) ? after : nullptr;
}

bool wide_digits_supported() {
  static const bool supported =
      __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
      __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
  return supported;
}
#endif

// The readers of one plain decimal: the one for every processor, whose state is whether short
// fractions are tried first, and one that reads with it until a longer fraction is seen and with
// the wide reading after that (the word reading is the quicker for short numbers).
struct WordDecimals {
  bool short_fractions = true;
  [[gnu::always_inline]] const char* operator()(const char* p,
                                                const std::array<bool, 256>& separators,
                                                double& value) {
    return plain_decimal_at(p, separators, short_fractions, value);
  }
};
#if defined(__x86_64__)
struct WideDecimals {
  bool short_fractions = true;
  [[gnu::always_inline]] const char* operator()(const char* p,
                                                const std::array<bool, 256>& separators,
                                                double& value) {
    if (short_fractions) return plain_decimal_at(p, separators, short_fractions, value);
    return wide_plain_decimal_at(p, separators, value);
  }
};
#endif

// The separators from p on, up to `stop`: where the next piece begins.
[[gnu::always_inline]] inline const char* skip_separators(const char* p, const char* stop,
                                                          const std::array<bool, 256>& separators) {
  while (p != stop && separators[static_cast<unsigned char>(*p)]) ++p;
  return p;
}

// The plain decimals from p to the end of the text [begin, end), as append_plain_decimals reads
// them with no limit, read as two halves side by side, split at a separator: each number's reading
// waits on the one before it (where it ends says where the next begins), and two such chains keep
// the processor busier than one. The second half's numbers count only once the first half is read
// through; where the first half stops early, the reading stops there as it would have. Gives where
// the reading stopped.
template <class Reader>
const char* read_plain_decimals_in_halves(const char* begin, const char* end, const char* p,
                                          const std::array<bool, 256>& separators,
                                          Reader first, std::vector<double>& out) {
  // The numbers from q on, one after another.
  const auto read_rest = [&](const char* q, Reader& read) {
    double x = 0.0;
    for (;;) {
      q = skip_separators(q, end, separators);
      if (end - q < kPlainRoom) return q;
      const char* const after = read(q, separators, x);
      if (after == nullptr) return q;
      out.push_back(x);
      q = after;
    }
  };
  const char* const latest = end - kPlainRoom;
  const char* split = p + (end - p) / 2;
  while (split < latest && !separators[static_cast<unsigned char>(*split)]) ++split;
  if (split >= latest) return read_rest(p, first);
  // The second half's room, at the density of the numbers read so far.
  std::vector<double> second;
  second.reserve(out.size() * static_cast<std::size_t>(end - split) /
                     static_cast<std::size_t>(std::max<std::ptrdiff_t>(p - begin, 1)) +
                 16);
  Reader second_reader = first;
  const char* q = split;
  bool second_reading = true;
  double x = 0.0;
  for (;;) {
    // Before the split, which is a separator, at least kPlainRoom bytes remain.
    p = skip_separators(p, split, separators);
    if (p == split) break;
    const char* const after = first(p, separators, x);
    if (after == nullptr) return p;
    out.push_back(x);
    p = after;
    if (second_reading) {
      q = skip_separators(q, end, separators);
      const char* const after_second =
          end - q < kPlainRoom ? nullptr : second_reader(q, separators, x);
      if (after_second == nullptr) {
        second_reading = false;
      } else {
        second.push_back(x);
        q = after_second;
      }
    }
  }
  out.insert(out.end(), second.begin(), second.end());
  return second_reading ? read_rest(q, second_reader) : q;
}

// append_plain_decimals with one reader of the numbers.
template <class Reader>
std::size_t append_plain_decimals_with(std::string_view text, std::size_t pos,
                                       const std::array<bool, 256>& separators, std::size_t limit,
                                       std::vector<double>& out) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin + pos;
  Reader read;
  // A long text without a limit, once its first numbers show it plain, is read in halves.
  constexpr std::size_t kBeforeHalves = 64;
  constexpr std::ptrdiff_t kHalvesText = 4096;
  for (std::size_t count = 0; count < limit; ++count) {
    if (count == kBeforeHalves && limit >= text.size() && end - p >= kHalvesText)
      return static_cast<std::size_t>(
          read_plain_decimals_in_halves(begin, end, p, separators, read, out) - begin);
    p = skip_separators(p, end, separators);
    if (end - p < kPlainRoom) break;
    double x = 0.0;
    const char* const after = read(p, separators, x);
    if (after == nullptr) break;
    out.push_back(x);
    p = after;
  }
  return static_cast<std::size_t>(p - begin);
}

// The two readings, each with what it calls inlined (the wide one's for its instruction set).
[[gnu::flatten]] std::size_t append_word_decimals(std::string_view text, std::size_t pos,
                                 const std::array<bool, 256>& separators, std::size_t limit,
                                 std::vector<double>& out) {
  return append_plain_decimals_with<WordDecimals>(text, pos, separators, limit, out);
}

#if defined(__x86_64__)
[[gnu::target(TN_WIDE_DIGITS_TARGET), gnu::flatten]] std::size_t append_wide_decimals(
    std::string_view text, std::size_t pos, const std::array<bool, 256>& separators,
    std::size_t limit, std::vector<double>& out) {
  return append_plain_decimals_with<WideDecimals>(text, pos, separators, limit, out);
}
#undef TN_WIDE_DIGITS_TARGET
#endif

}  // namespace

std::size_t append_plain_decimals(std::string_view text, std::size_t pos,
                                  const std::array<bool, 256>& separators, std::size_t limit,
                                  std::vector<double>& out) {
#if defined(__x86_64__)
  if (wide_digits_supported()) return append_wide_decimals(text, pos, separators, limit, out);
#endif
  return append_word_decimals(text, pos, separators, limit, out);
}

std::optional<ShortDecimal> read_short_decimal(std::string_view text) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  const std::optional<ShortDecimal> read = short_decimal_at(p, begin, end);
  if (!read || p != end) return std::nullopt;
  return read;
}

std::optional<ShortDecimalPrefix> read_short_decimal_prefix(std::string_view text) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* p = begin;
  const std::optional<ShortDecimal> read = short_decimal_at(p, begin, end);
  if (!read) return std::nullopt;
  return ShortDecimalPrefix{read->value, static_cast<std::size_t>(p - begin)};
}

std::optional<double> parse_decimal_float(std::string_view text) {
  const bool negative = take_sign(text);
  if (text.empty()) return std::nullopt;
  if (const auto special = special_float_word(text, negative)) return special;
  if (scan_decimal_literal(text) != text.size()) return std::nullopt;
  return decimal_literal_value(text, negative);
}

std::optional<double> parse_float_text(std::string_view text) {
  std::string_view t = trim_white_space(text);
  const bool negative = take_sign(t);
  if (t.empty()) return std::nullopt;
  if (const auto special = special_float_word(t, negative)) return special;
  const std::optional<std::string> plain = without_digit_separators(t, is_ascii_digit);
  if (!plain || scan_decimal_literal(*plain) != plain->size()) return std::nullopt;
  return decimal_literal_value(*plain, negative);
}

std::string format_significant(double x, unsigned n) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  if (x == 0.0) return std::signbit(x) ? "-0" : "0";
  n = std::clamp(n, 1u, 65536u);
  // printf's %e gives the n digits rounded exactly from the binary value (ties to even) and
  // the decimal exponent after rounding; the layout below is %g's, free of the locale's point.
  std::string buf(n + 32, '\0');
  const int len =
      std::snprintf(buf.data(), buf.size(), "%.*e", static_cast<int>(n - 1), std::fabs(x));
  buf.resize(static_cast<std::size_t>(std::max(len, 0)));
  const std::size_t e_pos = buf.find('e');
  std::string digits;
  digits.reserve(n);
  for (std::size_t i = 0; i < e_pos; ++i)
    if (is_ascii_digit(buf[i])) digits += buf[i];
  int exponent = 0;
  const char* e_first = buf.data() + e_pos + 1 + (buf[e_pos + 1] == '+');
  std::from_chars(e_first, buf.data() + buf.size(), exponent);

  std::string out = x < 0 ? "-" : "";
  const int count = static_cast<int>(n);
  if (exponent < -4 || exponent >= count) {
    std::string_view rest = std::string_view(digits).substr(1);
    while (!rest.empty() && rest.back() == '0') rest.remove_suffix(1);
    out += digits[0];
    if (!rest.empty()) {
      out += '.';
      out += rest;
    }
    out += 'e';
    out += exponent < 0 ? '-' : '+';
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  if (exponent >= 0) {
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() < whole) digits.append(whole - digits.size(), '0');
    out.append(digits, 0, whole);
    if (digits.size() > whole) {
      out += '.';
      out.append(digits, whole);
    }
  } else {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += digits;
  }
  return out;
}

}  // namespace tn
