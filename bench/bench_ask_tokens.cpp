// Tokenizing a question of the longest length the reader accepts (2000 characters) and reading
// the values it states: the unit after every number, every list and matrix.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "ask/question_tokens.h"
#include "ask/stated_values.h"

namespace {

// Sentences as people write them, repeated up to 2000 characters.
std::string worded_question() {
  const std::string sentences[] = {
      "Find the z-score of x = 85 when the mean = 70 and the standard deviation = 10. ",
      "A sample of 25 bolts has a mean length of 4.2 cm with s = 0.35 cm; test at \u03B1 = 0.05. ",
      "The scores were [72, 85, 90, 66, 78.5, 81] and (3, 4.5, -2) for the second group. ",
      "Is the speed of 12 m/s \u2264 15 km/h? Use a 95% confidence level, two-sided. ",
      "The table [[20, 30], [25, 25]] gives the counts; what's the chi-square statistic? ",
  };
  std::string q;
  for (int i = 0; q.size() < 2000; ++i) q += sentences[i % 5];
  q.resize(2000);
  return q;
}

// A data question: the numbers of a sample written out.
std::string data_question() {
  std::string q = "Find the sample variance of ";
  for (int i = 0; q.size() < 1990; ++i) q += std::to_string(10 + (i * 37) % 90) + ".5, ";
  q.resize(1999);
  return q + "?";
}

void read_values(benchmark::State& state, const std::string& question) {
  std::size_t tokens = 0;
  for (auto _ : state) {
    const std::vector<tn::QuestionToken> t = tn::tokenize_question(question);
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (t[i].kind == tn::TokenKind::Number)
        benchmark::DoNotOptimize(tn::read_unit_after(t, t.size(), i));
      else if (t[i].kind == tn::TokenKind::List)
        benchmark::DoNotOptimize(tn::read_list_text(t[i].text));
    }
    tokens = t.size();
  }
  state.counters["tokens"] = static_cast<double>(tokens);
}

void BM_WordedQuestion(benchmark::State& state) { read_values(state, worded_question()); }
BENCHMARK(BM_WordedQuestion)->Unit(benchmark::kMicrosecond);

void BM_DataQuestion(benchmark::State& state) { read_values(state, data_question()); }
BENCHMARK(BM_DataQuestion)->Unit(benchmark::kMicrosecond);

void BM_TokenizeOnly(benchmark::State& state) {
  const std::string question = worded_question();
  for (auto _ : state) benchmark::DoNotOptimize(tn::tokenize_question(question));
}
BENCHMARK(BM_TokenizeOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
