// The dispatch of method calls by the receiver's kind, and the methods of list, tuple, dict and
// set. Every lookup is a linear scan with Python's ==. A container is read under a shared borrow
// and changed under the exclusive one only for the change itself, so a container may be passed to
// its own methods (l.extend(l), s.union(s)).
#include "runtime/methods.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/method_args.h"
#include "runtime/regex.h"
#include "runtime/sequence_items.h"
#include "runtime/text_forms.h"

namespace tn {

namespace {

// Builds the Unsupported error whose message is the prefix followed by the name, e.g. "method ."
// and "pop" give "method .pop".
Fail unknown_method(std::string_view prefix, std::string_view name) {
  return unsupported_error(std::string(prefix) + std::string(name));
}

// A per-kind method's result, or the kind's unknown-name error.
PyResult or_unknown(MethodResult r, std::string_view prefix, std::string_view name) {
  // A present MethodResult is passed on as it is; an empty one means the kind's module has no
  // method of that name.
  if (r) return std::move(*r);
  return unknown_method(prefix, name);
}

// ---- list and tuple ------------------------------------------------------------------------

// "index" and "count" of a list or tuple.
MethodResult sequence_search(std::span<const PyValue> items, std::string_view name,
                             const PyValue& x) {
  // index gives the position find_equal reports for x as an int; a miss is ValueError with x's
  // repr in the message.
  if (name == "index") {
    if (const std::optional<std::size_t> k = find_equal(items, x))
      return int_value(static_cast<std::int64_t>(*k));
    return value_error(value_repr(x) + " is not in list");
  }
  if (name == "count") {
    std::int64_t n = 0;
    // Each item is compared with x, so counting 3 in [3, 1, 3] gives 2.
    for (const PyValue& item : items) n += values_equal(item, x) ? 1 : 0;
    return int_value(n);
  }
  // Any other name gives nothing; tuple_method and list_method test is_search_name first, so their
  // dereference of the result always finds a value.
  return std::nullopt;
}

bool is_search_name(std::string_view name) { return name == "index" || name == "count"; }

PyResult tuple_method(const PyValue& tuple, std::string_view name, std::span<const PyValue> args) {
  // Only the two searches exist for a tuple; the name is tested before the argument is read, so an
  // unknown method reports its name rather than a missing argument.
  if (!is_search_name(name)) return unknown_method("method .", name);
  TN_TRY(const PyValue x, method_arg(args, name, 0));
  return *sequence_search(tuple.tuple_items(), name, x);
}

std::optional<std::size_t> list_find(const ListObject& list, const PyValue& x) {
  // The shared borrow ends on return, so a caller may take the exclusive borrow right after.
  ReadBorrow<ListObject> items(list);
  return find_equal(items.items(), x);
}

// Removes and gives the item at position k.
PyValue list_take(ListObject& list, std::size_t k) {
  // k must be in range; callers take it from list_find or a length read just before, with no
  // change to the list in between.
  WriteBorrow<ListObject> items(list);
  // The item is moved out before the erase so it survives as the return value.
  PyValue x = std::move(items.items()[k]);
  items.items().erase(items.items().begin() + static_cast<std::ptrdiff_t>(k));
  return x;
}

PyResult list_insert(ListObject& list, std::span<const PyValue> args) {
  // Both arguments are read and converted before the exclusive borrow is taken, so a failing
  // conversion leaves the list untouched.
  TN_TRY(const PyValue at, method_arg(args, "insert", 0));
  TN_TRY(const std::int64_t i, value_to_i64(at));
  TN_TRY(PyValue x, method_arg(args, "insert", 1));
  WriteBorrow<ListObject> items(list);
  const auto len = static_cast<std::int64_t>(items.items().size());
  // Positions clamp as in Python: for a list of 3, i = 10 gives 3 (an append), i = -1 gives 2
  // (before the last item), i = -10 gives 0.
  const std::int64_t k = i >= 0 ? std::min(i, len) : std::max<std::int64_t>(len + i, 0);
  items.items().insert(items.items().begin() + k, std::move(x));
  return none_value();
}

PyResult list_pop(ListObject& list, std::span<const PyValue> args) {
  std::size_t len = 0;
  {
    // The length is read under a shared borrow that ends before list_take takes the exclusive one.
    ReadBorrow<ListObject> items(list);
    len = items.size();
  }
  if (len == 0) return index_error();
  if (args.empty()) return list_take(list, len - 1);
  TN_TRY(std::int64_t i, value_to_i64(args[0]));
  // Negative positions count from the end: for a list of 3, pop(-1) takes index 2, while pop(-4)
  // stays at -1 and is IndexError.
  if (i < 0) i += static_cast<std::int64_t>(len);
  if (i < 0 || static_cast<std::uint64_t>(i) >= len) return index_error();
  return list_take(list, static_cast<std::size_t>(i));
}

PyResult list_method(ListObject& list, std::string_view name, std::span<const PyValue> args) {
  if (name == "append") {
    TN_TRY(PyValue x, method_arg(args, name, 0));
    // The exclusive borrow is a temporary that lasts only for the push.
    WriteBorrow<ListObject>(list).items().push_back(std::move(x));
    return none_value();
  }
  if (name == "pop") return list_pop(list, args);
  if (name == "insert") return list_insert(list, args);
  if (name == "copy") return list_from_vec(ReadBorrow<ListObject>(list).items());
  if (name == "clear") {
    std::vector<PyValue> old;  // released after the borrow ends
    WriteBorrow<ListObject>(list).items().swap(old);
    return none_value();
  }
  if (name == "extend" || name == "update") {
    TN_TRY(const PyValue iterable, method_arg(args, name, 0));
    // The argument is turned into a vector before list_extend or any push runs, which is what lets
    // l.extend(l) and l.update(l) read the list and then change it.
    TN_TRY(std::vector<PyValue> extra, value_to_vec(iterable));
    if (name == "extend") {
      TN_CHECK(list_extend(list, extra));
      return none_value();
    }
    // Each item is looked for among the items of that moment, so repeats are added once.
    for (PyValue& x : extra)
      if (!list_find(list, x)) WriteBorrow<ListObject>(list).items().push_back(std::move(x));
    return none_value();
  }
  if (name == "add") {
    TN_TRY(PyValue x, method_arg(args, name, 0));
    // add appends only when no equal item is present: adding 2 to [1, 2] leaves it unchanged,
    // adding 3 gives [1, 2, 3].
    if (!list_find(list, x)) WriteBorrow<ListObject>(list).items().push_back(std::move(x));
    return none_value();
  }
  if (name == "remove") {
    TN_TRY(const PyValue x, method_arg(args, name, 0));
    // The position is found under a shared borrow, then list_take removes that one item; a miss is
    // ValueError.
    const std::optional<std::size_t> k = list_find(list, x);
    if (!k) return value_error("list.remove(x): x not in list");
    list_take(list, *k);
    return none_value();
  }
  if (is_search_name(name)) {
    TN_TRY(const PyValue x, method_arg(args, name, 0));
    // The shared borrow covers the whole search, which only reads.
    ReadBorrow<ListObject> items(list);
    return *sequence_search(items.items(), name, x);
  }
  return unknown_method("method .", name);
}

// ---- dict ----------------------------------------------------------------------------------

std::optional<std::size_t> dict_find(const DictObject& dict, const PyValue& key) {
  // The shared borrow ends on return, before any caller takes the exclusive one.
  ReadBorrow<DictObject> pairs(dict);
  return find_key(pairs.items(), key);
}

// A new list of one value per pair.
template <class F>
PyValue list_of_pairs(const DictObject& dict, F each) {
  // The shared borrow spans the whole walk, so `each` may only read; the three callers just copy a
  // key, a value or both into a tuple.
  ReadBorrow<DictObject> pairs(dict);
  std::vector<PyValue> out;
  out.reserve(pairs.size());
  for (const DictPair& p : pairs) out.push_back(each(p));
  return list_from_vec(std::move(out));
}

PyResult dict_update(DictObject& dict, std::span<const PyValue> args) {
  TN_TRY(const PyValue other, method_arg(args, "update", 0));
  // Only a dict is accepted; a list of pairs or any other value is Unsupported.
  if (!other.is_dict()) return unsupported_error("dict.update with a non-dict");
  // d.update(d) assigns every pair to itself: nothing changes.
  if (&dict_object(other) == &dict) return none_value();
  // Reading other under a shared borrow while dict_set_item changes dict needs them to be
  // different objects, which the check above ensures.
  ReadBorrow<DictObject> pairs(dict_object(other));
  for (const DictPair& p : pairs) dict_set_item(dict, p.key, p.value);
  return none_value();
}

PyResult dict_method(DictObject& dict, std::string_view name, std::span<const PyValue> args) {
  if (name == "get") {
    TN_TRY(const PyValue key, method_arg(args, name, 0));
    {
      ReadBorrow<DictObject> pairs(dict);
      // A hit returns the stored value while the borrow is held.
      if (const std::optional<std::size_t> k = find_key(pairs.items(), key)) return pairs[*k].value;
    }
    // On a miss, get(k, d) gives d and get(k) gives None; arguments past the second are ignored.
    return args.size() > 1 ? args[1] : none_value();
  }
  if (name == "items")
    return list_of_pairs(dict, [](const DictPair& p) { return tuple_from_vec({p.key, p.value}); });
  if (name == "keys") return list_of_pairs(dict, [](const DictPair& p) { return p.key; });
  if (name == "values") return list_of_pairs(dict, [](const DictPair& p) { return p.value; });
  if (name == "update") return dict_update(dict, args);
  if (name == "pop") {
    TN_TRY(const PyValue key, method_arg(args, name, 0));
    // The position comes from a shared borrow that has ended; the exclusive borrow then erases
    // that pair, and nothing runs between the two, so *k still names it.
    if (const std::optional<std::size_t> k = dict_find(dict, key)) {
      WriteBorrow<DictObject> pairs(dict);
      PyValue value = std::move(pairs.items()[*k].value);
      pairs.items().erase(pairs.items().begin() + static_cast<std::ptrdiff_t>(*k));
      return value;
    }
    // With a default a miss returns it; without one it is KeyError with the key's repr.
    if (args.size() > 1) return args[1];
    return key_error(value_repr(key));
  }
  if (name == "copy") return dict_from_pairs(ReadBorrow<DictObject>(dict).items());
  if (name == "clear") {
    std::vector<DictPair> old;  // released after the borrow ends
    WriteBorrow<DictObject>(dict).items().swap(old);
    return none_value();
  }
  return unknown_method("method .", name);
}

// ---- set -----------------------------------------------------------------------------------

bool in_any(const std::vector<std::vector<PyValue>>& others, const PyValue& x) {
  // With no arguments this is false, so difference() with nothing keeps every element.
  return std::any_of(others.begin(), others.end(),
                     [&x](const std::vector<PyValue>& o) { return find_equal(o, x).has_value(); });
}

bool in_all(const std::vector<std::vector<PyValue>>& others, const PyValue& x) {
  // With no arguments this is true, so intersection() with nothing keeps every element.
  return std::all_of(others.begin(), others.end(),
                     [&x](const std::vector<PyValue>& o) { return find_equal(o, x).has_value(); });
}

// The snapshot's elements for which keep(x) holds, in order.
template <class F>
std::vector<PyValue> kept(const std::vector<PyValue>& snapshot, F keep) {
  std::vector<PyValue> out;
  for (const PyValue& x : snapshot)
    if (keep(x)) out.push_back(x);
  return out;
}

std::vector<PyValue> set_union(std::vector<PyValue> snapshot,
                               const std::vector<std::vector<PyValue>>& others) {
  // Elements of each argument are appended in order when absent, counting those added from earlier
  // arguments: {1} with [2, 2] and [1, 3] gives [1, 2, 3].
  for (const std::vector<PyValue>& o : others)
    for (const PyValue& x : o)
      if (!find_equal(snapshot, x)) snapshot.push_back(x);
  return snapshot;
}

// The elements become `elements`; the old ones are released after the borrow ends.
PyValue set_replace(SetObject& set, std::vector<PyValue> elements) {
  WriteBorrow<SetObject>(set).items().swap(elements);
  return none_value();
}

// add, discard and remove: one element, looked for among the set's current elements.
PyResult set_element_method(SetObject& set, std::string_view name, std::span<const PyValue> args) {
  // The argument is read before any borrow; the position is then found under a shared borrow that
  // ends before any change.
  TN_TRY(PyValue x, method_arg(args, name, 0));
  std::optional<std::size_t> k;
  {
    ReadBorrow<SetObject> items(set);
    k = find_equal(items.items(), x);
  }
  if (name == "add") {
    // add appends only when no equal element is present.
    if (!k) WriteBorrow<SetObject>(set).items().push_back(std::move(x));
    return none_value();
  }
  // A missing element is KeyError for remove and nothing for discard.
  if (!k) {
    if (name == "remove") return key_error(value_repr(x));
    return none_value();
  }
  PyValue old;  // released after the borrow ends
  {
    WriteBorrow<SetObject> items(set);
    old = std::move(items.items()[*k]);
    items.items().erase(items.items().begin() + static_cast<std::ptrdiff_t>(*k));
  }
  return none_value();
}

PyResult set_method(SetObject& set, std::string_view name, std::span<const PyValue> args) {
  if (name == "add" || name == "discard" || name == "remove")
    return set_element_method(set, name, args);

  // The snapshot is taken before the arguments are converted and every method below works on it,
  // so s.update(s) or s.union(s) reads the set as it was.
  const std::vector<PyValue> snapshot = ReadBorrow<SetObject>(set).items();
  std::vector<std::vector<PyValue>> others;
  others.reserve(args.size());
  // Every argument is converted for every name below, so an unconvertible argument fails even for
  // clear, copy or pop, and before the unknown-name check.
  for (const PyValue& a : args) {
    TN_TRY(std::vector<PyValue> items, value_to_vec(a));
    others.push_back(std::move(items));
  }

  if (name == "pop") {
    if (snapshot.empty()) return key_error("'pop from an empty set'");
    // The set's first element is erased, with `old` keeping it alive until the borrow ends; the
    // value returned is the snapshot's first element, the same one.
    PyValue old;
    {
      WriteBorrow<SetObject> items(set);
      old = std::move(items.items().front());
      items.items().erase(items.items().begin());
    }
    return snapshot.front();
  }
  if (name == "clear") return set_replace(set, {});
  if (name == "copy") return set_from_vec(snapshot);
  if (name == "union") return set_from_vec(set_union(snapshot, others));
  if (name == "update") return set_replace(set, set_union(snapshot, others));
  // An element is kept by intersection when every argument holds an equal one.
  auto common = [&others](const PyValue& x) { return in_all(others, x); };
  if (name == "intersection") return set_from_vec(kept(snapshot, common));
  if (name == "intersection_update") return set_replace(set, kept(snapshot, common));
  // An element is kept by difference when no argument holds an equal one.
  auto apart = [&others](const PyValue& x) { return !in_any(others, x); };
  if (name == "difference") return set_from_vec(kept(snapshot, apart));
  if (name == "difference_update") return set_replace(set, kept(snapshot, apart));

  // These four use only the first argument; any further ones are converted but ignored.
  const bool compares_one = name == "symmetric_difference" || name == "issubset" ||
                            name == "issuperset" || name == "isdisjoint";
  if (!compares_one) return unknown_method("method set.", name);
  if (others.empty()) return Fail(missing_argument_error(name));
  const std::vector<PyValue>& b = others.front();
  // An empty set is a subset of anything: all_of over no elements is true.
  if (name == "issubset")
    return bool_value(std::all_of(snapshot.begin(), snapshot.end(),
                                  [&b](const PyValue& x) { return find_equal(b, x).has_value(); }));
  if (name == "isdisjoint")
    return bool_value(std::none_of(snapshot.begin(), snapshot.end(), [&b](const PyValue& x) {
      return find_equal(b, x).has_value();
    }));
  if (name == "issuperset")
    return bool_value(std::all_of(b.begin(), b.end(), [&snapshot](const PyValue& x) {
      return find_equal(snapshot, x).has_value();
    }));
  // symmetric_difference
  const std::vector<PyValue> distinct = dedupe_values(b);
  std::vector<PyValue> out =
      kept(snapshot, [&distinct](const PyValue& x) { return !find_equal(distinct, x); });
  for (const PyValue& x : distinct)
    if (!find_equal(snapshot, x)) out.push_back(x);
  return set_from_vec(std::move(out));
}

}  // namespace

PyResult call_method(const PyValue& receiver, std::string_view name,
                     std::span<const PyValue> args) {
  // The kind chooses the handler; str, pattern, Expr and Poly handlers give an empty MethodResult
  // for names they lack, which or_unknown turns into the kind's error, while the others build
  // their own errors.
  switch (receiver.kind()) {
    case ValueKind::Dict: return dict_method(dict_object(receiver), name, args);
    case ValueKind::List: return list_method(list_object(receiver), name, args);
    case ValueKind::Str: return or_unknown(call_str_method(receiver, name, args), "str.", name);
    case ValueKind::Tuple: return tuple_method(receiver, name, args);
    case ValueKind::Set: return set_method(set_object(receiver), name, args);
    case ValueKind::RePattern:
      return or_unknown(call_pattern_method(receiver, name, args), "re.", name);
    case ValueKind::ReMatch: return match_method(value_match(receiver), name, args);
    case ValueKind::Expr:
      return or_unknown(call_expr_method(receiver, name, args), "expression method .", name);
    case ValueKind::Poly:
      return or_unknown(call_poly_method(receiver, name, args), "polynomial method .", name);
    // A kind with no methods at all, such as an int, gets the "method ." error for any name.
    default: return unknown_method("method .", name);
  }
}

}  // namespace tn
