#include "checked_run.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "base/unicode_text.h"
#include "json/float_text.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/methods.h"
#include "runtime/nesting.h"
#include "runtime/procedure_io.h"
#include "runtime/text_forms.h"
#include "runtime/work_budget.h"

namespace tn::stats {

namespace {

// The environment is read afresh at every trace point, so a trace can be switched on while the
// program runs.
void trace(std::string_view head, std::string_view tail) {
  if (std::getenv("TN_DEBUG") == nullptr) return;
  std::string line;
  line.reserve(head.size() + tail.size() + 1);
  line += head;
  line += tail;
  line += '\n';
  // One write per line, so lines of concurrent runs do not interleave.
  std::fwrite(line.data(), 1, line.size(), stderr);
}

// max() over the residuals of the parts, with the comparisons max() makes; 0.0 when there are
// none.
PyResult largest(std::span<const PyValue> residuals) {
  if (residuals.empty()) return float_value(0.0);
  std::size_t best = 0;
  for (std::size_t c = 1; c < residuals.size(); ++c) {
    TN_TRY(const bool larger, value_lt(residuals[best], residuals[c]));
    if (larger) best = c;
  }
  return residuals[best];
}

// Whether two dicts hold equal keys in the same order. Str keys are compared pair by pair;
// other keys as two lists, so that their nesting counts as it does for lists.
bool same_keys(const std::vector<DictPair>& a, const std::vector<DictPair>& b) {
  const auto is_str_key = [](const DictPair& pair) { return pair.key.is_str(); };
  if (std::ranges::all_of(a, is_str_key) && std::ranges::all_of(b, is_str_key)) {
    return a.size() == b.size() &&
           std::ranges::equal(a, b, [](const DictPair& x, const DictPair& y) {
             return x.key.as_str() == y.key.as_str();
           });
  }
  const auto keys = [](const std::vector<DictPair>& pairs) {
    std::vector<PyValue> out;
    out.reserve(pairs.size());
    for (const DictPair& pair : pairs) out.push_back(pair.key);
    return list_from_vec(std::move(out));
  };
  return values_equal(keys(a), keys(b));
}

// float() of one side for the residual: a refusal to convert means the results differ.
enum class Conversion { Converted, NotANumber };
Result<Conversion> residual_float(const PyValue& v, double& out) {
  PyResult x = builtin_float(v);
  if (x) {
    out = x->as_float();
    return Conversion::Converted;
  }
  const PyError& e = x.error();
  if (e.kind == ErrorKind::Value || e.kind == ErrorKind::Type ||
      (e.kind == ErrorKind::Other && e.message == "TypeError"))
    return Conversion::NotANumber;
  return Fail(e);
}

bool is_sequence(const PyValue& v) { return v.is_list() || v.is_tuple(); }

std::vector<PyValue> sequence_items(const PyValue& v) {
  if (v.is_tuple()) return v.tuple_items();
  const ReadBorrow<ListObject> items(list_object(v));
  return items.items();
}

bool is_int_or_float(const PyValue& v) { return v.is_int() || v.is_float(); }

// The residual of two ints or floats as the general path below computes it on the runtime, its
// four operations charged as they are there: the residual of every output takes this way.
PyResult number_residual(const PyValue& a, const PyValue& b) {
  const double x = a.is_int() ? static_cast<double>(a.as_int()) : a.as_float();  // float(a)
  const double y = b.is_int() ? static_cast<double>(b.as_int()) : b.as_float();
  if (!(std::isfinite(x) && std::isfinite(y))) return float_value(x == y ? 0.0 : 1.0);
  TN_CHECK(work_tick());  // x - y
  const double d = std::fabs(x - y);
  TN_CHECK(work_tick());  // d <= 1e-15
  if (d <= 1e-15) return float_value(0.0);
  TN_CHECK(work_tick());  // |x| < |y|
  const double magnitude = std::fabs(x) < std::fabs(y) ? std::fabs(y) : std::fabs(x);
  TN_CHECK(work_tick());  // d / magnitude, which is not 0
  return float_value(d / magnitude);
}

PyResult residual_at(const PyValue& a, const PyValue& b, std::size_t depth) {
  if (depth >= kMaxNesting) return other_error("maximum recursion depth exceeded in comparison");
  if (a.is_dict() || b.is_dict()) {
    if (!(a.is_dict() && b.is_dict())) return float_value(1.0);
    // Read in place: nothing below changes either dict.
    const ReadBorrow<DictObject> pairs(dict_object(a));
    // The keys in insertion order: the same keys in another order differ.
    if (!same_keys(pairs.items(), ReadBorrow<DictObject>(dict_object(b)).items()))
      return float_value(1.0);
    // A result dict has a few outputs: their residuals are kept without an allocation.
    std::array<PyValue, 8> few;
    std::vector<PyValue> many;
    if (pairs.size() > few.size()) many.resize(pairs.size());
    const std::span<PyValue> residuals =
        many.empty() ? std::span<PyValue>(few).first(pairs.size()) : std::span<PyValue>(many);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      TN_TRY(const PyValue other, value_getitem(b, pairs[i].key));
      TN_TRY(residuals[i], residual_at(pairs[i].value, other, depth + 1));
    }
    return largest(residuals);
  }
  if (is_sequence(a) || is_sequence(b)) {
    if (!(is_sequence(a) && is_sequence(b))) return float_value(1.0);
    const std::vector<PyValue> xs = sequence_items(a);
    const std::vector<PyValue> ys = sequence_items(b);
    if (xs.size() != ys.size()) return float_value(1.0);
    std::vector<PyValue> residuals;
    residuals.reserve(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
      TN_TRY(PyValue r, residual_at(xs[i], ys[i], depth + 1));
      residuals.push_back(std::move(r));
    }
    return largest(residuals);
  }
  if (a.is_none() || b.is_none()) return float_value(a.is_none() && b.is_none() ? 0.0 : 1.0);
  if (a.is_str() || b.is_str()) return float_value(values_equal(a, b) ? 0.0 : 1.0);
  if (is_int_or_float(a) && is_int_or_float(b)) return number_residual(a, b);

