/*
 * Shared helpers for builders: they find an input's view by symbol, coerce a user value through
 * the input's declaration, and read one followed number from a budgeted re-solve.
 */
#include "figures/domain_inputs.h"

#include <algorithm>

#include "core/coerce.h"

namespace tn::figures {

const InputView* input_view_named(const std::vector<InputView>& inputs, std::string_view name) {
  const auto view = std::find_if(inputs.begin(), inputs.end(),
                                 [&](const InputView& v) { return v.symbol == name; });
  return view != inputs.end() ? &*view : nullptr;
}

std::optional<TypedInput> coerced_input(const InputView& view, const InputValue& value) {
  // Relation symbols carry no declaration, so they are never coerced.
  if (view.declaration == nullptr) return std::nullopt;
  CoerceResult typed = coerce_input(*view.declaration, value);
  if (!typed) return std::nullopt;
  return std::move(*typed);
}

std::optional<double> resolved_row_number(FigureBudget& budget, const RequestInputs& inputs,
                                          const SeriesKey& key) {
  const std::optional<Answer> answer = budgeted_solve(budget, inputs);
  if (!answer || budget.model == nullptr) return std::nullopt;
  // The rows are rebuilt from the new answer exactly as for the base answer, so the same key reads
  // the same number.
  return row_number(answer_value_rows(*budget.model, budget.key, *answer), key);
}

}  // namespace tn::figures
