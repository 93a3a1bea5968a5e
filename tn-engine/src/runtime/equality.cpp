/*
 * Implements Python's == and the exact ordering of numbers. compare_exact turns both operands into
 * GMP rationals and settles infinities and NaN around that step. values_equal shortcuts two ints
 * or two floats; otherwise it runs an EqualityWalk. The walk dispatches on the left operand's
 * kind, recurses into lists, tuples, sets and dicts under one depth counter, and hands mixed or
 * numeric pairings to its general rules.
 */
#include <cmath>

#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/mpf.h"
#include "runtime/nesting.h"
#include "runtime/symbolic.h"

namespace tn {

Result<std::partial_ordering> compare_exact(const PyValue& a, const PyValue& b) {
  // An infinite float is placed by its sign before any conversion, because float_to_rational gives
  // Overflow for infinities.
  if (b.is_float() && std::isinf(b.as_float()))
    return b.as_float() > 0 ? std::partial_ordering::less : std::partial_ordering::greater;
  if (a.is_float() && std::isinf(a.as_float()))
    return a.as_float() > 0 ? std::partial_ordering::greater : std::partial_ordering::less;
  bool nan = false;
  // A NaN becomes 0 and is only noted, so both operands are still checked for a number kind. NaN
  // against a str is the Type error, while NaN against 1 is unordered.
  auto exact = [&nan](const PyValue& v) -> Result<Rational> {
    if (v.is_float()) {
      if (std::isnan(v.as_float())) {
        nan = true;
        return Rational(0);
      }
      return float_to_rational(v.as_float());
    }
    if (std::optional<Rational> q = value_to_exact_rational(v)) return std::move(*q);
    return type_error("unsupported operand for <");
  };
  TN_TRY(const Rational x, exact(a));
  TN_TRY(const Rational y, exact(b));
  if (nan) return std::partial_ordering::unordered;
  // cmp gives a negative, zero or positive int, and comparing it with 0 maps that onto the
  // ordering.
  return cmp(x, y) <=> 0;
}

namespace {

// A bool counts as the int 0 or 1.
bool is_int_like(const PyValue& v) { return v.is_bool() || v.is_int(); }
std::int64_t int_like_value(const PyValue& v) { return v.is_bool() ? v.as_bool() : v.as_int(); }

// One == with its depth guard: once the nesting passes the limit, every comparison still to be
// made gives false, so that the whole walk ends at once.
class EqualityWalk {
 public:
  // The left operand's kind picks the rule. Containers compare their items through equal again, so
  // a mismatch deep inside ends the whole comparison.
  bool equal(const PyValue& a, const PyValue& b) {
    if (exceeded_) return false;
    switch (a.kind()) {
      case ValueKind::None: return b.is_none();
      // Two strs sharing one heap object are equal without comparing bytes.
      case ValueKind::Str: return b.is_str() && (a.heap() == b.heap() || a.as_str() == b.as_str());
      case ValueKind::List:
        if (!b.is_list()) return false;
        return nested([&] {
          ReadBorrow<ListObject> x(list_object(a));
          ReadBorrow<ListObject> y(list_object(b));
          return sequences_equal(x.items(), y.items());
        });
      case ValueKind::Tuple:
        return b.is_tuple() &&
               nested([&] { return sequences_equal(a.tuple_items(), b.tuple_items()); });
      case ValueKind::Set:
        if (!b.is_set()) return false;
        return nested([&] {
          ReadBorrow<SetObject> x(set_object(a));
          ReadBorrow<SetObject> y(set_object(b));
          // Sets of equal size match when every item of x equals some item of y, found by a linear
          // search for each item.
          if (x.size() != y.size()) return false;
          for (const PyValue& item : x)
            if (!contains(y.items(), item)) return false;
          return true;
        });
      case ValueKind::Poly:
        if (b.is_poly()) return polys_equal(value_poly(a), value_poly(b));
        return general(a, b);
      case ValueKind::Mpf: return mpf_compare(a, b) == std::partial_ordering::equivalent;
      default: return general(a, b);
    }
  }

 private:
  std::size_t depth_ = 0;
  bool exceeded_ = false;

  // Once the depth reaches kMaxNesting, the flag is set, and result && !exceeded_ turns every
  // enclosing level false too. A list that contains itself, compared with itself, recurses down to
  // the limit and then gives false.
  template <class F>
  bool nested(F compare) {
    if (depth_ >= kMaxNesting) {
      exceeded_ = true;
      return false;
    }
    ++depth_;
    const bool result = compare();
    --depth_;
    return result && !exceeded_;
  }

