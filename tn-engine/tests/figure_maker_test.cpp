// The figure maker: figure requests and the memo key, the per-answer context, and the fixed
// order in which the builders make at most four figures under one budget.
#include "figures/figure_maker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "figure_test_model.h"
#include "figures/answer_memo.h"
#include "figures/figure_request.h"
#include "json_text.h"

namespace tn::figures {
namespace {

using namespace std::chrono_literals;
using testing::num;
using testing::parse_json;

// A budget reads only as a whole JSON number from 0 to 2⁶⁴−1. A negative number, a fraction,
// exponent form (even 1e2 = 100), a string, or 2⁶⁴ all read as absent.
TEST(FigureRequestTest, MembersOfTheWrongKindReadAsAbsent) {
  const struct {
    const char* budget;
    std::optional<std::uint64_t> read;
  } budgets[] = {{"12", 12},   {"0", 0},      {"-3", std::nullopt}, {"2.5", std::nullopt},
                 {"\"12\"", std::nullopt}, {"1e2", std::nullopt},
                 {"18446744073709551615", std::numeric_limits<std::uint64_t>::max()},
                 {"18446744073709551616", std::nullopt}};
  for (const auto& b : budgets)
    EXPECT_EQ(read_figure_request(parse_json(std::string(R"({"budget":)") + b.budget + "}")).budget,
              b.read)
        << b.budget;
  // ms reads only as a positive finite number. The integer 3 reads as 3.0, while 0, −1, a string,
  // and 1e999, which is beyond double range, read as absent.
  const struct {
    const char* ms;
    std::optional<double> read;
  } times[] = {{"0.5", 0.5}, {"0", std::nullopt}, {"-1", std::nullopt}, {"1e999", std::nullopt},
               {"\"0.5\"", std::nullopt}, {"3", 3.0}};
  for (const auto& t : times)
    EXPECT_EQ(read_figure_request(parse_json(std::string(R"({"ms":)") + t.ms + "}")).ms, t.read)
        << t.ms;

  // Members of the wrong JSON kind read as if absent: a numeric key becomes "", string inputs
  // become none, and a null target becomes no target.
  const FigureRequest odd = read_figure_request(parse_json(R"({"key":7,"inputs":"x","target":null})"));
  EXPECT_EQ(odd.key, "");
  EXPECT_TRUE(odd.inputs.empty());
  EXPECT_FALSE(odd.target);
  EXPECT_FALSE(odd.budget);
  const FigureRequest plain = read_figure_request(parse_json(R"({"key":"k","target":"p"})"));
  EXPECT_EQ(plain.key, "k");
  EXPECT_EQ(plain.target, "p");
}

// A pair with a missing value gets null. A non-array entry or a non-string name gets the name "".
// Any element after the value is ignored.
TEST(FigureRequestTest, InputsAsObjectOrPairsAtMostSixtyFour) {
  const FigureRequest pairs =
      read_figure_request(parse_json(R"({"inputs":[["n",10],["p"],5,[3,"x"],["q",2.5,"z"]]})"));
  const RequestInputs expected = {{"n", InputValue::integer(10)},
                                  {"p", InputValue::json(json::Value())},
                                  {"", InputValue::json(json::Value())},
                                  {"", InputValue::text("x")},
                                  {"q", InputValue::floating(2.5)}};
  EXPECT_EQ(pairs.inputs, expected);

  // Seventy members, v0..v69, each with the text "1".
  std::string many = R"({"inputs":{)";
  for (int i = 0; i < 70; ++i) many += (i ? "," : "") + std::string("\"v") + std::to_string(i) + "\":\"1\"";
  many += "}}";
  // The request keeps the first sixty-four in their given order. request_input_pairs alone returns
  // all seventy, so the cap is applied by read_figure_request.
  const FigureRequest capped = read_figure_request(parse_json(many));
  ASSERT_EQ(capped.inputs.size(), 64u);
  EXPECT_EQ(capped.inputs.back().first, "v63");
  EXPECT_EQ(request_input_pairs(parse_json(many).find("inputs")).size(), 70u);
}

// Taking the pairs gives the same pairs, in both forms, and leaves the request's texts empty.
TEST(FigureRequestTest, TakenPairsAreThePairsRead) {
  // Covers both the object form and the pairs form. The pairs form also includes a one-element
  // pair.
  for (const char* text : {R"({"inputs":{"x":"1, 2, 3","n":4,"m":[1,"a"]}})",
                           R"({"inputs":[["x","1, 2, 3"],["n",4],["m",[1,"a"]],["s"]]})"}) {
    json::Value request = parse_json(text);
    const RequestInputs read = request_input_pairs(request.find("inputs"));
    EXPECT_EQ(take_request_input_pairs(request.find("inputs")), read) << text;
    EXPECT_EQ(read.front().second, InputValue::text("1, 2, 3")) << text;
    // After the pairs are taken, the written request holds an empty string where a text value was.
    EXPECT_NE(json::write(request).find(R"("")"), std::string::npos) << text;
  }
}

// The key holds key, inputs and target as written. budget and ms play no part, and 2.50 is kept
// rather than rewritten as 2.5.
TEST(AnswerMemoTest, TheKeyIsTheExactTextOfKeyInputsAndTarget) {
  const std::string key = answer_memo_key(
      parse_json(R"({"budget":3, "key":"k","inputs":{"a":2.50,"b":"x y"},"ms":1})"));
  EXPECT_EQ(key, R"(["k",{"a":2.50,"b":"x y"},null])");
  // A null target gives the same key as no target. Writing 2.5 instead of 2.50, or changing the
  // member order, gives a different key.
  EXPECT_EQ(answer_memo_key(parse_json(R"({"key":"k","inputs":{"a":2.50,"b":"x y"},"target":null})")),
            key);
  EXPECT_NE(answer_memo_key(parse_json(R"({"key":"k","inputs":{"a":2.5,"b":"x y"}})")), key);
  EXPECT_NE(answer_memo_key(parse_json(R"({"key":"k","inputs":{"b":"x y","a":2.50}})")), key);
  // A request that is not an object gives three nulls.
  EXPECT_EQ(answer_memo_key(parse_json(R"([1])")), "[null,null,null]");
}

TEST(AnswerMemoTest, TheSlotHoldsTheLastSolvedAnswerOfItsOwnThread) {
  const json::Value request = parse_json(R"({"key":"k","inputs":{}})");
  Answer solved;
  solved.outcome = "SOLVED";
  solved.value = 1.5;
  // Stores the answer together with a step count of 150, which is read back as steps.
  remember_answer(answer_memo_key(request), solved, 150);
  const std::optional<MemoAnswer> memo = memo_answer_for(request);
  ASSERT_TRUE(memo);
  EXPECT_EQ(memo->answer.value, 1.5);
  EXPECT_EQ(memo->steps, 150u);
  EXPECT_TRUE(memo_answer_for(request)) << "taking leaves the slot as it was";
  // A request with a different target misses the remembered answer.
  EXPECT_FALSE(memo_answer_for(parse_json(R"({"key":"k","inputs":{},"target":"t"})")));

  bool seen_elsewhere = true;
  // A new thread sees an empty slot, so each thread keeps its own slot. Joining before the check
  // makes the thread's write visible.
  std::thread([&] { seen_elsewhere = last_answer_slot().has_value(); }).join();
  EXPECT_FALSE(seen_elsewhere);

  Answer refused;
  refused.outcome = "INVALID_INPUT";
  // Remembering an answer that is not SOLVED empties the slot instead of storing that answer.
  remember_answer(answer_memo_key(request), refused, 10);
  EXPECT_FALSE(last_answer_slot());
}

ValueRow row(std::string name, json::Value value, std::string unit = "1") {
  return ValueRow{std::move(name), std::move(unit), "", std::move(value)};
}

// Builds a context from answer rows alone, with no user inputs, for the probe capability.
FigureContext context_of(std::vector<ValueRow> rows) {
  testing::FigureTestModel model;
  return make_figure_context(model.pack, testing::kProbeKey, std::nullopt, std::move(rows), {});
}

std::vector<std::string> key_texts(const std::vector<SeriesKey>& keys) {
  std::vector<std::string> out;
  for (const SeriesKey& k : keys) out.push_back(series_key_text(k));
  return out;
}

TEST(FigureContextTest, FollowedNumbersJoinRowsOfOneUnitAndLikeSize) {
  using Texts = std::vector<std::string>;
  // The primary output first; rows of the unit "1" are not joined.
  EXPECT_EQ(key_texts(context_of({row("p_value", num(0.2)), row("y", num(3))}).series), Texts{"y"});
  // Of the rows in "s", a, b and d are joined, while c and f are not. e, in "kg", is not joined.
  EXPECT_EQ(key_texts(context_of({row("a", num(2), "s"), row("b", num(60), "s"), row("c", num(70), "s"),
                                  row("d", num(-3), "s"), row("e", num(4), "kg"), row("f", num(5), "s")})
                          .series),
            (Texts{"a", "b", "d"}));
  // A zero row is not joined with a = 2.
  EXPECT_EQ(key_texts(context_of({row("a", num(2), "s"), row("b", num(0), "s")}).series), Texts{"a"});
  // Without numbers: the entries of a short list, the primary output's first.
  EXPECT_EQ(key_texts(context_of({row("q", parse_json("[1,2,3,4,5]")), row("y", parse_json("[7,8]"))})
                          .series),
            (Texts{"y[1]", "y[2]"}));
  // From a five-entry list, only the first four entries are kept. A seven-entry list, or one
  // holding a string, gives none.
  EXPECT_EQ(key_texts(context_of({row("q", parse_json("[1,2,3,4,5]"))}).series),
            (Texts{"q[1]", "q[2]", "q[3]", "q[4]"}));
  EXPECT_TRUE(context_of({row("q", parse_json("[1,2,3,4,5,6,7]"))}).series.empty());
  EXPECT_TRUE(context_of({row("q", parse_json("[1,\"a\"]"))}).series.empty());
}

TEST(FigureContextTest, LabelRowAndReadout) {
  // The label row is the output holding the text "reject". The readout skips the formula text and
  // the boolean y_exact.
  const FigureContext decision =
      context_of({row("formula", json::Value("a")), row("y_exact", json::Value(true)),
                  row("y", json::Value("reject")), row("p_value", num(0.012))});
  EXPECT_EQ(decision.label_row, "y");
  EXPECT_EQ(decision.readout, "y = reject;  p_value = 0.012");
  EXPECT_EQ(decision.primary, "y");
  // Ten inputs: the declarations of the probe capability, even though no user inputs were given.
  EXPECT_EQ(decision.inputs.size(), 10u);

  // A short number reading takes the next row that can be written, when both fit.
  EXPECT_EQ(context_of({row("y", num(2.5), "kg"), row("n", num(10))}).readout, "y = 2.5 kg;  n = 10");
  // Joined, the readout line holds at most 46 characters: as many as fit beside the plot.
  EXPECT_EQ(context_of({row("y", num(2.5)), row("list", parse_json("[]")),
                        row("a_long_name_for_a_value", num(123456789))})
                .readout,
            "y = 2.5;  a_long_name_for_a_value = 1.235e+08");
  // With the 30-character name, the line would need 10 + 30 + 3 + 9 = 52 characters, so only the
  // first reading is shown.
  EXPECT_EQ(context_of({row("y", num(2.5)), row("list", parse_json("[]")),
                        row("a_rather_long_name_for_a_value", num(123456789))})
                .readout,
            "y = 2.5");
  EXPECT_EQ(context_of({row("y", num(2.5)), row("a_very_very_long_name_of_an_output_value_here", num(1))})
                .readout,
            "y = 2.5");
  // A long label reading goes after the number.
  const std::string long_label(50, 'w');
  // 34 + 8 = 42 characters, so the label keeps its place first.
  EXPECT_EQ(context_of({row("y", json::Value(std::string(30, 'v'))), row("p", num(1))}).readout,
            "y = " + std::string(30, 'v') + ";  p = 1");
  // 44 + 8 would exceed 46, so the number goes first. The label is cut to 31 characters plus
  // "...", which makes exactly 46.
  EXPECT_EQ(context_of({row("y", json::Value(std::string(40, 'v'))), row("p", num(1))}).readout,
            "p = 1;  y = " + std::string(31, 'v') + "...");
  // "p_value = 0.012;  y = " is 22 characters, leaving 21 characters plus "..." for 46 in all.
  EXPECT_EQ(context_of({row("y", json::Value(std::string(48, 'v'))), row("p_value", num(0.012))})
                .readout,
            "p_value = 0.012;  y = " + std::string(21, 'v') + "...");
  // A 50-character label is left out of the readout. Alone, it is not taken as the label row at
  // all.
  EXPECT_EQ(context_of({row("y", json::Value(long_label)), row("p", num(1))}).readout,
            "p = 1");
  EXPECT_FALSE(context_of({row("y", json::Value(long_label))}).label_row);
}

class FigureMakerTest : public ::testing::Test {
 protected:
  // Wraps make_figures with an optional evaluation budget and memo, using the fixture's manual
  // clock.
  std::vector<Figure> make(const RequestInputs& inputs, std::optional<std::uint64_t> budget = {},
                           std::optional<MemoAnswer> memo = {}) {
    return make_figures(model_.pack, testing::kProbeKey, inputs, std::nullopt, budget, std::nullopt,
                        std::move(memo), clock_.clock());
  }
  static std::vector<std::string> titles(const std::vector<Figure>& figures) {
    std::vector<std::string> out;
    for (const Figure& f : figures) out.push_back(f.title);
    return out;
  }

