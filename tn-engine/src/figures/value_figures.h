// Figures of the answer the user already has: lists of numbers (against each other or entry by
// entry), matrices as heat maps, objects of named numbers as bars, and several numbers of one
// unit side by side. None of them solves anything again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/typed_input.h"
#include "figures/figure_records.h"
#include "figures/svg_document.h"
#include "json/json.h"

namespace tn::figures {

// List-valued outputs: one rising list with the lists that go with it drawn against it, or the
// entries of a list and up to two like it drawn against their position.
std::optional<FigureDraft> values_figure(const FigureContext& context);

// A JSON array of 1 to 40 rows of finite numbers, all of one length from 1 to 40.
std::optional<Matrix> json_number_matrix(const json::Value& value);

// The ink of the heat map's cell values. The style sheet's grey for them can hardly be read on
// the deeper cells; a near-black reads at every shade on the light card (a contrast of at least 5
// to 1), and the desktop's dark theme turns it white, which reads at every shade on the dark card.
inline constexpr std::string_view kHeatmapTextInk = "#0b0a10";

// The heat-map body of a matrix: one cell per entry shaded by size and sign, with labels.
std::string matrix_heatmap_figure(const Matrix& matrix, const std::vector<std::string>& row_labels,
                                  const std::vector<std::string>& column_labels,
                                  std::string_view readout);

// The first output that is an object of `min_count` to 30 members, drawn as one bar per number.
std::optional<FigureDraft> named_values_figure(const FigureContext& context,
                                               std::uint64_t min_count);

// The answer's numbers of the most common unit as bars side by side ("The answer" when only
// one); none when fewer than `min_count` share a unit.
std::optional<FigureDraft> values_side_by_side_figure(const FigureContext& context,
                                                      std::uint64_t min_count);

// "The computed sample mean", or "The mean of the sample, as computed".
std::string computed_title(std::string_view meaning);

}  // namespace tn::figures
