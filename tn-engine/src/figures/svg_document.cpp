/*
 * Turns a builder's draft into a finished SVG figure and supplies the small text helpers builders
 * use while drawing: fixed-point numbers, XML escaping and a finiteness check. svg_document gives
 * each figure an id from the stem and its 1-based position, swaps that id into the body's CLIPID
 * placeholder, and points the svg's accessibility attributes at the title and description it
 * writes. The caption gets the inputs note appended before the figure count is checked.
 */
#include "figures/svg_document.h"

#include <charconv>
#include <cmath>

#include "base/text_edit.h"
#include "figures/figure_text.h"

namespace tn::figures {

// Every class a figure body may use is defined here once and copied into each document, so a
// figure renders on its own without an outer style sheet.
const std::string_view kFigureStyleSheet =
    ".tnp-g{stroke:#8a879455;stroke-width:1}"
    ".tnp-f{fill:none;stroke:#8a8794}"
    ".tnp-t{fill:#85828f;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:14px}"
    ".tnp-l{fill:#7f7c8a;font-size:15px;font-weight:600}"
    ".tnp-c{fill:none;stroke:#e0306f;stroke-width:2.6;stroke-linejoin:round;stroke-linecap:round}"
    ".tnp-c2,.tnp-c3,.tnp-c4{fill:none;stroke-width:2.4;stroke-linejoin:round;stroke-linecap:round}"
    ".tnp-c2{stroke:#18a874}"
    ".tnp-c3{stroke:#7a5cf0}"
    ".tnp-c4{stroke:#8a8794;stroke-width:1.8}"
    ".tnp-m{fill:#18a874;stroke:#8a8794;stroke-width:1}"
    ".tnp-mt{fill:#18a874;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:15px;"
    "font-weight:600}"
    ".tnp-d{fill:#e0306f}"
    ".tnp-d2{fill:#18a874}"
    ".tnp-d3{fill:#7a5cf0}"
    ".tnp-d4{fill:#8a8794}"
    ".tnp-b{fill:#e0306f99}"
    ".tnp-b2{fill:#18a87499}"
    ".tnp-b3{fill:#7a5cf099}"
    ".tnp-b4{fill:#8a879473}"
    ".tnp-s{fill:#e0306f40}"
    ".tnp-s2{fill:#18a87440}"
    ".tnp-s3{fill:#7a5cf040}"
    ".tnp-s4{fill:#8a879440}"
    ".tnp-bt{fill:#7f7c8a;font-size:13px;font-weight:600}"
    ".tnp-lt{fill:#7f7c8a;font-size:13px}"
    ".tnp-k{fill:none;stroke:#8a8794;stroke-width:2}"
    ".tnp-vt{fill:#18a874;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:13px}"
    ".tnp-hp{fill:#e0306f}"
    ".tnp-hn{fill:#7a5cf0}"
    ".tnp-ht{fill:#7f7c8a;font-family:ui-monospace,Menlo,Consolas,monospace}";

namespace {

constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";

// Writes x with the given decimals through std::to_chars, which rounds exactly; 512 characters
// hold even the largest finite double in fixed notation, and a failed conversion yields "0.0".
std::string fixed_text(double x, int decimals) {
  char buffer[512];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
  if (error != std::errc()) return "0.0";
  std::string text(buffer, end);
  // A value that rounds to zero from below would read "-0.0"; zero has one text.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos)
    text.erase(0, 1);
  return text;
}

}  // namespace

std::string svg_number(double x) { return fixed_text(x, 1); }
std::string svg_number2(double x) { return fixed_text(x, 2); }

// True for an empty list.
bool all_finite(std::initializer_list<double> numbers) {
  for (double x : numbers)
    if (!std::isfinite(x)) return false;
  return true;
}

// Single quotes pass through unchanged, so the result fits character data and double-quoted
// attributes only.
std::string xml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Only underscores change: "roots_in_plane" becomes "roots-in-plane".
std::string figure_stem(std::string_view key) {
  std::string stem(key);
  for (char& c : stem)
    if (c == '_') c = '-';
  return stem;
}

std::string inputs_note(const RequestInputs& inputs) {
  // No inputs give the empty text, so the caption gets nothing appended.
  if (inputs.empty()) return {};
  std::vector<std::string> items;
  // Only the first eight inputs are listed; a value with no single-text form reads "(list)", and
  // each value is cut to 28 characters.
  for (std::size_t i = 0; i < inputs.size() && i < 8; ++i) {
    const std::string value = input_value_text(inputs[i].second).value_or("(list)");
    items.push_back(inputs[i].first + " = " + truncate_chars(value, 28));
  }
  return " Your inputs: " + join(items, ", ") + ".";
}

void svg_document(std::string_view inputs_note, std::string_view stem, std::vector<Figure>& figures,
                  std::optional<FigureDraft> draft) {
  if (!draft) return;
  // The caption is built before the figure count is checked; once kMaxFigures are listed the draft
  // is dropped.
  std::string caption = std::move(draft->caption);
  caption += inputs_note;
  if (figures.size() >= kMaxFigures) return;
  // Position is 1-based: the third figure for stem roots gets id tnr-roots-3 and slug
  // roots-live-3.
  const std::string n = std::to_string(figures.size() + 1);
  const std::string id = "tnr-" + std::string(stem) + "-" + n;
  // Every CLIPID in the body becomes the figure id plus "-k", so figures of one answer shown
  // together do not share a clip id.
  const std::string body = replace_all(draft->body, "CLIPID", id + "-k");

  std::string svg;
  // The extra 512 covers the fixed markup and the ids.
  svg.reserve(kFigureStyleSheet.size() + body.size() + caption.size() + draft->title.size() + 512);
  // aria-labelledby and aria-describedby name the title and desc ids written below.
  svg += R"(<svg class="tnp" viewBox="0 0 520 340" role="img" aria-labelledby=")";
  svg += id;
  svg += R"(-t" aria-describedby=")";
  svg += id;
  svg += R"(-d" xmlns=")";
  svg += kSvgNamespace;
  svg += R"(" font-family="system-ui, sans-serif" font-size="12" width="520" height="340"><style>)";
  svg += kFigureStyleSheet;
  svg += R"(</style><title id=")";
  svg += id;
  svg += R"(-t">)";
  // Title and caption are plain text and are escaped here; the body is already markup and goes in
  // as is.
  svg += xml_escape(draft->title);
  svg += R"(</title><desc id=")";
  svg += id;
  svg += R"(-d">)";
  svg += xml_escape(caption);
  svg += "</desc>";
  svg += body;
  svg += "</svg>";
  figures.push_back(Figure{std::string(stem) + "-live-" + n, std::move(draft->title),
                           std::move(svg), std::move(caption)});
}

}  // namespace tn::figures
