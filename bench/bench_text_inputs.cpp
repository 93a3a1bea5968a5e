// The whole solve of a request as the desktop sends it: the request is JSON
// text whose data lists are texts ("50.1, 47.3, ..."), read back, turned into
// request inputs and solved (coercion, the procedure's core, its checked run
// and the answer). The request text is built once, outside the timed loop;
// everything after it is timed.
//
// The rows with lists take the form of their data as the argument "form": 0 for
// texts in the shortest digits that read back as each value, 1 for texts
// rounded to one decimal ("50.1"), 2 for JSON arrays of numbers (the shortest
// digits), the form the older benchmarks feed. The reading of a list alone also
// takes 3, texts of whole numbers ("50"), and 4, texts in exponent notation with
// the shortest digits ("5.013245879e+01").
//
// The data are pseudo-random normal values (bench_data.h).
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench_data.h"
#include "core/coerce.h"
#include "core/solve.h"
#include "figures/figure_request.h"
#include "json/float_text.h"
#include "json/json.h"
#include "model.h"

namespace {

using tn::bench::normal_values;

// The forms of a data list.
enum Form : std::int64_t {
  kShortestDigitsText = 0,
  kOneDecimalText = 1,
  kJsonArray = 2,
  kWholeNumberText = 3,
  kExponentText = 4,
};

// One value as a text of the form.
std::string value_text(double x, Form form) {
  switch (form) {
    case kOneDecimalText: return tn::float_repr(tn::bench::one_decimal(x));
    case kWholeNumberText: return std::to_string(std::llround(x));
    case kExponentText: {
      char digits[32];
      const auto end = std::to_chars(digits, digits + sizeof digits, x,
                                     std::chars_format::scientific).ptr;
      return std::string(digits, end);
    }
    default: return tn::float_repr(x);
  }
}

// "50.13..., 47.3..., ...": the list as a form's text field holds it.
std::string list_text(const std::vector<double>& xs, Form form) {
  std::string text;
  text.reserve(xs.size() * 24);
  for (std::size_t i = 0; i < xs.size(); ++i) {
    if (i != 0) text += ", ";
    text += value_text(xs[i], form);
  }
  return text;
}

tn::json::Value list_value(const std::vector<double>& xs, Form form) {
  if (form != kJsonArray) return tn::json::Value(list_text(xs, form));
  tn::json::Array items;
  items.reserve(xs.size());
  for (double x : xs) items.push_back(tn::json::Value::number(x));
  return tn::json::Value(std::move(items));
}

using Inputs = std::vector<std::pair<std::string, tn::json::Value>>;

// A scalar input as a form sends it: a text.
std::pair<std::string, tn::json::Value> field(const char* name, const char* text) {
  return {name, tn::json::Value(std::string(text))};
}

// The solve request text: {"key": ..., "inputs": {name: value, ...}, "target":
// null}.
std::string request_text(const char* key, const Inputs& inputs) {
  tn::json::Object members;
  for (const auto& [name, value] : inputs) members.set(name, value);
  tn::json::Object request;
  request.add("key", tn::json::Value(std::string(key)));
  request.add("inputs", tn::json::Value(std::move(members)));
  request.add("target", tn::json::Value());
  return tn::json::write(tn::json::Value(std::move(request)));
}

// Reads the request text and solves it, as the desktop's compute job does.
tn::Answer solve_text(const std::string& text) {
  tn::json::ReadResult request = tn::json::read(text);
  const tn::json::Value* key = request.value->find("key");
  const tn::RequestInputs inputs =
      tn::figures::take_request_input_pairs(request.value->find("inputs"));
  return tn::solve(tn::stats::statistics_model(), key->text(), inputs, std::nullopt);
}

void run(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    tn::Answer answer = solve_text(text);
    if (answer.outcome != "SOLVED") {
      state.SkipWithError(answer.message.c_str());
      break;
    }
    benchmark::DoNotOptimize(answer);
  }
  state.counters["request_bytes"] = static_cast<double>(text.size());
}

constexpr std::int64_t kN = 100000;

// y = 2x + noise, the second variable of the correlation and regression rows.
std::vector<double> related_values(const std::vector<double>& xs) {
  std::vector<double> noise = normal_values(static_cast<std::int64_t>(xs.size()), 7, 0.0, 5.0);
  for (std::size_t i = 0; i < xs.size(); ++i) noise[i] += 2.0 * xs[i];
  return noise;
}

