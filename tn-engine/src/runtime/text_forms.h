// Python 3's text forms of runtime values: str(x), repr(x), format(x) with an empty format
// string, the repr of texts and the decimal text of big integers with its digit limit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "json/float_text.h"  // float_repr: Python's repr of a double
#include "runtime/value.h"

namespace tn {

// Python's limit on the decimal digits of an integer's text (the sign not counted).
inline constexpr std::size_t kIntTextMaxDigits = 4300;

// str(x): a str's own text, a Fraction as "n" or "n/d", every other value as its repr.
std::string value_str(const PyValue& v);

// repr(x); a container inside itself (or nested too deep) shows as "[...]", "{...}" and so on.
std::string value_repr(const PyValue& v);

// format(x, ""): value_str, but a big int beyond the digit limit is bigint_to_text's Value error.
Result<std::string> format_value(const PyValue& v);

// Python's repr of a str: quoted and escaped; non-ASCII characters as they are.
std::string str_repr(std::string_view text);

// The text between the given quotes with backslash escapes as str_repr writes them.
std::string quoted_text(std::string_view text, char quote);

// The decimal text of n, or the Value error "Exceeds the limit (4300 digits) ..." beyond it.
Result<std::string> bigint_to_text(const mpz_class& n);

}  // namespace tn
