/*
 * Keeps one solved answer per thread. remember_answer stores or clears it under a key built from a
 * request's key, inputs and target. memo_answer_for rebuilds that key for a later request and
 * returns the copy only when the two texts match exactly.
 */
#include "figures/answer_memo.h"

namespace tn::figures {

std::string answer_memo_key(const json::Value& request) {
  // The array's text written member by member, without copying the members (the inputs can hold
  // megabytes of data).
  std::string out = "[";
  for (const std::string_view name : {"key", "inputs", "target"}) {
    // Before the first member only the opening bracket is in out, so commas fall between members
    // and never after it.
    if (out.size() > 1) out += ',';
    if (const json::Value* value = request.find(name))
      json::write_to(out, *value);
    else
      out += "null";
  }
  out += ']';
  return out;
}

std::optional<MemoEntry>& last_answer_slot() {
  thread_local std::optional<MemoEntry> slot;
  return slot;
}

void remember_answer(std::string key, const Answer& answer, std::uint64_t steps) {
  std::optional<MemoEntry>& slot = last_answer_slot();
  if (answer.outcome == kSolved)
    slot = MemoEntry{std::move(key), answer, steps};
  else
    slot.reset();
}

std::optional<MemoAnswer> memo_answer_for(const json::Value& request) {
  const std::optional<MemoEntry>& slot = last_answer_slot();
  if (!slot || slot->key != answer_memo_key(request)) return std::nullopt;
  return MemoAnswer{slot->answer, slot->steps};
}

}  // namespace tn::figures
