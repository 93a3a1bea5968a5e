/*
 * Evaluates formula trees over named real quantity values in two ways: eval_formula_value computes
 * a complex value, and eval_formula pairs that value with an absolute error bound that grows by
 * rounding allowances at each node and by the propagation rules below. Both recurse by node kind;
 * leaves read constants, ratios or the values map, and the first failing child ends the walk with
 * its message. Purely real inputs stay on the real library functions, so that real results carry
 * no spurious imaginary parts. bounded_call takes the call's value from eval_formula_value and the
 * argument's error from eval_formula, so the argument is evaluated twice. lambert_w gives the two
 * real branches of LambertW from a series or asymptotic start refined by Halley's iteration.
 */
#include "core/formula_eval.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace tn {

namespace {

using Value = std::expected<ComplexValue, std::string>;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Twice the double epsilon, the rounding allowance added to each function call's error.
constexpr double kTwoUlp = 4.440892098500626e-16;
constexpr double kHalfPi = 1.5707963267948966;
// 2e, the factor in the square-root error bound of LambertW near its branch point.
constexpr double kTwoE = 5.43656365691809;

// One step of a product. Two real factors multiply as reals, so that infinity times a zero
// imaginary part never turns a real product into a complex NaN.
ComplexValue multiply(ComplexValue x, ComplexValue y) {
  if (x.im == 0.0 && y.im == 0.0) return {x.re * y.re, 0.0};
  return {x.re * y.re - x.im * y.im, y.re * x.im + x.re * y.im};
}

ComplexValue complex_log(ComplexValue z) {
  // Positive reals use the real log; anything else, zero included, goes through log|z| and atan2,
  // so log 0 gives -inf and log(-1) gives iπ.
  if (z.re > 0.0 && z.im == 0.0) return {std::log(z.re), 0.0};
  return {std::log(magnitude(z)), std::atan2(z.im, z.re)};
}

ComplexValue complex_exp(ComplexValue z) {
  if (z.im == 0.0) return {std::exp(z.re), 0.0};
  return {std::exp(z.re) * std::cos(z.im), std::exp(z.re) * std::sin(z.im)};
}

ComplexValue complex_sin(ComplexValue z) {
  if (z.im == 0.0) return {std::sin(z.re), 0.0};
  return {std::sin(z.re) * std::cosh(z.im), std::cos(z.re) * std::sinh(z.im)};
}

ComplexValue complex_cos(ComplexValue z) {
  if (z.im == 0.0) return {std::cos(z.re), 0.0};
  return {std::cos(z.re) * std::cosh(z.im), -std::sin(z.re) * std::sinh(z.im)};
}

ComplexValue complex_pow(ComplexValue base, ComplexValue exponent) {
  const double a = base.re, b = base.im, c = exponent.re, d = exponent.im;
  if (b == 0.0 && d == 0.0) {
    // A positive base or a whole exponent stays real, e.g. (-2)^3 = -8; a negative base with a
    // fractional exponent falls through to the complex form, e.g. (-4)^0.5 is about 2i.
    if (a > 0.0 || c == std::floor(c)) return {std::pow(a, c), 0.0};
    // A zero base here has a fractional exponent: 0^0.5 is 0 and 0^-0.5 is infinite.
    if (a == 0.0) return {c > 0.0 ? 0.0 : kInf, 0.0};
  }
  // 0 to a complex power: zero when the real part of the exponent is positive, else undefined.
  if (b == 0.0 && a == 0.0) return {c > 0.0 ? 0.0 : kNaN, 0.0};
  const ComplexValue l = complex_log(base);
  if (d == 0.0 && l.im == 0.0) return {std::exp(c * l.re), 0.0};
  // Otherwise base^exponent = exp(exponent·log base): m and t are the real and imaginary parts of
  // that product, and the result is r·(cos t + i·sin t).
  const double m = c * l.re - d * l.im;
  const double t = l.re * d + c * l.im;
  const double r = std::exp(m);
  // A zero angle returns a plain real, so an infinite r does not meet sin(0)·infinity, which is
  // NaN.
  if (t == 0.0) return {r, 0.0};
  return {std::cos(t) * r, std::sin(t) * r};
}

// log(i·z + sqrt(1 - z²)), shared by the complex arc sine and arc cosine.
ComplexValue arc_sine_log(ComplexValue z) {
  // w = 1 - z², with z² written out and negated through multiply.
  ComplexValue w = multiply({-1.0, 0.0}, {z.re * z.re - z.im * z.im, 2.0 * z.re * z.im});
  w.re += 1.0;
  const ComplexValue s = complex_pow(w, {0.5, 0.0});
  // i·z is (-z.im, z.re), added to the square root.
  return complex_log({s.re - z.im, s.im + z.re});
}

ComplexValue complex_asin(ComplexValue z) {
  if (z.im == 0.0 && std::fabs(z.re) <= 1.0) return {std::asin(z.re), 0.0};
  const ComplexValue l = arc_sine_log(z);
  // asin z = -i·log(i·z + sqrt(1 - z²)); multiplying by -i swaps the parts and negates the new
  // imaginary one.
  return {l.im, -l.re};
}

ComplexValue complex_acos(ComplexValue z) {
  if (z.im == 0.0 && std::fabs(z.re) <= 1.0) return {std::acos(z.re), 0.0};
  const ComplexValue l = arc_sine_log(z);
  // acos z = π/2 - asin z.
  return {kHalfPi - l.im, l.re};
}

ComplexValue complex_tan(ComplexValue z) {
  const ComplexValue s = complex_sin(z);
  const ComplexValue c = complex_cos(z);
  const double d = c.re * c.re + c.im * c.im;
  // s divided by c through the conjugate of c; d is |c|².
  return {(s.re * c.re + s.im * c.im) / d, (s.im * c.re - s.re * c.im) / d};
}

// A function applied to the value of its argument.
Value apply_function(FormulaFunc func, ComplexValue z) {
  const double x = z.re, y = z.im;
  switch (func) {
    case FormulaFunc::Sin: return complex_sin(z);
    case FormulaFunc::Cos: return complex_cos(z);
    case FormulaFunc::Tan: return complex_tan(z);
    case FormulaFunc::Asin: return complex_asin(z);
    case FormulaFunc::Acos: return complex_acos(z);
    case FormulaFunc::Atan:
      // Only the real arc tangent is available; a complex argument is an error.
      if (y == 0.0) return ComplexValue{std::atan(x), 0.0};
      return std::unexpected("complex atan");
    case FormulaFunc::Exp: return complex_exp(z);
    case FormulaFunc::Expm1: {
      // A real argument uses expm1, which keeps its digits near 0; a complex one subtracts 1 from
      // exp.
      if (y == 0.0) return ComplexValue{std::expm1(x), 0.0};
      ComplexValue e = complex_exp(z);
      e.re -= 1.0;
      return e;
    }
    case FormulaFunc::Log: return complex_log(z);
    case FormulaFunc::Log1p:
      // log1p is used only on the real domain above -1; elsewhere it is log(1 + z), so log1p(-2)
      // gives iπ.
      if (x > -1.0 && y == 0.0) return ComplexValue{std::log1p(x), 0.0};
      return complex_log({1.0 + x, y});
    case FormulaFunc::Abs: return ComplexValue{magnitude(z), 0.0};
    // The hyperbolic functions are real-only: the imaginary part is not used.
    case FormulaFunc::Sinh: return ComplexValue{std::sinh(x), 0.0};
    case FormulaFunc::Cosh: return ComplexValue{std::cosh(x), 0.0};
    case FormulaFunc::Tanh: return ComplexValue{std::tanh(x), 0.0};
    case FormulaFunc::LambertW0:
    case FormulaFunc::LambertWm1: {
      // An imaginary part up to 1e-12 times max(|x|, 1) is taken as rounding and dropped; for x =
      // 5 that allows |y| up to 5e-12.
      if (std::fabs(y) > std::fmax(std::fabs(x), 1.0) * 1e-12)
        return std::unexpected("LambertW of a complex number");
      const auto w = lambert_w(x, func == FormulaFunc::LambertWm1);
      if (!w) return std::unexpected(w.error());
      return ComplexValue{*w, 0.0};
    }
  }
  // Reached for a function value outside the listed cases.
  return std::unexpected("unsupported function");
}

// The first argument of a call; the reader accepts an empty argument list, evaluation cannot.
std::expected<const Formula*, std::string> first_argument(const Formula& call) {
  if (call.children().empty()) return std::unexpected("a function call without an argument");
  return &call.children().front();
}

Value eval_call(const Formula& f, const QuantityValues& values) {
  const auto arg = first_argument(f);
  if (!arg) return std::unexpected(arg.error());
  const Formula& a = **arg;
  // log(b^x) is x·log(b) for a positive real base, so it exists where b^x overflows.
  if (f.func() == FormulaFunc::Log && a.kind() == Formula::Kind::Power) {
    const Value base = eval_formula_value(a.base(), values);
    if (!base) return base;
    const Value exponent = eval_formula_value(a.exponent(), values);
    if (!exponent) return exponent;
    if (base->re > 0.0 && base->im == 0.0 && exponent->im == 0.0)
      return ComplexValue{exponent->re * std::log(base->re), 0.0};
    // Any other base or exponent is evaluated as the power and then logged.
    return complex_log(complex_pow(*base, *exponent));
  }
  const Value z = eval_formula_value(a, values);
  if (!z) return z;
  return apply_function(f.func(), *z);
}

Value eval_power(const Formula& f, const QuantityValues& values) {
  const Formula& e = f.exponent();
  // x^(1/3) and x^(-1/3) of a nonnegative real x are exact real cube roots.
  if (e.kind() == Formula::Kind::Ratio && e.denominator() == 3.0 &&
      (e.numerator() == 1.0 || e.numerator() == -1.0)) {
    const Value base = eval_formula_value(f.base(), values);
    if (!base) return base;
    // A nonnegative real base uses cbrt; a negative or complex one gets the principal root from
    // complex_pow, so (-8)^(1/3) is about 1 + 1.732i, not -2.
    if (base->re >= 0.0 && base->im == 0.0) {
      const double root = std::cbrt(base->re);
      // For the exponent -1/3 the root is inverted, so a zero base gives infinity.
      return ComplexValue{e.numerator() == 1.0 ? root : 1.0 / root, 0.0};
    }
    return complex_pow(*base, {e.numerator() / 3.0, 0.0});
  }
  const Value base = eval_formula_value(f.base(), values);
  if (!base) return base;
  const Value exponent = eval_formula_value(e, values);
  if (!exponent) return exponent;
  return complex_pow(*base, *exponent);
}

std::expected<double, std::string> lookup(const Formula& var, const QuantityValues& values) {
  const auto it = values.find(var.name());
  // A missing variable fails with a message naming it.
  if (it == values.end()) return std::unexpected("no value for " + var.name());
  return it->second;
}

using Bounded = std::expected<Estimate, std::string>;

Bounded bounded_sum(const Formula& f, const QuantityValues& values) {
  ComplexValue v;
  double errors = 0.0;
  double magnitudes = 0.0;
  for (const Formula& term : f.children()) {
    const Bounded t = eval_formula(term, values);
    if (!t) return t;
    v.re += t->value.re;
    v.im += t->value.im;
    errors += t->error;
    magnitudes += magnitude(t->value);
  }
  // The rounding allowance uses the total of the terms' magnitudes, not of the sum, so cancelling
  // terms such as 1e16 and -1e16 still carry kUlp·2e16.
  return Estimate{v, errors + kUlp * magnitudes};
}

Bounded bounded_product(const Formula& f, const QuantityValues& values) {
  std::vector<Estimate> factors;
  factors.reserve(f.children().size());
  for (const Formula& factor : f.children()) {
    const Bounded t = eval_formula(factor, values);
    if (!t) return t;
    factors.push_back(*t);
  }
  ComplexValue v{1.0, 0.0};
  // All factors are evaluated first, because each factor's error below needs the magnitudes of the
  // others.
  for (const Estimate& t : factors) v = multiply(v, t.value);
  // Relative errors add up over the nonzero factors; a zero factor's absolute error is carried
  // by the product of the others.
  double relative = kUlp;
  double absolute = 0.0;
  for (std::size_t j = 0; j < factors.size(); ++j) {
    const double mj = magnitude(factors[j].value);
    if (mj > 0.0) {
      // Example: 2 ± 0.02 times 3 ± 0.03 gives relative error 0.02 plus kUlp, about 0.12 on the
      // product 6.
      relative += factors[j].error / mj;
      continue;
    }
    // A zero factor adds its error times the other factors' magnitudes: 0 ± 1e-9 times 5 adds
    // 5e-9.
    double others = factors[j].error;
    for (std::size_t k = 0; k < factors.size(); ++k)
      if (k != j) others *= magnitude(factors[k].value);
    absolute += others;
  }
  return Estimate{v, magnitude(v) * relative + absolute};
}

Bounded bounded_power(const Formula& f, const QuantityValues& values) {
  const Bounded base = eval_formula(f.base(), values);
  if (!base) return base;
  const Bounded exponent = eval_formula(f.exponent(), values);
  if (!exponent) return exponent;
  const ComplexValue v = complex_pow(base->value, exponent->value);
  const double mb = magnitude(base->value);
  // A negative power of a base that may be zero may be anything.
  if (exponent->value.re < 0.0 && mb <= base->error) return Estimate{v, kInf};
  const double mv = magnitude(v);
  double e = mv * kUlp;
  if (mb > 0.0) {
    // Relative error of b^x: the exponent's error times |ln|b|| plus the base's relative error
    // times |x|. Example: (2 ± 0.01)^3 gets about 8·0.015 = 0.12.
    e += mv * (exponent->error * std::fabs(std::log(mb)) +
               base->error * magnitude(exponent->value) / mb);
  } else if (base->error > 0.0) {
    // A zero base with an error gets error^max(re, 0): 0 ± 1e-4 squared adds 1e-8.
    e += std::pow(base->error, std::fmax(exponent->value.re, 0.0));
  }
  return Estimate{v, e};
}

// The error of a function's value propagated from the error `ea` of its argument `a`.
double propagated_error(FormulaFunc func, ComplexValue a, double ea, ComplexValue v) {
  const double x = a.re;
  switch (func) {
    // Each case multiplies the argument's error by the size of the function's slope: tan' = 1 +
    // tan², atan' = 1/(1 + x²), exp' = exp, log' = 1/z.
    case FormulaFunc::Tan: return ea * (magnitude(v) * magnitude(v) + 1.0);
    case FormulaFunc::Atan: return ea / (x * x + 1.0);
    case FormulaFunc::Exp: return ea * magnitude(v);
    // The slope of expm1 is exp(x), which is v + 1; the larger of the two is used.
    case FormulaFunc::Expm1: return ea * std::fmax(magnitude(v) + 1.0, std::exp(x));
    case FormulaFunc::Log: return ea / magnitude(a);
    // DBL_MIN keeps the division finite at x = -1.
    case FormulaFunc::Log1p: return ea / std::fmax(std::fabs(x + 1.0), DBL_MIN);
    case FormulaFunc::Asin:
    case FormulaFunc::Acos: {
      // Near |x| = 1 the slope is infinite and the error grows like a square root instead.
      const double p = 1.0 / std::fmax(std::sqrt(std::fabs(1.0 - x * x)), DBL_MIN);
      // Example: at x = 1 the slope bound is huge, so the square-root term wins: an error of 1e-10
      // gives about 1.4e-5.
      return std::fmin(ea * p, std::sqrt(2.0 * ea));
    }
    case FormulaFunc::Sinh:
    case FormulaFunc::Cosh: return ea * std::cosh(x);
    case FormulaFunc::LambertW0:
    case FormulaFunc::LambertWm1: {
      const double w = v.re;
      // The slope of W is 1/((1 + W)·e^W), infinite at W = -1, so the square-root bound caps it
      // there.
      const double p = 1.0 / std::fmax(std::fabs((w + 1.0) * std::exp(w)), DBL_MIN);
      return std::fmin(ea * p, std::sqrt(kTwoE * ea));
    }
    case FormulaFunc::Sin:
    case FormulaFunc::Cos:
    case FormulaFunc::Abs:
    // For real arguments these slopes are at most 1 in size, so the error passes on unchanged.
    case FormulaFunc::Tanh: return ea;
  }
  return ea;
}

Bounded bounded_call(const Formula& f, const QuantityValues& values) {
  const auto arg = first_argument(f);
  if (!arg) return std::unexpected(arg.error());
  const Bounded a = eval_formula(**arg, values);
  if (!a) return a;
  const Value v = eval_formula_value(f, values);
  if (!v) return std::unexpected(v.error());
  const double e = propagated_error(f.func(), a->value, a->error, *v);
  // Two ulps of the result are added for the function's own rounding.
  return Estimate{*v, e + magnitude(*v) * kTwoUlp};
}

}  // namespace

