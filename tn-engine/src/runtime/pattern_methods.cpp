// The methods of a compiled pattern value: search, match, split and sub.
#include "runtime/conversions.h"
#include "runtime/method_args.h"
#include "runtime/regex.h"

namespace tn {

namespace {

// The subject of a pattern method: argument 0, which must be a str.
Result<const PyValue*> subject_arg(std::span<const PyValue> args, std::size_t i) {
  if (!args[i].is_str()) return type_error("a str is required");
  return &args[i];
}

}  // namespace

MethodResult call_pattern_method(const PyValue& receiver, std::string_view name,
                                 std::span<const PyValue> args) {
  const RePattern& pattern = value_pattern(receiver);
  if (name == "search" || name == "match") {
    if (args.empty()) return type_error(std::string(name) + "()");
    TN_TRY(const PyValue* string, subject_arg(args, 0));
    std::int64_t pos = 0;
    if (args.size() > 1) {
      TN_TRY(pos, value_to_i64(args[1]));
    }
    return re_match(pattern, name, *string, pos);
  }
  if (name == "split") {
    if (args.empty()) return type_error("split()");
    TN_TRY(const PyValue* string, subject_arg(args, 0));
    std::int64_t maxsplit = 0;
    if (args.size() > 1) {
      TN_TRY(maxsplit, value_to_i64(args[1]));
    }
    return re_split(pattern, string->as_str(), maxsplit);
  }
  if (name == "sub") {
    if (args.size() < 2) return type_error("sub()");
    TN_TRY(const PyValue* string, subject_arg(args, 1));
    return re_sub(pattern, args[0], *string);
  }
  return std::nullopt;
}

}  // namespace tn
