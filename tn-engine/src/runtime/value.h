// The runtime value: a compact tagged value of one of 18 kinds with Python 3 value rules, the
// runtime's error, the shared heap payloads with their intrusive (non-atomic) reference count, the
// borrow guards of the mutable containers, and truth, identity and iteration.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tn {

// ---- errors --------------------------------------------------------------------------------

enum class ErrorKind : std::uint8_t {
  Value,
  ZeroDivision,
  Overflow,
  Type,
  Key,
  Index,
  Unsupported,
  Other,
};

// The runtime's error: a kind and, for Value, Type, Key, Unsupported and Other, a message in
// Python 3's wording. ZeroDivision, Overflow and Index carry an empty message.
struct PyError {
  ErrorKind kind = ErrorKind::Other;
  std::string message;

  // Trace text: the kind's name, then ("message") with backslash escapes for the five kinds that
  // carry one, e.g. Value("min() arg is an empty sequence").
  std::string diagnostic() const;
  bool operator==(const PyError&) const = default;
};

// Name of an error kind as the diagnostic text writes it ("ZeroDivision").
std::string_view error_kind_name(ErrorKind kind);

template <class T>
using Result = std::expected<T, PyError>;

using Fail = std::unexpected<PyError>;

// Failed results of each kind, returnable from any Result<T> function.
inline Fail value_error(std::string message) {
  return Fail(PyError{ErrorKind::Value, std::move(message)});
}
inline Fail zero_division_error() { return Fail(PyError{ErrorKind::ZeroDivision, {}}); }
inline Fail overflow_error() { return Fail(PyError{ErrorKind::Overflow, {}}); }
inline Fail type_error(std::string message) {
  return Fail(PyError{ErrorKind::Type, std::move(message)});
}
inline Fail key_error(std::string message) {
  return Fail(PyError{ErrorKind::Key, std::move(message)});
}
inline Fail index_error() { return Fail(PyError{ErrorKind::Index, {}}); }
inline Fail unsupported_error(std::string message) {
  return Fail(PyError{ErrorKind::Unsupported, std::move(message)});
}
inline Fail other_error(std::string message) {
  return Fail(PyError{ErrorKind::Other, std::move(message)});
}

// Passes a failed result up unchanged, else binds its value: TN_TRY(double x, value_to_float(v));
#define TN_TRY(lhs, expr) TN_TRY_IMPL_(TN_TRY_CONCAT_(tn_try_, __LINE__), lhs, expr)
// Passes a failed Result<void> up unchanged: TN_CHECK(work_tick());
#define TN_CHECK(expr)                                                                        \
  do {                                                                                        \
    if (auto tn_check_ = (expr); !tn_check_) return ::tn::Fail(std::move(tn_check_).error()); \
  } while (false)
#define TN_TRY_CONCAT2_(a, b) a##b
#define TN_TRY_CONCAT_(a, b) TN_TRY_CONCAT2_(a, b)
#define TN_TRY_IMPL_(tmp, lhs, expr)                   \
  auto tmp = (expr);                                   \
  if (!tmp) return ::tn::Fail(std::move(tmp).error()); \
  lhs = std::move(*tmp)

// ---- kinds and payloads --------------------------------------------------------------------

enum class ValueKind : std::uint8_t {
  None,
  Bool,
  Int,
  BigInt,
  Float,
  Complex,
  Fraction,
  Str,
  List,
  Tuple,
  Dict,
  Set,
  Function,
  RePattern,
  ReMatch,
  Expr,
  Poly,
  Mpf,
};

// Kinds whose payload lives on the heap behind a reference count.
constexpr bool is_shared_kind(ValueKind k) {
  return k == ValueKind::BigInt ||
         static_cast<std::uint8_t>(k) >= static_cast<std::uint8_t>(ValueKind::Fraction);
}

// An exact fraction of two arbitrary-size integers. Every value handed to the runtime is reduced
// with a positive denominator (GMP arithmetic results are; build others with make_rational).
using Rational = mpq_class;

// num / den reduced with a positive denominator; den must not be zero.
Rational make_rational(mpz_class num, mpz_class den);

// The two parts of a complex value (kept trivial: it lives in PyValue's union).
struct Complex {
  double re;
  double im;
};

// Header of every shared payload: the reference count and, for list, dict and set, the borrow
// state (0 free, n > 0 read by n readers, -1 being written). Payloads never cross threads.
struct HeapObject {
  std::uint32_t refs = 1;
  mutable std::int32_t borrow = 0;
};