  testing::FigureTestModel model_;
  testing::ManualClock clock_;
};

// Three cases give no figures: no solve result, an unknown capability key, and a solve with no
// outputs.
TEST_F(FigureMakerTest, NoSolvedAnswerOrNoRowsGiveNoFigures) {
  model_.compute = [](const TypedInputs&) -> std::optional<testing::Outputs> { return std::nullopt; };
  EXPECT_TRUE(make({{"x", InputValue::floating(1)}}).empty());
  EXPECT_TRUE(make_figures(model_.pack, "no_such_key", {}, std::nullopt, {}, {}, {}).empty());
  model_.compute = [](const TypedInputs&) -> std::optional<testing::Outputs> {
    return testing::Outputs{};
  };
  EXPECT_TRUE(make({{"x", InputValue::floating(1)}}).empty());
}

TEST_F(FigureMakerTest, AnUnsolvedMemoIsNotUsedASolvedOneIs) {
  model_.compute = [](const TypedInputs& in) -> std::optional<testing::Outputs> {
    return testing::Outputs{{"y", num(2 * testing::input_number(in, "x"))}};
  };
  const RequestInputs inputs = {{"x", InputValue::floating(3)}};
  Answer refused;
  refused.outcome = "INVALID_INPUT";
  // The refused memo is passed over. The maker solves x = 3 itself, once, and shows y = 2·3 = 6.
  const std::vector<Figure> solved_again = make(inputs, 1, MemoAnswer{refused, 100});
  EXPECT_EQ(model_.solves, 1);
  ASSERT_EQ(solved_again.size(), 1u);
  EXPECT_NE(solved_again[0].svg.find("y = 6"), std::string::npos);

  model_.solves = 0;
  Answer remembered = model_.solve_inputs(inputs);
  // Changes the remembered value to 7. A fresh solve would show 6, so seeing 7 proves the figure
  // came from the memo.
  remembered.values[0].value = num(7);
  const std::vector<Figure> from_memo = make(inputs, 1, MemoAnswer{remembered, 150});
  // The test's own solve and the one evaluation the budget leaves; the maker solved no base
  // answer, and its figures show the remembered value.
  EXPECT_LE(model_.solves, 2);
  ASSERT_EQ(from_memo.size(), 1u);
  EXPECT_NE(from_memo[0].svg.find("y = 7"), std::string::npos);
  EXPECT_EQ(from_memo[0].slug, "probe-model-live-1");
  EXPECT_EQ(from_memo[0].caption, "The answer for your inputs: y (the response) = 7. Your inputs: x = 3.0.");
}

// y depends on x, m and alternative. The x sweep comes first, then the choice bars, then the mass
// sweep.
TEST_F(FigureMakerTest, TheMainSweepComesFirstThenChoiceBarsThenTheNextSweep) {
  model_.compute = [](const TypedInputs& in) -> std::optional<testing::Outputs> {
    const double x = testing::input_number(in, "x");
    const double m = testing::input_number(in, "m");
    const auto alt = in.find("alternative");
    const double shift = alt != in.end() && alt->second.as_text() == "less" ? 1.0 : 0.0;
    return testing::Outputs{{"y", num(x * x + m + shift)}, {"p_value", num(0.5)}};
  };
  const std::vector<Figure> figures = make({{"x", InputValue::floating(3)},
                                            {"m", InputValue::text("2 kg")},
                                            {"alternative", InputValue::text("less")}});
  EXPECT_EQ(titles(figures),
            (std::vector<std::string>{"The response as the input value varies",
                                      "The response for each choice of alternative hypothesis",
                                      "The response as mass varies"}));
  for (std::size_t i = 0; i < figures.size(); ++i)
    EXPECT_EQ(figures[i].slug, "probe-model-live-" + std::to_string(i + 1));
  for (const Figure& f : figures) EXPECT_TRUE(testing::parses_as_xml(f.svg));
  // Every re-solve the three figures make stays within 400 solves.
  EXPECT_LE(model_.solves, 400);
}

TEST_F(FigureMakerTest, WithoutCandidatesNoSweepIsDrawn) {
  model_.compute = [](const TypedInputs& in) -> std::optional<testing::Outputs> {
    // y ignores x and alternative and changes only with paired. That gives bars for paired alone,
    // and no sweep.
    const bool paired = in.count("paired") != 0 && in.at("paired").as_bool();
    return testing::Outputs{{"y", num(paired ? 1.0 : 2.0)}, {"p_value", num(0.25)}};
  };
  const std::vector<Figure> figures =
      make({{"x", InputValue::floating(1)},
            {"paired", InputValue::text("true")},
            {"alternative", InputValue::text("less")}});
  EXPECT_EQ(titles(figures), (std::vector<std::string>{"The response for each choice of paired samples",
                                                       "The computed values side by side"}));
}

// Outputs that never change get a side-by-side figure. A single output gets a figure titled as
// computed.
TEST_F(FigureMakerTest, AnswersThatNeverChangeGetTheirValuesSideBySide) {
  model_.compute = [](const TypedInputs&) -> std::optional<testing::Outputs> {
    return testing::Outputs{{"y", num(4)}, {"p_value", num(0.5)}};
  };
  EXPECT_EQ(titles(make({{"x", InputValue::floating(3)}, {"alternative", InputValue::text("less")}})),
            (std::vector<std::string>{"The computed values side by side"}));
  // One value alone is still shown.
  model_.compute = [](const TypedInputs&) -> std::optional<testing::Outputs> {
    return testing::Outputs{{"y", num(4)}};
  };
  EXPECT_EQ(titles(make({{"x", InputValue::floating(3)}})),
            (std::vector<std::string>{"The response, as computed"}));
}

// Both the list and the matrix get figures, while the object "weight" gets none. The matrix
// caption names its size and how it is shaded.
TEST_F(FigureMakerTest, ListAndMatrixValuesAreTheDomainGroupsFirstTwo) {
  model_.compute = [](const TypedInputs&) -> std::optional<testing::Outputs> {
    return testing::Outputs{{"series", parse_json("[1,2,3,5,8]")},
                            {"duration", parse_json("[[1,-2],[3,4]]")},
                            {"weight", parse_json(R"({"a":1,"b":2})")}};
  };
  const std::vector<Figure> figures =
      make({{"x", InputValue::floating(1)}, {"note", InputValue::text("plain words")}});
  ASSERT_EQ(figures.size(), 2u);
  EXPECT_EQ(figures[0].title, "The series, as computed");
  EXPECT_EQ(figures[1].title, "The computed duration (2 x 2)");
  EXPECT_EQ(figures[1].caption, "Each cell is one entry of duration for your inputs (row by row; "
                                "shade by size and sign). Your inputs: x = 1.0, note = plain words.");
}

// Four figures come back: the sweep, the bars, the list and the matrix. The weight object adds
// nothing.
TEST_F(FigureMakerTest, FourFiguresAtMostAndNoLaterSweepAfterThree) {
  model_.compute = [](const TypedInputs& in) -> std::optional<testing::Outputs> {
    const double x = testing::input_number(in, "x");
    const bool less = in.count("alternative") != 0 && in.at("alternative").as_text() == "less";
    return testing::Outputs{{"y", num(x * x + (less ? 1.0 : 0.0))},
                            {"series", parse_json("[1,2,3,5,8]")},
                            {"duration", parse_json("[[1,-2],[3,4]]")},
                            {"weight", parse_json(R"({"a":1,"b":2})")}};
  };
  const std::vector<Figure> figures = make({{"x", InputValue::floating(3)},
                                            {"m", InputValue::floating(2)},
                                            {"alternative", InputValue::text("less")}});
  EXPECT_EQ(titles(figures),
            (std::vector<std::string>{"The response as the input value varies",
                                      "The response for each choice of alternative hypothesis",
                                      "The series, as computed", "The computed duration (2 x 2)"}));
}

TEST_F(FigureMakerTest, TheTimeWindowAndTheBudgetBoundEveryResolve) {
  model_.compute = [](const TypedInputs& in) -> std::optional<testing::Outputs> {
    const double x = testing::input_number(in, "x");
    return testing::Outputs{{"y", num(x * x)}, {"p_value", num(x / 10)}};
  };
  // A first solve that takes the whole window leaves no time for any figure that re-solves.
  model_.clock = &clock_;
  // The model's solves use the fixture's manual clock, each taking 300 ms.
  model_.solve_time = 300ms;
  EXPECT_EQ(titles(make({{"x", InputValue::floating(3)}})),
            (std::vector<std::string>{"The computed values side by side"}));
  EXPECT_EQ(model_.solves, 1);
  // With time to spare, a budget of 20 evaluations is never exceeded.
  model_.solve_time = 0ms;
  model_.solves = 0;
  // With no solve time, the evaluation budget of 20 is the only bound, and the main sweep still
  // comes first.
  const std::vector<Figure> figures = make({{"x", InputValue::floating(3)}}, 20);
  EXPECT_LE(model_.solves, 20);
  ASSERT_FALSE(figures.empty());
  EXPECT_EQ(figures[0].title, "The response as the input value varies");
}

}  // namespace
}  // namespace tn::figures
