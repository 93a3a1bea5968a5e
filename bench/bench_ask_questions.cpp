// The question reader's entry over the statistics model, as the ask box calls it: every
// documented question of the pack (or, while the pack documents none, every example question of
// its capabilities), each read, bound, ranked and, when complete, solved. Reports the median and
// the worst time of one question.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "ask/question_index.h"
#include "json/json.h"
#include "model.h"

namespace {

std::vector<std::string> questions_of(const tn::ModelPack& model) {
  std::vector<std::string> questions;
  for (const tn::json::Value& form : model.forms)
    if (const tn::json::Value* q = form.find("q"); q && q->is_string())
      questions.push_back(q->text());
  if (!questions.empty()) return questions;
  for (const tn::Procedure& p : model.procedures)
    questions.insert(questions.end(), p.questions.begin(), p.questions.end());
  return questions;
}

double median_of(std::vector<double> xs) {
  std::sort(xs.begin(), xs.end());
  return xs.empty() ? 0.0 : xs[xs.size() / 2];
}

void BM_AskEveryDocumentedQuestion(benchmark::State& state) {
  const tn::ModelPack& model = tn::stats::statistics_model();
  tn::question_index(model);  // built once at start-up, before any question
  const std::vector<std::string> questions = questions_of(model);
  std::vector<std::vector<double>> times(questions.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < questions.size(); ++i) {
      const auto start = std::chrono::steady_clock::now();
      tn::json::Value result = tn::ask(model, questions[i]);
      const auto end = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(result);
      times[i].push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
  }
  // Each question's own median over the runs, so that one preempted run does not count as its
  // time; then the median and the largest of those.
  std::vector<double> per_question;
  std::size_t worst = 0;
  for (std::size_t i = 0; i < times.size(); ++i) {
    per_question.push_back(median_of(times[i]));
    if (per_question[i] > per_question[worst]) worst = i;
  }
  state.counters["questions"] = static_cast<double>(questions.size());
  state.counters["median_ms"] = median_of(per_question);
  state.counters["worst_ms"] = per_question.empty() ? 0.0 : per_question[worst];
  state.SetLabel(model.forms.empty() ? "example questions; worst: " + questions[worst]
                                     : "documented questions; worst: " + questions[worst]);
}
BENCHMARK(BM_AskEveryDocumentedQuestion)->Unit(benchmark::kMillisecond);

}  // namespace
