// Calls, subscription, item assignment, slicing, a += b, keyword binding and len().
#include <algorithm>
#include <utility>

#include "base/unicode_text.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/conversions.h"
#include "runtime/regex.h"
#include "runtime/sequence_items.h"
#include "runtime/text_forms.h"

namespace tn {

namespace {

// The position an index key selects among n items: a negative index has n added once; out of
// range is an Index error.
Result<std::size_t> item_position(const PyValue& key, std::size_t n) {
  // A key that does not convert to a 64-bit int gives that conversion's error before any range
  // test.
  TN_TRY(std::int64_t i, value_to_i64(key));
  // Example with n = 3: key -1 becomes 2, while -4 becomes -1 and fails the next test, since the
  // length is added only once.
  if (i < 0) i += static_cast<std::int64_t>(n);
  // The unsigned cast lets the non-negative i be compared with the size_t n without a
  // signed/unsigned mismatch.
  if (i < 0 || static_cast<std::uint64_t>(i) >= n) return index_error();
  return static_cast<std::size_t>(i);
}

// The index counts characters decoded from UTF-8, not bytes; the character count is formed only
// for a negative index.
PyResult str_item(const std::string& text, const PyValue& key) {
  TN_TRY(std::int64_t i, value_to_i64(key));
  if (i < 0) {
    i += static_cast<std::int64_t>(count_chars(text));
    if (i < 0) return index_error();
  }
  const std::size_t at = char_byte_offset(text, static_cast<std::size_t>(i));
  // An offset at or past the end of the text means there is no character at index i, so the index
  // is out of range.
  if (at >= text.size()) return index_error();
  // The substring spans exactly the encoded bytes of the one character that starts at `at`.
  return str_value(text.substr(at, decode_utf8(text, at).size));
}

PyResult dict_item(const PyValue& dict, const PyValue& key) {
  {
    // The borrow is scoped to this block, so it has ended before the key's repr is formed for the
    // Key error.
    ReadBorrow<DictObject> pairs(dict_object(dict));
    if (const std::optional<std::size_t> k = find_key(pairs.items(), key)) return pairs[*k].value;
  }
  return key_error(value_repr(key));
}

// The half-open range of items [begin, end) that x[start:stop] picks among n items.
struct SliceRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// An absent start is 0 and an absent stop is n. Example with n = 5 and [-2:] gives [3, 5), and
// [4:1] gives the empty [4, 4).
SliceRange slice_range(std::size_t n, std::optional<std::int64_t> start,
                       std::optional<std::int64_t> stop) {
  const auto len = static_cast<std::int64_t>(n);
  auto bound = [len](std::optional<std::int64_t> given, std::int64_t absent) {
    if (!given) return absent;
    const std::int64_t b = *given < 0 ? *given + len : *given;
    // Out-of-range bounds are clamped, not errors: with n = 5, start -10 becomes 0 and stop 99
    // becomes 5.
    return std::clamp<std::int64_t>(b, 0, len);
  };
  const std::int64_t b = bound(start, 0);
  // end is never below begin, so r.end - r.begin in value_slice and the iterator range in items_in
  // cannot run backwards.
  const std::int64_t e = std::max(b, bound(stop, len));
  return SliceRange{static_cast<std::size_t>(b), static_cast<std::size_t>(e)};
}

std::vector<PyValue> items_in(std::span<const PyValue> items, SliceRange r) {
  return std::vector<PyValue>(items.begin() + static_cast<std::ptrdiff_t>(r.begin),
                              items.begin() + static_cast<std::ptrdiff_t>(r.end));
}

// l[k] = v on the list itself.
Result<void> list_set_item(ListObject& list, const PyValue& key, PyValue value) {
  std::size_t n = 0;
  {
    // The size is read under a shared borrow that ends before the key is converted; only the swap
    // itself holds the exclusive borrow.
    ReadBorrow<ListObject> items(list);
    n = items.size();
  }
  TN_TRY(const std::size_t k, item_position(key, n));
  WriteBorrow<ListObject> items(list);
  items.items()[k].swap(value);
  return {};  // the old item is released with `value`, after the borrow
}

}  // namespace

PyResult call_value(const PyValue& f, const PyValue& x) {
  if (!f.is_function()) return type_error("object is not callable");
  // The single argument is passed as a span of one value that points at x in place.
  return value_function(f)(std::span<const PyValue>(&x, 1));
}

PyResult value_getitem(const PyValue& container, const PyValue& key) {
  switch (container.kind()) {
    case ValueKind::List: {
      // The list stays borrowed while its item is copied out as the result.
      ReadBorrow<ListObject> items(list_object(container));
      TN_TRY(const std::size_t k, item_position(key, items.size()));
      return items[k];
    }
    case ValueKind::Tuple: {
      const std::vector<PyValue>& items = container.tuple_items();
      TN_TRY(const std::size_t k, item_position(key, items.size()));
      return items[k];
    }
    case ValueKind::Str: return str_item(container.as_str(), key);
    case ValueKind::Dict: return dict_item(container, key);
    case ValueKind::ReMatch: return match_group(value_match(container), key);
    default: return type_error("object is not subscriptable");
  }
}

Result<void> value_setitem(const PyValue& container, const PyValue& key, PyValue value) {
  if (container.is_list()) return list_set_item(list_object(container), key, std::move(value));
  if (container.is_dict()) {
    dict_set_item(dict_object(container), key, std::move(value));
    return {};
  }
  return type_error("object does not support item assignment");
}

void dict_set_item(DictObject& dict, const PyValue& key, PyValue value) {
  // The keys are compared under a shared borrow, so that comparing a key that holds this very
  // dict reads it without a conflict; only the change itself is exclusive.
  std::optional<std::size_t> k;
  {
    ReadBorrow<DictObject> pairs(dict);
    k = find_key(pairs.items(), key);
  }
  WriteBorrow<DictObject> pairs(dict);
  // A replaced value is released with `value`, after the borrow.
  if (k)
    pairs.items()[*k].value.swap(value);
  else
    pairs.items().push_back(DictPair{key, std::move(value)});
}

PyResult value_slice(const PyValue& v, std::optional<std::int64_t> start,
                     std::optional<std::int64_t> stop) {
  switch (v.kind()) {
    case ValueKind::Str: {
      const std::string_view text = v.as_str();
      const SliceRange r = slice_range(count_chars(text), start, stop);
      const std::size_t from = char_byte_offset(text, r.begin);
      // The end offset is counted within the remainder from `from`. For example, "héllo"[1:3]
      // gives from = 1, and 2 characters of "éllo" span 3 bytes, so to = 4 and the slice is "él".
      const std::size_t to = from + char_byte_offset(text.substr(from), r.end - r.begin);
      return str_value(std::string(text.substr(from, to - from)));
    }
    case ValueKind::List: {
      ReadBorrow<ListObject> items(list_object(v));
      return list_from_vec(items_in(items.items(), slice_range(items.size(), start, stop)));
    }
    case ValueKind::Tuple: {
      const std::vector<PyValue>& items = v.tuple_items();
      return tuple_from_vec(items_in(items, slice_range(items.size(), start, stop)));
    }
    default: {
      // Any other kind is first converted to a vector of its items, and its slice is always a
      // list.
      TN_TRY(const std::vector<PyValue> items, value_to_vec(v));
      return list_from_vec(items_in(items, slice_range(items.size(), start, stop)));
    }
  }
}

PyResult value_iadd(const PyValue& a, const PyValue& b) {
  // Unless a list is extended by a list or tuple, a += b is the plain a + b.
  if (!a.is_list() || (!b.is_list() && !b.is_tuple())) return value_add(a, b);
  ListObject& list = list_object(a);
  // The identity test matters because b's items would otherwise be lent while the same list is
  // borrowed for the change.
  if (value_is(a, b)) {
    // a += a: the items are copied before the list is borrowed for the change.
    TN_TRY(const std::vector<PyValue> own, value_to_vec(a));
    TN_CHECK(list_extend(list, own));
  } else {
    TN_CHECK(with_sequence_items(
        b, [&list](std::span<const PyValue> items) { return list_extend(list, items); }));
  }
  // a itself is returned, changed in place, so every other reference to that list sees the new
  // items.
  return a;
}

// Only the first pair whose key is a str equal to name is removed, and its value is given. Pairs
// with non-str keys are skipped, and the other pairs keep their order.
std::optional<PyValue> pairs_take_str_key(std::vector<DictPair>& pairs, std::string_view name) {
  for (auto p = pairs.begin(); p != pairs.end(); ++p) {
    if (p->key.is_str() && p->key.as_str() == name) {
      PyValue value = std::move(p->value);
      pairs.erase(p);
      return value;
    }
  }
  return std::nullopt;
}

PyResult builtin_len(const PyValue& x) {
  std::size_t n = 0;
  switch (x.kind()) {
    // A str's length is its count of characters, not of bytes.
    case ValueKind::Str: n = count_chars(x.as_str()); break;
    // Each borrow is a temporary that lasts only while its size is read.
    case ValueKind::List: n = ReadBorrow<ListObject>(list_object(x)).size(); break;
    case ValueKind::Tuple: n = x.tuple_items().size(); break;
    case ValueKind::Dict: n = ReadBorrow<DictObject>(dict_object(x)).size(); break;
    case ValueKind::Set: n = ReadBorrow<SetObject>(set_object(x)).size(); break;
    default: return type_error("object has no len()");
  }
  return int_value(static_cast<std::int64_t>(n));
}

}  // namespace tn
