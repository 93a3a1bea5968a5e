#include "figures/answer_memo.h"

namespace tn::figures {

std::string answer_memo_key(const json::Value& request) {
  const auto member = [&](std::string_view name) {
    const json::Value* value = request.find(name);
    return value != nullptr ? *value : json::Value();
  };
  return json::write(json::Value(json::Array{member("key"), member("inputs"), member("target")}));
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