  bool sequences_equal(const std::vector<PyValue>& x, const std::vector<PyValue>& y) {
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
      if (!equal(x[i], y[i])) return false;
    return true;
  }

  bool contains(const std::vector<PyValue>& items, const PyValue& wanted) {
    for (const PyValue& item : items)
      if (equal(wanted, item)) return true;
    return false;
  }

  // The generators, the rational coefficients by position, and the irrational part's count (both
  // absent or equal) and coefficients must all match.
  static bool polys_equal(const Poly& a, const Poly& b) {
    if (poly_generator(a) != poly_generator(b)) return false;
    const std::span<const Rational> ca = poly_coeffs(a);
    const std::span<const Rational> cb = poly_coeffs(b);
    if (ca.size() != cb.size()) return false;
    for (std::size_t i = 0; i < ca.size(); ++i)
      if (ca[i] != cb[i]) return false;
    const std::optional<std::size_t> na = poly_irrational_count(a);
    const std::optional<std::size_t> nb = poly_irrational_count(b);
    if (na != nb) return false;
    for (std::size_t i = 0; na && i < *na; ++i)
      if (!expr_equal(poly_irrational_coeff(a, i), poly_irrational_coeff(b, i))) return false;
    return true;
  }

  // Order does not matter: the sizes must agree, and each pair of x needs some pair of y with an
  // equal key and an equal value.
  bool dicts_equal(const PyValue& a, const PyValue& b) {
    return nested([&] {
      ReadBorrow<DictObject> x(dict_object(a));
      ReadBorrow<DictObject> y(dict_object(b));
      if (x.size() != y.size()) return false;
      for (const DictPair& p : x) {
        bool matched = false;
        for (const DictPair& q : y) {
          if (equal(p.key, q.key) && equal(p.value, q.value)) {
            matched = true;
            break;
          }
        }
        if (!matched) return false;
      }
      return true;
    });
  }

  // The rules for every pairing that the kind of `a` does not settle.
  bool general(const PyValue& a, const PyValue& b) {
    // The order of these tests decides mixed pairs. An mpf on the right compares numerically, a
    // poly never equals a non-poly, and an Expr is compared as exact expressions, so a non-finite
    // float against an Expr is false.
    if (b.is_mpf()) return mpf_compare(a, b) == std::partial_ordering::equivalent;
    if (a.is_poly() || b.is_poly()) return false;
    if (a.is_expr() || b.is_expr()) {
      const ExprPtr x = value_to_rational(a);
      if (!x) return false;
      const ExprPtr y = value_to_rational(b);
      return y && expr_equal(*x, *y);
    }
    if (b.is_dict()) return a.is_dict() && dicts_equal(a, b);
    // Complex is tested before the exact kinds, so a Fraction against a complex compares parts as
    // doubles, and a NaN part never matches.
    if (a.is_complex() || b.is_complex()) {
      const std::optional<Complex> x = value_as_complex(a);
      const std::optional<Complex> y = value_as_complex(b);
      return x && y && x->re == y->re && x->im == y->im;
    }
    if (a.is_big_int() || a.is_fraction() || b.is_big_int() || b.is_fraction()) {
      // A failed comparison (a non-number) and the unordered NaN both count as unequal.
      const Result<std::partial_ordering> order = compare_exact(a, b);
      return order && *order == std::partial_ordering::equivalent;
    }
    if (is_int_like(a) && is_int_like(b)) return int_like_value(a) == int_like_value(b);
    // An int meets a float through its nearest double: 2^53 + 1 rounds to 2^53, so it equals
    // 9007199254740992.0. Both conversions succeed for these kinds, so the dereferences are
    // reached only with values.
    if ((is_int_like(a) || a.is_float()) && (is_int_like(b) || b.is_float()))
      return *value_to_float(a) == *value_to_float(b);
    return false;
  }
};

}  // namespace

bool values_equal(const PyValue& a, const PyValue& b) {
  // The common dict-key and list-item cases need no walk.
  if (a.is_int() && b.is_int()) return a.as_int() == b.as_int();
  if (a.is_float() && b.is_float()) return a.as_float() == b.as_float();
  // Each call gets a fresh walk, so the depth and the exceeded flag start clear.
  EqualityWalk walk;
  return walk.equal(a, b);
}

}  // namespace tn
