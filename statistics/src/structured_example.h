// A capability's worked example written as a call, solve('key', symbol=value, ...), with numbers
// bare and texts (vectors, matrices, choices) quoted as Python quotes them:
//   solve('percentile', x='15, 20, 35, 40, 50', p=90)
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace tn::stats {

struct ExampleArgument {
  std::string symbol;
  std::string value;    // a bare number's literal text, or the content of a quoted text
  bool quoted = false;  // the value was written as a quoted text
  bool operator==(const ExampleArgument&) const = default;
};

struct StructuredExample {
  std::string key;
  std::vector<ExampleArgument> arguments;  // in the order written

  // The argument of that symbol, or null.
  const ExampleArgument* find(std::string_view symbol) const;
};

// Reads the call; the error says what was expected and at which column (1-based). A symbol given
// twice is an error, as in Python.
std::expected<StructuredExample, std::string> parse_structured_example(std::string_view text);

}  // namespace tn::stats
