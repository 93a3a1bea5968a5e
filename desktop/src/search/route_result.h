// Where a question in words leads: the capability it was read as, with the values read from it,
// or a failure with the closest capabilities to try instead.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "search/search_hit.h"

namespace tn::desktop {

// One input value read from the question, as texts for the form's value and unit boxes.
struct ReadInput {
  std::string name;
  std::string value;
  std::string unit;  // empty when no unit was read
  bool operator==(const ReadInput&) const = default;
};

// A question read as a capability, whatever the reader's outcome.
struct RouteResult {
  SearchHit hit;
  std::vector<ReadInput> inputs;       // in the reader's order
  std::vector<SearchHit> alternatives;  // other capabilities the reader names, at most 6
  std::string outcome;                  // empty when the reader gave none
  std::string message;
  std::vector<std::string> needs;  // what the reader says is still missing
  std::optional<std::string> target;
  bool has_answer = false;  // the reader solved the question itself
  bool operator==(const RouteResult&) const = default;
};

// A question that was not read as any capability.
struct RouteFailure {
  std::string message;
  std::vector<SearchHit> alternatives;  // at most 6
  bool operator==(const RouteFailure&) const = default;
};

using RouteOutcome = std::variant<RouteResult, RouteFailure>;

}  // namespace tn::desktop
