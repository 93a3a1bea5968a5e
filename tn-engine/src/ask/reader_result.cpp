/*
 * Builds the reader's JSON results: a refusal with a null capability, the members that say what a
 * question was read as, and, for a complete reading, a solve run under a per-thread step bound
 * whose answer answer_json writes out. answer_reading calls reading_members first and then appends
 * outcome, message and answer, so those members always follow the reading members. StepBound
 * narrows the thread's work limit only for the solve. It puts the previous limit and exhaustion
 * flag back on release or on destruction.
 */
#include "ask/reader_result.h"

#include <algorithm>
#include <limits>

#include "ask/answer_members.h"
#include "ask/stated_values.h"
#include "base/text_edit.h"
#include "core/solve.h"
#include "runtime/work_budget.h"

namespace tn {

namespace {

// Bounds the work of the calling thread's next run and restores its limit and flag afterwards,
// however the run ends. A tighter bound already in place stays in force.
class StepBound {
 public:
  // Also the value a bound saturates at when adding the steps would overflow.
  static constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

  // The thread's limit and flag are saved before either changes, so release can restore them
  // exactly.
  explicit StepBound(std::uint64_t steps) : limit_(work_limit()), exhausted_(work_exhausted()) {
    const std::uint64_t now = work_steps();
    // Saturating add: with now = 10 and steps = kNoLimit the bound stays kNoLimit instead of
    // wrapping round to 9.
    const std::uint64_t bound = steps > kNoLimit - now ? kNoLimit : now + steps;
    // An enclosing bound lower than now + steps wins, so a nested run cannot widen the budget.
    work_limit() = std::min(bound, limit_);
    // Cleared so that any exhaustion seen afterwards comes from this run alone.
    work_exhausted() = false;
  }
  StepBound(const StepBound&) = delete;
  StepBound& operator=(const StepBound&) = delete;
  ~StepBound() { release(); }

  // Whether the run went past the bound; restores the thread's budget.
  bool release() {
    // A call from the destructor after an explicit release returns the first result and restores
    // nothing a second time.
    if (released_) return hit_;
    released_ = true;
    hit_ = work_exhausted();
    work_limit() = limit_;
    // The flag stays set for the enclosing bound when it was set before, or when this run also
    // went past the restored limit.
    work_exhausted() = exhausted_ || (hit_ && work_steps() > limit_);
    return hit_;
  }

