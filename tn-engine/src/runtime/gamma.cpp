#include "runtime/gamma.h"

#include <cmath>

namespace tn {

namespace {

// Lanczos approximation with g = 6.024680040776729583740234375 and 13 terms, written as a ratio of
// two polynomials; the denominator is x(x+1)...(x+11). Source: Boost's lanczos13m53.
constexpr double kLanczosG = 6.024680040776729583740234375;
constexpr double kLanczosGMinusHalf = 5.524680040776729583740234375;
constexpr int kLanczosTerms = 13;
constexpr double kLanczosNum[kLanczosTerms] = {
    23531376880.41076,  42919803642.6491,   35711959237.35567,  17921034426.03721,
    6039542586.352028,  1439720407.3117216, 248874557.86205417, 31426415.585400194,
    2876370.6289353725, 186056.26539522348, 8071.672002365816,  210.82427775157936,
    2.5066282746310002,
};
constexpr double kLanczosDen[kLanczosTerms] = {
    0.0,       39916800.0, 120543840.0, 150917976.0, 105258076.0, 45995730.0, 13339535.0,
    2637558.0, 357423.0,   32670.0,     1925.0,      66.0,        1.0,
};

// gamma(n) = (n - 1)! for n = 1 to 23, each exact as a double.
constexpr int kGammaTableSize = 23;
constexpr double kFactorials[kGammaTableSize] = {
    1.0,
    1.0,
    2.0,
    6.0,
    24.0,
    120.0,
    720.0,
    5040.0,
    40320.0,
    362880.0,
    3628800.0,
    39916800.0,
    479001600.0,
    6227020800.0,
    87178291200.0,
    1307674368000.0,
    20922789888000.0,
    355687428096000.0,
    6402373705728000.0,
    121645100408832000.0,
    2432902008176640000.0,
    51090942171709440000.0,
    1124000727777607680000.0,
};

constexpr double kPi = 3.141592653589793;
constexpr double kLogPi = 1.1447298858494002;

Fail domain_error() { return value_error("math domain error"); }

}  // namespace

double lanczos_ratio(double x) {
  double num = 0.0;
  double den = 0.0;
  // Horner in x for small x; in 1/x for large x, where x^12 would lose the low terms.
  if (x < 5.0) {
    for (int i = kLanczosTerms - 1; i >= 0; --i) {
      num = num * x + kLanczosNum[i];
      den = den * x + kLanczosDen[i];
    }
  } else {
    for (int i = 0; i < kLanczosTerms; ++i) {
      num = num / x + kLanczosNum[i];
      den = den / x + kLanczosDen[i];
    }
  }
  return num / den;
}

double sin_pi_times(double x) {
  // Reduce to y in [0, 2) exactly, then pick the quarter period whose argument is smallest, so
  // that sin(pi * n) is exactly 0 and sin(pi * (n + 1/2)) exactly +-1.
  const double y = std::fmod(std::fabs(x), 2.0);
  const int n = static_cast<int>(std::round(2.0 * y));
  double r = 0.0;
  switch (n) {
    case 0: r = std::sin(kPi * y); break;
    case 1: r = std::cos(kPi * (y - 0.5)); break;
    // Not -sin(pi * (y - 1)), which would give -0.0 at y = 1.
    case 2: r = std::sin(kPi * (1.0 - y)); break;
    case 3: r = -std::cos(kPi * (y - 1.5)); break;
    default: r = std::sin(kPi * (y - 2.0)); break;
  }
  return std::signbit(x) ? -r : r;
}

Result<double> gamma_of(double x) {
  if (!std::isfinite(x)) {
    if (std::isnan(x) || x > 0.0) return x;
    return domain_error();
  }
  if (x == 0.0) return domain_error();
  if (x == std::trunc(x)) {
    if (x < 0.0) return domain_error();
    if (x <= kGammaTableSize) return kFactorials[static_cast<int>(x) - 1];
  }
  const double a = std::fabs(x);
  if (a < 1e-20) {
    const double r = 1.0 / x;
    if (std::isinf(r)) return overflow_error();
    return r;
  }
  // gamma overflows above 200 and underflows to a signed zero below -200.
  if (a > 200.0) {
    if (x < 0.0) return 0.0 / sin_pi_times(x);
    return overflow_error();
  }
  const double y = a + kLanczosGMinusHalf;
  // z is the rounding error of y, scaled; the order of the subtractions keeps each one exact.
  double z = 0.0;
  if (a > kLanczosGMinusHalf) {
    const double q = y - a;
    z = q - kLanczosGMinusHalf;
  } else {
    const double q = y - kLanczosGMinusHalf;
    z = q - a;
  }
  z = z * kLanczosG / y;
  double r = 0.0;
  if (x < 0.0) {
    // Reflection: gamma(x) = -pi / (sin(pi a) a gamma(a)) with a = -x.
    r = -kPi / sin_pi_times(a) / a * std::exp(y) / lanczos_ratio(a);
    r -= z * r;
    if (a < 140.0) {
      r /= std::pow(y, a - 0.5);
    } else {
      // y^(a - 1/2) alone would overflow before the division brings it back.
      const double s = std::pow(y, a / 2.0 - 0.25);
      r /= s;
      r /= s;
    }
  } else {
    r = lanczos_ratio(a) / std::exp(y);
    r += z * r;
    if (a < 140.0) {
      r *= std::pow(y, a - 0.5);
    } else {
      const double s = std::pow(y, a / 2.0 - 0.25);
      r *= s;
      r *= s;
    }
  }
  if (std::isinf(r)) return overflow_error();
  return r;
}

Result<double> lgamma_of(double x) {
  if (!std::isfinite(x)) {
    if (std::isnan(x)) return x;
    return HUGE_VAL;
  }
  if (x == std::trunc(x) && x <= 2.0) {
    if (x <= 0.0) return domain_error();
    return 0.0;  // lgamma(1) = lgamma(2) = 0 exactly
  }
  const double a = std::fabs(x);
  if (a < 1e-20) return -std::log(a);
  double r = std::log(lanczos_ratio(a)) - kLanczosG;
  r += (std::log(a + kLanczosG - 0.5) - 1.0) * (a - 0.5);
  if (x < 0.0) {
    // Reflection: log|gamma(x)| = log(pi) - log|sin(pi a)| - log(a) - lgamma(a).
    r = kLogPi - std::log(std::fabs(sin_pi_times(a))) - std::log(a) - r;
  }
  if (std::isinf(r)) return overflow_error();
  return r;
}

}  // namespace tn
