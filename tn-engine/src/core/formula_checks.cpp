/*
 * Judges a formula's value through its tree where plain evaluation cannot. log10_magnitude adds
 * decades over products, scales them through powers and exp, and for a sum falls back to one
 * dominant term, so a value that overflows or underflows a double still has a decade.
 * magnitude_reliable follows the same shape and uses the error bounds of eval_formula to decide
 * whether that decade can be trusted, and formula_sign walks the tree likewise to give a sign.
 * decimal_log10 gives the decade of a finite positive number, and eval_residual_terms sums a list
 * of terms at a trial value of one variable.
 */
#include "core/formula_checks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tn {

namespace {

// ln 10, which turns exp's argument into decades.
constexpr double kLn10 = 2.302585092994046;

// The plain value when it is a finite real number.
std::optional<double> real_value(const Formula& f, const QuantityValues& values) {
  const auto v = eval_formula_value(f, values);
  // A complex result, even with a tiny imaginary part, or an infinite or NaN real part gives
  // nothing.
  if (!v || v->im != 0.0 || !std::isfinite(v->re)) return std::nullopt;
  return v->re;
}

std::optional<int> sign_of(std::optional<double> x) {
  // An exact zero has no sign here, so it counts as unknown.
  if (!x || *x == 0.0) return std::nullopt;
  return *x > 0.0 ? 1 : -1;
}

// Null for a call without arguments; the callers here use it only after is_exp_call has checked
// that an argument exists.
const Formula* first_argument(const Formula& call) {
  return call.children().empty() ? nullptr : &call.children().front();
}

bool is_exp_call(const Formula& f) {
  return f.kind() == Formula::Kind::Call && f.func() == FormulaFunc::Exp && !f.children().empty();
}

// The magnitude of a sum whose value does not give it: one term must dominate all others by
// more than 17 decades, so that the rest cannot change its leading digits.
std::optional<double> dominant_term_magnitude(const Formula& sum, const QuantityValues& values) {
  if (sum.children().empty()) return std::nullopt;
  std::vector<double> magnitudes;
  magnitudes.reserve(sum.children().size());
  for (const Formula& term : sum.children()) {
    const auto m = log10_magnitude(term, values);
    if (!m) return std::nullopt;
    magnitudes.push_back(*m);
  }
  const double largest = *std::max_element(magnitudes.begin(), magnitudes.end());
  double second = -std::numeric_limits<double>::infinity();
  // second is the largest decade strictly below the top; ties at the top are rejected on the next
  // line, since two such terms could cancel.
  for (double m : magnitudes)
    if (m < largest) second = std::max(second, m);
  if (std::count(magnitudes.begin(), magnitudes.end(), largest) != 1) return std::nullopt;
  // Example: term decades 40, 20 and 3 give a gap of 20 and the result 40; decades 40 and 30 give
  // nothing. Written as a negation so a NaN gap fails too.
  if (!(largest - second > 17.0)) return std::nullopt;
  return largest;
}

}  // namespace

double decimal_log10(double x) {
  // x = m·2^k with m in [1, 2) for x >= 1 and in [0.5, 1) below; log10 2 is split in two parts
  // so that k·log10 2 keeps its digits for large k.
  int k = 0;
  // Example: x = 8 gives m 0.5 and k 4; the branch below makes m 1 and k 3, so the result is
  // 3·log10 2, about 0.903.
  double m = std::frexp(x, &k);
  if (x >= 1.0) {
    m *= 2.0;
    k -= 1;
  }
  const double kd = static_cast<double>(k);
  // 0.4342944819032518 is 1/ln 10; the two k terms together give k·log10 2 with more digits than
  // one double holds.
  return kd * 0.30102999566361177 + (std::log(m) * 0.4342944819032518 + kd * 3.694239077158931e-13);
}

std::optional<ResidualSum> eval_residual_terms(const std::vector<Formula>& terms,
                                               const QuantityValues& values,
                                               const std::string& name, double x) {
  // The values are copied, so the caller's map keeps its own value for name.
  QuantityValues trial = values;
  trial.insert_or_assign(name, x);
  ResidualSum total;
  for (const Formula& term : terms) {
    const auto t = eval_formula(term, trial);
    if (!t || !std::isfinite(t->value.re) || t->value.im != 0.0) return std::nullopt;
    total.sum += t->value.re;
    total.error += t->error;
  }
  return total;
}

std::optional<double> value_log10(const Formula& f, const QuantityValues& values) {
  const auto v = eval_formula_value(f, values);
  if (!v || !is_finite(*v)) return std::nullopt;
  const double m = magnitude(*v);
  // hypot of two finite parts can still overflow.
  if (!(m > 0.0) || !std::isfinite(m)) return std::nullopt;
  return decimal_log10(m);
}

bool value_determined(const Formula& f, const QuantityValues& values) {
  const auto est = eval_formula(f, values);
  if (!est || !is_finite(est->value) || !std::isfinite(est->error)) return false;
  const double m = magnitude(est->value);
  // Example: a value of 10 with error 4 is determined, with error 6 it is not; within half the
  // magnitude the value stays away from zero.
  if (est->error <= m / 2.0) return true;
  // A zero is determined only when it is exact.
  return m == 0.0 && est->error == 0.0;
}