class PyValue;

// Frees a payload whose last reference was released (kind names its concrete type). Nested
// containers are freed from a work list, so a deeply nested value cannot exhaust the stack.
void destroy_heap(ValueKind kind, HeapObject* object) noexcept;

// A runtime value. Copying adds a reference to a shared payload (O(1)), moving steals it and
// leaves None behind, destruction releases it.
class PyValue {
 public:
  PyValue() noexcept { u_.i = 0; }
  PyValue(const PyValue& other) noexcept : kind_(other.kind_), u_(other.u_) {
    if (is_shared_kind(kind_)) ++u_.heap->refs;
  }
  PyValue(PyValue&& other) noexcept : kind_(other.kind_), u_(other.u_) {
    other.kind_ = ValueKind::None;
  }
  PyValue& operator=(const PyValue& other) noexcept {
    PyValue copy(other);
    swap(copy);
    return *this;
  }
  PyValue& operator=(PyValue&& other) noexcept {
    PyValue taken(std::move(other));
    swap(taken);
    return *this;
  }
  ~PyValue() {
    if (is_shared_kind(kind_) && --u_.heap->refs == 0) destroy_heap(kind_, u_.heap);
  }
  void swap(PyValue& other) noexcept {
    std::swap(kind_, other.kind_);
    std::swap(u_, other.u_);
  }

  static PyValue from_bool(bool b) noexcept {
    PyValue v(ValueKind::Bool);
    v.u_.b = b;
    return v;
  }
  static PyValue from_int(std::int64_t n) noexcept {
    PyValue v(ValueKind::Int);
    v.u_.i = n;
    return v;
  }
  static PyValue from_float(double x) noexcept {
    PyValue v(ValueKind::Float);
    v.u_.f = x;
    return v;
  }
  static PyValue from_complex(double re, double im) noexcept {
    PyValue v(ValueKind::Complex);
    v.u_.c = Complex{re, im};
    return v;
  }
  // Wraps a new payload of the given shared kind; takes over its one reference.
  static PyValue from_heap(ValueKind kind, HeapObject* object) noexcept {
    PyValue v(kind);
    v.u_.heap = object;
    return v;
  }

  ValueKind kind() const { return kind_; }
  bool is_none() const { return kind_ == ValueKind::None; }
  bool is_bool() const { return kind_ == ValueKind::Bool; }
  bool is_int() const { return kind_ == ValueKind::Int; }
  bool is_big_int() const { return kind_ == ValueKind::BigInt; }
  bool is_float() const { return kind_ == ValueKind::Float; }
  bool is_complex() const { return kind_ == ValueKind::Complex; }
  bool is_fraction() const { return kind_ == ValueKind::Fraction; }
  bool is_str() const { return kind_ == ValueKind::Str; }
  bool is_list() const { return kind_ == ValueKind::List; }
  bool is_tuple() const { return kind_ == ValueKind::Tuple; }
  bool is_dict() const { return kind_ == ValueKind::Dict; }
  bool is_set() const { return kind_ == ValueKind::Set; }
  bool is_function() const { return kind_ == ValueKind::Function; }
  bool is_expr() const { return kind_ == ValueKind::Expr; }
  bool is_poly() const { return kind_ == ValueKind::Poly; }
  bool is_mpf() const { return kind_ == ValueKind::Mpf; }
  bool is_shared() const { return is_shared_kind(kind_); }

  // Inline payloads; the caller has tested the kind.
  bool as_bool() const { return u_.b; }
  std::int64_t as_int() const { return u_.i; }
  double as_float() const { return u_.f; }
  Complex as_complex() const { return u_.c; }

  // Shared payloads; the caller has tested the kind. payload() reads one. A value refers to its
  // payload as a Python name refers to an object: a list, dict or set is shared by every value
  // that refers to it, a const PyValue& included, and may be changed through any of them. The
  // paths that change one reach it through mutable_payload(), so that every such path says so.
  HeapObject* heap() const { return u_.heap; }
  template <class T>
  const T& payload() const {
    return *static_cast<const T*>(u_.heap);
  }
  template <class T>
    requires(T::kind == ValueKind::List || T::kind == ValueKind::Dict || T::kind == ValueKind::Set)
  T& mutable_payload() const {
    return *static_cast<T*>(u_.heap);
  }
  const mpz_class& as_big_int() const;
  const Rational& as_fraction() const;
  const std::string& as_str() const;
  const std::vector<PyValue>& tuple_items() const;