// hypot scales its inputs, so a part of 1e200 gives 1e200 rather than an overflowed square.
double magnitude(ComplexValue z) { return std::hypot(z.re, z.im); }

bool is_finite(ComplexValue z) { return std::isfinite(z.re) && std::isfinite(z.im); }

Value eval_formula_value(const Formula& f, const QuantityValues& values) {
  switch (f.kind()) {
    case Formula::Kind::Const: return ComplexValue{f.value(), 0.0};
    case Formula::Kind::Ratio: return ComplexValue{f.numerator() / f.denominator(), 0.0};
    case Formula::Kind::ComplexConst: return ComplexValue{f.re(), f.im()};
    case Formula::Kind::Var: {
      const auto x = lookup(f, values);
      if (!x) return std::unexpected(x.error());
      return ComplexValue{*x, 0.0};
    }
    case Formula::Kind::Sum: {
      ComplexValue total;
      for (const Formula& term : f.children()) {
        const Value t = eval_formula_value(term, values);
        if (!t) return t;
        total.re += t->re;
        total.im += t->im;
      }
      return total;
    }
    case Formula::Kind::Product: {
      ComplexValue total{1.0, 0.0};
      for (const Formula& factor : f.children()) {
        const Value t = eval_formula_value(factor, values);
        if (!t) return t;
        total = multiply(total, *t);
      }
      return total;
    }
    case Formula::Kind::Power: return eval_power(f, values);
    case Formula::Kind::Call: return eval_call(f, values);
  }
  return std::unexpected("unknown expression node");
}

