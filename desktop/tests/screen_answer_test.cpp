// The answer view: headings by outcome, the time taken, long values cut between characters, the
// copy button, and what a solved and a failed result show.
#include "app/answer_view.h"

#include <gtest/gtest.h>

#include "app/widgets.h"

#include <regex>

#include "base/unicode_text.h"
#include "compute/capability_form.h"
#include "data/builtin_models.h"
#include "gui_fixture.h"

namespace tn::desktop {
namespace {

using testing::GuiTest;

TEST(AnswerText, HeadingsByOutcome) {
  const std::pair<const char*, const char*> cases[] = {
      {"SOLVED", "Answer"},
      {"NO_SOLUTION", "No admissible answer"},
      {"UNRECOGNIZED_FORMAT", "Not understood"},
      {"AMBIGUOUS", "More than one reading"},
      {"OUT_OF_SCOPE", "Outside this model"},
      {"MISSING_INPUT", "A value is missing"},
      {"INVALID_INPUT", "An input cannot be used"},
      {"INTERNAL_ERROR", "Not computed"},
      {"solved", "Not computed"},  // exact comparison
      {"", "Not computed"},
  };
  for (const auto& [outcome, heading] : cases) EXPECT_STREQ(outcome_heading(outcome), heading);
}

TEST(AnswerText, ElapsedTime) {
  const std::pair<double, const char*> cases[] = {
      {0.5, "0.50 ms"}, {12.34, "12.3 ms"}, {150.6, "151 ms"},
      {1.0, "1.0 ms"},  {100.0, "100 ms"},  {0.0, "0.00 ms"},
  };
  for (const auto& [ms, text] : cases) EXPECT_EQ(elapsed_text(ms), text) << ms;
}

TEST(AnswerText, LongValuesAreCutBetweenCharacters) {
  EXPECT_EQ(shown_value_text(std::string(1500, '7')), std::string(1500, '7'));
  EXPECT_EQ(shown_value_text(std::string(1501, '7')), std::string(1500, '7') + " \u2026");
  // Characters, not bytes: 1501 two-byte characters keep 1500 of them whole.
  std::string greek;
  for (int i = 0; i < 1501; ++i) greek += "\u03bc";
  const std::string cut = shown_value_text(greek);
  EXPECT_EQ(cut, greek.substr(0, 3000) + " \u2026");
  EXPECT_EQ(count_chars(cut), 1502u);
  // A three-byte character that would straddle the 1500th byte stays whole.
  const std::string mixed = std::string(1499, '1') + "\u2212\u2212";
  EXPECT_EQ(shown_value_text(mixed), std::string(1499, '1') + "\u2212 \u2026");
}

TEST(AnswerText, CopiedTextCarriesTheUnitAfterABlank) {
  EXPECT_EQ(copied_text(ResultRow{"f", "", "22.12", "22.1234567", ""}), "22.1234567");
  EXPECT_EQ(copied_text(ResultRow{"m", "", "3", "3.0", "kg"}), "3.0 kg");
}

TEST(AnswerText, HoverTextShowsANumbersDigitsAndAListsShownText) {
  const ResultRow number{"p", "", "0.0573413", "0.05734126984126984", ""};
  EXPECT_EQ(value_hover_text(number), "0.05734126984126984");
  const ResultRow word{"s", "", "[not a list]", "[not a list]", ""};
  EXPECT_EQ(value_hover_text(word), "[not a list]");
  const ResultRow list{"c", "", "[0.98, 1.02]", "[0.9800000000000001,1.02]", ""};
  EXPECT_EQ(value_hover_text(list), "[0.98, 1.02]");
  const ResultRow record{"r", "", "{a: 0.1, b: 2}", R"({"a":0.10000000000000002,"b":2})", ""};
  EXPECT_EQ(value_hover_text(record), "{a: 0.1, b: 2}");
  EXPECT_EQ(copied_text(list), "[0.9800000000000001,1.02]");  // the copy keeps every digit
}

class AnswerViewTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    install_fonts();
  }
  static ComputeResult solved() {
    ComputeResult result;
    result.outcome = "SOLVED";
    result.solved = true;
    result.rows = {ResultRow{"f", "MS between / MS within", "22.12", "22.1200000001", ""},
                   ResultRow{"d", "distance", "3.5", "3.5", "m"}};
    result.equation_line = "F = MS_between / MS_within";
    result.assumptions = {"independent samples", "equal variances"};
    result.elapsed_ms = 0.5;
    result.explanation = "F is large.";
    return result;
  }
};

