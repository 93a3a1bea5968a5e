/*
 * Renders truth values as SVG body fragments. draw_truth_table puts a header of variable and
 * column names over one row per assignment, and draw_karnaugh_map lays out one column as a grid
 * with Gray-coded row and column headings. Both use the shared helpers for text, boxes, cell
 * classes and lookups. Both number an assignment with the first variable in the highest bit, so a
 * cells vector and ring_row mean the same in either drawing. Every size is derived from the row
 * and column counts so the drawing fits fixed bounds.
 */
#include "figures/truth_table_drawing.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/text_edit.h"
#include "base/number_text.h"
#include "figures/figure_text.h"
#include "figures/plot_frame.h"
#include "figures/svg_document.h"

namespace tn::figures {

namespace {

// A font size as the shortest decimal that reads back as the same number ("14", "12.7...").
std::string font_size_text(double x) {
  // std::to_chars without a format gives the shortest text that reads back as x; on failure the
  // size falls back to "12".
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, x);
  if (error != std::errc()) return "12";
  return std::string(buffer, end);
}

// Zero gets the tnp-b4 class and every other value, NaN included, gets tnp-b.
std::string cell_class(double v) { return v == 0.0 ? "tnp-b4" : "tnp-b"; }

// An index past the end reads as absent, so a short cells vector draws the missing rows as absent.
std::optional<double> cell_at(const std::vector<std::optional<double>>& cells, std::uint64_t r) {
  if (r >= cells.size()) return std::nullopt;
  return cells[r];
}

// A text element centred on x at the baseline y.
std::string centred_text(std::string_view css, double x, double y, const std::string& size,
                         std::string_view content) {
  // Only content is XML-escaped; the class and size go in as given.
  return R"(<text class=")" + std::string(css) + R"(" x=")" + svg_number(x) + R"(" y=")" +
         svg_number(y) + R"(" text-anchor="middle" font-size=")" + size + R"(">)" +
         xml_escape(content) + "</text>";
}

std::string rect(std::string_view css, double x, double y, double w, double h) {
  return R"(<rect class=")" + std::string(css) + R"(" x=")" + svg_number(x) + R"(" y=")" +
         svg_number(y) + R"(" width=")" + svg_number(w) + R"(" height=")" + svg_number(h) +
         R"("/>)";
}

}  // namespace

std::string gray_label(std::uint64_t value, std::size_t digits) {
  std::string out;
  // Digits run from position digits - 1 down to 0, and positions 64 and above write 0 without
  // shifting: value 5 with 4 digits gives "0101".
  for (std::size_t i = digits; i-- > 0;) out += i < 64 && ((value >> i) & 1U) ? '1' : '0';
  return out;
}

std::string draw_truth_table(const std::vector<std::string>& variables,
                             const std::vector<TruthColumn>& columns, bool ring,
                             std::uint64_t ring_row, std::string_view readout) {
  const std::size_t n = variables.size();
  const std::uint64_t rows = std::uint64_t{1} << n;
  const double rd = static_cast<double>(rows);
  // Header and rows share 300 units, capped at 24 each; with 8 rows 300 / 9 is about 33.3, so h =
  // 24, and top = (300 - 216) / 2 + 34 = 76 centres the block below a 34-unit offset.
  const double h = std::min(300.0 / (rd + 1.0), 24.0);
  const double top = (300.0 - h * (rd + 1.0)) / 2.0 + 34.0;
  const std::size_t k_count = n + columns.size();
  // Columns share 440 units, capped at 72; 3 variables and 1 column give d = 72, w = 288 and left
  // = (520 - 288) / 2 = 116.
  const double d = std::min(440.0 / static_cast<double>(k_count), 72.0);
  const double w = static_cast<double>(k_count) * d;
  const double left = (520.0 - w) / 2.0;
  const double baseline = 0.72 * h;
  // The font is 0.72 of the row height clamped to 8 to 14, so h = 24 gives 14.
  const std::string f = font_size_text(std::min(std::max(0.72 * h, 8.0), 14.0));

  std::string out;
  draw_readout(out, readout);
  // Header names are cut to one character per 6.8 units of width, at least 3; d = 72 allows 10.
  const std::size_t header_chars =
      static_cast<std::size_t>(std::max(std::floor(d / 6.8), 3.0));
  for (std::size_t k = 0; k < k_count; ++k) {
    const std::string& name = k < n ? variables[k] : columns[k - n].label;
    out += centred_text("tnp-bt", left + (static_cast<double>(k) + 0.5) * d, top + baseline, f,
                        truncate_chars(name, header_chars));
  }
  // A vertical rule separates variable columns from value columns, and a horizontal rule runs
  // under the header.
  const std::string a = svg_number(left + static_cast<double>(n) * d);
  out += R"(<line class="tnp-g" x1=")" + a + R"(" y1=")" + svg_number(top) + R"(" x2=")" + a +
         R"(" y2=")" + svg_number(top + h * (rd + 1.0)) + R"("/><line class="tnp-g" x1=")" +
         svg_number(left) + R"(" y1=")" + svg_number(top + h) + R"(" x2=")" +
         svg_number(left + w) + R"(" y2=")" + svg_number(top + h) + R"("/>)";

  for (std::uint64_t r = 0; r < rows; ++r) {
    // Row r sits one row height below its index, under the header.
    const double ry = top + static_cast<double>(r + 1) * h;
    for (std::size_t k = 0; k < n; ++k) {
      // The first variable takes the highest bit, so row 5 of 3 variables reads 1 0 1.
      const std::uint64_t bit = (r >> (n - 1 - k)) & 1U;
      out += centred_text("tnp-t", left + (static_cast<double>(k) + 0.5) * d, ry + baseline, f,
                          bit == 1 ? "1" : "0");
    }
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const double cx = left + static_cast<double>(n + c) * d;
      const std::optional<double> v = cell_at(columns[c].cells, r);
      if (v) {
        // Value boxes are inset 3 units at the sides and 1 at top and bottom; an absent value
        // shows a dash with no box.
        out += rect(cell_class(*v), cx + 3.0, ry + 1.0, d - 6.0, h - 2.0);
        out += centred_text("tnp-bt", cx + d / 2.0, ry + baseline, f, format_significant(*v, 4));
      } else {
        out += centred_text("tnp-t", cx + d / 2.0, ry + baseline, f, "-");
      }
    }
    // The ring reaches 2 units past the row on each side.
    if (ring && r == ring_row) out += rect("tnp-k", left - 2.0, ry, w + 4.0, h);
  }
  return out;
}

