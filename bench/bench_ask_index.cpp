// Building the question index of the statistics model, and the searches of the search box over
// it. The pack's documented questions are added as people write them: one for every example
// question of the pack, stating the numbers and lists it writes, with a paraphrase for each value.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ask/capability_search.h"
#include "ask/question_index.h"
#include "ask/question_tokens.h"
#include "json/json.h"
#include "model.h"

namespace {

// The tokens written back as text, a blank wherever the question had white space.
std::string text_of(const std::vector<tn::QuestionToken>& tokens) {
  std::string out;
  for (const tn::QuestionToken& t : tokens) {
    if (t.spaced && !out.empty()) out += ' ';
    out += t.text;
  }
  return out;
}

// A value written differently: a number plus one, a list with its first entry changed.
std::string changed(const tn::QuestionToken& t) {
  if (t.kind == tn::TokenKind::Number) return std::to_string(static_cast<long long>(t.value) + 1);
  std::string text = t.text;
  const std::size_t digit = text.find_first_of("0123456789");
  if (digit != std::string::npos) text[digit] = text[digit] == '9' ? '8' : '9';
  return text;
}

// A documented question for an example question: its numbers and lists are its inputs.
tn::json::Value documented(const tn::Procedure& p, const std::string& question) {
  const std::vector<tn::QuestionToken> tokens = tn::tokenize_question(question);
  tn::json::Object inputs;
  std::vector<std::size_t> places;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const tn::QuestionToken& t = tokens[i];
    const std::string name = "v" + std::to_string(places.size());
    if (t.kind == tn::TokenKind::Number)
      inputs.add(name, tn::json::Value::number_text(t.text));
    else if (t.kind == tn::TokenKind::List)
      inputs.add(name, tn::json::Value(t.text));
    else
      continue;
    places.push_back(i);
  }
  tn::json::Array checks;
  for (std::size_t v = 0; v < places.size() && v < 12; ++v) {
    std::vector<tn::QuestionToken> paraphrase = tokens;
    paraphrase[places[v]].text = changed(tokens[places[v]]);
    tn::json::Object check_inputs = inputs;
    const tn::QuestionToken& t = paraphrase[places[v]];
    check_inputs.set(inputs[v].name, t.kind == tn::TokenKind::Number
                                         ? tn::json::Value::number_text(t.text)
                                         : tn::json::Value(t.text));
    tn::json::Object check;
    check.add("q", tn::json::Value(text_of(paraphrase)));
    check.add("inputs", tn::json::Value(std::move(check_inputs)));
    checks.push_back(tn::json::Value(std::move(check)));
  }
  tn::json::Object form;
  form.add("q", tn::json::Value(text_of(tokens)));
  form.add("outcome", tn::json::Value("SOLVED"));
  form.add("key", tn::json::Value(p.key));
  form.add("inputs", tn::json::Value(std::move(inputs)));
  form.add("checks", tn::json::Value(std::move(checks)));
  return tn::json::Value(std::move(form));
}

const tn::ModelPack& model_with_forms() {
  static const tn::ModelPack* const model = [] {
    auto* m = new tn::ModelPack(tn::stats::statistics_model());
    if (m->forms.empty())
      for (const tn::Procedure& p : m->procedures)
        for (const std::string& q : p.questions) m->forms.push_back(documented(p, q));
    return m;
  }();
  return *model;
}

void BM_BuildIndex(benchmark::State& state) {
  const tn::ModelPack& model = tn::stats::statistics_model();
  for (auto _ : state) benchmark::DoNotOptimize(tn::build_question_index(model));
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond);

void BM_BuildIndexWithDocumentedQuestions(benchmark::State& state) {
  const tn::ModelPack& model = model_with_forms();
  std::size_t templates = 0;
  for (auto _ : state) {
    const tn::QuestionIndex index = tn::build_question_index(model);
    templates = index.forms.size();
    benchmark::DoNotOptimize(index);
  }
  state.counters["forms"] = static_cast<double>(model.forms.size());
  state.counters["templates"] = static_cast<double>(templates);
}
BENCHMARK(BM_BuildIndexWithDocumentedQuestions)->Unit(benchmark::kMillisecond);

// One search as the search box makes it (limit 60), on the cached index.
void search(benchmark::State& state, const char* query) {
  const tn::ModelPack& model = tn::stats::statistics_model();
  const std::shared_ptr<const tn::QuestionIndex> warm = tn::question_index(model);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string hits = tn::search_capabilities(model, query, 60);
    bytes = hits.size();
    benchmark::DoNotOptimize(hits);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(search, key, "one way anova")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(search, typing, "confidence interval for a prop")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(search, misspelled, "standard deviaton")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(search, long, "wilcoxon signed rank test of paired data before and after")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
