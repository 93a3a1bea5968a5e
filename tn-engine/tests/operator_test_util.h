// Builders and a printable outcome for the tables of the operator tests.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "runtime/text_forms.h"
#include "runtime/value.h"

namespace tn::testing {

inline const double kInf = std::numeric_limits<double>::infinity();
inline const double kNaN = std::numeric_limits<double>::quiet_NaN();

inline PyValue i(std::int64_t n) { return int_value(n); }
inline PyValue f(double x) { return float_value(x); }
inline PyValue b(bool x) { return bool_value(x); }
inline PyValue c(double re, double im) { return complex_value(re, im); }
inline PyValue s(const char* text) { return str_value(text); }
inline PyValue frac(long n, long d) { return fraction_value(make_rational(n, d)); }
inline PyValue list(std::vector<PyValue> items) { return list_from_vec(std::move(items)); }
inline PyValue tuple(std::vector<PyValue> items) { return tuple_from_vec(std::move(items)); }
inline PyValue set(std::vector<PyValue> items) { return set_from_vec(std::move(items)); }

// base ** e + plus as an exact integer value (an int or a big int).
inline PyValue ipow(unsigned long base, unsigned long e, long plus = 0) {
  mpz_class z;
  mpz_ui_pow_ui(z.get_mpz_t(), base, e);
  return int_result(z + plus);
}
inline PyValue neg(const PyValue& v) {
  if (v.is_big_int()) return int_result(-v.as_big_int());
  return int_value(-v.as_int());
}

// The repr of a value, or the diagnostic of an error: "Fraction(4, 3)", "ZeroDivision",
// Type("unsupported operand for +").
template <class T>
std::string outcome(const Result<T>& r) {
  if (!r) return r.error().diagnostic();
  if constexpr (std::is_same_v<T, bool>)
    return *r ? "True" : "False";
  else
    return value_repr(*r);
}

inline std::string type_error_text(const std::string& op) {
  return "Type(\"unsupported operand for " + op + "\")";
}

}  // namespace tn::testing
