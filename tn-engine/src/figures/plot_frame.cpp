#include "figures/plot_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/number_text.h"
#include "base/unicode_text.h"
#include "figures/figure_text.h"
#include "figures/svg_document.h"

namespace tn::figures {

double Axis::pixel(double v) const {
  const double t = log ? (std::log10(v) - std::log10(min)) / (std::log10(max) - std::log10(min))
                       : (v - min) / (max - min);
  return px_from + t * (px_to - px_from);
}

namespace {

// A double converted to a 32-bit integer, saturating; NaN gives 0.
std::int64_t saturate_int32(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0) return 2147483647;
  if (x <= -2147483648.0) return -2147483648LL;
  return static_cast<std::int64_t>(x);
}

}  // namespace

std::vector<double> axis_ticks(const Axis& axis) {
  std::vector<double> ticks;
  if (axis.log) {
    const std::int64_t k0 = saturate_int32(std::ceil(std::log10(axis.min)));
    const std::int64_t k1 = saturate_int32(std::floor(std::log10(axis.max)));
    // In 64 bits: the difference of two saturated 32-bit exponents does not fit 32.
    const std::int64_t span = k1 - k0 + 1;
    const std::int64_t count = span >= 2 ? span : 1;
    const std::int64_t stride = std::max<std::int64_t>((count + 5) / 6, 1);
    // Counted down from the top power, so that the decade of the largest values is labelled.
    for (std::int64_t k = k1; k >= k0; k -= stride)
      ticks.push_back(std::pow(10.0, static_cast<double>(k)));
    if (ticks.empty()) ticks.push_back(std::sqrt(axis.max / axis.min) * axis.min);
    std::reverse(ticks.begin(), ticks.end());
    return ticks;
  }
  const double span = axis.max - axis.min;
  if (!std::isfinite(span) || !(span > 0.0)) return {axis.min};
  const double raw = span / 5.0;
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  const double m = raw / mag;
  const double factor = m < 1.5 ? 1.0 : m < 3.0 ? 2.0 : m < 7.0 ? 5.0 : 10.0;
  const double step = factor * mag;
  const double first = std::ceil(axis.min / step) * step;
  const double eps = 1e-9 * step;
  const double limit = axis.max + eps;
  for (double v = first; v <= limit && ticks.size() < 12; v += step)
    ticks.push_back(std::fabs(v) < eps ? 0.0 : v);
  return ticks;
}

double centred_text_x(double x, double width) {
  const double half = width / 2.0;
  return std::clamp(x, std::min(kTextMargin + half, kFigureWidth / 2.0),
                    std::max(kFigureWidth - kTextMargin - half, kFigureWidth / 2.0));
}

void draw_readout(std::string& out, std::string_view text) {
  if (text.empty()) return;
  out += R"(<text class="tnp-mt" x="96" y="20">)";
  out += xml_escape(fit_text(text, FigureFont::Mono, kMarkFontSize,
                             kFigureWidth - kTextMargin - kPlotLeft));
  out += "</text>";
}

void begin_plot_clip(std::string& out) {
  out += R"(<clipPath id="CLIPID"><rect x="96" y="44" width="408" height="234"/></clipPath>)"
         R"~(<g clip-path="url(#CLIPID)">)~";
}

void draw_axes(std::string& out, const std::optional<Axis>& x, const std::optional<Axis>& y,
               std::string_view x_title, std::string_view y_title, std::string_view readout) {
  if (x) {
    double written_to = -kFigureWidth;  // the right end of the last tick label written
    for (double v : axis_ticks(*x)) {
      const double px = x->pixel(v);
      if (!all_finite({px})) continue;
      const std::string p = svg_number(px);
      out += R"(<line class="tnp-g" x1=")" + p + R"(" y1="44" x2=")" + p + R"(" y2="278"/>)";
      // A label at the plot's edge may not reach past the figure's: it moves inwards. A label
      // that would then run into the one before it is left out; its grid line stays.
      const std::string label = number_text(v);
      const double w = text_width(label, FigureFont::Mono, kTickFontSize);
      const double lx = centred_text_x(px, w);
      if (lx - w / 2.0 < written_to + 6.0) continue;
      written_to = lx + w / 2.0;
      out += R"(<text class="tnp-t" x=")" + svg_number(lx) + R"(" y="298" text-anchor="middle">)" +
             xml_escape(label) + "</text>";
    }
  }
  if (y) {
    for (double v : axis_ticks(*y)) {
      const double py = y->pixel(v);
      if (!all_finite({py})) continue;
      out += R"(<line class="tnp-g" x1="96" y1=")" + svg_number(py) + R"(" x2="504" y2=")" +
             svg_number(py) + R"("/><text class="tnp-t" x="90" y=")" + svg_number(py + 5.0) +
             R"(" text-anchor="end">)" + xml_escape(number_text(v)) + "</text>";
    }
  }
  out += R"(<rect class="tnp-f" x="96" y="44" width="408" height="234"/>)";
  // Titles are centred on the plot and cut between words to what fits between its centre and the
  // nearer edge of the figure.
  if (!x_title.empty())
    out += R"(<text class="tnp-l" x="300.0" y="326" text-anchor="middle">)" +
           xml_escape(fit_words(truncate_words(x_title, 62), FigureFont::Bold, kTitleFontSize,
                                kXTitleRoom)) +
           "</text>";
  if (!y_title.empty())
    out += R"~(<text class="tnp-l" transform="translate(16,161.0) rotate(-90)" text-anchor="middle">)~" +
           xml_escape(fit_words(truncate_words(y_title, 34), FigureFont::Bold, kTitleFontSize,
                                kYTitleRoom)) +
           "</text>";
  draw_readout(out, readout);
}