 private:
  explicit PyValue(ValueKind kind) noexcept : kind_(kind) { u_.i = 0; }

  ValueKind kind_ = ValueKind::None;
  union Payload {
    bool b;
    std::int64_t i;
    double f;
    Complex c;
    HeapObject* heap;
  } u_;
};

struct DictPair {
  PyValue key;
  PyValue value;
};

template <class C>
class ReadBorrow;
template <class C>
class WriteBorrow;

// A mutable container payload (list, dict or set); its items are reached only through a
// ReadBorrow or WriteBorrow, which enforce the borrow rule.
template <ValueKind K, class Item>
class Container : public HeapObject {
 public:
  static constexpr ValueKind kind = K;
  using ItemType = Item;
  explicit Container(std::vector<Item> items) : items_(std::move(items)) {}

  // Whether every item is known to be a finite float: lists of doubles (list_of_floats) say so
  // when they are made, and any write borrow forgets it. Readers may then skip their checks.
  bool holds_finite_floats() const { return finite_floats_; }
  void mark_finite_floats() { finite_floats_ = true; }

 private:
  friend class ReadBorrow<Container>;
  friend class WriteBorrow<Container>;
  std::vector<Item> items_;
  bool finite_floats_ = false;
};

using ListObject = Container<ValueKind::List, PyValue>;
using SetObject = Container<ValueKind::Set, PyValue>;
using DictObject = Container<ValueKind::Dict, DictPair>;

// Stops the computation: a container was borrowed against the borrow rule (a program defect).
[[noreturn]] void borrow_conflict(ValueKind kind, bool exclusive);

// A shared borrow for reading a container's items; panics while the container is being written.
// The caller keeps a reference to the container for the guard's lifetime.
template <class C>
class ReadBorrow {
 public:
  explicit ReadBorrow(const C& c) : c_(&c) {
    if (c.borrow < 0) borrow_conflict(C::kind, false);
    ++c.borrow;
  }
  ~ReadBorrow() { --c_->borrow; }
  ReadBorrow(const ReadBorrow&) = delete;
  ReadBorrow& operator=(const ReadBorrow&) = delete;

  const std::vector<typename C::ItemType>& items() const { return c_->items_; }
  std::size_t size() const { return c_->items_.size(); }
  bool empty() const { return c_->items_.empty(); }
  const typename C::ItemType& operator[](std::size_t i) const { return c_->items_[i]; }
  auto begin() const { return c_->items_.begin(); }
  auto end() const { return c_->items_.end(); }

 private:
  const C* c_;
};

// The exclusive borrow for changing a container's items; panics while it is read or written.
template <class C>
class WriteBorrow {
 public:
  explicit WriteBorrow(C& c) : c_(&c) {
    if (c.borrow != 0) borrow_conflict(C::kind, true);
    c.borrow = -1;
    c.finite_floats_ = false;
  }
  ~WriteBorrow() { c_->borrow = 0; }
  WriteBorrow(const WriteBorrow&) = delete;
  WriteBorrow& operator=(const WriteBorrow&) = delete;

  std::vector<typename C::ItemType>& items() const { return c_->items_; }

 private:
  C* c_;
};

// A shared payload holding one immutable value of a kind.
template <ValueKind K, class T>
struct Boxed : HeapObject {
  static constexpr ValueKind kind = K;
  explicit Boxed(T v) : value(std::move(v)) {}
  const T value;
};

using BigIntObject = Boxed<ValueKind::BigInt, mpz_class>;
using FractionObject = Boxed<ValueKind::Fraction, Rational>;
using StrObject = Boxed<ValueKind::Str, std::string>;

// Immutable once made (the items are not const only so that freeing can unnest them).
struct TupleObject : HeapObject {
  static constexpr ValueKind kind = ValueKind::Tuple;
  explicit TupleObject(std::vector<PyValue> v) : items(std::move(v)) {}
  std::vector<PyValue> items;
};

// The body of a function value: called with its arguments (lent for the call) and giving a new
// value or an error. It may copy what it needs of the arguments but keeps no reference to them.
using NativeFunction = std::function<Result<PyValue>(std::span<const PyValue> args)>;

using FunctionObject = Boxed<ValueKind::Function, NativeFunction>;