  double x = 0.0;
  double y = 0.0;
  TN_TRY(const Conversion cx, residual_float(a, x));
  if (cx == Conversion::NotANumber) return float_value(1.0);
  TN_TRY(const Conversion cy, residual_float(b, y));
  if (cy == Conversion::NotANumber) return float_value(1.0);
  // Equal infinities agree; a NaN never does, not even with a NaN.
  if (!(std::isfinite(x) && std::isfinite(y))) return float_value(x == y ? 0.0 : 1.0);

  // The arithmetic runs on the runtime, so it counts against the work budget.
  const PyValue fx = float_value(x);
  const PyValue fy = float_value(y);
  TN_TRY(const PyValue diff, value_sub(fx, fy));
  const PyValue d = float_value(std::fabs(diff.as_float()));
  TN_TRY(const bool negligible, value_le(d, float_value(1e-15)));
  if (negligible) return float_value(0.0);
  // max(|x|, |y|), with max()'s one comparison.
  const PyValue magnitude_x = float_value(std::fabs(x));
  const PyValue magnitude_y = float_value(std::fabs(y));
  TN_TRY(const bool y_larger, value_lt(magnitude_x, magnitude_y));
  return value_truediv(d, y_larger ? magnitude_y : magnitude_x);
}

// The first result's pairs as the output rows; a value that has no JSON form (a container
// inside itself) is a defect of the core.
Result<std::vector<std::pair<std::string, json::Value>>> output_rows(const PyValue& dict) {
  const ReadBorrow<DictObject> pairs(dict_object(dict));
  std::vector<std::pair<std::string, json::Value>> rows;
  rows.reserve(pairs.size());
  for (const DictPair& pair : pairs) {
    TN_TRY(json::Value value, value_to_json(pair.value));
    rows.emplace_back(value_str(pair.key), std::move(value));
  }
  return rows;
}

// The value of one input for the second run, made anew from the coerced inputs rather than
// taken from the values the first run took over: the input itself, else its default.
PyResult input_again(const DispatchInput& input, const TypedInputs& inputs) {
  const auto given = inputs.find(std::string(input.symbol));
  if (given != inputs.end()) return input_to_value(given->second);
  if (input.fallback) return input.fallback->make();
  return key_error(value_repr(str_value(std::string(input.symbol))));
}

// The second run and its residual against the first result.
Result<double> recheck(const DispatchEntry& entry, const CoreCall& core, const PyValue& first,
                       const TypedInputs& inputs) {
  std::vector<PyValue> again;
  again.reserve(entry.inputs.size());
  for (const DispatchInput& input : entry.inputs) {
    TN_TRY(PyValue value, input_again(input, inputs));
    again.push_back(std::move(value));
  }
  TN_TRY(const PyValue second, core(std::move(again)));
  TN_TRY(const PyValue r, result_residual(second, first));
  return value_to_float(r);
}

}  // namespace

