#include "runtime/math_module.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/conversions.h"
#include "runtime/exact_sum.h"
#include "runtime/gamma.h"
#include "runtime/sequence_items.h"

namespace tn {

namespace {

enum class MathFn : std::uint8_t {
  Exp,
  Expm1,
  Sinh,
  Cosh,
  Log,
  Log2,
  Log10,
  Log1p,
  Sqrt,
  Sin,
  Cos,
  Tan,
  Asin,
  Acos,
  Acosh,
  Atanh,
  Atan,
  Asinh,
  Tanh,
  Erf,
  Erfc,
  Gamma,
  Lgamma,
  Fabs,
  Radians,
  Degrees,
  Isnan,
  Isinf,
  Isfinite,
  Floor,
  Ceil,
  Trunc,
};

struct NamedFn {
  std::string_view name;
  MathFn fn;
};

constexpr NamedFn kFunctions[] = {
    {"exp", MathFn::Exp},         {"expm1", MathFn::Expm1},       {"sinh", MathFn::Sinh},
    {"cosh", MathFn::Cosh},       {"log", MathFn::Log},           {"log2", MathFn::Log2},
    {"log10", MathFn::Log10},     {"log1p", MathFn::Log1p},       {"sqrt", MathFn::Sqrt},
    {"sin", MathFn::Sin},         {"cos", MathFn::Cos},           {"tan", MathFn::Tan},
    {"asin", MathFn::Asin},       {"acos", MathFn::Acos},         {"acosh", MathFn::Acosh},
    {"atanh", MathFn::Atanh},     {"atan", MathFn::Atan},         {"asinh", MathFn::Asinh},
    {"tanh", MathFn::Tanh},       {"erf", MathFn::Erf},           {"erfc", MathFn::Erfc},
    {"gamma", MathFn::Gamma},     {"lgamma", MathFn::Lgamma},     {"fabs", MathFn::Fabs},
    {"radians", MathFn::Radians}, {"degrees", MathFn::Degrees},   {"isnan", MathFn::Isnan},
    {"isinf", MathFn::Isinf},     {"isfinite", MathFn::Isfinite}, {"floor", MathFn::Floor},
    {"ceil", MathFn::Ceil},       {"trunc", MathFn::Trunc},
};

std::optional<MathFn> function_named(std::string_view name) {
  for (const NamedFn& f : kFunctions)
    if (f.name == name) return f.fn;
  return std::nullopt;
}

bool is_rounding(MathFn fn) {
  return fn == MathFn::Floor || fn == MathFn::Ceil || fn == MathFn::Trunc;
}

bool is_logarithm(MathFn fn) {
  return fn == MathFn::Log || fn == MathFn::Log2 || fn == MathFn::Log10;
}

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr double kLog10Of2 = 0.3010299956639812;

Fail domain_error() { return value_error("math domain error"); }

PyResult float_or_error(Result<double> r) {
  if (!r) return Fail(std::move(r).error());
  return float_value(*r);
}

PyResult round_float(MathFn fn, double v) {
  if (std::isnan(v)) return value_error("cannot convert float NaN to integer");
  if (std::isinf(v)) return overflow_error();
  const double w = fn == MathFn::Floor  ? std::floor(v)
                   : fn == MathFn::Ceil ? std::ceil(v)
                                        : std::trunc(v);
  return int_from_float(w);
}

PyValue round_fraction(MathFn fn, const Rational& q) {
  mpz_class r;
  if (fn == MathFn::Floor)
    mpz_fdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
  else if (fn == MathFn::Ceil)
    mpz_cdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
  else
    mpz_tdiv_q(r.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
  return int_result(std::move(r));
}

// exp, expm1, sinh and cosh: an infinite result of a finite argument is an overflow.
PyResult growing(double r, double v) {
  if (std::isfinite(v)) {
    if (std::isnan(r)) return domain_error();
    if (std::isinf(r)) return overflow_error();
  }
  return float_value(r);
}

// The named function of a float. Each domain test is written so that NaN passes it (and then
// gives NaN), except for asin and acos, which refuse NaN.
PyResult float_function(MathFn fn, double v) {
  switch (fn) {
    case MathFn::Exp: return growing(std::exp(v), v);
    case MathFn::Expm1: return growing(std::expm1(v), v);
    case MathFn::Sinh: return growing(std::sinh(v), v);
    case MathFn::Cosh: return growing(std::cosh(v), v);
    case MathFn::Log:
      if (v <= 0.0) return domain_error();
      return float_value(std::log(v));
    case MathFn::Log2:
      if (v <= 0.0) return domain_error();
      return float_value(std::log2(v));
    case MathFn::Log10:
      if (v <= 0.0) return domain_error();
      return float_value(std::log10(v));
    case MathFn::Log1p:
      if (v <= -1.0) return domain_error();
      return float_value(std::log1p(v));
    case MathFn::Sqrt:
      if (v < 0.0) return domain_error();
      return float_value(std::sqrt(v));
    case MathFn::Sin:
      if (std::isinf(v)) return domain_error();
      return float_value(std::sin(v));
    case MathFn::Cos:
      if (std::isinf(v)) return domain_error();
      return float_value(std::cos(v));
    case MathFn::Tan:
      if (std::isinf(v)) return domain_error();
      return float_value(std::tan(v));
    case MathFn::Asin:
      if (!(v >= -1.0 && v <= 1.0)) return domain_error();
      return float_value(std::asin(v));
    case MathFn::Acos:
      if (!(v >= -1.0 && v <= 1.0)) return domain_error();
      return float_value(std::acos(v));
    case MathFn::Acosh:
      if (v < 1.0) return domain_error();
      return float_value(std::acosh(v));
    case MathFn::Atanh:
      if (std::fabs(v) >= 1.0) return domain_error();
      return float_value(std::atanh(v));
    case MathFn::Atan: return float_value(std::atan(v));
    case MathFn::Asinh: return float_value(std::asinh(v));
    case MathFn::Tanh: return float_value(std::tanh(v));
    case MathFn::Erf: return float_value(std::erf(v));
    case MathFn::Erfc: return float_value(std::erfc(v));
    case MathFn::Gamma: return float_or_error(gamma_of(v));
    case MathFn::Lgamma: return float_or_error(lgamma_of(v));
    case MathFn::Fabs: return float_value(std::fabs(v));
    case MathFn::Radians: return float_value(v * kDegreesToRadians);
    case MathFn::Degrees: return float_value(v * kRadiansToDegrees);
    case MathFn::Isnan: return bool_value(std::isnan(v));
    case MathFn::Isinf: return bool_value(std::isinf(v));
    case MathFn::Isfinite: return bool_value(std::isfinite(v));
    case MathFn::Floor:
    case MathFn::Ceil:
    case MathFn::Trunc: return round_float(fn, v);
  }
  std::unreachable();
}

// log, log2 or log10 of a big int; one beyond the double range is split as x * 2^m with x in
// [0.5, 1), so the result never overflows.
PyResult big_int_log(MathFn fn, const mpz_class& n) {
  if (const std::optional<double> x = big_int_to_double(n)) return float_function(fn, *x);
  if (sgn(n) < 0) return domain_error();
  std::size_t m = mpz_sizeinbase(n.get_mpz_t(), 2);
  double x = big_int_unit_fraction(n);  // n / 2^m, correctly rounded
  if (x == 1.0) {  // rounded up to the next power of two
    x = 0.5;
    ++m;
  }
  const double e = static_cast<double>(m);
  switch (fn) {
    case MathFn::Log2: return float_value(std::log2(x) + e);
    case MathFn::Log10: return float_value(std::log10(x) + e * kLog10Of2);
    default: return float_value(std::log(x) + e * std::log(2.0));
  }
}

}  // namespace

PyResult math_call(std::string_view name, const PyValue& x) {
  const std::optional<MathFn> fn = function_named(name);
  if (fn && x.is_big_int()) {
    if (is_rounding(*fn)) return x;
    if (is_logarithm(*fn)) return big_int_log(*fn, x.as_big_int());
  }
  if (fn && x.is_fraction() && is_rounding(*fn)) return round_fraction(*fn, x.as_fraction());
  TN_TRY(const double v, value_to_float(x));
  if (!fn) return unsupported_error("math." + std::string(name));
  if (x.is_int() && is_rounding(*fn)) return x;
  return float_function(*fn, v);
}

namespace {

Result<double> float_result(MathFn fn, double x) {
  TN_TRY(const PyValue r, float_function(fn, x));
  return r.as_float();
}

}  // namespace

Result<double> float_exp(double x) { return float_result(MathFn::Exp, x); }
Result<double> float_log(double x) { return float_result(MathFn::Log, x); }
Result<double> float_sqrt(double x) { return float_result(MathFn::Sqrt, x); }
Result<double> float_log1p(double x) { return float_result(MathFn::Log1p, x); }

namespace {

constexpr std::uint64_t kCombMaxK = 200000;

}  // namespace

PyResult math_comb(const PyValue& n_value, const PyValue& k_value) {
  TN_TRY(const std::int64_t n, value_to_i64(n_value));
  TN_TRY(const std::int64_t k, value_to_i64(k_value));
  if (n < 0) return value_error("n must be a non-negative integer");
  if (k < 0) return value_error("k must be a non-negative integer");
  if (k > n) return int_value(0);
  const auto un = static_cast<std::uint64_t>(n);
  const auto m = static_cast<std::uint64_t>(std::min(k, n - k));

  // Fast path: C(n, i) = C(n, i - 1) * (n - i + 1) / i stays exact; the bound keeps the next
  // product within 63 bits.
  const std::uint64_t bound = static_cast<std::uint64_t>(INT64_MAX) / (un + 1);
  unsigned __int128 f = 1;
  bool fast = true;
  for (std::uint64_t i = 1; i <= m; ++i) {
    f = f * (un - i + 1) / i;
    if (f > UINT64_MAX || f > bound) {
      fast = false;
      break;
    }
  }
  if (fast) return int_value(static_cast<std::int64_t>(f));

  // Exact path, refused when the numerator product would be too large to be worth forming.
  if (m > kCombMaxK) return unsupported_error("an integer beyond 64 bits");
  double bits = 0.0;
  for (std::uint64_t i = 0; i < m; ++i) {
    bits += std::log2(static_cast<double>(un - i));
    if (bits > static_cast<double>(kIntResultMaxBits))
      return unsupported_error("an integer beyond 64 bits");
  }
  // GMP's binomial (from the primes of n!, not a product of n - m + 1 .. n divided by m!).
  mpz_class c;
  mpz_bin_uiui(c.get_mpz_t(), static_cast<unsigned long>(un), static_cast<unsigned long>(m));
  return int_result_checked(std::move(c));
}

PyResult fsum_by_partials(std::span<const double> items) {
  // Shewchuk's exact partial sums: non-overlapping doubles, smallest magnitude first, whose
  // exact sum is the sum of the items so far.
  std::vector<double> partials;
  // Infinities and NaN are summed apart: the partials cannot carry them.
  double special_sum = 0.0;
  bool any_special = false;
  bool overflowed = false;
  for (double x : items) {
    if (!std::isfinite(x)) {
      special_sum += x;
      any_special = true;
      continue;
    }
    if (overflowed) continue;
    std::size_t kept = 0;
    for (const double p : partials) {
      const TwoSum s = two_sum(x, p);
      if (s.error != 0.0) partials[kept++] = s.error;  // a NaN error is kept too
      x = s.sum;
    }
    partials.resize(kept);
    if (!std::isfinite(x)) {
      overflowed = true;
      partials.clear();
      continue;
    }
    partials.push_back(x);
  }
  if (any_special) return float_value(special_sum);
  if (overflowed) return overflow_error();
  if (partials.empty()) return float_value(0.0);

  // Add the partials from the top down while the additions stay exact.
  std::size_t n = partials.size() - 1;
  double hi = partials[n];
  double lo = 0.0;
  while (n > 0) {
    const TwoSum s = two_sum(hi, partials[--n]);
    hi = s.sum;
    lo = s.error;
    if (lo != 0.0) break;
  }
  // Round half to even across partials: when lo is exactly half an ulp of hi and the partials
  // below push the same way, the true sum lies beyond the halfway point.
  if (n > 0 && ((lo < 0.0 && partials[n - 1] < 0.0) || (lo > 0.0 && partials[n - 1] > 0.0))) {
    const double twice = lo * 2.0;
    const double x = hi + twice;
    if (x - hi == twice) hi = x;
  }
  return float_value(hi);
}

namespace {

// fsum's fast path: the exact sum of the finite items, and the float sum of the others.
class FsumRun {
 public:
  // Adds the items; false when the sum is the partials' to decide (a magnitude ExactSum refuses).
  bool add(std::span<const double> xs) {
    for (;;) {
      const std::size_t added = sum_.add(xs);
      if (added == xs.size()) return true;
      const double x = xs[added];
      if (std::isfinite(x)) return false;
      special_sum_ += x;
      any_special_ = true;
      xs = xs.subspan(added + 1);
    }
  }
  PyValue result() const { return float_value(any_special_ ? special_sum_ : sum_.rounded()); }

