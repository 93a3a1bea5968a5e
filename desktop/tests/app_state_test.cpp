// The App's start from the command line and its actions.
#include "app/app_state.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/theme.h"
#include "gui_fixture.h"

namespace tn::desktop {
namespace {

using testing::GuiTest;

class AppStateTest : public GuiTest {};

std::string page_name(const App& app) {
  if (std::holds_alternative<HomePage>(app.page)) return "home";
  if (const auto* model = std::get_if<ModelPage>(&app.page)) return "model " + model->model_id;
  return "capability " + std::get<std::unique_ptr<CapabilityPage>>(app.page)->key;
}

TEST_F(AppStateTest, CommandLineOpensAndThemes) {
  const struct {
    LaunchOptions options;
    bool system_dark;
    std::string page;
    bool dark;
  } cases[] = {
      {{}, true, "home", true},
      {{}, false, "home", false},
      {{std::nullopt, "light", std::nullopt}, true, "home", false},
      {{std::nullopt, "dark", std::nullopt}, false, "home", true},
      {{std::nullopt, "Dark", std::nullopt}, false, "home", false},  // not "dark": the system's
      {{"statistics/mean", std::nullopt, std::nullopt}, true, "capability mean", true},
      {{"statistics/", std::nullopt, std::nullopt}, true, "model statistics", true},
      {{"statistics", std::nullopt, std::nullopt}, true, "model statistics", true},
      {{"Statistics/mean", std::nullopt, std::nullopt}, true, "home", true},
      {{"statistics/mean/x", std::nullopt, std::nullopt}, true, "home", true},
      {{"statistics/no_such_capability", std::nullopt, std::nullopt}, true, "home", true},
      {{"physics/mean", std::nullopt, std::nullopt}, true, "home", true},
      // "--open --theme light": the open value names no model; the theme is light.
      {{"--theme", "light", std::nullopt}, true, "home", false},
  };
  for (const auto& c : cases) {
    threads = {};
    auto app = make_app(c.options, c.system_dark);
    const std::string label = c.options.open_arg.value_or("-") + " " + c.options.theme_arg.value_or("-");
    EXPECT_EQ(page_name(*app), c.page) << label;
    EXPECT_EQ(app->dark, c.dark) << label;
    EXPECT_EQ(ImGui::GetStyle().Colors[ImGuiCol_WindowBg].x, palette_for(c.dark).card.vec4().x)
        << label;
    // The warm-up, and the worked example when a capability opened.
    EXPECT_EQ(threads.bodies.size(), c.page.starts_with("capability") ? 2u : 1u) << label;
    EXPECT_EQ(app->job_generation, c.page.starts_with("capability") ? 1u : 0u) << label;
  }
}

TEST_F(AppStateTest, OpenedPageHoldsTitleTopicAndForm) {
  auto app = make_app(LaunchOptions{"statistics/mean", {}, {}});
  const CapabilityPage& page = *app->capability_page();
  EXPECT_EQ(page.title, "Arithmetic mean");
  EXPECT_EQ(page.topic, "Descriptive statistics");
  EXPECT_EQ(page.form.key, "mean");
  ASSERT_NE(page.cap_data, nullptr);
  EXPECT_EQ(page.model, &builtin_models()[0]);
  EXPECT_TRUE(page.computing);
  EXPECT_EQ(app->open_page, PageRef("statistics", "mean"));
  EXPECT_TRUE(app->scroll_to_top);
}

TEST_F(AppStateTest, AskOpensTheCapabilityItReads) {
  auto app = make_app(
      LaunchOptions{"statistics/median", {}, "  What is the arithmetic mean of 2, 4 and 9? "});
  EXPECT_EQ(page_name(*app), "capability mean");  // "--open" is not looked at
  EXPECT_EQ(app->question, "  What is the arithmetic mean of 2, 4 and 9? ");
  EXPECT_EQ(app->capability_page()->form.fields.at(0).value, "2.0, 4.0, 9.0");  // as read
  EXPECT_FALSE(app->route_failure);
  ASSERT_TRUE(app->route_result);
  EXPECT_EQ(app->routed_page, PageRef("statistics", "mean"));
  EXPECT_TRUE(app->capability_page()->computing);
  threads.run_all();
  frame(*app);
  ASSERT_TRUE(app->capability_page()->result);
  EXPECT_EQ(app->capability_page()->result->rows.at(0).value_text, "5");

  app->question = "zebra crossing pigments";
  submit_question(*app, ui);
  ASSERT_TRUE(app->route_failure);
  EXPECT_FALSE(app->route_result);
  EXPECT_EQ(page_name(*app), "capability mean");  // the page stays
}

std::string readme_text() {
  std::ifstream file(TN_README_FILE);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The question of the README's "--ask" example, or the empty text when it has none.
std::string ask_example(const std::string& readme) {
  const std::string opening = "--ask \"";
  const std::size_t at = readme.find(opening);
  if (at == std::string::npos) return {};
  const std::size_t start = at + opening.size();
  const std::size_t end = readme.find('"', start);
  return end == std::string::npos ? std::string() : readme.substr(start, end - start);
}

TEST_F(AppStateTest, TheReadmeQuestionOpensOnItsAnswer) {
  const std::string readme = readme_text();
  const std::string question = ask_example(readme);
  ASSERT_FALSE(question.empty()) << "no --ask example in " << TN_README_FILE;
  auto app = make_app(LaunchOptions{{}, {}, question});
  ASSERT_TRUE(app->route_result) << question;
  // Read directly, nothing left in doubt: the reader solved it itself.
  EXPECT_EQ(app->route_result->outcome, "SOLVED") << app->route_result->message;
  EXPECT_TRUE(app->route_result->has_answer);
  EXPECT_TRUE(app->route_result->needs.empty());
  EXPECT_EQ(app->route_result->message.find("could not be read"), std::string::npos)
      << app->route_result->message;
  threads.run_all();
  frame(*app);
  ASSERT_NE(app->capability_page(), nullptr);
  ASSERT_TRUE(app->capability_page()->result);
  EXPECT_TRUE(app->capability_page()->result->solved);
  // The example's comment quotes the answer the window shows.
  const ResultRow& first = app->capability_page()->result->rows.at(0);
  EXPECT_NE(readme.find(question + "\"  # opens on the answer, " + first.name + " = " +
                        first.value_text),
            std::string::npos)
      << first.name << " = " << first.value_text;
}

SearchHit hit(std::string key) {
  return SearchHit{std::move(key), "", "", "Statistics", "statistics", 1.0f};
}

TEST_F(AppStateTest, BlankQuestionDoesNothing) {
  int calls = 0;
  router = [&](std::string_view) -> RouteOutcome {
    ++calls;
    return RouteFailure{"no", {}};
  };
  auto app = make_app(LaunchOptions{{}, {}, " \t "});
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(app->route_failure);
}

TEST_F(AppStateTest, AnsweredQuestionComputesWithTheReadValues) {
  std::string asked;
  router = [&](std::string_view question) -> RouteOutcome {
    asked = question;
    RouteResult result;
    result.hit = hit("mean");
    result.inputs = {{"x", "1, 2, 3", ""}};
    result.outcome = "SOLVED";
    result.has_answer = true;
    return result;
  };
  auto app = make_app(LaunchOptions{{}, {}, " what is the mean of 1, 2, 3? "});
  EXPECT_EQ(asked, "what is the mean of 1, 2, 3?");
  EXPECT_EQ(page_name(*app), "capability mean");
  EXPECT_EQ(app->routed_page, PageRef("statistics", "mean"));
  CapabilityPage& page = *app->capability_page();
  EXPECT_EQ(page.form.fields.at(0).value, "1, 2, 3");
  EXPECT_TRUE(page.computing);
  EXPECT_FALSE(page.result);  // the worked example is not shown as the answer

  threads.run_all();
  frame(*app);
  ASSERT_TRUE(page.result);
  EXPECT_EQ(page.result->rows.at(0).value_text, "2");
}

TEST_F(AppStateTest, CompleteReadingTheReaderLeftUnansweredIsComputed) {
  // The reader read every input but stopped its own solve at its bound of work.
  router = [&](std::string_view) -> RouteOutcome {
    RouteResult result;
    result.hit = hit("mean");
    result.inputs = {{"x", "4, 5, 9", ""}};
    result.outcome = "SOLVED";
    result.message = "Arithmetic mean.";
    return result;
  };
  auto app = make_app(LaunchOptions{{}, {}, "what is the mean of 4, 5, 9?"});
  CapabilityPage& page = *app->capability_page();
  EXPECT_EQ(page.form.fields.at(0).value, "4, 5, 9");
  EXPECT_TRUE(page.computing);
  threads.run_all();
  frame(*app);
  ASSERT_TRUE(page.result);
  EXPECT_EQ(page.result->rows.at(0).value_text, "6");
}

TEST_F(AppStateTest, UnansweredReadingFocusesWhatIsMissing) {
  RouteResult reading;
  reading.hit = hit("trimmed_mean");
  reading.inputs = {{"proportion", "0.1", ""}};
  reading.outcome = "NEEDS_INPUT";
  router = [&](std::string_view) -> RouteOutcome { return reading; };

  auto app = make_app(LaunchOptions{{}, {}, "trimmed mean cutting 10%"});
  CapabilityPage& page = *app->capability_page();
  EXPECT_FALSE(page.computing);
  EXPECT_EQ(app->job_generation, 0u);
  for (const FormField& field : page.form.fields)
    EXPECT_EQ(field.value, field.symbol == "proportion" ? "0.1" : "") << field.symbol;
  // No needs named: the first required input left blank.
  ASSERT_TRUE(app->focus_input);
  EXPECT_EQ(*app->focus_input, page.form.fields.at(0).symbol);

  reading.needs = {"proportion"};
  app->question = "again";
  submit_question(*app, ui);
  EXPECT_EQ(app->focus_input, "proportion");
}

TEST_F(AppStateTest, OtherReadingTakesTheValuesItCanUse) {
  RouteResult reading;
  reading.hit = hit("mean");
  reading.inputs = {{"x", "1, 2", ""}};
  reading.alternatives = {hit("median"), hit("z_critical_value")};
  router = [&](std::string_view) -> RouteOutcome { return reading; };
  auto app = make_app(LaunchOptions{{}, {}, "average of 1, 2"});

  // The median reads the same input: its form takes the value and computes.
  std::uint64_t generation = app->job_generation;
  open_routed_capability(*app, ui, MODEL_ID, "median");
  EXPECT_EQ(page_name(*app), "capability median");
  EXPECT_EQ(app->routed_page, PageRef("statistics", "median"));
  EXPECT_EQ(app->capability_page()->form.fields.at(0).value, "1, 2");
  EXPECT_EQ(app->job_generation, ++generation);

  // The critical value of z has no input of that name: its worked example is computed as built.
  open_routed_capability(*app, ui, MODEL_ID, "z_critical_value");
  EXPECT_EQ(app->routed_page, PageRef("statistics", "z_critical_value"));
  EXPECT_EQ(app->job_generation, ++generation);
  for (const FormField& field : app->capability_page()->form.fields)
    EXPECT_EQ(field.value, field.example_value) << field.symbol;
}

TEST_F(AppStateTest, ReadingOfAnUnknownCapabilityLeavesTheShownPage) {
  RouteResult reading;
  reading.hit = hit("no_such_capability");
  reading.inputs = {{"x", "1, 2", ""}};
  reading.has_answer = true;
  router = [&](std::string_view) -> RouteOutcome { return reading; };
  auto app = make_app(LaunchOptions{"statistics/mean", {}, {}});
  const std::uint64_t generation = app->job_generation;
  app->question = "mean of 1, 2";
  submit_question(*app, ui);
  EXPECT_EQ(page_name(*app), "capability mean");
  EXPECT_EQ(app->capability_page()->form.fields.at(0).value, "2, 4, 9");  // not filled
  EXPECT_EQ(app->job_generation, generation);
}

TEST_F(AppStateTest, FailureAndHomeKeepTheirOwnRecords) {
  router = [&](std::string_view q) -> RouteOutcome {
    if (q == "bad") return RouteFailure{"No model reads this question.", {hit("mean")}};
    RouteResult result;
    result.hit = hit("mean");
    result.has_answer = true;
    return result;
  };
  auto app = make_app(LaunchOptions{{}, {}, "bad"});
  ASSERT_TRUE(app->route_failure);
  app->question = "good";
  submit_question(*app, ui);
  EXPECT_FALSE(app->route_failure);
  ASSERT_TRUE(app->route_result);
  app->question = "bad";
  submit_question(*app, ui);
  EXPECT_FALSE(app->route_result);
  app->route_result = RouteResult{};
  go_home(*app);
  EXPECT_EQ(page_name(*app), "home");
  EXPECT_FALSE(app->route_result);
  EXPECT_TRUE(app->route_failure);  // the failure card stays
  EXPECT_EQ(app->question, "bad");
}

// Figure steps that mark each image with the theme it was drawn for.
std::vector<RenderedFigure> draw_marked(const BuiltinModel&, const std::string&, bool dark);
std::shared_ptr<const FigureImage> render_marked(const std::string&, bool dark) {
  auto image = std::make_shared<FigureImage>();
  image->width = 1;
  image->height = 1;
  image->pixels = {static_cast<std::uint8_t>(dark ? 0 : 255), 0, 0, 255};
  return image;
}
std::vector<RenderedFigure> draw_marked(const BuiltinModel&, const std::string&, bool dark) {
  return {RenderedFigure{"a", "A", "", "<svg/>", render_marked("", dark)},
          RenderedFigure{"b", "B", "", "<svg/>", render_marked("", dark)}};
}
const FigureSteps MARKED{draw_marked, render_marked};

bool drawn_dark(const ShownFigure& shown) { return shown.figure.image->pixels.at(0) == 0; }

// A compute thread that cannot start ends the computation at once with an internal error, and
// the figures of the inputs computed before go with their answer.
TEST_F(AppStateTest, ThreadThatCannotStartShowsAnInternalError) {
  figure_steps = &MARKED;
  auto app = make_app(LaunchOptions{"statistics/mean", {}, {}});
  threads.run_all();
  frame(*app);
  CapabilityPage& page = *app->capability_page();
  ASSERT_EQ(page.shown_figures.size(), 2u);
  ASSERT_TRUE(page.figure_request);

  threads.refuse = true;
  start_compute_job(*app, ui);
  EXPECT_FALSE(page.computing);
  ASSERT_TRUE(page.result);
  EXPECT_EQ(page.result->outcome, "INTERNAL_ERROR");
  EXPECT_EQ(page.result->message,
            "This computation could not be started. Close other programs and try again.");
  EXPECT_FALSE(page.result->solved);
  EXPECT_TRUE(page.shown_figures.empty());
  EXPECT_EQ(*textures.live, 0);
  EXPECT_FALSE(page.figure_request);
  EXPECT_EQ(app->job_generation, 2u);

  // A page opened to compute its worked example shows the same.
  open_capability(*app, ui, MODEL_ID, "median", true);
  ASSERT_TRUE(app->capability_page()->result);
  EXPECT_EQ(app->capability_page()->result->outcome, "INTERNAL_ERROR");
  EXPECT_FALSE(app->capability_page()->computing);
}

TEST_F(AppStateTest, ThemeSwitchRendersTheFiguresAgain) {
  figure_steps = &MARKED;
  auto app = make_app(LaunchOptions{"statistics/mean", "dark", {}});
  threads.run_all();
  frame(*app);
  CapabilityPage& page = *app->capability_page();
  ASSERT_EQ(page.shown_figures.size(), 2u);
  EXPECT_TRUE(page.figures_dark);
  EXPECT_TRUE(drawn_dark(page.shown_figures[0]));

  const std::size_t jobs = threads.bodies.size();
  const std::uint64_t generation = app->job_generation;
  switch_theme(*app, ui);
  EXPECT_FALSE(app->dark);
  EXPECT_EQ(app->job_generation, generation);  // a figure job does not raise it
  ASSERT_EQ(threads.bodies.size(), jobs + 1);
  EXPECT_TRUE(page.figures_dark);  // until the figure job reports
  threads.run_all();
  frame(*app);
  EXPECT_FALSE(page.figures_dark);
  ASSERT_EQ(page.shown_figures.size(), 2u);
  EXPECT_EQ(page.shown_figures[1].figure.slug, "b");
  EXPECT_FALSE(drawn_dark(page.shown_figures[0]));
  EXPECT_FALSE(drawn_dark(page.shown_figures[1]));
  ASSERT_TRUE(page.result);  // the answer stays

  // A compute job started after a switch makes that switch's figure job stale.
  switch_theme(*app, ui);
  start_compute_job(*app, ui);
  threads.run_all();
  frame(*app);
  EXPECT_TRUE(page.figures_dark);
  EXPECT_TRUE(drawn_dark(page.shown_figures[0]));
}

TEST_F(AppStateTest, SwitchDuringAComputationLeavesNoFiguresInTheOldTheme) {
  figure_steps = &MARKED;
  auto app = make_app(LaunchOptions{"statistics/mean", "dark", {}});
  switch_theme(*app, ui);  // while the worked example computes, in the dark theme
  const std::size_t jobs = threads.bodies.size();
  threads.run_all();
  frame(*app);  // the result arrives drawn dark: a figure job starts at once
  CapabilityPage& page = *app->capability_page();
  ASSERT_EQ(threads.bodies.size(), jobs + 1);
  threads.run_all();
  frame(*app);
  EXPECT_FALSE(page.figures_dark);
  EXPECT_FALSE(drawn_dark(page.shown_figures[0]));
  // Nothing more to redraw.
  frame(*app);
  EXPECT_EQ(threads.bodies.size(), jobs + 1);
}

// Figure steps whose one figure is named after the data it was drawn for: "new" for 10, 20.
std::vector<RenderedFigure> draw_named(const BuiltinModel&, const std::string& request, bool dark) {
  const std::string name = request.find("10, 20") != std::string::npos ? "new" : "old";
  return {RenderedFigure{name, name, "", "<svg/>", render_marked("", dark)}};
}
const FigureSteps NAMED{draw_named, render_marked};

// New inputs compute, the theme is switched, and the jobs report newest first: a figure job for
// the earlier inputs' figures, reporting last, would put them back under the new answer.
TEST_F(AppStateTest, SwitchWhileNewInputsComputeEndsWithTheirFigures) {
  figure_steps = &NAMED;
  auto app = make_app(LaunchOptions{"statistics/mean", "dark", {}});
  threads.run_all();
  frame(*app);
  CapabilityPage& page = *app->capability_page();
  ASSERT_EQ(page.shown_figures.at(0).figure.slug, "old");

  page.form.fields.at(0).value = "10, 20";
  start_compute_job(*app, ui);
  const std::size_t compute = threads.bodies.size() - 1;
  switch_theme(*app, ui);
  threads.run(compute);
  frame(*app);  // the new figures, drawn dark: a figure job for them starts
  for (std::size_t i = threads.bodies.size(); i-- > compute + 1;) {
    threads.run(i);
    frame(*app);
  }
  ASSERT_TRUE(page.result);
  EXPECT_EQ(page.result->rows.at(0).value_text, "15");
  ASSERT_EQ(page.shown_figures.size(), 1u);
  EXPECT_EQ(page.shown_figures[0].figure.slug, "new");
  EXPECT_FALSE(page.figures_dark);
  EXPECT_FALSE(drawn_dark(page.shown_figures[0]));
}

std::vector<RenderedFigure> draw_none(const BuiltinModel&, const std::string&, bool) { return {}; }
const FigureSteps NO_FIGURES{draw_none, render_marked};

TEST_F(AppStateTest, SwitchWithoutFiguresStartsNoThread) {
  figure_steps = &NO_FIGURES;
  auto app = make_app(LaunchOptions{"statistics/mean", {}, {}});
  threads.run_all();
  frame(*app);
  const std::size_t jobs = threads.bodies.size();
  switch_theme(*app, ui);
  go_home(*app);
  switch_theme(*app, ui);
  EXPECT_EQ(threads.bodies.size(), jobs);
  EXPECT_TRUE(app->dark);
}

}  // namespace
}  // namespace tn::desktop