std::string polyline_path(const std::vector<PathPoint>& points, const Axis& x, const Axis& y) {
  std::string d;
  bool pen_down = false;
  bool have_previous = false;
  double previous_y = 0.0;
  double previous_py = 0.0;
  for (const PathPoint& point : points) {
    if (!point) {
      pen_down = false;
      continue;
    }
    const auto [vx, vy] = *point;
    // NaN fails both tests and so is not drawn either.
    if ((y.log && !(vy > 0.0)) || (x.log && !(vx > 0.0))) {
      pen_down = false;
      continue;
    }
    const double px = x.pixel(vx);
    const double py = y.pixel(vy);
    if (!all_finite({px, py})) {
      pen_down = false;
      continue;
    }
    bool line = pen_down;
    // A jump across zero by more than 60% of the plot height starts a new subpath.
    if (pen_down && have_previous && previous_y * vy < 0.0 && std::fabs(py - previous_py) > 140.4)
      line = false;
    d += line ? 'L' : 'M';
    d += svg_number(px);
    d += ',';
    d += svg_number(py);
    d += ' ';
    pen_down = true;
    have_previous = true;
    previous_y = vy;
    previous_py = py;
  }
  if (!d.empty()) d.pop_back();
  return d;
}

void draw_legend(std::string& out, const std::vector<LegendEntry>& entries) {
  std::vector<const LegendEntry*> shown;  // from the last entry back
  for (auto it = entries.rbegin(); it != entries.rend() && shown.size() < 4; ++it)
    if (!it->label.empty()) shown.push_back(&*it);
  // Each entry takes its swatch (12), a gap (4), its label and a gap (6); labels are cut to 22
  // characters, and shorter while the entries together would reach left of the plot.
  const auto labels_cut_to = [&](std::size_t n) {
    std::vector<std::string> labels;
    for (const LegendEntry* entry : shown) labels.push_back(truncate_chars(entry->label, n));
    return labels;
  };
  const auto span_of = [](const std::vector<std::string>& labels) {
    double span = 0.0;
    for (const std::string& label : labels)
      span += text_width(label, FigureFont::Sans, kLegendFontSize) + 22.0;
    return span;
  };
  std::vector<std::string> labels = labels_cut_to(22);
  for (std::size_t n = 21; n >= 4 && span_of(labels) > kPlotRight - kPlotLeft; --n)
    labels = labels_cut_to(n);
  double x = kPlotRight;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    x -= text_width(labels[i], FigureFont::Sans, kLegendFontSize) + 22.0;
    out += R"(<rect class=")" + shown[i]->css_class + R"(" x=")" + svg_number(x) +
           R"(" y="28" width="12" height="10"/><text class="tnp-lt" x=")" +
           svg_number(x + 16.0) + R"(" y="37">)" + xml_escape(labels[i]) + "</text>";
  }
}

std::string keep_last_chars(std::string_view text, std::size_t n) {
  const std::size_t count = count_chars(text);
  if (count <= n) return std::string(text);
  if (n < 2) return std::string(n, '.');
  return ".." + std::string(text.substr(char_byte_offset(text, count - (n - 2))));
}

