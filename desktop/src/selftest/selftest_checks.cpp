// The question and formula checks of the self-test.
#include <imgui.h>

#include <cmath>
#include <optional>
#include <variant>

#include "app/fonts.h"
#include "base/panic.h"
#include "math/formula_lines.h"
#include "math/formula_tree.h"
#include "math/imgui_formula_fonts.h"
#include "search/question_routing.h"
#include "selftest/selftest.h"

namespace tn::desktop {
namespace {

// The colour only tints the layout, and only the box's extents are used.
constexpr std::uint32_t WHITE = 0xFFFFFFFF;

// Both the model id and the key must match, so the same key under another model is not the
// question's own capability.
bool is_own(const SearchHit& hit, std::string_view model_id, std::string_view key) {
  return hit.model_id == model_id && hit.key == key;
}

// A GUI context made without a window, holding the program's fonts; the context that was
// current before comes back when it ends.
class FontContext {
 public:
  // The previous context is saved before CreateContext, so the destructor can restore it even when
  // the new context becomes current.
  FontContext() : previous_(ImGui::GetCurrentContext()), context_(ImGui::CreateContext()) {
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    // No ini or log file is read or written for this windowless context.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    install_fonts(1.0f);
    // Building the atlas is all the font system needs: no frame is drawn.
    io.Fonts->Build();
  }
  // The context is destroyed first and previous_ restored after, which leaves the caller's context
  // current, even when that context was null.
  ~FontContext() {
    ImGui::DestroyContext(context_);
    ImGui::SetCurrentContext(previous_);
  }
  // A copy would destroy the same context twice.
  FontContext(const FontContext&) = delete;
  FontContext& operator=(const FontContext&) = delete;

 private:
  ImGuiContext* previous_;
  ImGuiContext* context_;
};

}  // namespace

QuestionCheck check_questions(std::string_view model_id, const ModelDescriptor& descriptor) {
  QuestionCheck check;
  for (const auto& [key, cap] : descriptor.caps) {
    if (cap.question.empty()) continue;
    ++check.example_questions;
    const RouteOutcome route = route_question(cap.question);
    const RouteResult* result = std::get_if<RouteResult>(&route);
    // A RouteFailure counts only toward example_questions.
    if (!result) continue;
    // Being read as its own capability also counts as being in the top six.
    if (is_own(result->hit, model_id, key)) {
      ++check.read_as_own_capability;
      ++check.own_in_top6;
      continue;
    }
    // Otherwise the question still counts if its own capability is among the alternatives, of
    // which there are at most six.
    for (const SearchHit& alternative : result->alternatives) {
      if (is_own(alternative, model_id, key)) {
        ++check.own_in_top6;
        break;
      }
    }
  }
  return check;
}

std::expected<FormulaExtent, std::string> selftest_formula(const FormulaFonts& fonts,
                                                           const json::Value& tree, float size) {
  // An invalid tree is rejected before typesetting, with the validator's message as the error.
  if (const std::expected<void, std::string> valid = check_formula(tree); !valid)
    return std::unexpected(valid.error());
  const FormulaBox box = typeset_in_fonts(fonts, WHITE, tree, size);
  const bool finite =
      std::isfinite(box.width) && std::isfinite(box.height) && std::isfinite(box.depth);
  // !(width > 0) also catches a NaN width. For example, a box of 0 x 12+3 fails with "empty or not
  // finite: 0 x 12+3".
  if (!finite || !(box.width > 0))
    return std::unexpected("empty or not finite: " + float32_text(box.width) + " x " +
                           float32_text(box.height) + "+" + float32_text(box.depth));
  return FormulaExtent{box.width, box.height, box.depth};
}

FormulaCheck check_formulas(std::string_view model_id, const ModelDescriptor& descriptor,
                            const FormulaFonts& fonts) {
  FormulaCheck check;
  const std::string prefix = std::string(model_id) + "/";
  for (const auto& [key, cap] : descriptor.caps) {
    // A plain-text equation counts as a formula but is never typeset, so it shows up as
    // shown_as_text in the MATH line.
    if (cap.math || !cap.eq.empty()) ++check.formulas;
    if (cap.math) {
      const auto typeset = selftest_formula(fonts, *cap.math, kEquationSize);
      if (typeset)
        ++check.typeset;
      else
        check.failures.push_back(prefix + key + ": " + typeset.error());
    }
    // All conditions are counted; only the cond_math entries that hold a tree are typeset.
    check.conditions += cap.conditions.size();
    for (const std::optional<json::Value>& tree : cap.cond_math) {
      if (!tree) continue;
      const auto typeset = selftest_formula(fonts, *tree, kConditionSize);
      if (typeset)
        ++check.conditions_with_typeset_math;
      else
        check.failures.push_back(prefix + key + " (condition): " + typeset.error());
    }
  }
  return check;
}

FormulaCheck check_formulas(std::string_view model_id, const ModelDescriptor& descriptor) {
  // The context must outlive the fonts taken from its IO, so it lives until this function returns.
  const FontContext context;
  const std::optional<FormulaFontSet> set = find_formula_fonts(ImGui::GetIO());
  if (!set) panic("the program's fonts hold the formula families");
  const ImGuiFormulaFonts fonts(*set);
  return check_formulas(model_id, descriptor, fonts);
}

}  // namespace tn::desktop
