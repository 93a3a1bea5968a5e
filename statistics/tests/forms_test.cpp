// The documented questions of the statistics pack: their number and shapes, the example
// questions they stand for, the values they state solved through the model, and how the question
// reader's records of documented questions read them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/documented_forms.h"
#include "ask/form_template.h"
#include "ask/question_index.h"
#include "ask/question_tokens.h"
#include "ask/stated_values.h"
#include "core/solve.h"
#include "json/json.h"
#include "model.h"

namespace tn::stats {
namespace {

// Outcome texts as they appear both in each form's "outcome" member and in Answer::outcome, so one
// constant serves both kinds of comparison.
constexpr std::string_view kSolved = "SOLVED";
constexpr std::string_view kInvalid = "INVALID_INPUT";
constexpr std::string_view kNeeds = "NEEDS_INPUT";
constexpr std::string_view kOutOfScope = "OUT_OF_SCOPE";

// Every test walks this same list of documented forms from the statistics model, and the counts
// and order checks below depend on its size and order.
const std::vector<json::Value>& forms() { return statistics_model().forms; }

// Yields an empty string when the member is missing or is not a string, so a form without "key" or
// "q" compares unequal to every expected text instead of failing on access.
std::string text_of(const json::Value& form, std::string_view member) {
  const json::Value* v = form.find(member);
  return v && v->is_string() ? v->text() : std::string();
}

// Names are sorted so the shape checks compare the members regardless of their order in the JSON
// object; a duplicated name would show up twice and fail the comparison.
std::vector<std::string> member_names(const json::Value& object) {
  std::vector<std::string> names;
  for (const json::Member& m : object.object()) names.push_back(m.name);
  std::ranges::sort(names);
  return names;
}

// Linear search by key over the model's procedures; returns nullptr when no procedure has that
// key, and callers assert against that before use.
const Procedure* procedure(std::string_view key) {
  for (const Procedure& p : statistics_model().procedures)
    if (p.key == key) return &p;
  return nullptr;
}

// Builds a solve request from a JSON object, one entry per member in member order, each value
// converted by json_to_input_value.
RequestInputs request_of(const json::Value& inputs) {
  RequestInputs request;
  for (const json::Member& m : inputs.object())
    request.emplace_back(m.name, json_to_input_value(m.value));
  return request;
}

// A text that fails to parse records a non-fatal failure with the parser's message and yields an
// empty object, so the caller goes on and solves with no inputs.
json::Value parse(std::string_view text) {
  json::ReadResult r = json::read(text);
  EXPECT_TRUE(r) << r.error.message << " in " << text;
  return r ? std::move(*r.value) : json::Value(json::Object());
}

// Solves the procedure with this key in the statistics model from the given JSON inputs; every
// test here turns documented values into an Answer through this.
Answer solve_inputs(std::string_view key, const json::Value& inputs) {
  return solve(statistics_model(), key, request_of(inputs), std::nullopt);
}

// Pins the counts and member layout of the documented forms: 367 in all, unanswered ones holding
// only outcome and q, answered ones also holding key, inputs and checks.
TEST(DocumentedQuestions, NumbersAndShapes) {
  ASSERT_EQ(forms().size(), 367u);
  std::map<std::string, int> outcomes;
  std::map<std::string, int> solved_per_key;
  std::size_t checks = 0;
  for (const json::Value& form : forms()) {
    const std::string outcome = text_of(form, "outcome");
    const std::string q = text_of(form, "q");
    // Counted before the branch, so all 367 forms land in the outcome tally: 238 + 78 + 45 + 6 =
    // 367.
    ++outcomes[outcome];
    // Any outcome other than SOLVED, including an unknown text, must carry exactly the members
    // outcome and q.
    if (outcome != kSolved) {
      EXPECT_EQ(member_names(form), (std::vector<std::string>{"outcome", "q"})) << q;
      continue;
    }
    EXPECT_EQ(member_names(form),
              (std::vector<std::string>{"checks", "inputs", "key", "outcome", "q"}))
        << q;
    // Tallies answered forms per capability key; the checks after the loop bound each procedure to
    // two to four answered forms.
    ++solved_per_key[text_of(form, "key")];
    // An answered form must state at least one input value.
    EXPECT_FALSE(form.find("inputs")->object().empty()) << q;
    // Each answered form carries between 1 and 12 paraphrase checks, each with exactly a question
    // and its inputs; their total across all forms must be 1379.
    const json::Array& list = form.find("checks")->array();
    EXPECT_GE(list.size(), 1u) << q;
    EXPECT_LE(list.size(), 12u) << q;
    checks += list.size();
    for (const json::Value& check : list)
      EXPECT_EQ(member_names(check), (std::vector<std::string>{"inputs", "q"})) << q;
  }
  // The tally is pinned exactly, so a new outcome text or a form moved between outcomes changes
  // it.
  EXPECT_EQ(outcomes, (std::map<std::string, int>{
                          {"SOLVED", 238}, {"INVALID_INPUT", 78}, {"NEEDS_INPUT", 45},
                          {"OUT_OF_SCOPE", 6}}));
  EXPECT_EQ(checks, 1379u);
  // The number of distinct answered keys must equal the number of procedures, and each key must
  // name a procedure, so with distinct procedure keys every procedure has answered forms.
  EXPECT_EQ(solved_per_key.size(), statistics_model().procedures.size());
  for (const auto& [key, n] : solved_per_key) {
    EXPECT_TRUE(procedure(key)) << key;
    EXPECT_GE(n, 2) << key;
    EXPECT_LE(n, 4) << key;
  }
}

// The forms are the procedures' example questions in key order and question order; an answered
// form of a second template that is no question stands among its procedure's forms.
TEST(DocumentedQuestions, FollowTheProceduresQuestions) {
  // One expected form per example question, paired with the procedure that owns it, in procedure
  // order and then question order.
  struct Expected {
    const Procedure* procedure;
    std::string question;
  };
  std::vector<Expected> expected;
  for (const Procedure& p : statistics_model().procedures)
    for (const std::string& q : p.questions) expected.push_back({&p, q});
  // There are 364 example questions against 367 forms; the three extra forms are the
  // second-template forms checked below.
  ASSERT_EQ(expected.size(), 364u);

  // next walks the expected list; current is the procedure of the last matched question, which
  // owns any template form that follows it.
  std::size_t next = 0;
  const Procedure* current = nullptr;
  std::set<std::string> template_forms;
  for (const json::Value& form : forms()) {
    const std::string q = text_of(form, "q");
    const Procedure* owner = nullptr;
    // A form matches only the next expected question, so a missing or out-of-order question falls
    // into the template branch and fails its checks unless it is that procedure's second template.
    if (next < expected.size() && expected[next].question == q) {
      owner = current = expected[next++].procedure;
    } else {
      // Only the second template of the procedure whose questions come before it.
      ASSERT_TRUE(current) << q;
      // The owner must have exactly two templates, and this form's text must be the one at index
      // 1; it must not also be an example question, and it must be answered.
      ASSERT_EQ(current->templates.size(), 2u);
      EXPECT_EQ(q, current->templates[1]);
      EXPECT_EQ(std::ranges::count(current->questions, q), 0) << q;
      EXPECT_EQ(text_of(form, "outcome"), kSolved) << q;
      // insert's second member is false for a key already present, so each procedure contributes
      // at most one template form.
      EXPECT_TRUE(template_forms.insert(current->key).second) << q;
      owner = current;
    }
    // Answered forms must name the procedure they follow; unanswered forms carry no key and are
    // not checked here.
    if (text_of(form, "outcome") == kSolved) {
      EXPECT_EQ(text_of(form, "key"), owner->key) << q;
    }
  }
  // Every expected question must be consumed, so none is missing from the forms and none is left
  // after the last form.
  EXPECT_EQ(next, expected.size());
  // Exactly these three procedures have a second-template form.
  EXPECT_EQ(template_forms, (std::set<std::string>{"chi_square_critical_value",
                                                   "simple_linear_regression",
                                                   "t_critical_value"}));
}

// Paraphrases whose changed value the procedure refuses: the forms of these quality-control and
// reliability capabilities change reliabilities to values above 1, event indicators to 2 and a
// lower specification limit to one above the upper limit.
const char* const kRefusedParaphrases[] = {
    "A system needs k = 3 out of n = 5 components working, each with r = 1.265; what is the system reliability?",
    "Kaplan-Meier: times [6, 6, 6, 7, 10, 13, 16, 22, 23] with events [2, 1, 1, 0, 1, 1, 1, 1, 1]; find the survival at t = 12.",
    "Kaplan-Meier: times [6, 6, 6, 7, 10, 13, 16, 22, 23] with events [1, 1, 1, 2, 1, 1, 1, 1, 1]; find the survival at t = 12.",
    "Kaplan-Meier: times [6, 6, 6, 7, 10, 13, 16, 22, 23] with events [1, 1, 1, 0, 1, 1, 2, 1, 1]; find the survival at t = 12.",
    "Estimate the survival probability by Kaplan-Meier for times [2, 3, 3, 5, 8, 9, 12] and events [1, 2, 1, 1, 0, 1, 1] at time = 6.",
    "Estimate the survival probability by Kaplan-Meier for times [2, 3, 3, 5, 8, 9, 12] and events [1, 0, 1, 2, 0, 1, 1] at time = 6.",
    "Estimate the survival probability by Kaplan-Meier for times [2, 3, 3, 5, 8, 9, 12] and events [1, 0, 1, 1, 0, 2, 1] at time = 6.",
    "Log-rank test: group 1 times [6, 6, 6, 7, 10, 13, 16] events [2, 1, 1, 0, 1, 1, 1], group 2 times [1, 1, 2, 2, 3, 4, 4] events [1, 1, 1, 1, 1, 1, 1].",
    "Log-rank test: group 1 times [6, 6, 6, 7, 10, 13, 16] events [1, 1, 1, 0, 1, 2, 1], group 2 times [1, 1, 2, 2, 3, 4, 4] events [1, 1, 1, 1, 1, 1, 1].",
    "Log-rank test: group 1 times [6, 6, 6, 7, 10, 13, 16] events [1, 1, 1, 0, 1, 1, 1], group 2 times [1, 1, 2, 2, 3, 4, 4] events [1, 2, 1, 1, 1, 1, 1].",
    "Compare survival with a log-rank test for times [5, 8, 12, 20] events [2, 1, 0, 1] versus times [3, 4, 9, 10] events [1, 1, 1, 0].",
    "Compare survival with a log-rank test for times [5, 8, 12, 20] events [1, 1, 0, 1] versus times [3, 4, 9, 10] events [1, 2, 1, 0].",
    "Find the reliability of a parallel system with component reliabilities [1.402, 0.9, 0.98].",
    "Find the reliability of a parallel system with component reliabilities [0.95, 1.33, 0.98].",
    "Find the reliability of a parallel system with component reliabilities [0.95, 0.9, 1.443].",
    "Components with reliabilities [1.20, 0.85] are connected in parallel; what is the system reliability?",
    "Components with reliabilities [0.8, 1.265] are connected in parallel; what is the system reliability?",
    "Find Cp and Cpk for a process with mean = 10.2, standard deviation = 0.1, LSL = 13.53 and USL = 10.5.",
    "Find the reliability of a series system with component reliabilities [1.402, 0.9, 0.98].",
    "Find the reliability of a series system with component reliabilities [0.95, 1.33, 0.98].",
    "Find the reliability of a series system with component reliabilities [0.95, 0.9, 1.443].",
    "Components with reliabilities [1.20, 0.85] are connected in series; what is the system reliability?",
    "Components with reliabilities [0.8, 1.265] are connected in series; what is the system reliability?",
};

TEST(DocumentedQuestions, AnsweredValuesAndParaphrasesSolve) {
  // The refused paraphrases as a set, looked up by exact question text.
  const std::set<std::string> refused(std::begin(kRefusedParaphrases),
                                      std::end(kRefusedParaphrases));
  // Collects the listed paraphrases actually met, so the end of the test can show that no listed
  // entry is stale.
  std::set<std::string> seen;
  for (const json::Value& form : forms()) {
    // Only answered forms carry inputs and checks to solve.
    if (text_of(form, "outcome") != kSolved) continue;
    const std::string key = text_of(form, "key");
    // The documented inputs of every answered form must solve; on failure the answer's message is
    // shown.
    const Answer answer = solve_inputs(key, *form.find("inputs"));
    EXPECT_EQ(answer.outcome, kSolved) << text_of(form, "q") << ": " << answer.message;
    for (const json::Value& check : form.find("checks")->array()) {
      const std::string q = text_of(check, "q");
      const Answer a = solve_inputs(key, *check.find("inputs"));
      // A listed paraphrase must be refused with INVALID_INPUT rather than asking for input; every
      // other check must solve under the same key as its form.
      if (refused.contains(q)) {
        seen.insert(q);
        EXPECT_EQ(a.outcome, kInvalid) << q;
      } else {
        EXPECT_EQ(a.outcome, kSolved) << q << ": " << a.message;
      }
    }
  }
  // Equality, not inclusion: a listed paraphrase that no form's checks contain fails here.
  EXPECT_EQ(seen, refused);
}

// The refused and the incomplete questions, each with the values it states (and those its words
// imply) as a request to the capability it asks about.
struct RefusedQuestion {
  // The exact text of a documented INVALID_INPUT or NEEDS_INPUT form, which must also appear
  // exactly once among its procedure's example questions.
  const char* question;
  // The capability the question asks about; its declared inputs must include every member of
  // stated.
  const char* key;
  // The outcome that both the documented form and the solve of stated plus implied must report.
  std::string_view outcome;
  // JSON object of the values the question writes; each member that is not of choice type must be
  // found written among the question's tokens.
  const char* stated;
  // Values the words imply without writing them, merged into the request but not searched for in
  // the text. For the 95% critical t question, alpha 0.05 is implied, since 95/100 = 0.95 would
  // not match 0.05.
  const char* implied = "{}";
};

// One row per refused or incomplete documented question. NEEDS_INPUT rows leave out a value the
// capability needs, e.g. binomial_at_least without p; INVALID_INPUT rows state one the capability
// refuses, e.g. k = 12 in n = 10 trials.
const RefusedQuestion kRefusedQuestions[] = {
    {"Bartlett's test for [21, 21, 21] and [22, 23, 22].",
     "bartlett_test", kInvalid, R"({"g1": "21, 21, 21", "g2": "22, 23, 22"})"},
    {"Bartlett's test for [21, 24, 19, 26, 23].",
     "bartlett_test", kNeeds, R"({"g1": "21, 24, 19, 26, 23"})"},
    {"Find the binomial probability of at least k = 12 successes in only n = 10 trials with p = 0.4.",
     "binomial_at_least", kInvalid, R"({"n": 10.0, "k": 12.0, "p": 0.4})"},
    {"Find the binomial probability of at least k = 3 successes in n = 10 trials.",
     "binomial_at_least", kNeeds, R"({"n": 10.0, "k": 3.0})"},
    {"Find the binomial probability of at most k = 12 successes in only n = 10 trials with p = 0.4.",
     "binomial_at_most", kInvalid, R"({"n": 10.0, "k": 12.0, "p": 0.4})"},
    {"Find the binomial probability of at most k = 3 successes in n = 10 trials.",
     "binomial_at_most", kNeeds, R"({"n": 10.0, "k": 3.0})"},
    {"Find the binomial probability of exactly k = 12 successes in only n = 10 trials with p = 0.4.",
     "binomial_exactly", kInvalid, R"({"n": 10.0, "k": 12.0, "p": 0.4})"},
    {"Find the binomial probability of exactly k = 3 successes in n = 10 trials.",
     "binomial_exactly", kNeeds, R"({"n": 10.0, "k": 3.0})"},
    {"Find the mean of a binomial distribution with n = 50 and p = 1.3.",
     "binomial_mean_sd", kInvalid, R"({"n": 50.0, "p": 1.3})"},
    {"Find the c chart limits for defect counts [0, 0, 0].",
     "c_chart", kInvalid, R"({"counts": "0, 0, 0"})"},
    {"Find the chi-square critical value with df = 4.",
     "chi_square_critical_value", kNeeds, R"({"df": 4.0})"},
    {"Perform a chi-square goodness-of-fit test for the observed counts [50, 30, 20] with expected proportions [0.5, 0.5].",
     "chi_square_goodness_of_fit", kInvalid, R"({"observed": "50, 30, 20", "proportions": "0.5, 0.5"})"},
    {"Perform a chi-square test of independence for the table [[0, 0], [25, 25]] with an empty row.",
     "chi_square_independence", kInvalid, R"({"table": "[[0, 0], [25, 25]]"})"},
    {"Test whether the standard deviation of [10.2, 9.8, 10.5] is zero, sigma0 = 0, with a chi-square test, two-sided.",
     "chi_square_variance_test", kInvalid, R"({"x": "10.2, 9.8, 10.5", "sigma0": 0.0, "alternative": "two-sided"})"},
    {"Find the 95% confidence interval for the mean with sample mean = 52 and sigma = 8.",
     "ci_mean_known_sigma", kNeeds, R"({"xbar": 52.0, "sigma": 8.0, "confidence": 0.95})"},
    {"Find the 150% confidence interval for the mean with sample mean = 52, sigma = 8, n = 36.",
     "ci_mean_known_sigma", kInvalid, R"({"xbar": 52.0, "sigma": 8.0, "n": 36.0, "confidence": 1.5})"},
    {"Find the confidence interval for the mean of [12, 15, 11, 18].",
     "ci_mean_t", kNeeds, R"({"x": "12, 15, 11, 18"})"},
    {"Construct a 99% confidence interval with x-bar = 3.2, s = 0.5 and a single observation, n = 1.",
     "ci_mean_t_summary", kInvalid, R"({"xbar": 3.2, "s": 0.5, "n": 1.0, "confidence": 0.99})"},
    {"Find the 95% Wald confidence interval for a proportion with x = 0 successes out of n = 120.",
     "ci_proportion", kInvalid, R"({"x": 0.0, "n": 120.0, "confidence": 0.95})"},
    {"Find the 95% confidence interval for the difference in means of [12, 15, 11] and [10, 9, 13].",
     "ci_two_means", kNeeds, R"({"x": "12, 15, 11", "y": "10, 9, 13", "confidence": 0.95})"},
    {"Find the 95% confidence interval for the population variance of the single value [12].",
     "ci_variance", kInvalid, R"({"x": "12", "confidence": 0.95})"},
    {"Find the coefficient of variation of the negative values [-5, -3, -1].",
     "coefficient_of_variation", kInvalid, R"({"x": "-5, -3, -1"})"},
    {"Find Cohen's d for the constant samples [2, 2] and [5, 5].",
     "cohens_d", kInvalid, R"({"x": "2, 2", "y": "5, 5"})"},
    {"Find the 95% confidence interval for the correlation of only three pairs x = [1, 2, 3] and y = [2, 3, 5].",
     "correlation_confidence_interval", kInvalid, R"({"x": "1, 2, 3", "y": "2, 3, 5", "confidence": 0.95})"},
    {"Test the significance of an impossible correlation r = 1.2 from n = 30 pairs, two-sided.",
     "correlation_t_test", kInvalid, R"({"r": 1.2, "n": 30.0, "alternative": "two-sided"})"},
    {"Test the significance of a correlation r = 0.45, two-sided.",
     "correlation_t_test", kNeeds, R"({"r": 0.45, "alternative": "two-sided"})"},
    {"Find the covariance of x = [2, 4, 6, 8] and the shorter y = [1, 3].",
     "covariance", kInvalid, R"({"x": "2, 4, 6, 8", "y": "1, 3"})"},
    {"Find the covariance of x = [2, 4, 6, 8].",
     "covariance", kNeeds, R"({"x": "2, 4, 6, 8"})"},
    {"Find Cronbach's alpha for the scores of one respondent [[4, 5, 4]].",
     "cronbach_alpha", kInvalid, R"({"data": "[[4, 5, 4]]"})"},
    {"Find the expected value of a random variable with values [0, 1] and probabilities [0.5, 0.6] that sum to 1.1.",
     "discrete_random_variable", kInvalid, R"({"x": "0, 1", "p": "0.5, 0.6"})"},
    {"Find the Durbin-Watson statistic of the all-zero residuals [0, 0, 0].",
     "durbin_watson", kInvalid, R"({"residuals": "0, 0, 0"})"},
    {"For an exponential distribution with a negative rate = -2, find P(X > 3).",
     "exponential_probability_above", kInvalid, R"({"x": 3.0, "rate": -2.0})"},
    {"For an exponential distribution with a negative rate = -2, find P(X < 3).",
     "exponential_probability_below", kInvalid, R"({"x": 3.0, "rate": -2.0})"},
    {"Find the reliability at t = 1000 hours for a constant failure rate = -0.0002 per hour.",
     "exponential_reliability", kInvalid, R"({"t": 1000.0, "rate": -0.0002})"},
    {"Find the F critical value with df1 = 3 and alpha = 0.05.",
     "f_critical_value", kNeeds, R"({"df1": 3.0, "alpha": 0.05})"},
    {"Perform an F-test for equal variances of the constant sample [21, 21, 21] and [22, 23, 22], two-sided.",
     "f_test_variances", kInvalid, R"({"x": "21, 21, 21", "y": "22, 23, 22", "alternative": "two-sided"})"},
    {"Can Fisher's exact test be run on the 2 x 2 table [[8, 2.5], [1, 5]]?",
     "fisher_exact_test", kInvalid, R"({"table": "[[8, 2.5], [1, 5]]"})"},
    {"Find the five-number summary of the single value [4].",
     "five_number_summary", kInvalid, R"({"x": "4"})"},
    {"Find the mean and standard deviation of the frequency table with values [1, 2, 3] and fractional frequencies [2, 5.5, 3].",
     "frequency_table_statistics", kInvalid, R"({"x": "1, 2, 3", "f": "2, 5.5, 3"})"},
    {"Find the mean and standard deviation of the frequency table with values [1, 2, 3, 4].",
     "frequency_table_statistics", kNeeds, R"({"x": "1, 2, 3, 4"})"},
    {"Perform a Friedman test on the two-column table [[7, 9], [6, 5]] with one row per block.",
     "friedman_test", kInvalid, R"({"data": "[[7, 9], [6, 5]]"})"},
    {"Find the geometric mean of [2, -8], which holds a negative value.",
     "geometric_mean", kInvalid, R"({"x": "2, -8"})"},
    {"What is the probability that the first success occurs on trial k = 0, before any trial, when p = 0.5?",
     "geometric_probability", kInvalid, R"({"p": 0.5, "k": 0.0})"},
    {"Find the harmonic mean of [0, 2], which holds a zero.",
     "harmonic_mean", kInvalid, R"({"x": "0, 2"})"},
    {"Find the hypergeometric probability with population size = 10 but population successes = 12, draws = 3 and k = 1.",
     "hypergeometric_probability", kInvalid, R"({"N": 10.0, "K": 12.0, "n": 3.0, "k": 1.0})"},
    {"Find the hypergeometric probability with population size = 50, draws = 10 and k = 2.",
     "hypergeometric_probability", kNeeds, R"({"N": 50.0, "n": 10.0, "k": 2.0})"},
    {"Find the I-MR chart limits for [10.2].",
     "individuals_moving_range_chart", kInvalid, R"({"x": "10.2"})"},
    {"Find the 100th percentile of a normal distribution with mean = 100 and standard deviation = 15.",
     "inverse_normal", kInvalid, R"({"p": 1.0, "mu": 100.0, "sigma": 15.0})"},
    {"Find the outliers of just three values [10, 12, 102] by the 1.5 IQR rule.",
     "iqr_outliers", kInvalid, R"({"x": "10, 12, 102"})"},
    {"Find the reliability of a k-out-of-n system with k = 4, n = 3 and component reliability = 0.9.",
     "k_out_of_n_reliability", kInvalid, R"({"k": 4.0, "n": 3.0, "r": 0.9})"},
    {"Kaplan-Meier: times [6, 7, 10] with events [1, 2, 1]; find the survival at t = 8.",
     "kaplan_meier", kInvalid, R"({"times": "6, 7, 10", "events": "1, 2, 1", "t": 8.0})"},
    {"Find Kendall's tau for just two pairs x = [1, 2] and y = [2, 1].",
     "kendall_tau", kInvalid, R"({"x": "1, 2", "y": "2, 1"})"},
    {"Perform a Kruskal-Wallis test for the groups [27] and [20, 8].",
     "kruskal_wallis", kInvalid, R"({"g1": "27", "g2": "20, 8"})"},
    {"Levene's test for [21, 24, 19] and [22, 23, 22].",
     "levene_test", kNeeds, R"({"g1": "21, 24, 19", "g2": "22, 23, 22"})"},
    {"Log-rank test: group 1 times [6, 7] events [1, 1].",
     "log_rank_test", kNeeds, R"({"times1": "6, 7", "events1": "1, 1"})"},
    {"Perform an exact Mann-Whitney U test on the tied samples [3, 5, 5, 6] and [4, 5, 7], two-sided.",
     "mann_whitney_exact", kInvalid, R"({"x": "3, 5, 5, 6", "y": "4, 5, 7", "alternative": "two-sided"})"},
    {"Perform a Mann-Whitney U test on [3, 5, 4, 6, 7], two-sided.",
     "mann_whitney_u", kNeeds, R"({"x": "3, 5, 4, 6, 7", "alternative": "two-sided"})"},
    {"Perform McNemar's test on the paired table [[30, 0], [0, 53]] with no discordant pairs.",
     "mcnemar_test", kInvalid, R"({"table": "[[30, 0], [0, 53]]"})"},
    {"Find the median of the data.",
     "median", kNeeds, R"({})"},
    {"Find the median absolute deviation of the data.",
     "median_absolute_deviation", kNeeds, R"({})"},
    {"Fit a multiple linear regression of only three observations y = [10, 12, 15] on X = [[1, 2], [2, 1], [3, 4]].",
     "multiple_linear_regression", kInvalid, R"({"y": "10, 12, 15", "X": "[[1, 2], [2, 1], [3, 4]]"})"},
    {"Negative binomial: find the probability that the r = 6 success occurs as early as trial n = 4 with p = 0.4.",
     "negative_binomial_probability", kInvalid, R"({"r": 6.0, "p": 0.4, "n": 4.0})"},
    {"For a normal distribution with mean = 100 and a negative standard deviation = -15, find P(X < 120).",
     "normal_probability_below", kInvalid, R"({"x": 120.0, "mu": 100.0, "sigma": -15.0})"},
    {"For a normal distribution with mean = 100, find P(X < 120).",
     "normal_probability_below", kNeeds, R"({"x": 120.0, "mu": 100.0})"},
    {"For a normal distribution with mean = 100 and standard deviation = 15, find the probability between 130 and 90.",
     "normal_probability_between", kInvalid, R"({"a": 130.0, "b": 90.0, "mu": 100.0, "sigma": 15.0})"},
    {"Perform a one-way ANOVA for the group [23, 25, 21, 22].",
     "one_way_anova", kNeeds, R"({"g1": "23, 25, 21, 22"})"},
    {"Find the p chart limits for defectives [4, 6, 3] with sample size n = 5.",
     "p_chart", kInvalid, R"({"defectives": "4, 6, 3", "n": 5.0})"},
    {"Find the p chart limits for defectives [4, 6, 3].",
     "p_chart", kNeeds, R"({"defectives": "4, 6, 3"})"},
    {"Run a paired t-test for [5.2, 6.1, 5.8] versus [4.9, 5.7], two-sided.",
     "paired_t_test", kInvalid, R"({"x": "5.2, 6.1, 5.8", "y": "4.9, 5.7", "alternative": "two-sided"})"},
    {"Find the reliability of a parallel system with component reliabilities [0.95, 1.9].",
     "parallel_system_reliability", kInvalid, R"({"r": "0.95, 1.9"})"},
    {"Find the Pearson correlation of just two pairs x = [1, 2] and y = [2, 4].",
     "pearson_correlation", kInvalid, R"({"x": "1, 2", "y": "2, 4"})"},
    {"Find the 150th percentile of the values [15, 20, 35, 40, 50].",
     "percentile", kInvalid, R"({"x": "15, 20, 35, 40, 50", "p": 150.0})"},
    {"Find the percentile of [15, 20, 35, 40, 50].",
     "percentile", kNeeds, R"({"x": "15, 20, 35, 40, 50"})"},
    {"For a Poisson distribution with a negative lambda = -4, find the probability of at least k = 2 events.",
     "poisson_at_least", kInvalid, R"({"lam": -4.0, "k": 2.0})"},
    {"For a Poisson distribution, find the probability of at least k = 2 events.",
     "poisson_at_least", kNeeds, R"({"k": 2.0})"},
    {"For a Poisson distribution with a negative lambda = -4, find the probability of at most k = 2 events.",
     "poisson_at_most", kInvalid, R"({"lam": -4.0, "k": 2.0})"},
    {"For a Poisson distribution, find the probability of at most k = 2 events.",
     "poisson_at_most", kNeeds, R"({"k": 2.0})"},
    {"For a Poisson distribution with a negative lambda = -4, find the probability of exactly k = 2 events.",
     "poisson_exactly", kInvalid, R"({"lam": -4.0, "k": 2.0})"},
    {"For a Poisson distribution, find the probability of exactly k = 2 events.",
     "poisson_exactly", kNeeds, R"({"k": 2.0})"},
    {"Find the population standard deviation of the data.",
     "population_standard_deviation", kNeeds, R"({})"},
    {"Find the population variance of the data.",
     "population_variance", kNeeds, R"({})"},
    {"Find the power of a two-sample z-test with effect size d = 0.5 and alpha = 0.05, two-sided.",
     "power_two_sample_z", kNeeds, R"({"d": 0.5, "alpha": 0.05, "alternative": "two-sided"})"},
    {"Find the probability of at least one occurrence with probability p = 1.5 over n = 10 independent trials.",
     "probability_at_least_one", kInvalid, R"({"p": 1.5, "n": 10.0})"},
    {"What is the probability of at least one success with p = 0.3?",
     "probability_at_least_one", kNeeds, R"({"p": 0.3})"},
    {"Find Cp and Cpk for a process with mean = 10.2, standard deviation = 0.1, LSL = 10.8 and USL = 10.5.",
     "process_capability", kInvalid, R"({"mu": 10.2, "sigma": 0.1, "lsl": 10.8, "usl": 10.5})"},
    {"Find Cp and Cpk for a process with mean = 10.2, LSL = 9.8 and USL = 10.5.",
     "process_capability", kNeeds, R"({"mu": 10.2, "lsl": 9.8, "usl": 10.5})"},
    {"Test the proportion with x = 58 successes out of n = 100, p0 = 1.2, two-sided.",
     "proportion_z_test", kInvalid, R"({"x": 58.0, "n": 100.0, "p0": 1.2, "alternative": "two-sided"})"},
    {"Analyse the randomized block design with a single block [[12, 14, 15]], treatments as columns.",
     "randomized_block_anova", kInvalid, R"({"data": "[[12, 14, 15]]"})"},
    {"Predict y from the least squares line of x = [1, 2, 3, 4, 5] and y = [2.2, 4.1, 6.1, 7.9, 10.2].",
     "regression_prediction", kNeeds, R"({"x": "1, 2, 3, 4, 5", "y": "2.2, 4.1, 6.1, 7.9, 10.2"})"},
    {"With mu = 100 and sigma = 15, what is the probability that the sample mean is above 97?",
     "sample_mean_probability_above", kNeeds, R"({"x": 97.0, "mu": 100.0, "sigma": 15.0})"},
    {"With mu = 100 and sigma = 15, what is the probability that the sample mean is below 97?",
     "sample_mean_probability_below", kNeeds, R"({"x": 97.0, "mu": 100.0, "sigma": 15.0})"},
    {"What sample size is needed to estimate a proportion within margin of error = 0.03?",
     "sample_size_proportion", kNeeds, R"({"margin": 0.03})"},
    {"What sample size per group is needed for two groups with effect size d = 0.5 and power = 0.8, two-sided?",
     "sample_size_two_means", kNeeds, R"({"d": 0.5, "power": 0.8, "alternative": "two-sided"})"},
    {"Find the sample standard deviation of the single value [5].",
     "sample_standard_deviation", kInvalid, R"({"x": "5"})"},
    {"Find the sample variance of the single value [5].",
     "sample_variance", kInvalid, R"({"x": "5"})"},
    {"Find the reliability of a series system with component reliabilities [0.95, 1.9].",
     "series_system_reliability", kInvalid, R"({"r": "0.95, 1.9"})"},
    {"Perform a sign test on the differences [0, 0, 0], two-sided.",
     "sign_test", kInvalid, R"({"x": "0, 0, 0", "alternative": "two-sided"})"},
    {"Fit a least squares line to just two points x = [1, 2] and y = [2.2, 4.1].",
     "simple_linear_regression", kInvalid, R"({"x": "1, 2", "y": "2.2, 4.1"})"},
    {"Find the skewness and kurtosis of the constant data [5, 5, 5, 5].",
     "skewness_kurtosis", kInvalid, R"({"x": "5, 5, 5, 5"})"},
    {"Find the Spearman rank correlation of just two pairs x = [10, 20] and y = [12, 25].",
     "spearman_correlation", kInvalid, R"({"x": "10, 20", "y": "12, 25"})"},
    {"Find the standard error of the mean of the single value [12].",
     "standard_error_of_mean", kInvalid, R"({"x": "12"})"},
    {"Find the critical t value for a 95% confidence interval.",
     "t_critical_value", kNeeds, R"({"tails": "two-tailed"})", R"({"alpha": 0.05})"},
    {"Perform a one-sample t-test of [5.1, 4.9, 5.3], two-sided.",
     "t_test_one_sample", kNeeds, R"({"x": "5.1, 4.9, 5.3", "alternative": "two-sided"})"},
    {"Two-sample t-test from summary statistics: mean1 = 20, sd1 = 4, n1 = 15, mean2 = 17, sd2 = 5, n2 = 12, two-sided.",
     "t_test_summary_statistics", kNeeds, R"({"m1": 20.0, "s1": 4.0, "n1": 15.0, "m2": 17.0, "s2": 5.0, "n2": 12.0, "alternative": "two-sided"})"},
    {"Run a pooled t-test for [5.1] versus [4.2, 4.8, 4.4], two-sided.",
     "t_test_two_sample_pooled", kInvalid, R"({"x": "5.1", "y": "4.2, 4.8, 4.4", "alternative": "two-sided"})"},
    {"Find the trimmed mean of [2, 4, 5, 6, 7] cutting proportion = 0.6 from each end.",
     "trimmed_mean", kInvalid, R"({"x": "2, 4, 5, 6, 7", "proportion": 0.6})"},
    {"Find the trimmed mean of [2, 4, 5, 6, 7].",
     "trimmed_mean", kNeeds, R"({"x": "2, 4, 5, 6, 7"})"},
    {"Two-proportion z-test with x1 = 145 successes, n1 = 100, x2 = 30, n2 = 100, two-sided.",
     "two_proportion_z_test", kInvalid, R"({"x1": 145.0, "n1": 100.0, "x2": 30.0, "n2": 100.0, "alternative": "two-sided"})"},
    {"Two-proportion z-test with x1 = 45, n1 = 100, x2 = 30, two-sided.",
     "two_proportion_z_test", kNeeds, R"({"x1": 45.0, "n1": 100.0, "x2": 30.0, "alternative": "two-sided"})"},
    {"For a Weibull distribution with beta = -2 and eta = 1000 hours, find the reliability at t = 500.",
     "weibull_reliability", kInvalid, R"({"beta": -2.0, "eta": 1000.0, "t": 500.0})"},
    {"For a Weibull distribution with beta = 2, find the reliability at t = 500.",
     "weibull_reliability", kNeeds, R"({"beta": 2.0, "t": 500.0})"},
    {"Find the weighted mean of [90, 80, 70] with only two weights [3, 2].",
     "weighted_mean", kInvalid, R"({"x": "90, 80, 70", "w": "3, 2"})"},
    {"Find the weighted mean of [90, 80, 70].",
     "weighted_mean", kNeeds, R"({"x": "90, 80, 70"})"},
    {"Run a Welch t-test for [5.1] versus [4.2, 4.8, 4.4], two-sided.",
     "welch_t_test", kInvalid, R"({"x": "5.1", "y": "4.2, 4.8, 4.4", "alternative": "two-sided"})"},
    {"Perform a Wilcoxon signed-rank test on before [125, 115, 130] and after [110, 122] with a missing pair, two-sided.",
     "wilcoxon_signed_rank", kInvalid, R"({"x": "125, 115, 130", "y": "110, 122", "alternative": "two-sided"})"},
    {"Perform an exact Wilcoxon signed-rank test on the differences [2, -2, 3, 5], two-sided.",
     "wilcoxon_signed_rank_exact", kInvalid, R"({"x": "2, -2, 3, 5", "alternative": "two-sided"})"},
    {"Find the 95% Wilson interval for x = 30 successes out of only n = 20 trials.",
     "wilson_interval", kInvalid, R"({"x": 30.0, "n": 20.0, "confidence": 0.95})"},
    {"Compute X-bar R control limits for [[5, 6, 4, 1, 2, 3, 4, 5, 6, 7, 8], [6, 7, 5, 1, 2, 3, 4, 5, 6, 7, 8]].",
     "xbar_r_chart", kInvalid, R"({"data": "[[5, 6, 4, 1, 2, 3, 4, 5, 6, 7, 8], [6, 7, 5, 1, 2, 3, 4, 5, 6, 7, 8]]"})"},
    {"Compute X-bar S control limits for [[5, 6, 4]].",
     "xbar_s_chart", kInvalid, R"({"data": "[[5, 6, 4]]"})"},
    {"What is the critical z value for alpha = 0.05?",
     "z_critical_value", kNeeds, R"({"alpha": 0.05})"},
    {"Find the z-score of x = 85 when the mean = 70 and the standard deviation = 0.",
     "z_score", kInvalid, R"({"x": 85.0, "mu": 70.0, "sigma": 0.0})"},
    {"Find the z-score of x = 85 when the mean = 70.",
     "z_score", kNeeds, R"({"x": 85.0, "mu": 70.0})"},
    {"Perform a z-test of H0: mu = 50 with sample mean = 52 and sigma = 5, two-sided.",
     "z_test_mean", kNeeds, R"({"xbar": 52.0, "mu0": 50.0, "sigma": 5.0, "alternative": "two-sided"})"},
};

// Whether the question writes the value: a list as a bracketed list, a number as itself, as a
// percentage or as an ordinal percentile ("95%", "150th").
bool written(const std::vector<QuestionToken>& tokens, const json::Value& value) {
  // Scans the tokens for one that writes the value; the first match ends the search with true.
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const QuestionToken& t = tokens[i];
    // String values are lists such as "21, 21, 21"; they match only a List token whose text
    // stated_values_equal finds equal, never a number token.
    if (value.is_string()) {
      if (t.kind == TokenKind::List && stated_values_equal(json::Value(t.text), value, false))
        return true;
      continue;
    }
    // Numeric values are matched only against Number tokens.
    if (t.kind != TokenKind::Number) continue;
    // Stated values that are not strings are numbers here, read as double.
    const double x = *value.as_double();
    // Exact match of the written number, e.g. n = 36, or the 150 of "150th percentile" for p =
    // 150.
    if (t.value == x) return true;
    // A number followed by "%", "th" or "st" also stands for its hundredth: "150%" gives 1.5 for
    // confidence, and "100th" gives 1.0 for inverse_normal's p.
    const bool percent_follows =
        i + 1 < tokens.size() &&
        (tokens[i + 1].text == "%" || tokens[i + 1].lower == "th" || tokens[i + 1].lower == "st");
    // An absolute tolerance of 1e-12 keeps the match when dividing by 100 rounds.
    if (percent_follows && std::fabs(t.value / 100 - x) <= 1e-12) return true;
  }
  return false;
}

// Each refused or incomplete documented question must have a row with its outcome, must solve to
// that outcome from the values it states and implies, and must write every non-choice value it
// states.
TEST(DocumentedQuestions, RefusedAndIncompleteQuestionsStateWhatTheyAreRefusedFor) {
  // Maps each documented INVALID_INPUT or NEEDS_INPUT question to its outcome; a repeated question
  // collapses into one entry.
  std::map<std::string, std::string> documented;
  for (const json::Value& form : forms())
    if (text_of(form, "outcome") == kInvalid || text_of(form, "outcome") == kNeeds)
      documented[text_of(form, "q")] = text_of(form, "outcome");
  // Same count as the table; since every row must be found below, distinct rows cover every
  // documented refused or incomplete question.
  EXPECT_EQ(documented.size(), std::size(kRefusedQuestions));
  for (const RefusedQuestion& row : kRefusedQuestions) {
    const auto it = documented.find(row.question);
    ASSERT_NE(it, documented.end()) << row.question;
    EXPECT_EQ(it->second, row.outcome) << row.question;
    const Procedure* p = procedure(row.key);
    ASSERT_TRUE(p) << row.key;
    // The question must appear exactly once among its procedure's example questions, which ties it
    // to that capability.
    EXPECT_EQ(std::ranges::count(p->questions, std::string(row.question)), 1) << row.question;

    const json::Value stated = parse(row.stated);
    const json::Value implied = parse(row.implied);
    // The request is the stated members followed by the implied ones; only stated members are
    // checked against the text below.
    json::Value inputs = stated;
    for (const json::Member& m : implied.object()) inputs.object().add(m.name, m.value);
    const Answer answer = solve_inputs(row.key, inputs);
    // Solving must give the documented outcome: NEEDS_INPUT when a needed value is missing,
    // INVALID_INPUT when a stated value is refused.
    EXPECT_EQ(answer.outcome, row.outcome) << row.question << ": " << answer.message;

    const std::vector<QuestionToken> tokens = tokenize_question(row.question);
    for (const json::Member& m : stated.object()) {
      // Every stated member must be an input the procedure declares, found by its symbol.
      const auto declared = std::ranges::find(p->inputs, m.name, &ProcedureInput::symbol);
      ASSERT_NE(declared, p->inputs.end()) << row.question << ": " << m.name;
      if (declared->type == "choice") continue;  // said in words
      // Numbers and lists must be written in the question, e.g. "n = 36" or "[12, 15, 11, 18]".
      EXPECT_TRUE(written(tokens, m.value)) << row.question << ": " << m.name;
    }
  }
}

// Reads a question with one record. Only the tokens from core.start up to core.end are offered to
// read_by_template, which yields nothing when the record does not read them.
std::optional<ReadInputs> read_core(const FormTemplate& t, const std::string& question) {
  const std::vector<QuestionToken> tokens = tokenize_question(question);
  const TokenRange core = question_core(tokens);
  return read_by_template(
      t, std::span<const QuestionToken>(tokens).subspan(core.start, core.end - core.start));
}

// True when read and stated have the same number of entries and every read name has a stated value
// equal to the one read; a read name missing from stated fails.
bool reads_as(const ReadInputs& read, const json::Value& stated) {
  if (read.size() != stated.object().size()) return false;
  for (const auto& [name, value] : read) {
    const json::Value* s = stated.find(name);
    if (!s || !stated_values_equal(*s, input_value_json(value), false)) return false;
  }
  return true;
}

// Answered forms whose written numbers keep their documented values, and why.
const std::map<std::string, std::string> kLeftFixed = {
    // Not written as such: the question gives a confidence level, a percentile or the top share.
    {"Find the critical t value for a 95% confidence interval with df = 10.", "alpha"},
    {"Find the critical z value for a 95% confidence interval.", "alpha"},
    {"Find the 90th percentile of a normal distribution with mean = 100 and standard deviation = 15.",
     "p"},
    {"Scores are normal with mean = 500 and sd = 100; what score marks the top 5%?", "p"},
    // The standard normal distribution states neither its mean nor its standard deviation.
    {"For the standard normal distribution, find P(Z > 2.5).", "mu sigma"},
    {"For the standard normal distribution, find P(Z < 1.96).", "mu sigma"},
    {"For the standard normal distribution, find P(-1 < Z < 2).", "mu sigma"},
    // One value written twice, or written again inside the sample.
    {"Test H0: p = 0.5 for a proportion with x = 58 successes out of n = 100, p0 = 0.5, two-sided.",
     "p0"},
    {"Two-proportion z-test with x1 = 45, n1 = 100, x2 = 30, n2 = 100, two-sided.", "n1 n2"},
    {"Perform a one-sample t-test of [5.1, 4.9, 5.3, 5.5, 5.0, 5.2] against mu0 = 5, two-sided.",
     "mu0 x"},
    // A refused or incomplete question differs from this one just there.
    {"Find the z-score of x = 85 when the mean = 70 and the standard deviation = 10.", "sigma"},
    {"Kaplan-Meier: times [6, 6, 6, 7, 10, 13, 16, 22, 23] with events [1, 1, 1, 0, 1, 1, 1, 1, "
     "1]; find the survival at t = 12.",
     "t"},
    {"Find the p chart limits for defectives [4, 6, 3, 5, 7, 2, 5] with sample size n = 100.", "n"},
    // No paraphrase of these changes the value.
    {"Find the reliability of a k-out-of-n system with k = 2, n = 3 and component reliability = "
     "0.9.",
     "r"},
    {"Find Cp and Cpk for a process with mean = 10.2, standard deviation = 0.1, LSL = 9.8 and USL "
     "= 10.5.",
     "usl"},
    {"Process capability: mu = 50, sigma = 2, lower specification limit = 44, upper specification "
     "limit = 58.",
     "usl"},
    {"For a Weibull distribution with beta = 2 and eta = 1000 hours, find the reliability at t = "
     "500.",
     "t"},
    {"Weibull with shape = 1.5 and scale = 2000: find R(t), the hazard rate and MTTF at time = "
     "1200.",
     "t"},
};

// Every number or list that an answered form writes is a place its paraphrases confirm, except
// those listed; words (the choices) always keep their documented values.
TEST(DocumentedQuestions, WrittenValuesAreConfirmedPlaces) {
  // For each answered record, the slots bound to a fixed JSON value and not of choice type must be
  // exactly the ones kLeftFixed lists for its question; every other written number or list must be
  // a slot read from the question.
  const std::shared_ptr<const QuestionIndex> index = question_index(statistics_model());
  // The loop pairs index->forms[i] with forms()[i] by position, which needs one record per
  // documented form.
  ASSERT_EQ(index->forms.size(), forms().size());
  std::size_t listed = 0;
  for (std::size_t i = 0; i < forms().size(); ++i) {
    const FormTemplate& t = index->forms[i];
    // Unanswered records are skipped; kLeftFixed names answered questions only.
    if (t.outcome != kSolved) continue;
    const Procedure* p = procedure(t.key);
    ASSERT_TRUE(p);
    std::vector<std::string> fixed;
    // A slot whose binding holds a json::Value keeps a documented value instead of reading one;
    // choice slots are skipped because words always stay fixed.
    for (const FormSlot& slot : t.slots) {
      const auto declared = std::ranges::find(p->inputs, slot.name, &ProcedureInput::symbol);
      ASSERT_NE(declared, p->inputs.end());
      if (std::holds_alternative<json::Value>(slot.binding) && declared->type != "choice")
        fixed.push_back(slot.name);
    }
    // Sorted and joined with single spaces, so slots n2 and n1 yield "n1 n2", the form kLeftFixed
    // uses; a record with no fixed slot yields an empty string.
    std::ranges::sort(fixed);
    std::string names;
    for (const std::string& n : fixed) names += (names.empty() ? "" : " ") + n;
    const std::string q = text_of(forms()[i], "q");
    const auto it = kLeftFixed.find(q);
    // Counts questions that have an entry, so the check after the loop fails for any kLeftFixed
    // entry that no answered form uses.
    listed += it != kLeftFixed.end();
    EXPECT_EQ(names, it == kLeftFixed.end() ? "" : it->second) << q;
  }
  EXPECT_EQ(listed, kLeftFixed.size());
}

// The refused questions of quality-control and reliability capabilities that the capability's
// own answered form also reads, with the refused value in its place.
const std::map<std::string, std::string> kAlsoReadByTheAnsweredForm = {
    {"Find the c chart limits for defect counts [0, 0, 0].", "c_chart"},
    {"Find the I-MR chart limits for [10.2].", "individuals_moving_range_chart"},
    {"Find Cp and Cpk for a process with mean = 10.2, standard deviation = 0.1, LSL = 10.8 and USL "
     "= 10.5.",
     "process_capability"},
    {"Compute X-bar R control limits for [[5, 6, 4, 1, 2, 3, 4, 5, 6, 7, 8], [6, 7, 5, 1, 2, 3, 4, "
     "5, 6, 7, 8]].",
     "xbar_r_chart"},
    {"Compute X-bar S control limits for [[5, 6, 4]].", "xbar_s_chart"},
    {"Find the reliability at t = 1000 hours for a constant failure rate = -0.0002 per hour.",
     "exponential_reliability"},
    {"Find the reliability of a k-out-of-n system with k = 4, n = 3 and component reliability = "
     "0.9.",
     "k_out_of_n_reliability"},
    {"Find the reliability of a parallel system with component reliabilities [0.95, 1.9].",
     "parallel_system_reliability"},
    {"Find the reliability of a series system with component reliabilities [0.95, 1.9].",
     "series_system_reliability"},
    {"For a Weibull distribution with beta = -2 and eta = 1000 hours, find the reliability at t = "
     "500.",
     "weibull_reliability"},
};

// Reads every documented question and paraphrase by every documented record, as the reader
// tries them before anything else: a question is read by records of its own capability (or, for
// a question that is not answered, of its own outcome) only, and every record that reads it
// reads the documented values.
TEST(DocumentedQuestions, EachIsReadOnlyByRecordsOfItsOwn) {
  // Runs every question and paraphrase through every record: each must be read only by records of
  // its own marker, and those records must read its documented values.
  const std::shared_ptr<const QuestionIndex> index = question_index(statistics_model());
  ASSERT_EQ(index->forms.size(), forms().size());
  // Answered records are marked by capability key, and records without a key by "!" and their
  // outcome, e.g. "!NEEDS_INPUT", so an unanswered question's own marker is its outcome.
  const auto marker = [](const FormTemplate& t) {
    return t.key.empty() ? "!" + t.outcome : t.key;
  };
  // Counts questions found in kAlsoReadByTheAnsweredForm, so the end of the test can show that
  // every entry was met.
  std::size_t shared = 0;
  // stated is null for unanswered questions, whose records carry no values to compare.
  const auto expect_read = [&](const std::string& q, const std::string& own,
                               const json::Value* stated) {
    std::set<std::string> markers;
    // Every record is tried, not just the first that reads the question, so any reader with
    // another marker is caught.
    for (const FormTemplate& t : index->forms) {
      const std::optional<ReadInputs> read = read_core(t, q);
      if (!read) continue;
      markers.insert(marker(t));
      // Values are compared only for records of the question's own marker; other readers only add
      // their marker and fail the set check.
      if (stated && marker(t) == own) {
        EXPECT_TRUE(reads_as(*read, *stated)) << q << " read by the record of " << own;
      }
    }
    // A listed refused question is read both by unanswered records of its outcome and by its
    // capability's answered record, which reads the refused value in its slot; no other marker may
    // appear.
    if (const auto it = kAlsoReadByTheAnsweredForm.find(q); it != kAlsoReadByTheAnsweredForm.end()) {
      ++shared;
      EXPECT_EQ(markers, (std::set<std::string>{own, it->second})) << q;
      return;
    }
    // An empty marker set also fails here, so every question must be read by at least one record.
    EXPECT_EQ(markers, std::set<std::string>{own}) << q;
  };
  for (const json::Value& form : forms()) {
    const std::string outcome = text_of(form, "outcome");
    const std::string q = text_of(form, "q");
    // Unanswered forms are checked by outcome marker alone, without values.
    if (outcome != kSolved) {
      expect_read(q, "!" + outcome, nullptr);
      continue;
    }
    const std::string key = text_of(form, "key");
    const json::Value& inputs = *form.find("inputs");
    // The answered form's own question must be read, with its documented inputs, by its
    // capability's records.
    expect_read(q, key, &inputs);
    for (const json::Value& check : form.find("checks")->array()) {
      const std::string cq = text_of(check, "q");
      const json::Value& stated = *check.find("inputs");
      // A paraphrase in other words, with the documented values, is left to the word reader.
      if (stated == inputs && cq != q) {
        bool read = false;
        // || stops calling read_core after the first record that reads the paraphrase.
        for (const FormTemplate& t : index->forms) read = read || read_core(t, cq).has_value();
        if (!read) continue;
      }
      // Every other check must be read, and read with its own stated values.
      expect_read(cq, key, &stated);
    }
  }
  // Every entry of kAlsoReadByTheAnsweredForm must have been met.
  EXPECT_EQ(shared, kAlsoReadByTheAnsweredForm.size());
}

}  // namespace
}  // namespace tn::stats
