/*
 * Turns number text and numeric values into exact fractions. fraction_from_text trims white space,
 * takes one optional sign, then reads either "n/d" with digits on both sides or a decimal whose
 * whole and fraction digits are joined into one integer and scaled by ten to the exponent less the
 * fraction digit count; the sign is applied last. The builtin_fraction overloads send floats to
 * their exact binary value, strings to the parser and other values to their exact rational form,
 * and divide two such values for Fraction(a, b).
 */
#include "runtime/fraction.h"

#include <cstdint>
#include <optional>
#include <string>

#include "base/number_text.h"
#include "base/unicode_text.h"
#include "runtime/arithmetic.h"
#include "runtime/conversions.h"
#include "runtime/text_forms.h"

namespace tn {

namespace {

// The largest power of ten a text may ask for, so that a short text cannot demand a huge number.
constexpr std::int64_t kMaxDecimalExponent = 100'000;

// An empty digit run counts as 0, so ".5" has whole part 0 and "5." has fraction part 0.
mpz_class digits_value(std::string_view digits) {
  if (digits.empty()) return 0;
  return mpz_class(std::string(digits), 10);
}

}  // namespace

Result<Rational> fraction_from_text(std::string_view text) {
  auto invalid = [text] { return value_error("Invalid literal for Fraction: " + str_repr(text)); };
  std::string_view body = trim_white_space(text);
  bool negative = false;
  // Only one sign before the body is accepted; a sign after the slash, as in "3/-4", fails the
  // digit check below.
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    negative = body[0] == '-';
    body.remove_prefix(1);
  }
  Rational value;
  if (const std::size_t slash = body.find('/'); slash != std::string_view::npos) {
    const std::string_view num = body.substr(0, slash);
    const std::string_view den = body.substr(slash + 1);
    if (num.empty() || den.empty() || !all_ascii_digits(num) || !all_ascii_digits(den)) return invalid();
    mpz_class d = digits_value(den);
    if (d == 0) return zero_division_error();
    value = make_rational(digits_value(num), std::move(d));
  } else {
    const std::size_t e = body.find_first_of("eE");
    const std::string_view mantissa = body.substr(0, e);
    std::int64_t exponent = 0;
    if (e != std::string_view::npos) {
      const std::optional<std::int64_t> parsed = parse_int64(body.substr(e + 1));
      if (!parsed) return invalid();
      exponent = *parsed;
    }
    const std::size_t point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
    // A lone "." has neither part and is refused, while "5." and ".5" pass.
    if (whole.empty() && fraction.empty()) return invalid();
    if (!all_ascii_digits(whole) || !all_ascii_digits(fraction)) return invalid();
    // The exponent fits 64 bits and the digits are fewer than 2^62, so this cannot overflow
    // unless the exponent is already near the 64-bit limit: compare before subtracting.
    const auto fraction_digits = static_cast<std::int64_t>(fraction.size());
    // The limit applies to the scale: exponent 100005 with five fraction digits gives scale 100000
    // and passes, exponent 100006 is refused.
    if (exponent > kMaxDecimalExponent + fraction_digits ||
        exponent < -kMaxDecimalExponent + fraction_digits)
      return unsupported_error("a decimal exponent beyond 100000");
    // For "-1.25e-3" the whole part is "1", the fraction "25" and the exponent -3, so scale is -5
    // and the value 125 / 10^5, then negated.
    const std::int64_t scale = exponent - fraction_digits;
    mpz_class digits = digits_value(std::string(whole) + std::string(fraction));
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(scale < 0 ? -scale : scale));
    // A nonnegative scale multiplies the digits; a negative one makes the power of ten the
    // denominator.
    value = scale >= 0 ? Rational(digits * power) : make_rational(std::move(digits), power);
  }
  if (negative) value = -value;
  return value;
}

PyResult builtin_fraction(const PyValue& x) {
  if (x.is_float()) {
    TN_TRY(Rational q, float_to_rational(x.as_float()));
    return fraction_value(std::move(q));
  }
  if (x.is_str()) {
    TN_TRY(Rational q, fraction_from_text(x.as_str()));
    return fraction_value(std::move(q));
  }
  if (std::optional<Rational> q = value_to_exact_rational(x)) return fraction_value(std::move(*q));
  return type_error("argument should be a string or a Rational instance");
}

// Both operands are converted exactly before the zero denominator is checked, so a non-numeric
// denominator reports an unsupported operand even when the numerator is valid.
PyResult builtin_fraction(const PyValue& a, const PyValue& b) {
  std::optional<Rational> num = value_to_exact_rational(a);
  if (!num) return unsupported_operand("Fraction");
  std::optional<Rational> den = value_to_exact_rational(b);
  if (!den) return unsupported_operand("Fraction");
  if (sgn(*den) == 0) return zero_division_error();
  return fraction_value(*num / *den);
}

}  // namespace tn