TEST_F(AnswerViewTest, SolvedShowsRowsEquationAssumptionsAndTime) {
  const std::string text =
      draw_alone(900.0f, [&] { answer_view(solved(), dark_palette()); });
  const char* in_order[] = {"Answer",
                            "f = 22.12",
                            "MS between / MS within",
                            "d = 3.5 m",
                            "F = MS_between / MS_within",
                            "Assumes: independent samples; equal variances",
                            "Computed in 0.50 ms on this computer."};
  std::size_t at = 0;
  for (const char* piece : in_order) {
    const std::size_t found = text.find(piece, at);
    ASSERT_NE(found, std::string::npos) << piece << " in\n" << text;
    at = found;
  }
  EXPECT_EQ(draw_alone(900.0f, [] { explanation_card("F is large."); }),
            "What this means\nF is large.");
}

TEST_F(AnswerViewTest, FailureShowsItsHeadingAndMessageOnly) {
  ComputeResult result;
  result.outcome = "INTERNAL_ERROR";
  result.message = "This computation stopped unexpectedly. Try other inputs.";
  result.rows = {ResultRow{"f", "", "1", "1", ""}};  // not shown for a failure
  result.assumptions = {"never shown"};
  EXPECT_EQ(draw_alone(900.0f, [&] { answer_view(result, light_palette()); }),
            "Not computed\nThis computation stopped unexpectedly. Try other inputs.");
  // A solved result without rows: the heading and the time only.
  ComputeResult bare;
  bare.outcome = "SOLVED";
  bare.solved = true;
  bare.elapsed_ms = 12.34;
  EXPECT_EQ(draw_alone(900.0f, [&] { answer_view(bare, light_palette()); }),
            "Answer\nComputed in 12.3 ms on this computer.");
}

TEST_F(AnswerViewTest, LongValueWrapsClearOfItsCopyButton) {
  std::string digits;
  for (int i = 0; i < 400; ++i) digits += "1.5, ";
  const ResultRow row{"x", "", digits, digits + "9", "kg"};
  float left = 0.0f;
  ImRect button;
  const std::string text = draw_alone(600.0f, [&] {
    Region region(500.0f);
    left = ImGui::GetCursorScreenPos().x;
    value_row(row, dark_palette().text, dark_palette().weak, dark_palette().accent);
    button = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
  });
  EXPECT_NE(text.find("x = 1.5, 1.5,"), std::string::npos);
  EXPECT_NE(text.find("\u2026 kg"), std::string::npos);  // cut, then the unit
  // The value wraps 60 points short of the region's right edge, where the copy button ends.
  EXPECT_NEAR(button.Max.x, left + 500.0f, 0.5f);
  EXPECT_GE(button.Min.x, left + 440.0f);
}

TEST_F(AnswerViewTest, CopyButtonCopiesEveryDigitAndTheUnit) {
  const ResultRow row{"m", "", "3.14", "3.14159265358979", "kg"};
  ImRect rect;
  const auto body = [&] {
    copy_button(row);
    rect = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
  };
  draw_alone(400.0f, body);
  ImGui::SetClipboardText("");
  click_alone(400.0f, rect, body);
  EXPECT_STREQ(ImGui::GetClipboardText(), "3.14159265358979 kg");
}

// The survival curve of 230 follow-up times, every seventh censored: a list whose exact text
// runs to thousands of characters of float digits, as the compute path gives it.
ResultRow survival_curve_row() {
  CapabilityForm form = *build_form("kaplan_meier");
  std::string times;
  std::string events;
  for (int i = 1; i <= 230; ++i) {
    times += (i > 1 ? ", " : "") + std::to_string(i);
    events += std::string(i > 1 ? ", " : "") + (i % 7 == 0 ? "0" : "1");
  }
  for (FormField& field : form.fields) {
    if (field.symbol == "times") field.value = times;
    if (field.symbol == "events") field.value = events;
    if (field.symbol == "t") field.value = "150";
  }
  const ComputedRequest computed = compute_request(builtin_models()[0], form);
  for (const ResultRow& row : computed.result.rows)
    if (row.name == "survival_curve") return row;
  ADD_FAILURE() << "no survival curve in " << computed.result.outcome;
  return {};
}

