/*
 * Implements the runtime's error text, the freeing of shared payloads, the value constructors, and
 * truth, identity and for-loop iteration. When a PyValue's destructor drops a payload's count to
 * zero, destroy_heap frees it. It first moves every nested container that only this payload refers
 * to onto a work list, then deletes the payload as its concrete kind. The constructors wrap a new
 * payload whose single reference the resulting PyValue takes over. Iteration reads a list under a
 * ReadBorrow at each step; any other iterable is read from a vector taken when the loop starts.
 */
#include "runtime/value.h"

#include <mpfr.h>

#include <bit>
#include <cstdint>
#include <utility>

#include "base/panic.h"
#include "runtime/conversions.h"
#include "runtime/mpf.h"
#include "runtime/regex_objects.h"
#include "runtime/symbolic.h"
#include "runtime/text_forms.h"

namespace tn {

// int_result passes an int64 through mpz_get_si, which returns long, so long must be 64 bits wide.
static_assert(sizeof(long) == 8, "64-bit ints pass to GMP as long");
static_assert(sizeof(PyValue) == 24, "PyValue stays a kind byte and a 16-byte payload");

// ---- errors --------------------------------------------------------------------------------

std::string_view error_kind_name(ErrorKind kind) {
  // Every kind has a case, so the return after the switch is reached only by a value outside the
  // enum.
  switch (kind) {
    case ErrorKind::Value: return "Value";
    case ErrorKind::ZeroDivision: return "ZeroDivision";
    case ErrorKind::Overflow: return "Overflow";
    case ErrorKind::Type: return "Type";
    case ErrorKind::Key: return "Key";
    case ErrorKind::Index: return "Index";
    case ErrorKind::Unsupported: return "Unsupported";
    case ErrorKind::Other: return "Other";
  }
  return "Other";
}

std::string PyError::diagnostic() const {
  std::string out(error_kind_name(kind));
  // These three kinds carry an empty message, so their text is the bare name, e.g. "ZeroDivision".
  if (kind == ErrorKind::ZeroDivision || kind == ErrorKind::Overflow || kind == ErrorKind::Index)
    return out;
  return out + "(" + quoted_text(message, '"') + ")";
}

// ---- payload lifetime ----------------------------------------------------------------------

namespace {

// HeapObject has no virtual destructor, so a payload must be deleted through a pointer to its own
// concrete type, chosen here by kind.
void delete_payload(ValueKind kind, HeapObject* object) noexcept {
  switch (kind) {
    case ValueKind::BigInt: delete static_cast<BigIntObject*>(object); return;
    case ValueKind::Fraction: delete static_cast<FractionObject*>(object); return;
    case ValueKind::Str: delete static_cast<StrObject*>(object); return;
    case ValueKind::List: delete static_cast<ListObject*>(object); return;
    case ValueKind::Tuple: delete static_cast<TupleObject*>(object); return;
    case ValueKind::Dict: delete static_cast<DictObject*>(object); return;
    case ValueKind::Set: delete static_cast<SetObject*>(object); return;
    case ValueKind::Function: delete static_cast<FunctionObject*>(object); return;
    case ValueKind::RePattern: delete static_cast<RePattern*>(object); return;
    case ValueKind::ReMatch: delete static_cast<ReMatch*>(object); return;
    case ValueKind::Expr: delete static_cast<ExprObject*>(object); return;
    case ValueKind::Poly: delete static_cast<PolyObject*>(object); return;
    case ValueKind::Mpf: delete static_cast<MpfObject*>(object); return;
    default: return;  // inline kinds have no payload
  }
}

bool is_container_kind(ValueKind k) {
  return k == ValueKind::List || k == ValueKind::Tuple || k == ValueKind::Dict ||
         k == ValueKind::Set;
}

// Moves the containers that a payload holds the only reference to into `nested`.
void move_out_nested(ValueKind kind, HeapObject* object, std::vector<PyValue>& nested) {
  auto take = [&nested](PyValue& item) {
    // A count of 1 means the container dies with this payload. Moving it out leaves None in the
    // slot, so the payload's own destructor does not recurse into it. A shared container simply
    // loses one reference.
    if (is_container_kind(item.kind()) && item.heap()->refs == 1) nested.push_back(std::move(item));
  };
  switch (kind) {
    case ValueKind::List:
      // The items are private to the borrow guards, so the list, set and dict are reached through
      // a WriteBorrow to move their items out.
      for (PyValue& item : WriteBorrow<ListObject>(*static_cast<ListObject*>(object)).items())
        take(item);
      return;
    case ValueKind::Set:
      for (PyValue& item : WriteBorrow<SetObject>(*static_cast<SetObject*>(object)).items())
        take(item);
      return;
    case ValueKind::Dict:
      for (DictPair& p : WriteBorrow<DictObject>(*static_cast<DictObject*>(object)).items()) {
        take(p.key);
        take(p.value);
      }
      return;
    case ValueKind::Tuple:
      // Tuple items are non-const precisely so that they can be moved out here.
      for (PyValue& item : static_cast<TupleObject*>(object)->items) take(item);
      return;
    default: return;
  }
}

}  // namespace

void destroy_heap(ValueKind kind, HeapObject* object) noexcept {
  // Nested containers that would die with this payload are taken out first and freed one by
  // one from a work list, so the stack depth stays bounded however deep the nesting.
  std::vector<PyValue> nested;
  // A list of finite floats holds no containers: the walk over its items is not needed.
  const auto take_nested = [&nested](ValueKind k, HeapObject* o) {
    // Only a list marked finite-floats skips the walk, since each of its items is an inline float.
    if (k != ValueKind::List || !static_cast<ListObject*>(o)->holds_finite_floats())
      move_out_nested(k, o, nested);
  };
  take_nested(kind, object);
  // The moved-out containers are now held only by `nested`, so deleting the payload does not touch
  // them.
  delete_payload(kind, object);
  while (!nested.empty()) {
    // When `last` leaves scope at the end of the loop body, its destructor calls destroy_heap
    // again. Its own nested containers have already been moved onto the list, so that call goes
    // only one level deep.
    PyValue last = std::move(nested.back());
    nested.pop_back();
    take_nested(last.kind(), last.heap());
  }
}

void borrow_conflict(ValueKind kind, bool exclusive) {
  // Any kind other than List or Dict is named "set".
  const char* name = kind == ValueKind::List ? "list" : kind == ValueKind::Dict ? "dict" : "set";
  panic(std::string("a ") + name +
        (exclusive ? " was changed while it was in use" : " was read while it was being changed"));
}

// ---- constructors --------------------------------------------------------------------------

Rational make_rational(mpz_class num, mpz_class den) {
  Rational q;
  // Swapping takes the limbs over without copying them. canonicalize then reduces the fraction and
  // moves the sign to the numerator, e.g. 4 / -6 becomes -2/3.
  mpz_swap(q.get_num_mpz_t(), num.get_mpz_t());
  mpz_swap(q.get_den_mpz_t(), den.get_mpz_t());
  q.canonicalize();
  return q;
}

PyValue fraction_value(Rational q) {
  return PyValue::from_heap(ValueKind::Fraction, new FractionObject(std::move(q)));
}

PyValue str_value(std::string text) {
  return PyValue::from_heap(ValueKind::Str, new StrObject(std::move(text)));
}

PyValue list_from_vec(std::vector<PyValue> values) {
  return PyValue::from_heap(ValueKind::List, new ListObject(std::move(values)));
}

PyValue tuple_from_vec(std::vector<PyValue> values) {
  return PyValue::from_heap(ValueKind::Tuple, new TupleObject(std::move(values)));
}

PyValue set_from_vec(std::vector<PyValue> values) {
  return PyValue::from_heap(ValueKind::Set, new SetObject(std::move(values)));
}

PyValue dict_from_pairs(std::vector<DictPair> pairs) {
  return PyValue::from_heap(ValueKind::Dict, new DictObject(std::move(pairs)));
}

PyValue list_of_floats(std::span<const double> numbers) {
  std::vector<PyValue> items;
  items.reserve(numbers.size());
  for (const double x : numbers) items.push_back(float_value(x));
  auto* list = new ListObject(std::move(items));
  // Finite unless some exponent field is all ones (an infinity or a NaN).
  constexpr std::uint64_t kExponent = 0x7ff0000000000000;
  std::uint64_t special = 0;
  for (const double x : numbers)
    special |= static_cast<std::uint64_t>((std::bit_cast<std::uint64_t>(x) & kExponent) == kExponent);
  if (special == 0) list->mark_finite_floats();
  return PyValue::from_heap(ValueKind::List, list);
}

PyValue function_value(NativeFunction f) {
  return PyValue::from_heap(ValueKind::Function, new FunctionObject(std::move(f)));
}

PyValue expr_value(ExprPtr e) {
  return PyValue::from_heap(ValueKind::Expr, new ExprObject(std::move(e)));
}

PyValue poly_value(PolyPtr p) {
  return PyValue::from_heap(ValueKind::Poly, new PolyObject(std::move(p)));
}

PyValue int_result(mpz_class n) {
  // A value in the signed 64-bit range always becomes an inline Int, so a BigInt never holds zero
  // or any small value.
  if (mpz_fits_slong_p(n.get_mpz_t())) return int_value(mpz_get_si(n.get_mpz_t()));
  return PyValue::from_heap(ValueKind::BigInt, new BigIntObject(std::move(n)));
}

PyResult int_result_checked(mpz_class n) {
  // mpz_sizeinbase in base 2 counts the bits of the magnitude (1 for zero). For example, 2^4194304
  // has 4,194,305 bits and fails.
  if (mpz_sizeinbase(n.get_mpz_t(), 2) > kIntResultMaxBits)
    return unsupported_error("an integer beyond 64 bits");
  return int_result(std::move(n));
}

// ---- truth, identity, iteration --------------------------------------------------------------

bool value_truthy(const PyValue& v) {
  switch (v.kind()) {
    case ValueKind::None: return false;
    case ValueKind::Bool: return v.as_bool();
    case ValueKind::Int: return v.as_int() != 0;
    case ValueKind::BigInt: return true;                // never zero
    // NaN compares unequal to 0.0, so it counts as true.
    case ValueKind::Float: return v.as_float() != 0.0;  // NaN is true
    case ValueKind::Complex: return v.as_complex().re != 0.0 || v.as_complex().im != 0.0;
    case ValueKind::Fraction: return sgn(v.as_fraction()) != 0;
    case ValueKind::Str: return !v.as_str().empty();
    case ValueKind::List: return !ReadBorrow<ListObject>(list_object(v)).empty();
    case ValueKind::Tuple: return !v.tuple_items().empty();
    case ValueKind::Dict: return !ReadBorrow<DictObject>(dict_object(v)).empty();
    case ValueKind::Set: return !ReadBorrow<SetObject>(set_object(v)).empty();
    case ValueKind::Function:
    case ValueKind::RePattern:
    case ValueKind::ReMatch: return true;
    case ValueKind::Expr: {
      // A null result means the expression is not a plain number; such an expression counts as
      // true.
      const Rational* number = expr_as_number(value_expr(v));
      return number == nullptr || sgn(*number) != 0;
    }
    case ValueKind::Poly:  // coefficients that are not all numbers are never zero
      return !poly_coeffs(value_poly(v)).empty() || poly_irrational_count(value_poly(v));
    case ValueKind::Mpf: return !mpfr_zero_p(value_mpf(v).get());
  }
  return true;
}

bool value_is(const PyValue& a, const PyValue& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case ValueKind::None: return true;
    case ValueKind::Bool: return a.as_bool() == b.as_bool();
    // As with CPython's small-int cache, equal ints outside -5..256 are never identical, e.g. 300
    // is 300 is false.
    case ValueKind::Int: return a.as_int() == b.as_int() && a.as_int() >= -5 && a.as_int() <= 256;
    case ValueKind::Str:
    case ValueKind::List:
    case ValueKind::Tuple:
    case ValueKind::Dict:
    case ValueKind::Set: return a.heap() == b.heap();
    // Floats, complexes, big ints, fractions, functions and the remaining shared kinds are never
    // identical, even to themselves.
    default: return false;
  }
}

