// What the figures of other capability kinds share in reading inputs and answers: the view of
// an input by name, its value coerced by its declaration, and one re-solve read back as a
// number.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/solve.h"
#include "figures/figure_budget.h"
#include "figures/figure_records.h"
#include "runtime/typed_input.h"

namespace tn::figures {

// The first view of that symbol, or null.
const InputView* input_view_named(const std::vector<InputView>& inputs, std::string_view name);

// The user's value of an input coerced by the input's declaration; none for a relation's symbol
// (it has no declaration) and for a value the declaration refuses.
std::optional<TypedInput> coerced_input(const InputView& view, const InputValue& value);

// The followed number in the answer of one budgeted re-solve at these inputs; none when the
// budget refuses or the answer has no such number.
std::optional<double> resolved_row_number(FigureBudget& budget, const RequestInputs& inputs,
                                          const SeriesKey& key);

}  // namespace tn::figures