// The text of each line of a laid-out text, blanks at its ends left out.
std::vector<std::string> line_texts(const FittedText& fitted) {
  std::vector<std::string> lines(fitted.layout.lines.size());
  for (const TextLayout::Piece& piece : fitted.layout.pieces) {
    std::size_t line = 0;
    while (line + 1 < fitted.layout.lines.size() &&
           fitted.layout.lines[line + 1].top <= piece.top_left.y + 0.01f)
      ++line;
    lines[line] += fitted.spans[piece.span].text.substr(piece.begin, piece.end - piece.begin);
  }
  for (std::string& line : lines) line = std::string(trim_white_space(line));
  return lines;
}

TEST_F(AnswerViewTest, ALongListsHoverTextBreaksOnlyBetweenValuesAndFitsItsRoom) {
  const ResultRow row = survival_curve_row();
  ASSERT_GT(row.exact_text.size(), 3000u);
  ASSERT_EQ(value_hover_text(row), row.value_text);
  // A line holds whole values: it starts a value (or the list) and ends after one.
  const std::regex whole_values(
      R"(\[?-?[0-9.e-]+(, -?[0-9.e-]+)*(,|\]|, )" "\u2026" R"()?)");
  int cut = 0;
  for (const ImVec2 room : {ImVec2(464.0f, 836.0f), ImVec2(464.0f, 300.0f), ImVec2(180.0f, 300.0f)}) {
    const FittedText fitted = fitted_hover_text(row.value_text, room);
    EXPECT_LE(fitted.layout.size.y, room.y);
    EXPECT_LE(fitted.layout.size.x, room.x);
    std::string joined;
    for (const std::string& line : line_texts(fitted)) {
      EXPECT_TRUE(std::regex_match(line, whole_values)) << "a line \"" << line << "\" at width "
                                                         << room.x;
      joined += (joined.empty() ? "" : " ") + line;
    }
    // The digits are the value's shown text: all of it, or its beginning cut after a value.
    if (joined != row.value_text) {
      ASSERT_TRUE(joined.ends_with(", \u2026")) << joined.substr(joined.size() - 40);
      EXPECT_TRUE(row.value_text.starts_with(joined.substr(0, joined.size() - 4)));
      ++cut;
    }
  }
  EXPECT_EQ(cut, 2);  // the two short rooms
}

TEST_F(AnswerViewTest, ALongListsTooltipStaysWithinTheWindow) {
  const ResultRow row = survival_curve_row();
  // The window at its smallest and as it opens.
  for (const ImVec2 display : {ImVec2(760.0f, 520.0f), ImVec2(1320.0f, 860.0f)}) {
    ImGui::GetIO().DisplaySize = display;
    const auto body = [&] {
      value_row(row, dark_palette().text, dark_palette().weak, dark_palette().accent);
    };
    for (int frame = 0; frame < 4; ++frame) draw_alone(500.0f, body, ImVec2(30.0f, 20.0f));
    const ImGuiWindow* tooltip = ImGui::FindWindowByName("##Tooltip_00");
    ASSERT_NE(tooltip, nullptr);
    ASSERT_TRUE(tooltip->Active);
    // The tooltip lies inside the window, and so does everything in it.
    EXPECT_GE(tooltip->Pos.x, 0.0f);
    EXPECT_GE(tooltip->Pos.y, 0.0f);
    EXPECT_LE(tooltip->Pos.x + tooltip->Size.x, display.x);
    EXPECT_LE(tooltip->Pos.y + tooltip->Size.y, display.y);
    EXPECT_LE(tooltip->ContentSize.y + 2.0f * ImGui::GetStyle().WindowPadding.y,
              tooltip->Size.y + 0.5f);
  }
}

}  // namespace
}  // namespace tn::desktop
