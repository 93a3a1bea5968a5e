// Figure documents: a builder's drawing wrapped into a self-contained SVG document of 520 x 340
// units with the figure style sheet, an accessible title and description, and numbered ids.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/solve.h"

namespace tn::figures {

// What a builder draws; a builder that declines returns no draft at all.
struct FigureDraft {
  std::string title;    // plain text
  std::string body;     // SVG markup; "CLIPID" stands for the figure's clip id
  std::string caption;  // plain text
};

// One finished figure of an answer.
struct Figure {
  std::string slug;     // stem, "-live-", position
  std::string title;    // unescaped
  std::string svg;      // the whole document
  std::string caption;  // the builder's caption and the inputs note, unescaped
};

// The most figures an answer carries.
inline constexpr std::size_t kMaxFigures = 4;

// The style sheet every figure document carries.
extern const std::string_view kFigureStyleSheet;

// The capability key with every underscore made a hyphen.
std::string figure_stem(std::string_view key);

// " Your inputs: a = 1, b = 2." for the first eight inputs, or the empty text without inputs.
std::string inputs_note(const RequestInputs& inputs);

// Appends the draft as the next figure; nothing for an absent draft or when four are listed.
void svg_document(std::string_view inputs_note, std::string_view stem, std::vector<Figure>& figures,
                  std::optional<FigureDraft> draft);

// The text escaped for XML character data and double-quoted attributes (& < > ").
std::string xml_escape(std::string_view text);

// A coordinate, width, height or radius: fixed point with exactly one decimal, correctly rounded
// (ties to even on the exact binary value); a zero of either sign is "0.0". The caller writes
// only finite numbers.
std::string svg_number(double x);
// The same with two decimals (opacities).
std::string svg_number2(double x);

// Whether every number of an element can be written; an element with any other is left out.
bool all_finite(std::initializer_list<double> numbers);

}  // namespace tn::figures