// The lists of the rows (x, a second sample y, a third z, and y related to x)
// in the form that the row's argument names.
enum List { kX, kY, kZ, kRelated };
tn::json::Value list(const benchmark::State& state, List which) {
  const auto form = static_cast<Form>(state.range(0));
  switch (which) {
    case kX: return list_value(normal_values(kN, 0, 50.0, 10.0), form);
    case kY: return list_value(normal_values(kN, 1, 52.0, 10.0), form);
    case kZ: return list_value(normal_values(kN, 2, 51.0, 10.0), form);
    case kRelated: break;
  }
  return list_value(related_values(normal_values(kN, 0, 50.0, 10.0)), form);
}

void one_list(benchmark::State& state, const char* key, Inputs extra = {}) {
  extra.insert(extra.begin(), {"x", list(state, kX)});
  run(state, request_text(key, extra));
}

void two_lists(benchmark::State& state, const char* key, List y) {
  run(state, request_text(key, {{"x", list(state, kX)}, {"y", list(state, y)}}));
}

// The reading of one list text alone, the part of every row above that the text adds.
void BM_TextListReading(benchmark::State& state) {
  const tn::json::Value text = list(state, kX);
  const tn::InputValue value = tn::json_to_input_value(text);
  tn::ProcedureInput input;
  input.symbol = "x";
  input.type = "vector";
  for (auto _ : state) {
    tn::CoerceResult read = tn::coerce_input(input, value);
    if (!read) state.SkipWithError("not read");
    benchmark::DoNotOptimize(read);
  }
  state.SetItemsProcessed(state.iterations() * kN);
}
BENCHMARK(BM_TextListReading)
    ->ArgName("form")
    ->Arg(kShortestDigitsText)
    ->Arg(kOneDecimalText)
    ->Arg(kWholeNumberText)
    ->Arg(kExponentText)
    ->Unit(benchmark::kMillisecond);

void BM_TextMean(benchmark::State& state) { one_list(state, "mean"); }
void BM_TextSampleVariance(benchmark::State& state) { one_list(state, "sample_variance"); }
void BM_TextSampleStandardDeviation(benchmark::State& state) {
  one_list(state, "sample_standard_deviation");
}
void BM_TextMedian(benchmark::State& state) { one_list(state, "median"); }
void BM_TextPercentile(benchmark::State& state) {
  one_list(state, "percentile", {field("p", "90")});
}
void BM_TextFiveNumberSummary(benchmark::State& state) { one_list(state, "five_number_summary"); }
BENCHMARK(BM_TextMean)->ArgName("form")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextSampleVariance)->ArgName("form")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextSampleStandardDeviation)
    ->ArgName("form")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextMedian)->ArgName("form")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextPercentile)->ArgName("form")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextFiveNumberSummary)
    ->ArgName("form")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond);

void BM_TextOneSampleT(benchmark::State& state) {
  one_list(state, "t_test_one_sample", {field("mu0", "50")});
}
void BM_TextWelchT(benchmark::State& state) { two_lists(state, "welch_t_test", kY); }
void BM_TextPooledT(benchmark::State& state) { two_lists(state, "t_test_two_sample_pooled", kY); }
void BM_TextPairedT(benchmark::State& state) { two_lists(state, "paired_t_test", kY); }
void BM_TextOneWayAnova(benchmark::State& state) {
  run(state,
      request_text("one_way_anova",
                   {{"g1", list(state, kX)}, {"g2", list(state, kY)}, {"g3", list(state, kZ)}}));
}
void BM_TextPearson(benchmark::State& state) { two_lists(state, "pearson_correlation", kRelated); }
void BM_TextSimpleRegression(benchmark::State& state) {
  two_lists(state, "simple_linear_regression", kRelated);
}
BENCHMARK(BM_TextOneSampleT)->ArgName("form")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextWelchT)->ArgName("form")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextPooledT)->ArgName("form")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextPairedT)->ArgName("form")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextOneWayAnova)->ArgName("form")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextPearson)->ArgName("form")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextSimpleRegression)
    ->ArgName("form")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond);

