// The methods of str values, in Python's manner, with Unicode case mapping: every position and
// width a caller sees counts characters (code points), never bytes. call_str_method
// (runtime/method_args.h) is their entry.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/method_args.h"

namespace tn {

// The byte offset of character `chars` of UTF-8 text (its size when the text is shorter).
std::size_t char_byte_offset(std::string_view text, std::size_t chars);

}  // namespace tn