std::string draw_karnaugh_map(const std::vector<std::string>& variables,
                              const std::vector<std::optional<double>>& cells, bool ring,
                              std::uint64_t ring_row, std::string_view readout) {
  const std::size_t n = variables.size();
  // Rows take the smaller half: 5 variables give 2 row variables (4 rows) and 3 column variables
  // (8 columns).
  const std::size_t row_vars = n / 2;
  const std::size_t column_vars = n - row_vars;
  const std::uint64_t rows = std::uint64_t{1} << row_vars;
  const std::uint64_t columns = std::uint64_t{1} << column_vars;
  // Cell side is the least of 380 over the columns, 240 over the rows and 48; for 4 rows by 8
  // columns that is 47.5, and u = (380 - 380) / 2 + 120 = 120 is the grid's left edge.
  const double o = std::min({380.0 / static_cast<double>(columns),
                             240.0 / static_cast<double>(rows), 48.0});
  const double u = (380.0 - static_cast<double>(columns) * o) / 2.0 + 120.0;
  // The font is 0.4 of the cell side clamped to 8 to 14.
  const double font = std::min(std::max(0.4 * o, 8.0), 14.0);
  const std::string f = font_size_text(font);

  std::string out;
  draw_readout(out, readout);
  const std::vector<std::string> row_names(variables.begin(),
                                           variables.begin() + static_cast<std::ptrdiff_t>(row_vars));
  const std::vector<std::string> column_names(
      variables.begin() + static_cast<std::ptrdiff_t>(row_vars), variables.end());
  // Column variable names are centred above the grid; row variable names end left of the row
  // labels.
  out += R"(<text class="tnp-l" x=")" + svg_number(u + static_cast<double>(columns) * o / 2.0) +
         R"(" y="48" text-anchor="middle">)" + xml_escape(join(column_names, " ")) +
         R"(</text><text class="tnp-l" x=")" + svg_number(u - 40.0) + R"(" y=")" +
         svg_number(68.0) + R"(" text-anchor="end">)" + xml_escape(join(row_names, " ")) +
         "</text>";
  for (std::uint64_t j = 0; j < columns; ++j)
    out += R"(<text class="tnp-lt" x=")" + svg_number(u + (static_cast<double>(j) + 0.5) * o) +
           R"(" y=")" + svg_number(68.0) + R"(" text-anchor="middle">)" +
           gray_label(gray_code(j), column_vars) + "</text>";
  for (std::uint64_t i = 0; i < rows; ++i) {
    const double my = 74.0 + static_cast<double>(i) * o;
    out += R"(<text class="tnp-lt" x=")" + svg_number(u - 6.0) + R"(" y=")" +
           svg_number(my + o / 2.0 + 4.0) + R"(" text-anchor="end">)" +
           gray_label(gray_code(i), row_vars) + "</text>";
    for (std::uint64_t j = 0; j < columns; ++j) {
      const double mx = u + static_cast<double>(j) * o;
      // Gray-coded row bits go high and column bits low, so q is the assignment number with the
      // first variable highest, as in the table; row 1 and column 2 with 2 row and 3 column
      // variables give (1 << 3) | 3 = 11.
      const std::uint64_t q = (gray_code(i) << column_vars) | gray_code(j);
      if (const std::optional<double> v = cell_at(cells, q)) {
        out += rect(cell_class(*v), mx, my, o - 2.0, o - 2.0);
        out += centred_text("tnp-bt", mx + o / 2.0 - 1.0, my + o / 2.0 + 0.35 * font, f,
                            format_significant(*v, 4));
      } else {
        // An absent value still gets an empty tnp-f box.
        out += rect("tnp-f", mx, my, o - 2.0, o - 2.0);
      }
      // The ring is matched against q, an assignment number, not the cell's place in the grid.
      if (ring && q == ring_row) out += rect("tnp-k", mx - 2.0, my - 2.0, o + 2.0, o + 2.0);
    }
  }
  return out;
}

}  // namespace tn::figures
