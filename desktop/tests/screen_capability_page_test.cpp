// The capability page: its cards in order, the form's fields, widgets and rules, the Compute row,
// and every capability of the model drawn in both themes at two widths.
#include "app/capability_page.h"

#include <gtest/gtest.h>

#include "app/widgets.h"
#include "data/model_index.h"
#include "gui_fixture.h"

namespace tn::desktop {
namespace {

using testing::GuiTest;

FormField field(std::string symbol, std::string type, bool required = true,
                std::string unit_hint = "1") {
  FormField f;
  f.symbol = std::move(symbol);
  f.meaning = "the " + f.symbol;
  f.type = std::move(type);
  f.required = required;
  f.unit_hint = std::move(unit_hint);
  return f;
}

// Whether the pieces occur in `text` in this order.
::testing::AssertionResult in_order(const std::string& text, std::vector<std::string> pieces) {
  // `at` is where the next search starts, just past the end of the previous match, so a piece
  // listed twice (such as "Compute" in the page test) must occur twice in the text to pass.
  std::size_t at = 0;
  for (const std::string& piece : pieces) {
    const std::size_t found = text.find(piece, at);
    if (found == std::string::npos)
      return ::testing::AssertionFailure() << "\"" << piece << "\" not found in order in\n" << text;
    at = found + piece.size();
  }
  return ::testing::AssertionSuccess();
}

TEST(FormRules, LayoutRules) {
  // These widths probe both sides of each column edge: widths up to 659 give one column, 660 gives
  // two, and 990 and above give three, with 0 and 2000 as the extremes.
  const std::pair<float, std::size_t> columns[] = {
      {0.0f, 1}, {329.0f, 1}, {330.0f, 1}, {659.0f, 1}, {660.0f, 2}, {990.0f, 3}, {2000.0f, 3}};
  for (const auto& [width, n] : columns) EXPECT_EQ(form_columns(width), n) << width;

  // A field gets a 96-point unit box only when its unit hint names a unit; a hint of "1" or an
  // empty hint gets width 0, so no box.
  EXPECT_EQ(unit_box_width(field("m", "number", true, "kg")), 96.0f);
  EXPECT_EQ(unit_box_width(field("n", "number", true, "1")), 0.0f);
  EXPECT_EQ(unit_box_width(field("n", "number", true, "")), 0.0f);

  FormField choice = field("tail", "choice");
  choice.choices = {"two-sided", "less"};
  EXPECT_EQ(field_choices(choice), choice.choices);
  // A boolean field offers "true" and "false" without any choices set, while a vector field offers
  // none and is typed instead.
  EXPECT_EQ(field_choices(field("b", "boolean")), (std::vector<std::string>{"true", "false"}));
  EXPECT_TRUE(field_choices(field("x", "vector")).empty());
  // With no value chosen, a required choice asks the user to choose and an optional one shows the
  // default; once a value is set, the preview shows that value.
  EXPECT_EQ(choice_preview(choice), "\u2014 choose \u2014");
  choice.required = false;
  EXPECT_EQ(choice_preview(choice), "\u2014 default \u2014");
  choice.value = "less";
  EXPECT_EQ(choice_preview(choice), "less");

  // Vectors and matrices get an example hint whether or not they are required; a number gets a
  // hint only when optional, and a required number gets an empty string.
  EXPECT_STREQ(value_hint(field("x", "vector")), "e.g. 1, 2, 3");
  EXPECT_STREQ(value_hint(field("m", "matrix", false)), "e.g. [[1, 2], [3, 4]]");
  EXPECT_STREQ(value_hint(field("n", "number", false)), "leave empty for the default");
  EXPECT_STREQ(value_hint(field("n", "number", true)), "");
}

TEST(FormRules, TargetHidesItsFieldAndResetBringsTheExampleBack) {
  CapabilityForm form;
  form.fields = {field("v", "number"), field("d", "number"), field("t", "number")};
  for (FormField& f : form.fields) {
    f.example_value = "ex-" + f.symbol;
    f.example_unit = "u-" + f.symbol;
  }
  form.example_target = "v";
  // `example_target` alone changes nothing: until `target` is set, every field is shown and the
  // preview is empty.
  EXPECT_EQ(shown_fields(form), (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(target_preview(form), "");
  // Setting the target to "d" hides field 1, and the preview reads "symbol — meaning" from that
  // field.
  form.target = "d";
  EXPECT_EQ(shown_fields(form), (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(target_preview(form), "d \u2014 the d");
  form.target = "q";  // names no field: shown as it is, every field shown
  EXPECT_EQ(target_preview(form), "q");
  EXPECT_EQ(shown_fields(form).size(), 3u);

  form.fields[1].value = "edited";
  // `reset_form` copies `example_target` into `target` and each field's example value and unit
  // over what was typed, so "edited" is lost.
  reset_form(form);
  EXPECT_EQ(form.target, "v");
  for (const FormField& f : form.fields) {
    EXPECT_EQ(f.value, "ex-" + f.symbol);
    EXPECT_EQ(f.unit, "u-" + f.symbol);
  }
  // With no example target, reset leaves the target empty rather than keeping "v".
  form.example_target.reset();
  reset_form(form);
  EXPECT_FALSE(form.target);
}

// A figure step that draws nothing, for solved answers without figures.
std::vector<RenderedFigure> no_figures(const BuiltinModel&, const std::string&, bool) { return {}; }
std::shared_ptr<const FigureImage> no_render(const std::string&, bool) { return nullptr; }
// These figure steps yield no figures for a solved answer and render nothing, so the page is
// expected to show its `NO_FIGURE` line instead.
const FigureSteps NO_FIGURES{no_figures, no_render};

class CapabilityPageTest : public GuiTest {
 protected:
  // Fonts are installed after the base setup so that drawn text has real widths and wraps as it
  // would on screen.
  void SetUp() override {
    GuiTest::SetUp();
    install_fonts();
  }
  // The page content of the App drawn alone at a width.
  std::string page_text(App& app, float width = 1000.0f, bool dark = true) {
    // The window is 40 points wider than the page width to leave room for its padding; the
    // returned string is the text drawn.
    const FrameInput input;
    const Frame frame{palette_for(dark), input, ui};
    return draw_alone(width + 40.0f, [&] { page_content(width, app, frame); });
  }
};

TEST_F(CapabilityPageTest, CardsInOrderWithTheAnswerExplanationAndFigures) {
  auto app = make_app(LaunchOptions{"statistics/one_way_anova", {}, {}});
  // Queued jobs run only when `run_all` is called, and the following frame moves the finished
  // result onto the page.
  threads.run_all();  // the warm-up and the worked example, with its figures
  frame(*app);
  ASSERT_TRUE(app->capability_page()->result);
  ASSERT_FALSE(app->capability_page()->shown_figures.empty());
  EXPECT_TRUE(in_order(page_text(*app),
                       {"STATISTICS \u00b7 ANALYSIS OF VARIANCE", "One-way ANOVA",
                        "Tests whether two to five independent groups", "HOLDS WHEN",
                        "independent random samples", "normal populations with equal variances",
                        "Compute", FORM_INSTRUCTION, "g1  group 1", "23, 25, 21, 22",
                        "g3  group 3 (optional)", "g4  group 4 (optional)", "e.g. 1, 2, 3",
                        "Compute", "Reset", "Runs on this computer, offline.", "Answer",
                        "f = 22.12", "Computed in", "What this means", "FIGURES FOR THESE INPUTS",
                        "P-value as"}));
  // The page needs animation frames only while a job runs: none after the example is done, but as
  // soon as a compute job starts.
  EXPECT_FALSE(wants_animation(*app));
  start_compute_job(*app, ui);
  EXPECT_TRUE(wants_animation(*app));
}

TEST_F(CapabilityPageTest, NoFigureLineOnlyForASolvedAnswerWhenNothingRuns) {
  figure_steps = &NO_FIGURES;
  auto app = make_app(LaunchOptions{"statistics/mean", {}, {}});
  // Before any answer exists, the line must not appear, because it belongs to a solved answer
  // only.
  EXPECT_EQ(page_text(*app).find(NO_FIGURE), std::string::npos);  // nothing computed yet
  threads.run_all();
  frame(*app);
  EXPECT_NE(page_text(*app).find(NO_FIGURE), std::string::npos);
  start_compute_job(*app, ui);
  EXPECT_EQ(page_text(*app).find(NO_FIGURE), std::string::npos);  // a new answer is coming
  // An answer that is not solved has no figure line either.
  threads.run_all();
  frame(*app);
  // A value that cannot be parsed makes the next answer unsolved, so the page shows the input
  // message but no `NO_FIGURE` line.
  app->capability_page()->form.fields.at(0).value = "not a number";
  start_compute_job(*app, ui);
  threads.run_all();
  frame(*app);
  const std::string text = page_text(*app);
  EXPECT_NE(text.find("An input cannot be used"), std::string::npos);
  EXPECT_EQ(text.find(NO_FIGURE), std::string::npos);
}

TEST_F(CapabilityPageTest, FormWithATargetChoiceAndEveryKindOfField) {
  auto app = make_app(LaunchOptions{"statistics/mean", {}, {}});
  CapabilityForm& form = app->capability_page()->form;
  // `target_choosable` brings in the target instruction and the "Find" row; fields are replaced by
  // hand to cover each type once.
  form.target_choosable = true;
  form.fields = {field("v", "number", true, "m/s"), field("d", "number"),
                 field("tail", "choice", false), field("flag", "boolean"),
                 field("x", "vector", false), field("m", "matrix")};
  form.fields[0].value = "12";
  form.fields[0].unit = "km/h";
  form.fields[2].choices = {"two-sided", "less"};
  form.target = "d";
  const std::string text = page_text(*app, 1000.0f, false);
  EXPECT_TRUE(in_order(text, {FORM_INSTRUCTION_WITH_TARGET, "Find", "d \u2014 the d", "v  the v",
                              "12", "km/h", "tail  the tail (optional)", "\u2014 default \u2014",
                              "flag  the flag", "\u2014 choose \u2014", "x  the x (optional)",
                              "e.g. 1, 2, 3", "m  the m", "e.g. [[1, 2], [3, 4]]"}));
  // The symbol and meaning are separated by two spaces, so the absence of "d  the d" shows the
  // target's field itself is hidden, while "d — the d" in the Find row remains.
  EXPECT_EQ(text.find("d  the d"), std::string::npos);  // the target's field is hidden
}

TEST_F(CapabilityPageTest, EnterLeavingAValueBoxComputesOnce) {
  auto app = make_app(LaunchOptions{"statistics/mean", {}, {}});
  threads.run_all();
  app->focus_input = "x";
  // The first frame consumes `focus_input`, and only on the second frame does the text field
  // become active.
  frame(*app);
  EXPECT_FALSE(app->focus_input);  // taken by the page
  frame(*app);
  ASSERT_TRUE(text_field_active());
  const std::uint64_t generation = app->job_generation;
  // Pressing Enter deactivates the box and starts exactly one job; releasing it on the next frame
  // must not start another.
  frame(*app, {press(GLFW_KEY_ENTER)});
  EXPECT_FALSE(text_field_active());
  EXPECT_EQ(app->job_generation, generation + 1);
  frame(*app, {release(GLFW_KEY_ENTER)});
  EXPECT_EQ(app->job_generation, generation + 1);
}

TEST_F(CapabilityPageTest, ComputeButtonIsDisabledWhileComputingAndResetIsNot) {
  for (const bool computing : {false, true}) {
    bool compute = false;
    bool reset = false;
    ImRect compute_rect;
    ImRect reset_rect;
    const auto body = [&] {
      // Results are combined with `||` because `click_alone` spans several frames, and the click
      // lands on only one of them.
      compute = compute_button(computing) || compute;
      compute_rect = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
      reset = reset_button() || reset;
      reset_rect = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    };
    draw_alone(400.0f, body);
    EXPECT_FLOAT_EQ(compute_rect.GetWidth(), 110.0f);
    EXPECT_FLOAT_EQ(compute_rect.GetHeight(), 30.0f);
    EXPECT_FLOAT_EQ(reset_rect.GetWidth(), 80.0f);
    // While computing, the Compute button is drawn disabled, so its click is ignored; Reset takes
    // its click in both cases.
    click_alone(400.0f, compute_rect, body);
    click_alone(400.0f, reset_rect, body);
    EXPECT_EQ(compute, !computing) << computing;
    EXPECT_TRUE(reset) << computing;
  }
}

TEST_F(CapabilityPageTest, EveryCapabilityDrawsInBothThemesAtTwoWidths) {
  auto app = make_app();
  const IndexModel* model = find_index_model(load_model_index(), MODEL_ID);
  ASSERT_NE(model, nullptr);
  std::size_t pages = 0;
  for (const IndexTopic& topic : model->topics) {
    for (const IndexCapability& cap : topic.caps) {
      // Each capability in the index is opened in turn and drawn in the dark and light themes at a
      // narrow and a wide width; its title must show every time.
      open_capability(*app, ui, MODEL_ID, cap.key, false);
      ASSERT_NE(app->capability_page(), nullptr) << cap.key;
      for (const bool dark : {true, false}) {
        for (const float width : {300.0f, 1180.0f}) {
          const std::string text = page_text(*app, width, dark);
          EXPECT_NE(text.find(app->capability_page()->title), std::string::npos) << cap.key;
        }
      }
      ++pages;
    }
  }
  // The page count must match the 110 capabilities the model page test reads from the same index.
  EXPECT_EQ(pages, 110u);
}

}  // namespace
}  // namespace tn::desktop
