// The question reader's result: one JSON object that says what the question was read as and how
// it ended (SOLVED with the engine's answer, or why not), with its members in a fixed order for
// each outcome.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ask/reading.h"
#include "core/answer.h"
#include "core/model_pack.h"
#include "json/json.h"

namespace tn {

// The most work steps the reader's own solve may take: about 14 ms of the slowest steps (those of
// exact binomial sums and of counting values, some 7 million a second). The reader answers on
// the window's thread, so a solve that needs more (a long exact test, a large data set) is left
// to the desktop's compute job, and its result then carries no "answer". Every documented
// question of the statistics pack is answered within it: the quantile searches of the critical
// values take the most, some 78,000 far cheaper steps.
inline constexpr std::uint64_t kReaderSolveSteps = 100'000;

// A refusal: {"outcome", "capability": null, "inputs": {}, "target": null, "message"}.
json::Object reader_result(std::string_view outcome, std::string message);

// {"capability": key, "name": display name} for each key, in order (an unknown key has an empty
// name); nothing is dropped or merged.
json::Array alternatives_list(const ModelPack& model, std::span<const std::string> keys);

// The members that say what the question was read as: "capability", "name", "kind", "inputs",
// "target", "request", "reading" (`label`), and "alternatives" when there are any.
json::Object reading_members(const ModelPack& model, const Reading& reading, std::string_view label,
                             json::Array alternatives);

// The result of a reading. A complete one is solved (within kReaderSolveSteps) and gets
// "outcome", "message" (the display name and a full stop when solved, else the engine's message)
// and "answer"; a solve that ran out of steps leaves the answer out and keeps the outcome
// SOLVED, since the reading itself is complete. An incomplete one gets "outcome" NEEDS_INPUT,
// "needs" and a message that lists what is missing or in doubt.
json::Object answer_reading(const ModelPack& model, const Reading& reading, std::string_view label,
                            json::Array alternatives, std::uint64_t step_bound = kReaderSolveSteps);

// The engine's answer as the reader writes it: "outcome", "message", "value", "unit", then the
// members that are present or not empty.
json::Object answer_json(const Answer& answer);

}  // namespace tn
