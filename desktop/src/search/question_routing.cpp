/*
 * Turns the question reader's JSON result into a RouteOutcome for the routing view. route_question
 * trims the question and asks the reader. route_reader_result then checks whether the result names
 * a capability as a string. If it does, read_route builds the hit (scored by a separate search),
 * the inputs, up to six alternatives, the outcome, the needs and the target. If not, failed_route
 * builds a message and alternatives, falling back to the side panel's search when the reader names
 * none. read_input renders each input value as display text plus an optional unit.
 */
#include "search/question_routing.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ask/ask.h"
#include "ask/capability_search.h"
#include "base/unicode_text.h"
#include "core/model_pack.h"
#include "data/builtin_models.h"
#include "model.h"
#include "search/capability_search.h"

namespace tn::desktop {

namespace {

// This caps the alternatives on both the successful and the failed path.
constexpr std::size_t kAlternatives = 6;

// A member that is not an object counts as missing.
const json::Value* object_member(const json::Value& object, std::string_view name) {
  const json::Value* v = object.find(name);
  return v != nullptr && v->is_object() ? v : nullptr;
}


// The number at the start of a read text: an optional sign, digits and points, and an exponent
// when one with digits follows; its length.
std::size_t number_prefix(std::string_view s) {
  // For example, "-1.5e3 kg" gives 6, and "2e kg" gives 1, because an exponent without digits is
  // not taken. Repeated points, as in "1.2.3", are accepted.
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const std::size_t run = i;
  while (i < s.size() && (is_ascii_digit(s[i]) || s[i] == '.')) ++i;
  // An exponent is read only after at least one digit or point.
  if (i > run && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    const std::size_t digits = j;
    while (j < s.size() && is_ascii_digit(s[j])) ++j;
    if (j > digits) i = j;
  }
  return i;
}

// "3 kg" gives (3, kg); "3kg", "12", "1, 2, 3" stay whole.
std::pair<std::string, std::string> split_value_unit(std::string_view text) {
  const std::string_view s = trim_white_space(text);
  const std::size_t n = number_prefix(s);
  const std::string_view number = s.substr(0, n);
  // A prefix such as "-" or "." has no digit, so the text stays whole.
  const bool has_digit = std::any_of(number.begin(), number.end(), [](char c) { return is_ascii_digit(c); });
  // White space must follow the number directly. In "3kg" it does not, and in "1, 2, 3" a comma
  // follows "1", so both stay whole.
  if (has_digit && n < s.size() && is_white_space(decode_utf8(s, n).code_point)) {
    const std::string_view rest = trim_white_space(s.substr(n));
    if (!rest.empty()) return {std::string(number), std::string(rest)};
  }
  return {std::string(s), std::string()};
}

bool scalar_item(const json::Value& v) {
  return v.is_null() || v.is_bool() || v.is_number() || v.is_string();
}

// The alternatives the reader names, as hits without a score.
std::vector<SearchHit> reader_alternatives(const json::Value& result) {
  std::vector<SearchHit> hits;
  const json::Value* alternatives = result.find("alternatives");
  if (alternatives == nullptr || !alternatives->is_array()) return hits;
  for (const json::Value& a : alternatives->array()) {
    const json::Value* key = a.find("capability");
    if (key == nullptr || !key->is_string()) continue;
    hits.push_back(make_search_hit(MODEL_ID, key->text(), read_string_field(a, "name"), "", 0.0f));
  }
  return hits;
}

// The search score of the capability the question was read as; 0 when the search does not list it.
float read_capability_score(std::string_view question, std::string_view key) {
  // This runs a separate search with a limit of 20. A key outside those top 20 scores 0.
  const json::ReadResult read =
      json::read(search_capabilities(stats::statistics_model(), question, 20));
  if (!read || !read.value->is_array()) return 0.0f;
  for (const json::Value& item : read.value->array()) {
    const json::Value* k = item.find("key");
    if (k != nullptr && k->is_string() && k->text() == key) return hit_score(item.find("score"));
  }
  return 0.0f;
}

RouteResult read_route(std::string_view question, const json::Value& result,
                       const std::string& key) {
  RouteResult route;
  route.hit = make_search_hit(MODEL_ID, key, read_string_field(result, "name"), "",
                              read_capability_score(question, key));
  // Inputs are taken from request.inputs when that is an object, else from the result's own
  // "inputs".
  const json::Value* request = object_member(result, "request");
  const json::Value* inputs = request != nullptr ? object_member(*request, "inputs") : nullptr;
  if (inputs == nullptr) inputs = object_member(result, "inputs");
  if (inputs != nullptr)
    for (const json::Member& m : inputs->object()) route.inputs.push_back(read_input(m.name, m.value));
  for (SearchHit& hit : reader_alternatives(result)) {
    // The capability that was read and any repeats are skipped. Skipped entries do not count
    // toward the cap of six.
    const bool seen = hit.key == key || std::any_of(route.alternatives.begin(),
                                                    route.alternatives.end(), [&](const auto& h) {
                                                      return h.model_id == hit.model_id &&
                                                             h.key == hit.key;
                                                    });
    if (!seen && route.alternatives.size() < kAlternatives)
      route.alternatives.push_back(std::move(hit));
  }
  route.outcome = read_string_field(result, "outcome");
  route.message = read_string_field(result, "message");
  // Items of "needs" that are not strings are skipped, and a "needs" that is not an array adds
  // none.
  if (const json::Value* needs = result.find("needs")) {
    std::size_t position = 0;
    while (std::optional<std::string> item = next_string_item(*needs, position))
      route.needs.push_back(std::move(*item));
  }
  if (request != nullptr)
    if (const json::Value* target = request->find("target"); target && target->is_string())
      route.target = target->text();
  const json::Value* answer = result.find("answer");
  // A null "answer" counts as no answer.
  route.has_answer = answer != nullptr && !answer->is_null();
  return route;
}

RouteFailure failed_route(std::string_view question, const json::Value& result) {
  RouteFailure failure;
  failure.alternatives = reader_alternatives(result);
  // The reader's message is shown only for an AMBIGUOUS outcome whose message is a string. Any
  // other failure gets the fixed advice.
  failure.message =
      read_string_field(result, "outcome") == "AMBIGUOUS" && result.find("message") != nullptr &&
              result.find("message")->is_string()
          ? result.find("message")->text()
          : "No model reads this question. Try other words, use a worked example's wording, or "
            "search on the left.";
  // The search fallback runs only when the reader gave no alternatives. The reader's own list may
  // be longer than six, so it is cut below.
  if (failure.alternatives.empty()) failure.alternatives = search_model(question, kAlternatives);
  if (failure.alternatives.size() > kAlternatives) failure.alternatives.resize(kAlternatives);
  return failure;
}

}  // namespace

// `position` moves past each item examined. Repeated calls therefore walk the string items one at
// a time, and a value that is not an array yields nothing.
std::optional<std::string> next_string_item(const json::Value& value, std::size_t& position) {
  if (!value.is_array()) return std::nullopt;
  const json::Array& items = value.array();
  while (position < items.size()) {
    const json::Value& item = items[position++];
    if (item.is_string()) return item.text();
  }
  return std::nullopt;
}

ReadInput read_input(std::string name, const json::Value& value) {
  ReadInput input{std::move(name), {}, {}};
  // A null value leaves both the value and the unit empty.
  if (value.is_null()) return input;
  if (value.is_bool()) {
    input.value = value.as_bool() ? "true" : "false";
  } else if (value.is_number()) {
    input.value = value.text();
  } else if (value.is_string()) {
    // A string such as "3 kg" is split into the number "3" and the unit "kg".
    std::tie(input.value, input.unit) = split_value_unit(value.text());
  } else if (value.is_array() &&
             std::all_of(value.array().begin(), value.array().end(), scalar_item)) {
    for (std::size_t i = 0; i < value.array().size(); ++i) {
      const json::Value& item = value.array()[i];
      if (i > 0) input.value += ", ";
      input.value += item.is_string() ? item.text() : json::write(item);
    }
  } else {
    input.value = json::write(value);
  }
  return input;
}

RouteOutcome route_question(std::string_view question) {
  const std::string_view trimmed = trim_white_space(question);
  // A blank question fails without asking the reader and without alternatives.
  if (trimmed.empty()) return RouteFailure{"Type a question, e.g. one of the worked examples.", {}};
  return route_reader_result(trimmed, ask(stats::statistics_model(), trimmed));
}

RouteOutcome route_reader_result(std::string_view question, const json::Value& result) {
  const json::Value* capability = result.find("capability");
  // The result counts as read only when "capability" is a string. Any other shape takes the
  // failure path.
  if (capability != nullptr && capability->is_string())
    return read_route(question, result, capability->text());
  return failed_route(question, result);
}

}  // namespace tn::desktop
