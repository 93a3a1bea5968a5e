// The memo of the last solved answer on this thread: the desktop computes an answer and then, on
// the same thread, asks for its figures; the figure maker starts from the answer just computed
// instead of solving again, and learns from it how many work steps one solve takes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/answer.h"
#include "figures/figure_budget.h"
#include "json/json.h"

namespace tn::figures {

// One remembered answer: the key of the request it answered and the steps its solve took.
struct MemoEntry {
  std::string key;
  Answer answer;
  std::uint64_t steps = 0;
};

// The compact JSON text of [key, inputs, target] of a request, null standing for a missing
// member; other members (budget, ms) take no part. Number texts stay exactly as read, so 2.50
// and 2.5 give different keys, and so do objects listing their members in another order.
std::string answer_memo_key(const json::Value& request);

// This thread's slot: empty when the thread starts, released with the thread.
std::optional<MemoEntry>& last_answer_slot();

// After one solve of a request: the slot holds the answer when it is solved, else nothing.
void remember_answer(std::string key, const Answer& answer, std::uint64_t steps);

// A copy of the slot's answer and steps when the slot answers exactly this request; the slot
// stays as it is.
std::optional<MemoAnswer> memo_answer_for(const json::Value& request);

}  // namespace tn::figures
