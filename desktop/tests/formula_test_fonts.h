// Made-up font metrics for the formula layout tests: every glyph advances a fixed fraction of the
// size (0.5 upright, 0.55 italic, 0.6 bold, 0.45 prose) and every run's baseline lies 0.8 of the
// size below its top (its line is one size high), so each position can be worked out by hand.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/unicode_text.h"
#include "json/json.h"
#include "math/formula_fonts.h"
#include "math/formula_layout.h"

namespace tn::desktop::formula_test {

class FakeFonts final : public FormulaFonts {
 public:
  static float advance(FormulaFamily family) {
    switch (family) {
      case FormulaFamily::math:
        return 0.5f;
      case FormulaFamily::math_it:
        return 0.55f;
      case FormulaFamily::math_bf:
        return 0.6f;
      case FormulaFamily::prose:
        return 0.45f;
    }
    return 0;
  }
  RunMetrics measure(FormulaFamily family, std::string_view text, float size) const override {
    return {advance(family) * size * static_cast<float>(count_chars(text)), 0.8f * size,
            0.2f * size};
  }
  std::optional<InkRect> ink(FormulaFamily family, std::string_view text,
                             float size) const override {
    if (text.empty()) return std::nullopt;
    return InkRect{0, 0.1f * size, measure(family, text, size).width, 0.9f * size};
  }
};

inline json::Value tree(const std::string& text) {
  json::ReadResult r = json::read(text);
  EXPECT_TRUE(r) << text << ": " << r.error.message;
  return r ? std::move(*r.value) : json::Value();
}

template <class T>
std::vector<T> items_of(const FormulaBox& box) {
  std::vector<T> out;
  for (const FormulaItem& item : box.items)
    if (const T* it = std::get_if<T>(&item)) out.push_back(*it);
  return out;
}

inline std::vector<FormulaText> texts(const FormulaBox& box) { return items_of<FormulaText>(box); }

// The first run of `text` in the box.
inline FormulaText run(const FormulaBox& box, const std::string& text) {
  for (const FormulaText& t : texts(box))
    if (t.text == text) return t;
  ADD_FAILURE() << "no run " << text;
  return {};
}

// x positions of the runs of a box, in order.
inline std::vector<float> run_xs(const FormulaBox& box) {
  std::vector<float> xs;
  for (const FormulaText& t : texts(box)) xs.push_back(t.top_left.x);
  return xs;
}

}  // namespace tn::desktop::formula_test