 private:
  ExactSum sum_;
  double special_sum_ = 0.0;  // infinities and NaN, which decide the result when present
  bool any_special_ = false;
};

// The compensated sum of items that are all floats, when it settles the sum; nothing from the
// first item that is not a float on.
std::optional<double> compensated_float_items_sum(std::span<const PyValue> items) {
  CompensatedSum quick;
  std::array<double, 256> block;
  for (std::size_t start = 0; start < items.size(); start += block.size()) {
    const std::size_t count = std::min(block.size(), items.size() - start);
    for (std::size_t k = 0; k < count; ++k) {
      const PyValue& item = items[start + k];
      if (!item.is_float()) return std::nullopt;
      block[k] = item.as_float();
    }
    quick.add(std::span<const double>(block.data(), count));
  }
  return quick.rounded();
}

PyResult fsum_of(std::span<const PyValue> items) {
  // Most sums of floats are settled by the compensated sum; the others are summed exactly.
  if (items.size() > 4)
    if (const std::optional<double> sum = compensated_float_items_sum(items)) return float_value(*sum);
  FsumRun run;
  // The items' floats go to the sum a block at a time.
  std::array<double, 256> block;
  for (std::size_t start = 0; start < items.size(); start += block.size()) {
    const std::size_t count = std::min(block.size(), items.size() - start);
    for (std::size_t k = 0; k < count; ++k) {
      const PyValue& item = items[start + k];
      if (item.is_float()) {
        block[k] = item.as_float();
      } else {
        TN_TRY(block[k], value_to_float(item));
      }
    }
    if (run.add(std::span<const double>(block.data(), count))) continue;
    // The partials meet no conversion error: every item converts first, the first error wins.
    std::vector<double> xs;
    xs.reserve(items.size());
    for (const PyValue& item : items) {
      TN_TRY(const double x, value_to_float(item));
      xs.push_back(x);
    }
    return fsum_by_partials(xs);
  }
  return run.result();
}

}  // namespace

PyResult math_fsum(const PyValue& iterable) {
  // A list or tuple is read in place: fsum of a data list is the hot path of the statistics.
  return with_sequence_items(iterable,
                             [](std::span<const PyValue> items) { return fsum_of(items); });
}

PyResult fsum_floats(std::span<const double> xs) {
  // A few items are summed by their partials at once: the same sum, without the exact sum's
  // digits to clear and read.
  if (xs.size() <= 4) return fsum_by_partials(xs);
  CompensatedSum quick;
  quick.add(xs);
  if (const std::optional<double> sum = quick.rounded()) return float_value(*sum);
  FsumRun run;
  if (!run.add(xs)) return fsum_by_partials(xs);
  return run.result();
}

std::optional<PartSums> fsum_parts(std::span<const std::span<const double>> parts) {
  PartSums sums;
  // Most sums are settled by the compensated sums; the others are summed exactly.
  CompensatedSum quick_total;
  for (const std::span<const double> part : parts) {
    CompensatedSum quick;
    quick.add(part);
    const std::optional<double> sum = quick.rounded();
    if (!sum) break;
    sums.parts.push_back(*sum);
    quick_total.add(quick);
  }
  if (sums.parts.size() == parts.size()) {
    if (const std::optional<double> total = quick_total.rounded()) {
      sums.total = *total;
      return sums;
    }
  }
  sums.parts.clear();
  ExactSum total;
  for (const std::span<const double> part : parts) {
    ExactSum sum;
    if (sum.add(part) != part.size()) return std::nullopt;
    sums.parts.push_back(sum.rounded());
    total.add(sum);
  }
  sums.total = total.rounded();
  return sums;
}

PyResult math_prod(const PyValue& iterable) {
  return with_sequence_items(iterable, [](std::span<const PyValue> items) -> PyResult {
    PyValue product = int_value(1);
    for (const PyValue& item : items) {
      TN_TRY(product, value_mul(product, item));
    }
    return product;
  });
}

PyResult math_copysign(const PyValue& x, const PyValue& y) {
  TN_TRY(const double magnitude, value_to_float(x));
  TN_TRY(const double sign, value_to_float(y));
  return float_value(std::copysign(magnitude, sign));
}

}  // namespace tn