std::expected<Estimate, std::string> eval_formula(const Formula& f, const QuantityValues& values) {
  switch (f.kind()) {
    // A constant carries one ulp of its size; zero is exact.
    case Formula::Kind::Const: return Estimate{{f.value(), 0.0}, std::fabs(f.value()) * kUlp};
    case Formula::Kind::Ratio: {
      const double q = f.numerator() / f.denominator();
      return Estimate{{q, 0.0}, std::fabs(q) * kUlp};
    }
    case Formula::Kind::ComplexConst: {
      const ComplexValue v{f.re(), f.im()};
      return Estimate{v, magnitude(v) * kUlp};
    }
    case Formula::Kind::Var: {
      const auto x = lookup(f, values);
      if (!x) return std::unexpected(x.error());
      // A variable's value carries one ulp of its size as error.
      return Estimate{{*x, 0.0}, std::fabs(*x) * kUlp};
    }
    case Formula::Kind::Sum: return bounded_sum(f, values);
    case Formula::Kind::Product: return bounded_product(f, values);
    case Formula::Kind::Power: return bounded_power(f, values);
    case Formula::Kind::Call: return bounded_call(f, values);
  }
  return std::unexpected("unknown expression node");
}

std::expected<double, std::string> lambert_w(double x, bool lower) {
  if (std::isnan(x)) return std::unexpected("LambertW of NaN");
  // b = e·x + 1 with e split in two doubles, accurate near the branch point x = -1/e.
  constexpr double kEHi = 2.718281828459045;
  constexpr double kELo = 1.4456468917292502e-16;
  // b = e·x + 1, which is 0 at x = -1/e; the high part is added first, so the low part's digits
  // survive the cancellation near that point.
  const double b = kELo * x + (kEHi * x + 1.0);
  if (b < 0.0) {
    // A b just below zero, within this tolerance, is taken as the branch point, where both
    // branches equal -1.
    if (b >= -1.7763568394002505e-15) return -1.0;
    return std::unexpected("LambertW below -1/e has no real value");
  }
  if (lower && x >= 0.0)
    return std::unexpected("the lower branch of LambertW is real only for -1/e <= x < 0");
  // W(0) = 0; the lower branch has already been rejected for x = 0.
  if (x == 0.0) return 0.0;
  if (x == kInf) return kInf;

  // The series about the branch point in q = ±sqrt(2(e·x + 1)).
  const double p = std::sqrt(2.0 * b);
  const double q = lower ? -p : p;
  // Four terms of the series in q; q is negative on the lower branch.
  const double series = ((-1.0 + q) + q * q / -3.0) + 0.1527777777777778 * q * q * q +
                        -0.07962962962962963 * q * q * q * q;
  // Very near the branch point the series is returned without refinement.
  if (p < 0.001) return series;
  double w;
  // Starting value: the series for p below 0.5, the asymptotic form on the lower branch or for x
  // >= 3, else log(1 + x).
  if (p < 0.5) {
    w = series;
  } else if (lower || x >= 3.0) {
    // The asymptotic start: log x - log log x + log log x / log x.
    const double l1 = lower ? std::log(-x) : std::log(x);
    const double l2 = lower ? std::log(-l1) : std::log(l1);
    // Example: x = 10 gives l1 ≈ 2.303 and l2 ≈ 0.834, so the start is about 1.83 against W(10) ≈
    // 1.7455.
    w = l2 / l1 + (l1 - l2);
  } else {
    w = std::log(1.0 + x);
  }

  // Halley's iteration.
  for (int step = 0; step < 64; ++step) {
    const double t = std::exp(w);
    const double f = w * t - x;
    // Halley's denominator: f' = e^w·(w + 1) less the curvature correction (w + 2)·f / (2(w + 1)).
    const double d = t * (w + 1.0) - (w + 2.0) * f / (2.0 * (w + 1.0));
    // A zero or non-finite denominator stops iterating; the residual check below then decides.
    if (d == 0.0 || !std::isfinite(d)) break;
    w -= f / d;
    // Converged once the step is within a few ulps of |w| + 1.
    if (std::fabs(f / d) <= (std::fabs(w) + 1.0) * 8.881784197001252e-16) return w;
  }
  // After 64 steps or a break, w is accepted only if w·e^w is within 1e-13 of x relative to |x|,
  // with a floor of 1e-300 for tiny x.
  if (!std::isfinite(w) || std::fabs(w * std::exp(w) - x) > std::fmax(std::fabs(x), 1e-300) * 1e-13)
    return std::unexpected("LambertW did not converge");
  return w;
}

}  // namespace tn
