// The figures of one answer: the maker reuses the answer just computed (or solves once), chooses
// which of the user's numbers are worth varying, and runs every figure builder in one fixed
// order under one shared budget, keeping at most four figures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/answer.h"
#include "core/model_pack.h"
#include "core/solve.h"
#include "figures/figure_budget.h"
#include "figures/figure_records.h"
#include "figures/svg_document.h"
#include "json/json.h"

namespace tn::figures {

// Up to four figures of the capability's answer at these inputs, in the order they were made.
// Never fails: no answer, no value rows or a spent budget only mean fewer figures. `budget` is
// the evaluations allowed (400 when absent), `ms` the time of one solve when known; a solved
// `memo` answer of the same request is used instead of solving again. `clock` is the steady
// clock when empty.
std::vector<Figure> make_figures(const ModelPack& model, std::string_view key,
                                 const RequestInputs& inputs, std::optional<std::string> target,
                                 std::optional<std::uint64_t> budget, std::optional<double> ms,
                                 std::optional<MemoAnswer> memo, FigureClock clock = {});

// Releases a list of figures once the caller has copied the texts of every figure out; the list
// is taken over and freed here.
void drop_figures(std::vector<Figure> figures);

// The figures of a parsed figure request, with this thread's memo answer when it answered
// exactly this request.
std::vector<Figure> make_request_figures(const ModelPack& model, const json::Value& request);

// The context every builder reads: primary output, value rows, followed numbers, readout,
// input views and the user's inputs.
FigureContext make_figure_context(const ModelPack& model, std::string_view key,
                                  const std::optional<std::string>& target,
                                  std::vector<ValueRow> rows, const RequestInputs& inputs);

// The heat map of the first matrix-valued row (not an edge list) of more than one cell.
std::optional<FigureDraft> matrix_heatmap_draft(const FigureContext& context);

}  // namespace tn::figures
