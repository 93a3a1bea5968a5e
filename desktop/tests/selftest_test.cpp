// The self-test: a model whose procedures fail is reported and fails the run; the report's lines
// and their caps; the question and formula checks on small descriptors.
#include "selftest/selftest.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/panic.h"
#include "formula_test_fonts.h"
#include "model.h"
#include "search/question_routing.h"

namespace tn::desktop {
namespace {

// The statistics model with a native hook that panics for "median" and declines "mode"; every
// other capability runs as in the program.
const ModelPack& broken_statistics() {
  static const ModelPack pack = [] {
    ModelPack copy = stats::statistics_model();
    NativeHook inner = copy.native_hook;
    copy.native_hook = [inner](std::string_view key, const TypedInputs& inputs) -> NativeOutcome {
      if (key == "median") panic("the median procedure broke");
      if (key == "mode") return NativeDeclined{};
      return inner(key, inputs);
    };
    return copy;
  }();
  return pack;
}

IndexModel catalogue(std::string id, std::vector<std::string> keys) {
  IndexModel model{std::move(id), "Statistics", "", "", "1.0.3", {}};
  IndexTopic topic{"topic", {}};
  for (std::string& key : keys) topic.caps.push_back(IndexCapability{std::move(key), "", ""});
  model.topics.push_back(std::move(topic));
  return model;
}

const std::array<BuiltinModel, 1> kBrokenTable = {
    BuiltinModel{"statistics", &broken_statistics, ""},
};

const std::vector<IndexModel> kBrokenIndex = {
    catalogue("statistics", {"mean", "median", "mode", "no_such_capability"}),
};

SelftestSetup broken_setup(bool verbose) {
  SelftestSetup setup;
  setup.models = kBrokenTable;
  setup.index = &kBrokenIndex;
  setup.workers = 2;
  setup.verbose = verbose;
  return setup;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::size_t lines_starting(const std::string& text, std::string_view lead) {
  std::size_t n = 0;
  for (const std::string& line : lines_of(text))
    if (line.starts_with(lead)) ++n;
  return n;
}

// ---- The whole run ------------------------------------------------------------------------------

// The capability whose procedure panics is named under "crashed", the declined one and the one
// the model lacks under "not answered", and the run fails with exit code 1. Without the verbose
// flag nothing reaches the error stream.
TEST(Selftest, ABrokenCapabilityIsNamedAndFailsTheRun) {
  std::ostringstream out, err;
  const int code = run_selftest(broken_setup(false), out, err);
  EXPECT_EQ(code, 1);
  EXPECT_EQ(err.str(), "");
  const std::vector<std::string> lines = lines_of(out.str());
  ASSERT_EQ(lines.size(), 9u) << out.str();
  EXPECT_EQ(lines[0], "Tolven Statistics 1.2.0 self-test: 1 models");
  EXPECT_EQ(lines[1], "model                       caps  solved  figures  explain        ms");
  EXPECT_TRUE(lines[2].starts_with("statistics                     4       1        ")) << lines[2];
  EXPECT_TRUE(lines[3].starts_with("  not answered: statistics/mode: INTERNAL_ERROR "))
      << lines[3];
  EXPECT_EQ(lines[4], "  not answered: statistics/no_such_capability: not in the model's data");
  EXPECT_EQ(lines[5], "  crashed: statistics/median");
  // The question and formula checks walk the whole built-in descriptor.
  EXPECT_EQ(lines[6],
            "ASK example_questions=110 read_as_own_capability=110 (100.0%) own_in_top6=110 "
            "(100.0%)");
  EXPECT_TRUE(lines[7].starts_with("MATH formulas=110 typeset=110 (100.00%) shown_as_text=0 "))
      << lines[7];
  EXPECT_TRUE(lines[7].ends_with(" failed=0")) << lines[7];
  EXPECT_TRUE(lines[8].starts_with("SUMMARY models=1 capabilities=4 solved=1 not_answered=2 "
                                   "crashed=1 figures="))
      << lines[8];
  EXPECT_TRUE(lines[8].ends_with(" threads=2 => FAIL")) << lines[8];
}

// Verbose: a "start" line per model and the report of the caught panic on the error stream;
// the report itself is the same.
TEST(Selftest, VerboseRunReportsModelsAndPanicsOnTheErrorStream) {
  std::ostringstream err;
  const ModelCheck check = check_model(broken_setup(true), 0, err);
  EXPECT_EQ(err.str(),
            "start statistics\npanicked at statistics/median: the median procedure broke\n");
  EXPECT_EQ(check.crashed, std::vector<std::string>{"statistics/median"});
  EXPECT_EQ(check.capabilities, 4u);
  EXPECT_EQ(check.solved, 1u);
  EXPECT_EQ(check.explained, 1u);
  EXPECT_GE(check.figures, 1u);  // the mean's figures
  EXPECT_EQ(check.capabilities_with_figures, 1u);
  EXPECT_TRUE(check.figures_not_drawn.empty());
  EXPECT_FALSE(check.slowest.empty());
  EXPECT_GE(check.total_ms, check.slowest_ms);
}

TEST(Selftest, TheEnvironmentVariableMakesTheRunVerboseEvenWhenEmpty) {
  ASSERT_EQ(unsetenv("TOLVEN_SELFTEST_VERBOSE"), 0);
  EXPECT_FALSE(selftest_setup().verbose);
  ASSERT_EQ(setenv("TOLVEN_SELFTEST_VERBOSE", "", 1), 0);
  const SelftestSetup setup = selftest_setup();
  unsetenv("TOLVEN_SELFTEST_VERBOSE");
  EXPECT_TRUE(setup.verbose);
  EXPECT_EQ(setup.models.data(), builtin_models().data());
  EXPECT_EQ(setup.index, nullptr);
  EXPECT_EQ(setup.workers, selftest_workers());
}

TEST(Selftest, WorkersAreTheProcessorCountUpToEightOrTwoWhenUnknown) {
  const std::array<std::pair<unsigned, unsigned>, 5> cases = {
      {{0, 2}, {1, 1}, {3, 3}, {8, 8}, {16, 8}}};
  for (const auto& [processors, workers] : cases)
    EXPECT_EQ(selftest_workers(processors), workers) << processors;
}

// Workers take the models one at a time: each is checked exactly once, whichever worker takes
// it, and more workers than models end at once.
TEST(Selftest, WorkersShareTheModelsByACounter) {
  static const std::array<BuiltinModel, 3> table = {
      BuiltinModel{"statistics", &broken_statistics, ""},
      BuiltinModel{"second", &broken_statistics, ""},
      BuiltinModel{"third", &broken_statistics, ""},
  };
  const std::vector<IndexModel> index = {catalogue("statistics", {"mean"}),
                                         catalogue("second", {"median"})};
  SelftestSetup setup;
  setup.models = table;
  setup.index = &index;
  std::atomic<std::size_t> counter{0};
  ModelCheckList results;
  std::ostringstream err;
  std::vector<std::thread> workers;
  for (int i = 0; i < 5; ++i)
    workers.emplace_back([&] { selftest_model(counter, setup, results, err); });
  for (std::thread& t : workers) t.join();
  ASSERT_EQ(results.checks.size(), 3u);
  std::set<unsigned> positions;
  for (const ModelCheck& check : results.checks) positions.insert(check.model);
  EXPECT_EQ(positions, (std::set<unsigned>{0, 1, 2}));
  for (const ModelCheck& check : results.checks) {
    if (check.model == 0) {
      EXPECT_EQ(check.solved, 1u);
    } else if (check.model == 1) {
      // No worked example outside the built-in models: the form goes out empty.
      ASSERT_EQ(check.not_answered.size(), 1u);
      EXPECT_TRUE(check.not_answered[0].starts_with("second/median: NEEDS_INPUT "))
          << check.not_answered[0];
    } else {
      // A model the catalogue does not list has checked nothing, which is no pass.
      EXPECT_EQ(check.not_answered,
                std::vector<std::string>{"third: no capabilities in the model index"});
    }
  }
  EXPECT_EQ(err.str(), "");
}

// ---- The report ---------------------------------------------------------------------------------

TEST(SelftestReport, TableColumnsAlignUnderTheirHeads) {
  static const std::array<BuiltinModel, 2> table = {
      BuiltinModel{"statistics", &broken_statistics, ""},
      BuiltinModel{"a_model_id_longer_than_its_column", &broken_statistics, ""},
  };
  ModelCheck a;
  a.model = 0;
  a.capabilities = 110;
  a.solved = 109;
  a.figures = 228;
  a.explained = 108;
  a.total_ms = 1230.5;  // a tie: to the even digit
  ModelCheck b;
  b.model = 1;
  b.total_ms = 1231.5;
  std::ostringstream out;
  write_model_table(out, std::array{a, b}, table);
  EXPECT_EQ(out.str(),
            "model                       caps  solved  figures  explain        ms\n"
            "statistics                   110     109      228      108      1230\n"
            "a_model_id_longer_than_its_column     0       0        0        0      1232\n");
}

// Not-answered and figure lists stop at 40 lines and crashed ones are all listed; the SUMMARY
// counts every entry.
TEST(SelftestReport, ListsAreCappedButCountedInFull) {
  ModelCheck first;
  for (int i = 0; i < 30; ++i) first.not_answered.push_back("m/a" + std::to_string(i) + ": X y");
  for (int i = 0; i < 45; ++i) first.crashed.push_back("m/c" + std::to_string(i));
  ModelCheck second;
  second.model = 1;
  for (int i = 0; i < 20; ++i) second.not_answered.push_back("n/b" + std::to_string(i) + ": X y");
  for (int i = 0; i < 41; ++i) second.figures_not_drawn.push_back("n/f#s" + std::to_string(i));
  second.capabilities = 70;
  const ModelCheck total = sum_model_checks(std::array{first, second});
  std::ostringstream out;
  write_model_lists(out, total);
  const std::string text = out.str();
  EXPECT_EQ(lines_starting(text, "  not answered: "), 40u);
  EXPECT_EQ(lines_starting(text, "  crashed: "), 45u);
  EXPECT_EQ(lines_starting(text, "  figure not drawn: "), 40u);
  EXPECT_EQ(lines_of(text).size(), 125u);
  // Model order: the first model's entries come first.
  EXPECT_EQ(lines_of(text)[0], "  not answered: m/a0: X y");
  EXPECT_EQ(lines_of(text)[30], "  not answered: n/b0: X y");
  EXPECT_EQ(lines_of(text)[39], "  not answered: n/b9: X y");
  EXPECT_EQ(lines_of(text)[85], "  figure not drawn: n/f#s0");
  const std::string summary = summary_line(2, total, 0.0, 8, false);
  EXPECT_NE(summary.find(" not_answered=50 crashed=45 "), std::string::npos) << summary;
  EXPECT_NE(summary.find(" figures_not_drawn=41 "), std::string::npos) << summary;
}

TEST(SelftestReport, SummaryLineNamesEveryCountAndTheSlowestCapability) {
  ModelCheck a;
  a.capabilities = 110;
  a.solved = 110;
  a.figures = 228;
  a.capabilities_with_figures = 110;
  a.explained = 109;
  a.slowest_ms = 62.5;
  a.slowest = "statistics/one_way_anova";
  ModelCheck b;
  b.model = 1;
  b.slowest_ms = 62.5;  // as slow, not slower: the earlier model keeps it
  b.slowest = "other/x";
  const ModelCheck total = sum_model_checks(std::array{a, b});
  EXPECT_EQ(total.slowest, "statistics/one_way_anova");
  EXPECT_EQ(summary_line(1, total, 1.25, 8, true),
            "SUMMARY models=1 capabilities=110 solved=110 not_answered=0 crashed=0 figures=228 "
            "(capabilities with figures 110) figures_not_drawn=0 explained=109 slowest=62ms "
            "(statistics/one_way_anova) total=1.2s threads=8 => PASS");
  b.slowest_ms = 62.75;
  EXPECT_EQ(sum_model_checks(std::array{a, b}).slowest, "other/x");
  EXPECT_EQ(summary_line(0, ModelCheck{}, 0.06, 2, false),
            "SUMMARY models=0 capabilities=0 solved=0 not_answered=0 crashed=0 figures=0 "
            "(capabilities with figures 0) figures_not_drawn=0 explained=0 slowest=0ms () "
            "total=0.1s threads=2 => FAIL");
}

TEST(SelftestReport, VerdictNeedsEverythingSolvedDrawnAndTypeset) {
  ModelCheck solved;
  solved.capabilities = solved.solved = 3;
  const FormulaCheck typeset;
  EXPECT_TRUE(selftest_passed(solved, typeset));

  ModelCheck unsolved = solved;
  unsolved.solved = 2;
  unsolved.not_answered = {"m/a: NEEDS_INPUT x"};
  ModelCheck crashed = solved;
  crashed.crashed = {"m/b"};
  ModelCheck undrawn = solved;
  undrawn.figures_not_drawn = {"m/c#chart"};
  for (const ModelCheck& failing : {unsolved, crashed, undrawn})
    EXPECT_FALSE(selftest_passed(failing, typeset));
  FormulaCheck failed;
  failed.failures = {"m/d: i: text"};
  EXPECT_FALSE(selftest_passed(solved, failed));
}

TEST(SelftestReport, QuestionAndFormulaLinesRoundTheirPercentages) {
  EXPECT_EQ(question_line(QuestionCheck{3, 1, 2}),
            "ASK example_questions=3 read_as_own_capability=1 (33.3%) own_in_top6=2 (66.7%)");
  EXPECT_EQ(question_line(QuestionCheck{}),
            "ASK example_questions=0 read_as_own_capability=0 (0.0%) own_in_top6=0 (0.0%)");

  FormulaCheck check;
  check.formulas = 1600;
  check.typeset = 1;  // 0.0625%: the tie goes to the even digit
  check.conditions = 7;
  check.conditions_with_typeset_math = 2;
  for (int i = 0; i < 25; ++i) check.failures.push_back("m/k" + std::to_string(i) + ": e");
  std::ostringstream out;
  write_formula_lines(out, check);
  const std::vector<std::string> lines = lines_of(out.str());
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[0], "  formula not typeset: m/k0: e");
  EXPECT_EQ(lines[19], "  formula not typeset: m/k19: e");
  EXPECT_EQ(lines[20],
            "MATH formulas=1600 typeset=1 (0.06%) shown_as_text=1599 conditions=7 "
            "conditions_with_typeset_math=2 failed=25");
}

TEST(SelftestReport, Float32TextIsTheShortestPlainDecimal) {
  const std::array<std::pair<float, const char*>, 8> cases = {{
      {0.0f, "0"},
      {-0.0f, "-0"},
      {1.5f, "1.5"},
      {0.1f, "0.1"},
      {1e-7f, "0.0000001"},
      {16777216.0f, "16777216"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
  }};
  for (const auto& [x, text] : cases) EXPECT_EQ(float32_text(x), text);
}

// ---- Formulas and questions ---------------------------------------------------------------------

ModelDescriptor descriptor(const std::string& caps) {
  auto read = read_model_descriptor(R"({"id":"statistics","display":"S","caps":{)" + caps + "}}");
  EXPECT_TRUE(read) << read.error();
  return read ? std::move(*read) : ModelDescriptor{};
}

// Fonts whose runs have no width or no finite size.
class BrokenFonts final : public FormulaFonts {
 public:
  explicit BrokenFonts(float width) : width_(width) {}
  RunMetrics measure(FormulaFamily, std::string_view, float size) const override {
    return {width_, 0.8f * size, 0.2f * size};
  }
  std::optional<InkRect> ink(FormulaFamily, std::string_view, float) const override {
    return std::nullopt;
  }

 private:
  float width_;
};

TEST(SelftestFormulas, AFormulaIsTypesetOrFailsWithItsReason) {
  const formula_test::FakeFonts fonts;
  const auto x = selftest_formula(fonts, formula_test::tree(R"(["i","x"])"), 21.0f);
  ASSERT_TRUE(x) << x.error();
  EXPECT_FLOAT_EQ(x->width, 0.55f * 21.0f);
  EXPECT_GT(x->height, 0.0f);

  const std::array<std::pair<const char*, const char*>, 3> cases = {{
      {R"(["i",3])", "i: text"},
      {R"(["g",[]])", "empty or not finite: 0 x 0+0"},
      {R"(["s",-1])", "empty or not finite: -21 x 0+0"},
  }};
  for (const auto& [text, error] : cases) {
    const auto typeset = selftest_formula(fonts, formula_test::tree(text), 21.0f);
    ASSERT_FALSE(typeset) << text;
    EXPECT_EQ(typeset.error(), error) << text;
  }
  const BrokenFonts not_finite(std::numeric_limits<float>::quiet_NaN());
  const auto nan = selftest_formula(not_finite, formula_test::tree(R"(["n","1"])"), 15.5f);
  ASSERT_FALSE(nan);
  EXPECT_TRUE(nan.error().starts_with("empty or not finite: NaN x ")) << nan.error();
}

// A capability with a plain-text equation and no tree counts as shown as text, not as failed;
// a bad tree and an empty condition are listed with their capability.
TEST(SelftestFormulas, CountsFormulasConditionsAndFailures) {
  const ModelDescriptor d = descriptor(
      R"("good":{"name":"G","math":["i","x"],"conditions":["a","b"],"cond_math":[["n","1"],null]},)"
      R"("text_only":{"name":"T","eq":[["x = 1",0]],"conditions":["c"]},)"
      R"("bad":{"name":"B","math":["i",3],"conditions":["d"],"cond_math":[["g",[]]]},)"
      R"("bare":{"name":"N"})");
  const formula_test::FakeFonts fonts;
  FormulaCheck check = check_formulas("statistics", d, fonts);
  EXPECT_EQ(check.formulas, 3u);
  EXPECT_EQ(check.typeset, 1u);
  EXPECT_EQ(check.conditions, 4u);
  EXPECT_EQ(check.conditions_with_typeset_math, 1u);
  std::ranges::sort(check.failures);  // the descriptor's map order is its own
  EXPECT_EQ(check.failures, (std::vector<std::string>{
                                "statistics/bad (condition): empty or not finite: 0 x 0+0",
                                "statistics/bad: i: text"}));
  std::ostringstream out;
  write_formula_lines(out, check);
  EXPECT_TRUE(out.str().ends_with(
      "MATH formulas=3 typeset=1 (33.33%) shown_as_text=2 conditions=4 "
      "conditions_with_typeset_math=1 failed=2\n"))
      << out.str();
}

// The program's own fonts, installed into a GUI context of the check's own: the context that
// was current stays current.
TEST(SelftestFormulas, TypesetsWithTheProgramFontsWithoutAWindow) {
  ImGuiContext* outer = ImGui::CreateContext();
  ImGui::SetCurrentContext(outer);
  const ModelDescriptor d = descriptor(
      R"("sum":{"name":"S","math":["L","sum",["i","i"],null],"cond_math":[["f",["n","1"],["i","n"]]],"conditions":["c"]})");
  const FormulaCheck check = check_formulas("statistics", d);
  EXPECT_EQ(ImGui::GetCurrentContext(), outer);
  ImGui::DestroyContext(outer);
  EXPECT_EQ(check.typeset, 1u);
  EXPECT_EQ(check.conditions_with_typeset_math, 1u);
  EXPECT_TRUE(check.failures.empty()) << check.failures.front();
}

// A question read as its own capability counts twice; one read as another capability counts
// only when its own is among the alternatives; one not read counts as asked only, whatever the
// failure offers; a capability without a question is skipped.
TEST(SelftestQuestions, CountsQuestionsReadAsTheirOwnCapability) {
  const char* question = "What is the arithmetic mean of 2, 4 and 9?";
  const ModelDescriptor own = descriptor(std::string(R"("mean":{"name":"M","question":")") +
                                         question + R"("},"median":{"name":"D"})");
  const QuestionCheck a = check_questions("statistics", own);
  EXPECT_EQ(a.example_questions, 1u);
  EXPECT_EQ(a.read_as_own_capability, 1u);
  EXPECT_EQ(a.own_in_top6, 1u);

  // The same question under another model's id is never its own.
  const QuestionCheck b = check_questions("other", own);
  EXPECT_EQ(b.example_questions, 1u);
  EXPECT_EQ(b.read_as_own_capability, 0u);
  EXPECT_EQ(b.own_in_top6, 0u);

  // Read as the median, with the mean among the alternatives.
  const ModelDescriptor other =
      descriptor(R"("mean":{"name":"M","question":"mean or median of 2, 4, 9"})");
  const QuestionCheck d = check_questions("statistics", other);
  EXPECT_EQ(d.example_questions, 1u);
  EXPECT_EQ(d.read_as_own_capability, 0u);
  EXPECT_EQ(d.own_in_top6, 1u);

  // A question the reader cannot place counts as asked only.
  const ModelDescriptor lost =
      descriptor(R"("mean":{"name":"M","question":"qwzx vbnm plokij"})");
  const QuestionCheck c = check_questions("statistics", lost);
  EXPECT_EQ(c.example_questions, 1u);
  EXPECT_EQ(c.read_as_own_capability, 0u);
  EXPECT_EQ(c.own_in_top6, 0u);

  // Nor one whose own capability is among the closest ones that the failure offers.
  const std::string projectile =
      "What is the range of a projectile launched at 20 m/s at an angle of 45 degrees?";
  const RouteOutcome route = route_question(projectile);
  ASSERT_TRUE(std::holds_alternative<RouteFailure>(route));
  ASSERT_TRUE(std::ranges::any_of(std::get<RouteFailure>(route).alternatives,
                                  [](const SearchHit& hit) { return hit.key == "range"; }));
  const ModelDescriptor offered =
      descriptor(R"("range":{"name":"R","question":")" + projectile + R"("})");
  const QuestionCheck e = check_questions("statistics", offered);
  EXPECT_EQ(e.example_questions, 1u);
  EXPECT_EQ(e.read_as_own_capability, 0u);
  EXPECT_EQ(e.own_in_top6, 0u);
}

}  // namespace
}  // namespace tn::desktop