// The body of a function value.
inline const NativeFunction& value_function(const PyValue& v) {
  return v.payload<FunctionObject>().value;
}

using PyResult = Result<PyValue>;

inline const mpz_class& PyValue::as_big_int() const { return payload<BigIntObject>().value; }
inline const Rational& PyValue::as_fraction() const { return payload<FractionObject>().value; }
inline const std::string& PyValue::as_str() const { return payload<StrObject>().value; }
inline const std::vector<PyValue>& PyValue::tuple_items() const {
  return payload<TupleObject>().items;
}

// One counted reference to a shared payload held outside a PyValue (a cache entry, a field).
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* adopted) noexcept : p_(adopted) {}  // takes over one reference
  Ref(const Ref& o) noexcept : p_(o.p_) {
    if (p_) ++p_->refs;
  }
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~Ref() {
    if (p_ && --p_->refs == 0) destroy_heap(T::kind, p_);
  }
  T* get() const { return p_; }
  T& operator*() const { return *p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // A value of T's kind sharing this payload.
  PyValue value() const {
    ++p_->refs;
    return PyValue::from_heap(T::kind, p_);
  }

 private:
  T* p_ = nullptr;
};

// ---- constructors --------------------------------------------------------------------------

inline PyValue none_value() { return PyValue(); }
inline PyValue bool_value(bool b) { return PyValue::from_bool(b); }
inline PyValue int_value(std::int64_t n) { return PyValue::from_int(n); }
inline PyValue float_value(double x) { return PyValue::from_float(x); }
inline PyValue complex_value(double re, double im) { return PyValue::from_complex(re, im); }
// A Fraction holding q (reduced, positive denominator); a denominator of 1 stays a Fraction.
PyValue fraction_value(Rational q);
// A str holding a copy of the given UTF-8 text.
PyValue str_value(std::string text);
// A list, tuple or set holding the given values in their order (set: caller keeps them distinct).
PyValue list_from_vec(std::vector<PyValue> values);
PyValue tuple_from_vec(std::vector<PyValue> values);
PyValue set_from_vec(std::vector<PyValue> values);
// A dict holding the given pairs in their order, as given (repeated keys are not checked).
PyValue dict_from_pairs(std::vector<DictPair> pairs);
// A list of floats, one per double, in order.
PyValue list_of_floats(std::span<const double> numbers);
// A function value calling f.
PyValue function_value(NativeFunction f);

// The exact integer n as an int when it fits a signed 64 bits, else as a big int.
PyValue int_result(mpz_class n);
// As int_result, but a magnitude beyond 4,194,304 bits is Unsupported "an integer beyond 64 bits".
PyResult int_result_checked(mpz_class n);

inline constexpr std::size_t kIntResultMaxBits = 4'194'304;

// ---- copy, truth, identity, iteration --------------------------------------------------------

// Copies an inline value; adds a reference to a shared payload (never copies it).
inline PyValue value_clone(const PyValue& v) { return v; }

// The value's truth as an if test sees it; never fails.
bool value_truthy(const PyValue& v);

// Python's is: None, equal bools, equal ints in -5..256, or one shared str/list/tuple/dict/set.
bool value_is(const PyValue& a, const PyValue& b);

// The state of a for loop: a list is walked in place (its length read at every step), any other
// iterable through a snapshot of its items taken when the loop starts.
class ValueIter {
 public:
  static ValueIter over_list(PyValue list);
  static ValueIter over_items(std::vector<PyValue> items);

 private:
  friend std::optional<PyValue> value_iter_next(ValueIter& it);
  PyValue list_;  // None for a walk over a snapshot
  std::vector<PyValue> items_;
  std::size_t pos_ = 0;
};

// Starts a for loop; Type "object is not iterable" for a value without items.
Result<ValueIter> value_iter(const PyValue& v);
// The next item, or nothing at the end; never fails.
std::optional<PyValue> value_iter_next(ValueIter& it);

// ---- borrow shortcuts (the value must be of the named kind) -----------------------------------

// The container a value refers to, to be read under a ReadBorrow or changed under a WriteBorrow.
inline ListObject& list_object(const PyValue& v) { return v.mutable_payload<ListObject>(); }
inline SetObject& set_object(const PyValue& v) { return v.mutable_payload<SetObject>(); }
inline DictObject& dict_object(const PyValue& v) { return v.mutable_payload<DictObject>(); }

}  // namespace tn
