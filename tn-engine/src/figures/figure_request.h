// A figure request: the solve request of an answer (key, inputs, target), optionally with the
// evaluations the figure maker may spend ("budget") and the time of one solve ("ms").
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/solve.h"
#include "json/json.h"

namespace tn::figures {

// The most inputs a figure request passes on.
inline constexpr std::size_t kMaxFigureRequestInputs = 64;

struct FigureRequest {
  std::string key;  // empty when missing or not a string
  RequestInputs inputs;
  std::optional<std::string> target;
  std::optional<std::uint64_t> budget;
  std::optional<double> ms;  // only when finite and above 0
};

// Reads the members of a parsed request; a member of the wrong kind reads as absent. "inputs"
// is an object (member name -> value) or an array whose elements are [name, value] pairs (a
// missing or non-string name is the empty name, a missing value null); at most 64 are kept.
FigureRequest read_figure_request(const json::Value& request);

// The inputs of a request as (name, value) pairs, at most `limit`: an object gives its members, an
// array one pair per element ([name, value]; a missing or non-string name is the empty name, a
// missing value null); anything else, or none, gives no inputs.
RequestInputs request_input_pairs(const json::Value* inputs,
                                  std::size_t limit = static_cast<std::size_t>(-1));
// The same, taking the texts over from `inputs` (left with empty texts): for a request read only
// to be solved.
RequestInputs take_request_input_pairs(json::Value* inputs,
                                       std::size_t limit = static_cast<std::size_t>(-1));

// A JSON number whose text is an unsigned decimal integer (one leading "+" allowed) that fits
// 64 bits.
std::optional<std::uint64_t> unsigned_number(const json::Value& value);

}  // namespace tn::figures
