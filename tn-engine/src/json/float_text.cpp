#include "json/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace tn {

ShortestDigits shortest_digits(double x) {
  // std::to_chars in scientific form yields the shortest round-trip digits, nearest to x on ties.
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
  (void)ec;
  std::string_view text(buf, static_cast<std::size_t>(end - buf));
  const std::size_t e_pos = text.find('e');
  ShortestDigits out;
  for (char c : text.substr(0, e_pos))
    if (c != '.') out.digits.push_back(c);
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
  std::from_chars(text.data() + e_pos + 1 + (text[e_pos + 1] == '+'), text.data() + text.size(),
                  out.exponent);
  return out;
}

namespace {

// Fixed form shared by float_repr and the JSON text, for -5 <= e <= 15 (digits as given).
void append_fixed(std::string& out, const ShortestDigits& d) {
  const int n = static_cast<int>(d.digits.size());
  const int e = d.exponent;
  if (e < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-e - 1), '0');
    out += d.digits;
  } else if (n > e + 1) {
    out.append(d.digits, 0, static_cast<std::size_t>(e + 1));
    out += '.';
    out.append(d.digits, static_cast<std::size_t>(e + 1));
  } else {
    out += d.digits;
    out.append(static_cast<std::size_t>(e + 1 - n), '0');
    out += ".0";
  }
}

void append_exponent_form(std::string& out, const ShortestDigits& d, bool pad_exponent) {
  out += d.digits[0];
  if (d.digits.size() > 1) {
    out += '.';
    out.append(d.digits, 1);
  }
  out += 'e';
  out += d.exponent < 0 ? '-' : '+';
  const int magnitude = std::abs(d.exponent);
  if (pad_exponent && magnitude < 10) out += '0';
  out += std::to_string(magnitude);
}

}  // namespace

std::string float_repr(double x) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  if (x == 0.0) return std::signbit(x) ? "-0.0" : "0.0";
  const ShortestDigits d = shortest_digits(x);
  std::string out = std::signbit(x) ? "-" : "";
  if (d.exponent < -4 || d.exponent >= 16)
    append_exponent_form(out, d, true);
  else
    append_fixed(out, d);
  return out;
}

std::string json_float_text(double x) {
  if (x == 0.0) return "0.0";
  const ShortestDigits d = shortest_digits(x);
  std::string out = std::signbit(x) ? "-" : "";
  if (d.exponent >= -5 && d.exponent <= 15)
    append_fixed(out, d);
  else
    append_exponent_form(out, d, false);
  return out;
}

}  // namespace tn