NativeOutcome checked_run(const DispatchEntry& entry, const CoreCall& core, PyResult first,
                          const TypedInputs& inputs) {
  if (!first) {
    if (first.error().kind == ErrorKind::Value) return NativeUserError{first.error().message};
    trace("internal error: ", error_kind_debug(first.error()));
    return NativeDeclined{};
  }
  if (!first->is_dict()) return NativeDeclined{};
  auto rows = output_rows(*first);
  if (!rows) {
    trace("internal error: ", error_kind_debug(rows.error()));
    return NativeDeclined{};
  }
  double residual = std::numeric_limits<double>::quiet_NaN();
  if (auto checked = recheck(entry, core, *first, inputs))
    residual = *checked;
  else
    trace("check error: ", error_kind_debug(checked.error()));
  if (!(residual <= 1e-9)) trace("check failed: residual ", plain_decimal_text(residual));
  return NativeSolved{std::move(*rows), residual};
}

PyResult result_residual(const PyValue& a, const PyValue& b) { return residual_at(a, b, 0); }

std::string debug_quoted(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Char c = decode_utf8(text, pos);
    const std::string_view bytes = text.substr(pos, c.size);
    pos += c.size;
    switch (c.code_point) {
      case U'\\':
        out += "\\\\";
        continue;
      case U'"':
        out += "\\\"";
        continue;
      case U'\n':
        out += "\\n";
        continue;
      case U'\t':
        out += "\\t";
        continue;
      case U'\r':
        out += "\\r";
        continue;
      case U'\0':
        out += "\\0";
        continue;
      default:
        break;
    }
    // Controls, format characters, separators other than the space, private-use, surrogate and
    // unassigned code points do not print.
    const auto category =
        static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c.code_point)));
    const bool printable = c.code_point == U' ' ||
                           (category != U_CONTROL_CHAR && category != U_FORMAT_CHAR &&
                            category != U_SURROGATE && category != U_PRIVATE_USE_CHAR &&
                            category != U_UNASSIGNED && category != U_LINE_SEPARATOR &&
                            category != U_PARAGRAPH_SEPARATOR && category != U_SPACE_SEPARATOR);
    if (printable) {
      // A malformed byte reads as U+FFFD, which prints.
      out += c.code_point == 0xFFFD && c.size == 1 ? std::string_view("\xEF\xBF\xBD") : bytes;
      continue;
    }
    std::string hex;
    for (char32_t v = c.code_point; v != 0 || hex.empty(); v >>= 4)
      hex.insert(hex.begin(), kHex[v & 0xF]);
    out += "\\u{" + hex + "}";
  }
  out += '"';
  return out;
}

std::string error_kind_debug(const PyError& error) {
  std::string out(error_kind_name(error.kind));
  if (error.kind == ErrorKind::ZeroDivision || error.kind == ErrorKind::Overflow ||
      error.kind == ErrorKind::Index)
    return out;
  return out + "(" + debug_quoted(error.message) + ")";
}

std::string plain_decimal_text(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  std::string out = std::signbit(x) ? "-" : "";
  if (x == 0.0) return out + "0";
  // |x| = d1.d2...dn x 10^e
  const ShortestDigits shortest = shortest_digits(x);
  const std::string& digits = shortest.digits;
  const int n = static_cast<int>(digits.size());
  const int e = shortest.exponent;
  if (e >= n - 1) return out + digits + std::string(static_cast<std::size_t>(e - (n - 1)), '0');
  if (e >= 0)
    return out + digits.substr(0, static_cast<std::size_t>(e + 1)) + "." +
           digits.substr(static_cast<std::size_t>(e + 1));
  return out + "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + digits;
}

}  // namespace tn::stats