std::vector<double> spread_values(const std::vector<double>& values, std::size_t n) {
  const std::size_t length = values.size();
  if (n >= length) return values;
  if (n == 0) return {};
  if (n == 1) return {values.front()};
  std::vector<double> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.push_back(values[i * (length - 1) / (n - 1)]);
  return out;
}

namespace {

// Where the place of a vector entry or matrix cell begins in the words for it: the place was
// appended to the input's words last, a matrix cell's by row and column, a vector entry's by its
// index. npos for a number that is no entry, or words without a place.
std::size_t place_in(const SweepInput& input, std::string_view label) {
  if (!input.entry) return std::string_view::npos;
  const std::size_t at = label.rfind(input.columns ? ", row " : ", entry ");
  return at == 0 ? std::string_view::npos : at;
}

}  // namespace

std::string swept_input_title(const SweepInput& input) {
  std::string title = truncate_words(capitalize_leading_word(input.label), 52);
  if (shows_unit(input.axis_unit)) title += " (" + input.axis_unit + ")";
  return title;
}

std::string swept_input_words(const SweepInput& input, std::size_t n) {
  const std::size_t at = place_in(input, input.label);
  if (at == std::string::npos || count_chars(input.label) <= n)
    return truncate_words(input.label, n);
  const std::string_view label = input.label;
  const std::size_t place = count_chars(label.substr(at));
  // The words before the place need room for a word and "..." to be worth keeping.
  if (place + 4 > n) return truncate_words(input.label, n);
  return truncate_words(label.substr(0, at), n - place) + std::string(label.substr(at));
}

std::string swept_input_axis_title(const SweepInput& input) {
  const std::string title = swept_input_title(input);
  if (!input.entry) return title;
  const std::string label = capitalize_leading_word(input.label);
  const std::string unit = shows_unit(input.axis_unit) ? " (" + input.axis_unit + ")" : "";
  if (text_width(label + unit, FigureFont::Bold, kTitleFontSize) <= kXTitleRoom)
    return label + unit;
  const std::size_t at = place_in(input, label);
  if (at == std::string::npos) return title;
  const std::string place = label.substr(at) + unit;
  const double room = kXTitleRoom - text_width(place, FigureFont::Bold, kTitleFontSize);
  const std::string head = fit_words(label.substr(0, at), FigureFont::Bold, kTitleFontSize, room);
  if (text_width(head, FigureFont::Bold, kTitleFontSize) > room) return title;
  return head + place;
}

std::string entry_reference_text(const SweepInput& input) {
  if (input.text) return "the number in " + input.name;
  if (!input.entry) return input.name;
  const std::uint64_t k = *input.entry;
  if (input.columns) {
    const std::uint64_t c = std::max<std::uint64_t>(*input.columns, 1);
    return input.name + "[" + std::to_string(k / c + 1) + "," + std::to_string(k % c + 1) + "]";
  }
  return input.name + "[" + std::to_string(k + 1) + "]";
}

std::string row_display_name(const std::vector<ValueRow>& rows, std::string_view name) {
  const ValueRow* row = find_row(rows, name);
  if (row == nullptr) return std::string(name);
  return row->meaning.empty() ? row->name : row->meaning;
}

std::optional<std::string> row_value_label(const std::vector<ValueRow>& rows,
                                           const std::optional<std::string>& name) {
  if (!name) return std::nullopt;
  const ValueRow* row = find_row(rows, *name);
  if (row == nullptr) return std::nullopt;
  return value_label_text(row->value);
}

std::pair<double, double> widened_range(double lo, double hi, Tenth tenth) {
  if (lo < hi && std::isfinite(hi - lo)) return {lo, hi};
  const double pad = lo == 0.0 ? 1.0
                     : tenth == Tenth::Times ? 0.1 * std::fabs(lo)
                                             : std::fabs(lo) / 10.0;
  return {lo - pad, hi + pad};
}

Axis padded_axis(double lo, double hi, double px_from, double px_to, Tenth tenth) {
  const auto [a, b] = widened_range(lo, hi, tenth);
  const double span = b - a;
  return Axis{a - 0.06 * span, b + 0.06 * span, px_from, px_to, false};
}

std::string series_class(std::string_view family, std::size_t i) {
  const std::size_t k = i % 4;
  std::string name(family);
  if (k > 0) name += std::to_string(k + 1);
  return name;
}

}  // namespace tn::figures