ValueIter ValueIter::over_list(PyValue list) {
  ValueIter it;
  it.list_ = std::move(list);
  return it;
}

ValueIter ValueIter::over_items(std::vector<PyValue> items) {
  ValueIter it;
  it.items_ = std::move(items);
  return it;
}

Result<ValueIter> value_iter(const PyValue& v) {
  // The copy adds a reference that keeps the list alive for the loop, and items appended during
  // the loop are visited.
  if (v.is_list()) return ValueIter::over_list(v);
  TN_TRY(std::vector<PyValue> items, value_to_vec(v));
  return ValueIter::over_items(std::move(items));
}

std::optional<PyValue> value_iter_next(ValueIter& it) {
  // For a list, pos_ keeps advancing past the end, and the length is read again at each call.
  const std::size_t pos = it.pos_++;
  if (it.list_.is_list()) {
    ReadBorrow<ListObject> items(list_object(it.list_));
    // Returns a copy of the item, which adds a reference, read under a borrow held only for this
    // step.
    if (pos < items.size()) return items[pos];
    return std::nullopt;
  }
  // Each snapshot item is handed out once, so it is moved rather than copied.
  if (pos < it.items_.size()) return std::move(it.items_[pos]);
  // Pinning pos_ at the size keeps repeated calls after the end from advancing it further.
  it.pos_ = it.items_.size();  // stays at the end
  return std::nullopt;
}

}  // namespace tn