void BM_TextSpearman(benchmark::State& state) {
  two_lists(state, "spearman_correlation", kRelated);
}
void BM_TextKendall(benchmark::State& state) { two_lists(state, "kendall_tau", kRelated); }
void BM_TextMannWhitney(benchmark::State& state) { two_lists(state, "mann_whitney_u", kY); }
// Kruskal-Wallis on the first `groups` (second argument, 2 or 3) of x, y and z.
void BM_TextKruskalWallis(benchmark::State& state) {
  Inputs groups = {{"g1", list(state, kX)}, {"g2", list(state, kY)}};
  if (state.range(1) > 2) groups.push_back({"g3", list(state, kZ)});
  run(state, request_text("kruskal_wallis", groups));
}
// Friedman's test on 25,000 blocks of 4 treatments, 100,000 values written "x11 x12 x13 x14;
// x21 ...", in the shortest digits (form 0) or to one decimal (form 1, ties within blocks).
void BM_TextFriedman(benchmark::State& state) {
  constexpr std::size_t kTreatments = 4;
  const std::vector<double> xs = normal_values(kN, 5, 50.0, 10.0);
  std::string table;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    if (i != 0) table += i % kTreatments == 0 ? "; " : " ";
    const double x = xs[i] + static_cast<double>(i % kTreatments);
    table += tn::float_repr(state.range(0) == kOneDecimalText ? tn::bench::one_decimal(x) : x);
  }
  run(state, request_text("friedman_test", {{"data", tn::json::Value(table)}}));
}
BENCHMARK(BM_TextKruskalWallis)
    ->ArgNames({"form", "groups"})
    ->ArgsProduct({{0, 1, 2}, {2, 3}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextFriedman)->ArgName("form")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextSpearman)->ArgName("form")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextKendall)->ArgName("form")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextMannWhitney)->ArgName("form")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// A list of n normal values (the second argument) with mean mu, in the form of the first argument.
tn::json::Value sized_list(const benchmark::State& state, std::uint64_t stream, double mu) {
  return list_value(normal_values(state.range(1), stream, mu, 10.0),
                    static_cast<Form>(state.range(0)));
}

// Rank tests of paired data: the sign test and the Wilcoxon signed-rank test on x and y as two
// list texts of `n` values each, in the shortest digits (form 0) or to one decimal (form 1, with
// tied and zero differences).
void paired_lists(benchmark::State& state, const char* key) {
  run(state, request_text(key, {{"x", sized_list(state, 0, 50.0)},
                                {"y", sized_list(state, 1, 52.0)}}));
}
void BM_TextSignTest(benchmark::State& state) { paired_lists(state, "sign_test"); }
void BM_TextWilcoxonSignedRank(benchmark::State& state) {
  paired_lists(state, "wilcoxon_signed_rank");
}
BENCHMARK(BM_TextSignTest)
    ->ArgNames({"form", "n"})
    ->ArgsProduct({{kShortestDigitsText, kOneDecimalText}, {1000, kN}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextWilcoxonSignedRank)
    ->ArgNames({"form", "n"})
    ->ArgsProduct({{kShortestDigitsText, kOneDecimalText}, {1000, kN}})
    ->Unit(benchmark::kMillisecond);

// The hard parameters of the distribution capabilities, given as a form gives
// them (texts).
void BM_TextTCriticalDf10(benchmark::State& state) {
  run(state, request_text("t_critical_value", {field("df", "10"), field("alpha", "0.05"),
                                               field("tails", "two-tailed")}));
}
void BM_TextChiSquareCriticalDf1e8(benchmark::State& state) {
  run(state, request_text("chi_square_critical_value",
                          {field("df", "100000000"), field("alpha", "0.05")}));
}
void BM_TextBinomialAtMost(benchmark::State& state) {
  run(state, request_text("binomial_at_most",
                          {field("n", "100000"), field("k", "50000"), field("p", "0.5")}));
}
void BM_TextBinomialAtLeast(benchmark::State& state) {
  run(state, request_text("binomial_at_least",
                          {field("n", "100000"), field("k", "50000"), field("p", "0.5")}));
}
void BM_TextHypergeometric(benchmark::State& state) {
  run(state,
      request_text("hypergeometric_probability", {field("N", "100000"), field("K", "50000"),
                                                  field("n", "50000"), field("k", "25000")}));
}
BENCHMARK(BM_TextTCriticalDf10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextChiSquareCriticalDf1e8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextBinomialAtMost)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextBinomialAtLeast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextHypergeometric)->Unit(benchmark::kMillisecond);

