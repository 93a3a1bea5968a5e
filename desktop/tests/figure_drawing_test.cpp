// Figure requests on the desktop: the compute bridge leaves its answer in the thread's memo,
// the figure drawing reuses it for the same request, and the figure list is rendered.
#include "compute/figure_drawing.h"

#include <gtest/gtest.h>

#include <thread>

#include "compute/compute_request.h"
#include "figures/answer_memo.h"
#include "json/json.h"
#include "model.h"

namespace tn::desktop {
namespace {

const BuiltinModel& statistics_entry() { return builtin_models()[0]; }

json::Value parsed(std::string_view text) { return *json::read(text).value; }

TEST(FigureMemo, TheComputeBridgeRemembersOnlySolvedAnswers) {
  const ComputedRequest solved = compute_request(statistics_entry(), *build_form("mean"));
  ASSERT_TRUE(solved.result.solved);
  const std::optional<figures::MemoEntry>& slot = figures::last_answer_slot();
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->key, R"(["mean",{"x":"2, 4, 9"},null])");
  EXPECT_EQ(slot->answer.outcome, "SOLVED");
  EXPECT_EQ(slot->answer.value, 5.0);
  EXPECT_GT(slot->steps, 0u);

  // A request that cannot be read leaves the memo as it was; one that is not solved empties it.
  answer_request_text(stats::statistics_model(), R"({"key":"mean",)");
  EXPECT_TRUE(figures::last_answer_slot());
  CapabilityForm blank = *build_form("mean");
  blank.fields[0].value = "";
  // Emptying the one field of the mean form makes the answer NEEDS_INPUT, and that unsolved answer
  // clears the slot rather than keeping the earlier mean.
  EXPECT_EQ(compute_request(statistics_entry(), blank).result.outcome, "NEEDS_INPUT");
  EXPECT_FALSE(figures::last_answer_slot());
}

// A remembered answer that no solve would give: figures drawn around it show its value.
void remember_false_mean(const std::string& request) {
  Answer answer;
  answer.outcome = "SOLVED";
  answer.value = 123456.0;
  answer.values = {AnswerRow{"mean", json::Value::number(123456.0), ""},
                   AnswerRow{"n", json::Value::number(std::int64_t{3}), ""}};
  figures::remember_answer(figures::answer_memo_key(parsed(request)), answer, 5000);
}

// The value appears in the first figure with four significant digits in exponent form, so 123456
// is written 1.235e+05; later figures are not checked.
bool shows_false_mean(const std::vector<RenderedFigure>& figures) {
  return !figures.empty() && figures.front().svg.find("mean = 1.235e+05") != std::string::npos;
}

TEST(FigureDrawing, TheMemoAnswerOfTheSameRequestIsDrawnOnTheSameThreadOnly) {
  const std::string request = R"({"key":"mean","inputs":{"x":"2, 4, 9"},"target":null})";
  remember_false_mean(request);
  // Same request text and same thread as the stored answer, so the figure shows the false mean.
  EXPECT_TRUE(shows_false_mean(draw_figures(stats::statistics_model_fn, request, false, 1.0f)));
  // Budget and time of one solve take no part in the key.
  EXPECT_TRUE(shows_false_mean(draw_figures(
      stats::statistics_model_fn,
      R"({"key":"mean","inputs":{"x":"2, 4, 9"},"budget":12,"ms":0.5})", false, 1.0f)));
  // Another spelling of the inputs is another request: the capability is solved again.
  const std::vector<RenderedFigure> respelled = draw_figures(
      stats::statistics_model_fn, R"({"key":"mean","inputs":{"x":"2, 4, 9.0"}})", false, 1.0f);
  EXPECT_FALSE(respelled.empty());
  // The inputs 9.0 and 9 are equal as numbers, yet the false mean is absent, so the memo key
  // compares the input text rather than its value.
  EXPECT_FALSE(shows_false_mean(respelled));
  // Drawing never changes the memo.
  EXPECT_TRUE(figures::last_answer_slot());
  EXPECT_EQ(figures::last_answer_slot()->answer.value, 123456.0);

  // A fresh thread has its own empty slot, so the same request is solved there and shows the true
  // mean of 5.
  std::vector<RenderedFigure> elsewhere;
  std::thread other([&] {
    elsewhere = draw_figures(stats::statistics_model_fn, request, false, 1.0f);
  });
  other.join();
  EXPECT_FALSE(elsewhere.empty());
  EXPECT_FALSE(shows_false_mean(elsewhere));
  EXPECT_NE(elsewhere.front().svg.find("mean = 5"), std::string::npos);
}

// Drawing with dark set renders the image dark while leaving the SVG text unchanged, so re-theming
// that text light gives other pixels and re-theming it dark reproduces the image exactly.
TEST(FigureDrawing, AComputedAnswerIsDrawnInTheAskedTheme) {
  const ComputedRequest computed = compute_request(statistics_entry(), *build_form("mean"));
  const std::vector<RenderedFigure> dark =
      draw_figures(stats::statistics_model_fn, computed.request_text, true, 1.0f);
  ASSERT_FALSE(dark.empty());
  for (std::size_t i = 0; i < dark.size(); ++i) {
    EXPECT_EQ(dark[i].slug, "mean-live-" + std::to_string(i + 1));
    EXPECT_NE(dark[i].svg.find("#85828f"), std::string::npos)
        << "the SVG text stays as the maker wrote it";
    ASSERT_TRUE(dark[i].image);
    const std::optional<FigureImage> light = retheme_figure_svg(dark[i].svg, false, 1.0f);
    ASSERT_TRUE(light);
    EXPECT_NE(dark[i].image->pixels, light->pixels);
    EXPECT_EQ(*retheme_figure_svg(dark[i].svg, true, 1.0f), *dark[i].image);
  }
}

// Each of these fails at a different stage: empty text, truncated JSON, no inputs, an unknown
// capability, inputs that are not numbers, and an array instead of an object.
TEST(FigureDrawing, RequestsThatAreNotJsonOrNotSolvedGiveNoFigures) {
  for (const char* request :
       {"", "{", R"({"key":"mean"})", R"({"key":"no_such_capability","inputs":{}})",
        R"({"key":"mean","inputs":{"x":"a, b"}})", R"(["mean"])"})
    EXPECT_TRUE(draw_figures(stats::statistics_model_fn, request, false, 1.0f).empty()) << request;
}

// The written list escapes the quotes in a title and keeps fields in slug, title, svg, caption
// order; reading it back accepts trailing whitespace but rejects the whole list on any other
// trailing text or when the top level is not an array.
TEST(FigureDrawing, TheFigureListIsReadBackStrictly) {
  const std::vector<figures::Figure> made = {{"a-live-1", "Title \"one\"", "", "Caption"},
                                             {"a-live-2", "T", "<svg", "C"}};
  const std::string list = write_figure_list(made);
  EXPECT_EQ(list, R"([{"slug":"a-live-1","title":"Title \"one\"","svg":"","caption":"Caption"},)"
                  R"({"slug":"a-live-2","title":"T","svg":"<svg","caption":"C"}])");
  const std::vector<RenderedFigure> rendered = render_figure_list(list, false, 1.0f);
  ASSERT_EQ(rendered.size(), 2u);
  EXPECT_EQ(rendered[0].title, "Title \"one\"");
  EXPECT_EQ(rendered[0].caption, "Caption");
  EXPECT_FALSE(rendered[0].image) << "an empty SVG has no image but keeps its texts";
  EXPECT_FALSE(rendered[1].image);
  // A field of the wrong type reads as empty instead of failing the list, so a numeric slug
  // becomes "".
  EXPECT_EQ(render_figure_list(R"([{"slug":1,"svg":null}])", false, 1.0f).front().slug, "");
  EXPECT_TRUE(render_figure_list(list + " \t\r\n", false, 1.0f).size() == 2);
  EXPECT_TRUE(render_figure_list(list + " x", false, 1.0f).empty());
  EXPECT_TRUE(render_figure_list(R"({"slug":"a"})", false, 1.0f).empty());
}

}  // namespace
}  // namespace tn::desktop
