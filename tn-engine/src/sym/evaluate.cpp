// Numeric evaluation, substitution and containment.
#include "sym/evaluate.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "runtime/conversions.h"
#include "sym/construct.h"
#include "sym/work.h"

namespace tn {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Finite = std::optional<double>;

std::optional<double> number_value(const Rational& q) {
  return exact_ratio_to_double(q.get_num(), q.get_den());
}

// True for whole values. Infinities equal their own trunc, so they count as whole; NaN never
// equals anything, so it never counts.
bool is_integral(double w) { return w == std::trunc(w); }

// An integer exponent as a 32-bit count, saturated at the ends of the range.
std::int32_t clamped_exponent(const Rational& n) {
  const mpz_class& z = n.get_num();
  if (z > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (z < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(z.get_si());
}

// eval_f64 uses this to fail on exponents beyond 32 bits, where evalf clamps them instead.
bool fits_i32(const Rational& n) {
  const mpz_class& z = n.get_num();
  return z >= std::numeric_limits<std::int32_t>::min() &&
         z <= std::numeric_limits<std::int32_t>::max();
}

bool is_integer_number(const Expr& x) { return x.is_num() && x.num().get_den() == 1; }

bool is_one_half(const Expr& x) { return x.is_num() && x.num() == Rational(1, 2); }

// The function's value in doubles; the callers test the domains first.
double plain_function(FuncKind kind, double t) {
  switch (kind) {
    case FuncKind::Sin: return std::sin(t);
    case FuncKind::Cos: return std::cos(t);
    case FuncKind::Tan: return std::tan(t);
    case FuncKind::Sec: return 1.0 / std::cos(t);
    case FuncKind::Csc: return 1.0 / std::sin(t);
    case FuncKind::Cot: return std::cos(t) / std::sin(t);
    case FuncKind::Asin: return std::asin(t);
    case FuncKind::Acos: return std::acos(t);
    case FuncKind::Atan: return std::atan(t);
    case FuncKind::Sinh: return std::sinh(t);
    case FuncKind::Cosh: return std::cosh(t);
    case FuncKind::Tanh: return std::tanh(t);
    case FuncKind::Exp: return std::exp(t);
    case FuncKind::Log: return std::log(t);
    case FuncKind::Abs: return std::fabs(t);
  }
  return kNaN;
}

// Infinities and NaN become nothing.
Finite finite(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  return x;
}

// Every node's value must be finite, powers included, so no caller ever sees an infinity.
// Evaluation, substitution and search charge one step per node they visit; a spent budget ends
// them (an evaluation then fails, a search finds nothing).
Finite eval_f64(const Expr& e, const SymbolValues& values) {
  if (!sym_charge(1)) return std::nullopt;
  switch (e.kind()) {
    case ExprKind::Num: return number_value(e.num());
    case ExprKind::Pi: return kPi;
    case ExprKind::E: return kE;
    case ExprKind::Symbol:
      // An unbound symbol, or a bound one with a non-finite value, gives nothing.
      if (const std::optional<double> x = values(e.name())) return finite(*x);
      return std::nullopt;
    case ExprKind::ComplexInfinity:
    case ExprKind::NaN: return std::nullopt;
    case ExprKind::Add: {
      double sum = 0.0;
      for (const Expr& t : e.args()) {
        const Finite x = eval_f64(t, values);
        if (!x) return std::nullopt;
        sum += *x;
      }
      // Finite terms can still sum to an infinity, e.g. 1e308 + 1e308, so the total is checked
      // too.
      return finite(sum);
    }
    case ExprKind::Mul: {
      double product = 1.0;
      for (const Expr& f : e.args()) {
        const Finite x = eval_f64(f, values);
        if (!x) return std::nullopt;
        product *= *x;
      }
      return finite(product);
    }
    case ExprKind::Pow: {
      const Finite v = eval_f64(e.base(), values);
      if (!v) return std::nullopt;
      const Expr& x = e.exponent();
      if (is_integer_number(x)) {
        if (!fits_i32(x.num())) return std::nullopt;
        const int n = static_cast<int>(x.num().get_num().get_si());
        // 0 raised to a negative power would divide by zero.
        if (*v == 0.0 && n < 0) return std::nullopt;
        return finite(std::pow(*v, n));
      }
      if (is_one_half(x)) {
        if (*v < 0.0) return std::nullopt;
        // The square root of a finite non-negative value is finite, so no check is needed.
        return std::sqrt(*v);
      }
      const Finite w = eval_f64(x, values);
      if (!w) return std::nullopt;
      // A negative base with a non-whole exponent has no real value; e.g. (-8)**(1/3) fails here.
      if (*v < 0.0 && !is_integral(*w)) return std::nullopt;
      if (*v == 0.0 && *w < 0.0) return std::nullopt;
      return finite(std::pow(*v, *w));
    }
    case ExprKind::Func: {
      const Finite t = eval_f64(e.arg(), values);
      if (!t) return std::nullopt;
      const FuncKind kind = e.func();
      if ((kind == FuncKind::Asin || kind == FuncKind::Acos) && std::fabs(*t) > 1.0)
        return std::nullopt;
      if (kind == FuncKind::Log && *t <= 0.0) return std::nullopt;
      return finite(plain_function(kind, *t));
    }
  }
  return std::nullopt;
}

using Evalf = std::expected<double, EvalFailure>;

// The two failures of evalf. Undefined covers a zero base under a negative power, csc or cot where
// sin is 0, an unbound symbol, an undefined node and a spent budget. Domain covers an argument
// outside a function's real domain.
Evalf undefined() { return std::unexpected(EvalFailure::Undefined); }
Evalf domain() { return std::unexpected(EvalFailure::Domain); }

// Declared ahead because fold and eval_pow recurse into it.
Evalf eval_any(const Expr& e, const SymbolValues& values);

// A sum or product folded from its first operand on.
template <class Op>
Evalf fold(std::span<const Expr> operands, const SymbolValues& values, Op op) {
  // operands must not be empty, since front() is read unchecked. Unlike eval_f64, infinite partial
  // results pass through.
  Evalf acc = eval_any(operands.front(), values);
  // A failed first operand skips the loop and is returned as it is.
  for (std::size_t i = 1; acc && i < operands.size(); ++i) {
    const Evalf x = eval_any(operands[i], values);
    if (!x) return x;
    acc = op(*acc, *x);
  }
  return acc;
}

// Unlike eval_f64, infinite and NaN results pass through here.
Evalf eval_pow(const Expr& base, const Expr& x, const SymbolValues& values) {
  const Evalf v = eval_any(base, values);
  if (!v) return v;
  if (is_integer_number(x)) {
    const std::int32_t n = clamped_exponent(x.num());
    if (*v == 0.0 && n < 0) return undefined();
    return std::pow(*v, n);
  }
  if (is_one_half(x)) {
    if (*v < 0.0) return domain();
    return std::sqrt(*v);
  }
  const Evalf w = eval_any(x, values);
  if (!w) return w;
  if (*v == 0.0 && *w < 0.0) return undefined();
  // The isfinite test sends a NaN exponent to std::pow, which gives NaN, instead of reporting a
  // domain error. Infinities already count as whole for is_integral.
  if (*v < 0.0 && std::isfinite(*w) && !is_integral(*w)) return domain();
  return std::pow(*v, *w);
}

Evalf eval_func(FuncKind kind, double t) {
  switch (kind) {
    case FuncKind::Csc:
    case FuncKind::Cot:
      // Only an exact 0.0 fails here; sin of the double nearest pi is not 0, so csc there gives a
      // large finite value.
      if (std::sin(t) == 0.0) return undefined();
      break;
    case FuncKind::Asin:
    case FuncKind::Acos:
      if (std::fabs(t) > 1.0) return domain();
      break;
    case FuncKind::Log:
      // Log at exactly 0 passes and gives negative infinity, whereas eval_f64 rejects t <= 0.
      if (t < 0.0) return domain();
      break;
    default: break;
  }
  return plain_function(kind, t);
}

Evalf eval_any(const Expr& e, const SymbolValues& values) {
  if (!sym_charge(1)) return undefined();
  switch (e.kind()) {
    // A number with no double value becomes NaN rather than a failure.
    case ExprKind::Num: return number_value(e.num()).value_or(kNaN);
    case ExprKind::Pi: return kPi;
    case ExprKind::E: return kE;
    case ExprKind::Symbol:
      // A bound value is returned even when it is infinite or NaN.
      if (const std::optional<double> x = values(e.name())) return *x;
      return undefined();
    case ExprKind::ComplexInfinity:
    case ExprKind::NaN: return undefined();
    case ExprKind::Add: return fold(e.args(), values, [](double a, double b) { return a + b; });
    case ExprKind::Mul: return fold(e.args(), values, [](double a, double b) { return a * b; });
    case ExprKind::Pow: return eval_pow(e.base(), e.exponent(), values);
    case ExprKind::Func: {
      const Evalf t = eval_any(e.arg(), values);
      if (!t) return t;
      return eval_func(e.func(), *t);
    }
  }
  return undefined();
}

// Linear search in which the first binding with the name wins among duplicates. The pointer refers
// to the binding's own expression.
const Expr* binding_for(const std::string& name, std::span<const SubsBinding> bindings) {
  for (const SubsBinding& b : bindings)
    if (b.name == name) return b.expr.get();
  return nullptr;
}

// Rebuilds each Add, Mul, Pow and Func node through the canonical constructors, so the result is
// simplified again; e.g. x*y with x bound to y gives y**2.
Expr substitute(const Expr& e, std::span<const SubsBinding> bindings) {
  // A failed charge makes that node NaN while the rest of the walk continues.
  if (!sym_charge(1)) return Expr::nan();
  switch (e.kind()) {
    case ExprKind::Symbol:
      // The replacement is not substituted into again, so x bound to x + 1 is replaced only once.
      if (const Expr* replacement = binding_for(e.name(), bindings)) return *replacement;
      return e;
    case ExprKind::Add:
    case ExprKind::Mul: {
      std::vector<Expr> parts;
      parts.reserve(e.args().size());
      for (const Expr& t : e.args()) parts.push_back(substitute(t, bindings));
      return e.is(ExprKind::Add) ? sym_add(std::move(parts)) : sym_mul(std::move(parts));
    }
    case ExprKind::Pow:
      return sym_pow(substitute(e.base(), bindings), substitute(e.exponent(), bindings));
    case ExprKind::Func: return sym_apply_func(e.func(), substitute(e.arg(), bindings));
    // Numbers, constants and undefined values pass through unchanged.
    default: return e;
  }
}

}  // namespace

std::optional<double> sym_eval_f64(const Expr& e, const SymbolValues& values) {
  return eval_f64(e, values);
}

std::expected<double, EvalFailure> sym_evalf(const Expr& e, const SymbolValues& values) {
  return eval_any(e, values);
}

ExprPtr sym_subs(const Expr& e, std::span<const SubsBinding> bindings) {
  return make_expr_ptr(substitute(e, bindings));
}

// Checks the node itself before its children, matching whole subterms by expr_equal only. It never
// looks for x*y among the factors of a longer product.
bool sym_has(const Expr& e, const Expr& target) {
  if (!sym_charge(1)) return false;
  if (expr_equal(e, target)) return true;
  switch (e.kind()) {
    case ExprKind::Pow: return sym_has(e.base(), target) || sym_has(e.exponent(), target);
    case ExprKind::Func: return sym_has(e.arg(), target);
    case ExprKind::Add:
    case ExprKind::Mul:
      for (const Expr& t : e.args())
        if (sym_has(t, target)) return true;
      return false;
    default: return false;
  }
}

}  // namespace tn
