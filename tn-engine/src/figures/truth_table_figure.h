// The truth table and Karnaugh map of an answer over truth assignments or boolean formulas:
// the capability re-solved once per assignment of true and false to up to six variables.
#pragma once

#include <optional>

#include "figures/figure_budget.h"
#include "figures/figure_records.h"
#include "figures/svg_document.h"

namespace tn::figures {

// A text input that assigns truth values ("a = 1, b = 0") gives the answer for every other
// assignment; text inputs that hold boolean formulas ("p and not q") give each formula's value
// and the answer for every assignment of their variables. A table for up to four variables, a
// Karnaugh map for five or six; none when the inputs do not fit or the budget cannot afford the
// rows.
std::optional<FigureDraft> truth_table_figure(FigureBudget& budget, const FigureContext& context);

}  // namespace tn::figures