// Multiple regression on `rows` x `columns` predictors written as "x11 x12 ...;
// x21 ...".
void BM_TextMultipleRegression(benchmark::State& state) {
  const auto rows = state.range(0);
  const auto columns = state.range(1);
  const std::vector<double> xs = normal_values(rows * columns, 3, 0.0, 1.0);
  const std::vector<double> noise = normal_values(rows, 4, 0.0, 1.0);
  std::string matrix;
  std::vector<double> ys;
  for (std::int64_t r = 0; r < rows; ++r) {
    if (r != 0) matrix += "; ";
    double y = noise[static_cast<std::size_t>(r)];
    for (std::int64_t c = 0; c < columns; ++c) {
      const double x = std::round(xs[static_cast<std::size_t>(r * columns + c)] * 100.0) / 100.0;
      if (c != 0) matrix += ' ';
      matrix += tn::float_repr(x);
      y += x * static_cast<double>(c % 7);
    }
    ys.push_back(y);
  }
  run(state,
      request_text("multiple_linear_regression",
                   {{"X", tn::json::Value(matrix)}, {"y", list_value(ys, kShortestDigitsText)}}));
}
BENCHMARK(BM_TextMultipleRegression)
    ->Args({1000, 400})
    ->Args({2000, 200})
    ->Args({1100, 400})
    ->Args({12800, 100})
    ->Args({98000, 20})
    ->Args({295000, 1})
    ->Unit(benchmark::kMillisecond);

// ---- Lists of 1,000 and 100,000 values (argument n) for mode, skewness and kurtosis, the trimmed
// mean, Levene's test, the individuals chart and the Durbin-Watson statistic: the data in the
// shortest digits (form 0) or to one decimal (form 1, many ties).

void sized_one_list(benchmark::State& state, const char* key, const char* symbol,
                    Inputs extra = {}) {
  extra.insert(extra.begin(), {symbol, sized_list(state, 0, 50.0)});
  run(state, request_text(key, extra));
}

void BM_TextMode(benchmark::State& state) { sized_one_list(state, "mode", "x"); }
void BM_TextSkewnessKurtosis(benchmark::State& state) {
  sized_one_list(state, "skewness_kurtosis", "x");
}
void BM_TextTrimmedMean(benchmark::State& state) {
  sized_one_list(state, "trimmed_mean", "x", {field("proportion", "0.1")});
}
// Two or three groups (argument groups) of n values each, centred on their medians or (argument
// center 1) their means.
void BM_TextLevene(benchmark::State& state) {
  Inputs inputs = {{"g1", sized_list(state, 0, 50.0)}, {"g2", sized_list(state, 1, 52.0)}};
  if (state.range(3) > 2) inputs.push_back({"g3", sized_list(state, 2, 51.0)});
  inputs.push_back(field("center", state.range(2) == 0 ? "median" : "mean"));
  run(state, request_text("levene_test", inputs));
}
void BM_TextIndividualsChart(benchmark::State& state) {
  sized_one_list(state, "individuals_moving_range_chart", "x");
}
void BM_TextDurbinWatson(benchmark::State& state) {
  sized_one_list(state, "durbin_watson", "residuals");
}
#define TN_SIZED_LIST_ROWS(name)                \
  BENCHMARK(name)                               \
      ->ArgNames({"form", "n"})                 \
      ->ArgsProduct({{0, 1}, {1000, 100000}})   \
      ->Unit(benchmark::kMillisecond)
TN_SIZED_LIST_ROWS(BM_TextMode);
TN_SIZED_LIST_ROWS(BM_TextSkewnessKurtosis);
TN_SIZED_LIST_ROWS(BM_TextTrimmedMean);
TN_SIZED_LIST_ROWS(BM_TextIndividualsChart);
TN_SIZED_LIST_ROWS(BM_TextDurbinWatson);
#undef TN_SIZED_LIST_ROWS
BENCHMARK(BM_TextLevene)
    ->ArgNames({"form", "n", "center", "groups"})
    ->ArgsProduct({{0, 1}, {1000, 100000}, {0, 1}, {2, 3}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
