#include "json/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace tn {

namespace {

// The shortest round-trip digits of |x| (x finite, non-zero), held in a buffer of their own.
struct Digits {
  char buffer[32];
  std::size_t size = 0;
  int exponent = 0;
  std::string_view digits() const { return {buffer, size}; }
};

Digits digits_of(double x) {
  // std::to_chars in scientific form yields the shortest round-trip digits, nearest to x on ties.
  char text[64];
  const auto [end, ec] =
      std::to_chars(text, text + sizeof text, std::fabs(x), std::chars_format::scientific);
  (void)ec;
  Digits out;
  const char* e = text;
  for (; e != end && *e != 'e'; ++e)
    if (*e != '.') out.buffer[out.size++] = *e;
  while (out.size > 1 && out.buffer[out.size - 1] == '0') --out.size;
  std::from_chars(e + 1 + (e[1] == '+'), end, out.exponent);
  return out;
}

// Fixed form shared by float_repr and the JSON text, for -5 <= e <= 15 (digits as given).
void append_fixed(std::string& out, const Digits& d) {
  const std::string_view digits = d.digits();
  const int n = static_cast<int>(digits.size());
  const int e = d.exponent;
  if (e < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-e - 1), '0');
    out += digits;
  } else if (n > e + 1) {
    out += digits.substr(0, static_cast<std::size_t>(e + 1));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(e + 1));
  } else {
    out += digits;
    out.append(static_cast<std::size_t>(e + 1 - n), '0');
    out += ".0";
  }
}

void append_exponent_form(std::string& out, const Digits& d, bool pad_exponent) {
  const std::string_view digits = d.digits();
  out += digits[0];
  if (digits.size() > 1) {
    out += '.';
    out += digits.substr(1);
  }
  out += 'e';
  out += d.exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(d.exponent);
  if (pad_exponent && magnitude < 10) out += '0';
  char text[8];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, magnitude);
  (void)ec;
  out.append(text, end);
}

}  // namespace

ShortestDigits shortest_digits(double x) {
  const Digits d = digits_of(x);
  return ShortestDigits{std::string(d.digits()), d.exponent};
}

std::string float_repr(double x) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  if (x == 0.0) return std::signbit(x) ? "-0.0" : "0.0";
  const Digits d = digits_of(x);
  std::string out;
  if (std::signbit(x)) out += '-';
  if (d.exponent < -4 || d.exponent >= 16)
    append_exponent_form(out, d, true);
  else
    append_fixed(out, d);
  return out;
}

std::string json_float_text(double x) {
  if (x == 0.0) return "0.0";
  // Well inside the fixed range, where the shortest digits cannot reach another decimal exponent,
  // to_chars writes the fixed form itself: the same shortest digits, without the detour.
  const double magnitude = std::fabs(x);
  if (magnitude >= 1.0001e-5 && magnitude < 9.999e15) {
    char text[40];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed);
    (void)ec;
    std::string out(text, end);
    if (out.find('.') == std::string::npos) out += ".0";
    return out;
  }
  const Digits d = digits_of(x);
  std::string out;
  if (std::signbit(x)) out += '-';
  if (d.exponent >= -5 && d.exponent <= 15)
    append_fixed(out, d);
  else
    append_exponent_form(out, d, false);
  return out;
}

}  // namespace tn