std::optional<double> log10_magnitude(const Formula& f, const QuantityValues& values) {
  switch (f.kind()) {
    case Formula::Kind::Sum:
      // A sum that evaluates to a finite nonzero value uses it; only failure, overflow or a zero
      // result reaches the dominant-term rule.
      if (const auto direct = value_log10(f, values)) return direct;
      return dominant_term_magnitude(f, values);
    case Formula::Kind::Product: {
      double total = 0.0;
      for (const Formula& factor : f.children()) {
        const auto m = log10_magnitude(factor, values);
        if (!m) return std::nullopt;
        total += *m;
      }
      // Decades add: 1e200 times 1e200 gives 400 while the product itself is infinite; an empty
      // product gives 0, the decade of 1.
      return total;
    }
    case Formula::Kind::Power: {
      const auto exponent = real_value(f.exponent(), values);
      if (!exponent) return std::nullopt;
      const auto base = log10_magnitude(f.base(), values);
      if (!base) return std::nullopt;
      // Example: a base of decade 2 to the power 3.5 gives 7.
      return *exponent * *base;
    }
    case Formula::Kind::Call:
      if (is_exp_call(f)) {
        const auto arg = real_value(*first_argument(f), values);
        if (!arg) return std::nullopt;
        // exp(x) has the decade x / ln 10 without computing exp, so exp(1000) gives about 434.3.
        return *arg / kLn10;
      }
      return value_log10(f, values);
    default: return value_log10(f, values);
  }
}

bool magnitude_reliable(const Formula& f, const QuantityValues& values) {
  const auto reliable = [&](const Formula& g) { return magnitude_reliable(g, values); };
  switch (f.kind()) {
    case Formula::Kind::Sum:
      // A sum known to half its size is trusted; otherwise it needs a dominant-term decade and
      // every term trusted on its own.
      if (value_determined(f, values)) return true;
      if (!log10_magnitude(f, values)) return false;
      return std::all_of(f.children().begin(), f.children().end(), reliable);
    case Formula::Kind::Product:
      return std::all_of(f.children().begin(), f.children().end(), reliable);
    case Formula::Kind::Power: {
      const auto exponent = eval_formula(f.exponent(), values);
      if (!exponent || exponent->value.im != 0.0 || !std::isfinite(exponent->value.re) ||
          !std::isfinite(exponent->error) || !reliable(f.base()))
        return false;
      const double l = log10_magnitude(f.base(), values).value_or(0.0);
      const double r = exponent->value.re;
      // The exponent's error moves the decade by error·|l|, which must stay within half a decade,
      // or one part in 1e9 of the decade r·l when that is larger. Example: l 300 and r 2 allow an
      // exponent error up to about 0.0017.
      return std::fmax(std::fabs(r * l) * 1e-9, 0.5) >= exponent->error * std::fabs(l);
    }
    case Formula::Kind::Call:
      if (is_exp_call(f)) {
        const auto arg = eval_formula(*first_argument(f), values);
        if (!arg || arg->value.im != 0.0 || !std::isfinite(arg->value.re) ||
            !std::isfinite(arg->error))
          return false;
        // The same rule for exp: the argument's error moves the decade by error / ln 10.
        return std::fmax(std::fabs(arg->value.re / kLn10) * 1e-9, 0.5) >= arg->error / kLn10;
      }
      return value_determined(f, values);
    default: return value_determined(f, values);
  }
}

std::optional<int> formula_sign(const Formula& f, const QuantityValues& values) {
  switch (f.kind()) {
    case Formula::Kind::Sum: {
      // A finite nonzero value gives the sign directly; otherwise the sign is that of the first
      // term whose decade equals the sum's, as when the decade came from a dominant term.
      if (const auto s = sign_of(real_value(f, values))) return s;
      const auto m = log10_magnitude(f, values);
      if (!m) return std::nullopt;
      for (const Formula& term : f.children()) {
        const auto tm = log10_magnitude(term, values);
        if (tm && *tm == *m) return formula_sign(term, values);
      }
      return std::nullopt;
    }
    case Formula::Kind::Product: {
      int sign = 1;
      for (const Formula& factor : f.children()) {
        const auto s = formula_sign(factor, values);
        if (!s) return std::nullopt;
        sign *= *s;
      }
      // An empty product counts as +1.
      return sign;
    }
    case Formula::Kind::Power: {
      const auto base = formula_sign(f.base(), values);
      if (!base) return std::nullopt;
      if (*base > 0) return 1;
      // A negative base keeps its sign under an odd whole power (an infinite one counts).
      const auto exponent = eval_formula_value(f.exponent(), values);
      if (!exponent || exponent->im != 0.0 || exponent->re != std::floor(exponent->re))
        return std::nullopt;
      // Example: (-2)^3 gives fmod 1 and so -1, (-2)^4 gives +1; for an infinite exponent fmod is
      // NaN, which is not 0, so it counts as odd.
      return std::fmod(exponent->re, 2.0) == 0.0 ? 1 : -1;
    }
    case Formula::Kind::Call:
      // exp counts as positive without evaluating its argument.
      if (is_exp_call(f)) return 1;
      return sign_of(real_value(f, values));
    default: return sign_of(real_value(f, values));
  }
}

// True when a Log1p call appears anywhere in the tree, the node itself included.
bool contains_log1p(const Formula& f) {
  if (f.kind() == Formula::Kind::Call && f.func() == FormulaFunc::Log1p) return true;
  return std::any_of(f.children().begin(), f.children().end(),
                     [](const Formula& child) { return contains_log1p(child); });
}

}  // namespace tn