 private:
  std::uint64_t limit_;
  bool exhausted_;
  bool released_ = false;
  bool hit_ = false;
};

}  // namespace

// "inputs" is an empty object rather than null, unlike "capability" and "target".
json::Object reader_result(std::string_view outcome, std::string message) {
  json::Object result;
  result.add("outcome", json::Value(outcome));
  result.add("capability", json::Value());
  result.add("inputs", json::Value(json::Object()));
  result.add("target", json::Value());
  result.add("message", json::Value(std::move(message)));
  return result;
}

json::Array alternatives_list(const ModelPack& model, std::span<const std::string> keys) {
  json::Array list;
  list.reserve(keys.size());
  for (const std::string& key : keys) {
    json::Object alternative;
    alternative.add("capability", json::Value(key));
    alternative.add("name", json::Value(capability_name_kind(model, key).name));
    list.emplace_back(std::move(alternative));
  }
  return list;
}

json::Object reading_members(const ModelPack& model, const Reading& reading, std::string_view label,
                             json::Array alternatives) {
  // An unknown key gives an empty name and kind, so formula is false and the request target is
  // null.
  const NameAndKind capability = capability_name_kind(model, reading.key);
  const bool formula = capability.kind == "formula";
  json::Object inputs;
  for (const auto& [symbol, value] : reading.inputs) inputs.set(symbol, input_value_json(value));
  json::Object request;
  request.add("key", json::Value(reading.key));
  request.add("inputs", json::Value(inputs));
  // The request carries a target only for a formula; the result's own "target" below shows it for
  // either kind.
  request.add("target", formula && reading.target ? json::Value(*reading.target) : json::Value());

  json::Object result;
  result.add("capability", json::Value(reading.key));
  result.add("name", json::Value(capability.name));
  result.add("kind", json::Value(capability.kind));
  result.add("inputs", json::Value(std::move(inputs)));
  result.add("target", reading.target ? json::Value(*reading.target) : json::Value());
  result.add("request", json::Value(std::move(request)));
  result.add("reading", json::Value(label));
  // Left out rather than written empty when there are no alternatives.
  if (!alternatives.empty()) result.add("alternatives", json::Value(std::move(alternatives)));
  return result;
}

json::Object answer_reading(const ModelPack& model, const Reading& reading, std::string_view label,
                            json::Array alternatives, std::uint64_t step_bound) {
  json::Object result = reading_members(model, reading, label, std::move(alternatives));
  const NameAndKind capability = capability_name_kind(model, reading.key);
  if (reading.complete()) {
    const bool formula = capability.kind == "formula";
    // The bound covers only the solve, and release must come before the answer is used.
    StepBound bound(step_bound);
    // A procedure is solved with no target even when the reading names one.
    const Answer answer =
        solve(model, reading.key, reading.inputs, formula ? reading.target : std::nullopt);
    // When the bound was hit, the answer from the cut-off solve is dropped and no "answer" member
    // is written.
    if (bound.release()) {
      // Read completely, but too heavy to answer here: the compute job answers it.
      result.add("outcome", json::Value(kSolved));
      result.add("message", json::Value(capability.name + "."));
      return result;
    }
    // On success the message is the display name and a full stop; otherwise it is the engine's
    // message.
    result.add("outcome", json::Value(answer.outcome));
    result.add("message",
               json::Value(answer.outcome == kSolved ? capability.name + "." : answer.message));
    result.add("answer", json::Value(answer_json(answer)));
    return result;
  }
  // Reasons come in order: missing inputs, unplaced values, then each doubt. For example, needs n
  // and p with one unread value gives "it needs: n, p; 1 stated value(s) could not be placed".
  std::vector<std::string> reasons;
  if (!reading.needs.empty()) reasons.push_back("it needs: " + join(reading.needs, ", "));
  if (reading.unread != 0)
    reasons.push_back(std::to_string(reading.unread) + " stated value(s) could not be placed");
  reasons.insert(reasons.end(), reading.doubts.begin(), reading.doubts.end());
  result.add("outcome", json::Value(kNeedsInput));
  result.add("needs", json_text_array(reading.needs));
  result.add("message", json::Value("This looks like " + capability.name +
                                    ", but the question could not be read completely (" +
                                    join(reasons, "; ") +
                                    "). Check the inputs and solve it from the form."));
  return result;
}

json::Object answer_json(const Answer& answer) {
  json::Object out;
  out.add("outcome", json::Value(answer.outcome));
  out.add("message", json::Value(answer.message));
  // "outcome", "message" and "value" always appear; "value" is null when the answer has no number.
  out.add("value", answer.value ? json::Value::number(*answer.value) : json::Value());
  put_optional_text(out, "unit", answer.unit);
  // solved_for is passed only when set, while the unit above is passed whether set or not.
  if (answer.solved_for) put_optional_text(out, "solved_for", answer.solved_for);
  if (!answer.si.empty()) put_si_pairs(out, answer.si);
  if (!answer.values.empty()) put_value_rows(out, answer.values);
  if (answer.target) put_optional_text(out, "target", answer.target);
  if (!answer.phrase.empty()) out.add("phrase", json::Value(answer.phrase));
  if (!answer.assumptions.empty()) put_assumptions(out, answer.assumptions);
  if (!answer.name.empty()) out.add("name", json::Value(answer.name));
  if (!answer.equation.empty()) out.add("equation", json::Value(answer.equation));
  return out;
}

}  // namespace tn
