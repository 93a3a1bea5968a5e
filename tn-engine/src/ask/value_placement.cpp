// Which stated value goes to which input: explicit assignments first (n = 10), then lists (in
// brackets, in parentheses, or written out as 3, 5 and 8) on list inputs, then the remaining
// numbers on number inputs, each placed by the words around it.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <span>

#include "ask/binding_state.h"
#include "ask/stated_values.h"
#include "ask/value_assignment.h"
#include "ask/value_context.h"
#include "base/unicode_text.h"

namespace tn {

namespace {

// A run of numbers written out is a list from this many numbers on (3, 5 and 8).
constexpr std::size_t kListNumbersAtLeast = 3;

// Margins by which a placement must beat its rivals.
constexpr float kListMargin = 1.25f;
constexpr float kNumberMargin = 1.5f;

bool unit_is_pure(const std::optional<UnitAfter>& unit) {
  return !unit || dimension_is_zero(unit->unit.dim);
}

// A list input that takes a list of this depth.
bool takes_list(const ProcedureInput& input, std::size_t depth) {
  if (input.type == "vector") return depth == 1;
  return (input.type == "edges" || input.type == "matrix") && depth == 2;
}

// A stated number that an integer input can take: whole and within 64 bits. A larger whole
// number is left unread rather than clamped.
bool fits_integer(double x) { return x == std::trunc(x) && integer_input_value(x).has_value(); }

// The value of an assignment `symbol = <token at p>` for the input, or nothing (with a doubt
// when the reason is worth saying).
std::optional<InputValue> assigned_value(BindingState& s, const ProcedureInput& input,
                                         std::size_t p) {
  const QuestionToken& t = s.tokens[p];
  switch (t.kind) {
    case TokenKind::Number: {
      if (!is_number_input_type(input.type)) return std::nullopt;
      const std::optional<UnitAfter> unit = read_unit_after(s.tokens, s.n, p);
      if (const QuantityKind* kind = s.dimensioned_kind(input.kind)) {
        if (!unit || !dimensions_equal(unit->unit.dim, kind->dim)) {
          s.doubt_once(input.symbol + " needs a unit of its kind");
          return std::nullopt;
        }
        for (std::size_t i = 1; i <= unit->used && p + i < s.n; ++i) s.used[p + i] = true;
        return InputValue::text(t.text + " " + unit->text);
      }
      if (!unit_is_pure(unit)) {
        s.doubt_once(input.symbol + " is a pure number, but a unit is written after it");
        return std::nullopt;
      }
      if (p + 1 < s.n && s.tokens[p + 1].text == "%") {
        s.used[p + 1] = true;
        return InputValue::floating(t.value / 100);
      }
      return InputValue::floating(t.value);
    }
    case TokenKind::List: {
      if (input.type == "integer" || input.type == "number") return std::nullopt;
      std::optional<json::Value> list = read_list_text(t.text);
      if (!list) return std::nullopt;
      return InputValue::json(std::move(*list));
    }
    case TokenKind::Word: {
      if (input.type != "choice" && input.type != "text") return std::nullopt;
      if (p + 1 >= s.n) return InputValue::text(t.text);
      const QuestionToken& after = s.tokens[p + 1];
      const bool ends = (after.text.size() == 1 &&
                         std::string_view("!,.;?").find(after.text) != std::string_view::npos) ||
                        after.lower == "and";
      if (ends) return InputValue::text(t.text);
      s.doubt_once(input.symbol + " is written as an expression this reader does not read");
      return std::nullopt;
    }
    case TokenKind::Symbol:
      break;
  }
  return std::nullopt;
}

// The numbers of a run such as 3, 5, 8 and 13 that starts at p: each after a comma, an "and" or
// a comma and an "and"; the run ends at an "and" followed by a comma (4, 5, 6 and 7, ...).
std::vector<std::size_t> number_run(const BindingState& s, std::size_t p) {
  std::vector<std::size_t> run = {p};
  for (std::size_t q = p; run.size() < kStatedListEntries;) {
    const bool comma = q + 1 < s.n && s.tokens[q + 1].text == ",";
    std::size_t r = comma ? q + 2 : q + 1;
    bool last = false;
    if (r < s.n && s.tokens[r].lower == "and") {
      if (r + 2 < s.n && s.tokens[r + 2].text == ",") break;
      ++r;
      last = true;
    }
    if ((!comma && !last) || r >= s.n) break;
    if (s.tokens[r].kind != TokenKind::Number || s.used[r]) break;
    run.push_back(r);
    q = r;
    if (last) break;
  }
  return run;
}

void place_lists_in_order(BindingState& s, const std::vector<const ProcedureInput*>& inputs,
                          std::vector<StatedList> lists) {
  std::size_t k = 0;
  for (StatedList& list : lists) {
    const std::size_t depth = list_depth(list.value);
    std::size_t j = k;
    while (j < inputs.size() && !takes_list(*inputs[j], depth) && !inputs[j]->required) ++j;
    if (j < inputs.size() && takes_list(*inputs[j], depth)) {
      s.bound.bind(inputs[j]->symbol, InputValue::json(std::move(list.value)));
      k = j + 1;
    } else {
      ++s.reading.unread;
      k = j;  // a required input that did not fit tries the next list again
    }
  }
}

// The word sets of a procedure's inputs or outputs, each read on first use and then kept: every
// stated value is compared with the same few.
class WordsOnce {
 public:
  explicit WordsOnce(std::size_t n) : sets_(n) {}

  template <typename Read>
  const WordSet& get(std::size_t i, Read read) {
    if (!sets_[i]) sets_[i] = read();
    return *sets_[i];
  }

 private:
  std::vector<std::optional<WordSet>> sets_;
};

// The values a capability allows for a number input: the input's own bounds (inclusive), and the
// range its conditions close on both sides on the input's symbol alone ("0 < p < 1"). A value
// outside them is never placed on it.
class Limits {
 public:
  Limits(const Procedure& procedure, const ProcedureInput& input) {
    if (input.min) raise_floor(input.min->value, false);
    if (input.max) lower_ceiling(input.max->value, false);
    for (const std::string& condition : procedure.assumptions) read_condition(condition, input);
  }

  bool admit(double x) const {
    if (x < floor_ || (floor_open_ && x == floor_)) return false;
    return !(x > ceiling_ || (ceiling_open_ && x == ceiling_));
  }

 private:
  // A comparison sign at position i: "<", ">", or either followed by "=" ("≤" reads as "<=").
  struct Comparison {
    bool less = false;
    bool strict = false;
    std::size_t size = 0;  // tokens
  };

  static std::optional<Comparison> comparison_at(std::span<const QuestionToken> tokens,
                                                 std::size_t i) {
    if (i >= tokens.size() || tokens[i].kind != TokenKind::Symbol) return std::nullopt;
    if (tokens[i].text != "<" && tokens[i].text != ">") return std::nullopt;
    const bool equal = i + 1 < tokens.size() && tokens[i + 1].text == "=";
    return Comparison{tokens[i].text == "<", !equal, equal ? 2u : 1u};
  }

  // A symbol that takes part in arithmetic ("b + c > 0") is not bounded alone.
  static bool is_arithmetic(const QuestionToken& t) {
    return t.kind == TokenKind::Symbol &&
           (t.text == "+" || t.text == "-" || t.text == "*" || t.text == "/");
  }

  // Only a range closed on both sides by numbers is read ("0 < p < 1", "-1 < r < 1"): a value
  // outside it cannot be meant for the input. A one-sided condition ("sigma > 0") is left to the
  // procedure, whose message says what is wrong with the value the question gives.
  void read_condition(std::string_view condition, const ProcedureInput& input) {
    const std::vector<QuestionToken> tokens = tokenize_question(condition);
    for (std::size_t j = 0; j < tokens.size(); ++j) {
      if (tokens[j].kind != TokenKind::Word || tokens[j].text != input.symbol) continue;
      // Before the symbol: a number and a comparison ("0 < p").
      std::optional<std::pair<double, Comparison>> before;
      for (const std::size_t size : {1u, 2u}) {
        if (j < size + 1) continue;
        const std::optional<Comparison> c = comparison_at(tokens, j - size);
        const QuestionToken& number = tokens[j - size - 1];
        if (!c || c->size != size || number.kind != TokenKind::Number) continue;
        if (j >= size + 2 && (is_arithmetic(tokens[j - size - 2]) ||
                              comparison_at(tokens, j - size - 2)))
          continue;
        before = {number.value, *c};
        break;
      }
      if (!before) continue;
      // After it: a comparison the same way round and a number ("p < 1").
      const std::optional<Comparison> c = comparison_at(tokens, j + 1);
      if (!c || c->less != before->second.less) continue;
      const std::size_t at = j + 1 + c->size;
      if (at >= tokens.size() || tokens[at].kind != TokenKind::Number) continue;
      if (at + 1 < tokens.size() && is_arithmetic(tokens[at + 1])) continue;
      bound(before->first, !before->second.less, before->second.strict);
      bound(tokens[at].value, c->less, c->strict);
    }
  }

  // The symbol is below (`upper`) or above the value.
  void bound(double value, bool upper, bool strict) {
    if (upper)
      lower_ceiling(value, strict);
    else
      raise_floor(value, strict);
  }

  void raise_floor(double value, bool open) {
    if (value > floor_ || (value == floor_ && open)) {
      floor_ = value;
      floor_open_ = open;
    }
  }

  void lower_ceiling(double value, bool open) {
    if (value < ceiling_ || (value == ceiling_ && open)) {
      ceiling_ = value;
      ceiling_open_ = open;
    }
  }

  double floor_ = -std::numeric_limits<double>::infinity();
  double ceiling_ = std::numeric_limits<double>::infinity();
  bool floor_open_ = false;
  bool ceiling_open_ = false;
};

// One number the question states, with what is written after it and the words around it.
struct FreeNumber {
  std::size_t position = 0;
  double value = 0.0;
  bool percent = false;
  std::optional<UnitAfter> unit;
  std::vector<ContextWord> context;
};

// A stated percentage is a fraction, unless the input's meaning speaks of percents.
bool read_as_fraction(const FreeNumber& number, const ProcedureInput& input) {
  return number.percent && lower_case(input.meaning).find("percent") == std::string::npos;
}

// Whether a number fits an input at all, before any word is compared: its unit, a whole number
// for an integer input, and a value within the limits the capability declares for the input.
bool number_fits(const BindingState& s, const FreeNumber& number, const ProcedureInput& input,
                 const Limits& limits) {
  const QuantityKind* kind = s.dimensioned_kind(input.kind);
  if (kind) {
    if (!number.unit || !dimensions_equal(number.unit->unit.dim, kind->dim)) return false;
  } else if (!unit_is_pure(number.unit)) {
    return false;
  }
  if (input.type == "integer" && (!fits_integer(number.value) || number.percent)) return false;
  // A quantity with a unit is bound as written; its limits hold for its value in SI units.
  if (kind) return true;
  const double value = read_as_fraction(number, input) ? number.value / 100 : number.value;
  return limits.admit(value);
}

// A number no word names, and the one required input left whose meaning names nothing but data:
// the number is that input's ("the 90th percentile of ..." reads 90 as the percentile).
bool lone_number_fits(const BindingState& s, const FreeNumber& number,
                      const std::vector<float>& row, const ProcedureInput& input,
                      const Limits& limits) {
  if (!std::all_of(row.begin(), row.end(), [](float cell) { return cell == 0.0f; })) return false;
  if (s.dimensioned_kind(input.kind)) return false;
  if (input.type == "integer" && !fits_integer(number.value)) return false;
  if (!unit_is_pure(number.unit)) return false;
  const double value = read_as_fraction(number, input) ? number.value / 100 : number.value;
  if (!limits.admit(value)) return false;
  for (const std::string& w : text_keywords(input.meaning))
    if (!is_data_noun(w) && count_chars(w) > 1) return false;
  for (const ProcedureOutput& o : s.procedure.outputs)
    if (context_match_score(number.context, word_set(text_keywords(o.meaning)),
                            s.index.word_weights) > 0.0f)
      return false;
  return true;
}

std::optional<InputValue> placed_number(const BindingState& s, const FreeNumber& number,
                                        const ProcedureInput& input) {
  const std::string& written = s.tokens[number.position].text;
  if (s.dimensioned_kind(input.kind))
    return InputValue::text(written + " " + (number.unit ? number.unit->text : std::string()));
  if (read_as_fraction(number, input)) return InputValue::floating(number.value / 100);
  if (input.type == "integer") return integer_input_value(number.value);
  return InputValue::floating(number.value);
}

}  // namespace

void read_assignments(BindingState& s) {
  if (s.n <= 2) return;
  for (std::size_t i = 0; i + 2 < s.n; ++i) {
    const QuestionToken& name = s.tokens[i];
    const std::string& sign = s.tokens[i + 1].text;
    if (name.kind != TokenKind::Word || (sign != "=" && sign != ":")) continue;
    const auto input =
        std::find_if(s.procedure.inputs.begin(), s.procedure.inputs.end(),
                     [&](const ProcedureInput& x) { return lower_case(x.symbol) == name.lower; });
    if (input == s.procedure.inputs.end()) {
      // Another capability's input: the value is stated for something this one lacks. A number
      // that begins a list ("Batch A: 61, 64, 59") is the list's first value, and stays in it.
      const TokenKind value = s.tokens[i + 2].kind;
      const bool begins_list =
          value == TokenKind::Number && number_run(s, i + 2).size() >= kListNumbersAtLeast;
      if (s.index.input_symbols.contains(name.lower) && !begins_list &&
          (value == TokenKind::Number || value == TokenKind::List)) {
        s.used[i + 2] = true;
        ++s.reading.unread;
      }
      continue;
    }
    std::optional<InputValue> value = assigned_value(s, *input, i + 2);
    if (!value) continue;
    if (s.bound.contains(input->symbol)) s.doubt_once(input->symbol + " is given twice");
    s.bound.bind(input->symbol, std::move(*value));
    s.used[i] = s.used[i + 1] = s.used[i + 2] = true;
  }
}

void read_stated_lists(BindingState& s) {
  const bool list_inputs =
      std::any_of(s.procedure.inputs.begin(), s.procedure.inputs.end(),
                  [](const ProcedureInput& x) { return is_list_input_type(x.type); });
  const auto tuples = std::count_if(s.tokens.begin(), s.tokens.end(), [](const QuestionToken& t) {
    return t.kind == TokenKind::List && t.text.starts_with('(');
  });
  for (std::size_t p = 0; p < s.n; ++p) {
    const QuestionToken& t = s.tokens[p];
    if (s.used[p]) continue;
    if (t.kind == TokenKind::List) {
      if (t.text.starts_with('(') && tuples >= 2)
        s.doubt("points written as pairs are read only by a documented form");
      if (std::optional<json::Value> list = read_list_text(t.text))
        s.lists.push_back({p, std::move(*list)});
      else
        s.doubt("a list that is not a list of numbers");
      s.used[p] = true;
      continue;
    }
    if (!list_inputs || t.kind != TokenKind::Number) continue;
    const std::vector<std::size_t> run = number_run(s, p);
    if (run.size() < kListNumbersAtLeast) continue;
    json::Array numbers;
    numbers.reserve(run.size());
    for (const std::size_t q : run) {
      numbers.push_back(json::Value::number(s.tokens[q].value));
      s.used[q] = true;
    }
    s.lists.push_back({p, json::Value(std::move(numbers))});
    p = run.back();
  }
}

void place_lists(BindingState& s) {
  const std::vector<const ProcedureInput*> inputs = list_inputs(s.procedure.inputs, s.bound);
  std::vector<StatedList> lists = std::move(s.lists);
  s.lists.clear();
  if (lists.size() >= 2 && !inputs.empty()) {
    ScoreMatrix table(lists.size(), std::vector<float>(inputs.size(), 0.0f));
    WordsOnce input_sets(inputs.size());
    bool named = false;
    for (std::size_t i = 0; i < lists.size(); ++i) {
      const std::vector<ContextWord> context = value_context_words(s.tokens, lists[i].position, 0);
      const std::size_t depth = list_depth(lists[i].value);
      for (std::size_t j = 0; j < inputs.size(); ++j) {
        if (!takes_list(*inputs[j], depth)) continue;
        const WordSet& words = input_sets.get(j, [&] { return input_vocabulary(*inputs[j]); });
        table[i][j] = context_match_score(context, words, s.index.word_weights);
        named = named || table[i][j] > 0.0f;
      }
    }
    const MarginAssignment placed = assign_with_margin(table, kListMargin);
    if (placed.open_rows.empty()) {
      for (const auto& [row, column] : placed.pairs)
        s.bound.bind(inputs[column]->symbol, InputValue::json(std::move(lists[row].value)));
      return;
    }
    if (named) s.doubt("which list is which is not clear from the words before them");
  }
  place_lists_in_order(s, inputs, std::move(lists));
}

void place_numbers(BindingState& s) {
  std::vector<FreeNumber> numbers;
  for (std::size_t q = 0; q < s.n; ++q) {
    const QuestionToken& t = s.tokens[q];
    if (t.kind != TokenKind::Number || s.used[q] || (q > 0 && s.tokens[q - 1].text == "^"))
      continue;
    FreeNumber number{q,
                      t.value,
                      q + 1 < s.n && s.tokens[q + 1].text == "%",
                      read_unit_after(s.tokens, s.n, q),
                      {}};
    const std::size_t skip = number.percent ? 1 : number.unit ? number.unit->used : 0;
    number.context = value_context_words(s.tokens, q, skip);
    numbers.push_back(std::move(number));
  }
  const std::vector<const ProcedureInput*> inputs = number_inputs(s.procedure.inputs, s.bound);
  std::vector<Limits> limits;
  if (!numbers.empty())
    for (const ProcedureInput* input : inputs) limits.emplace_back(s.procedure, *input);

  WordsOnce input_sets(inputs.size());
  const auto words_of_input = [&](std::size_t j) -> const WordSet& {
    return input_sets.get(j, [&] { return input_vocabulary(*inputs[j]); });
  };
  ScoreMatrix table(numbers.size(), std::vector<float>(inputs.size(), 0.0f));
  for (std::size_t i = 0; i < numbers.size(); ++i)
    for (std::size_t j = 0; j < inputs.size(); ++j)
      if (number_fits(s, numbers[i], *inputs[j], limits[j]))
        table[i][j] =
            context_match_score(numbers[i].context, words_of_input(j), s.index.word_weights);
  MarginAssignment placed = assign_with_margin(table, kNumberMargin);

  if (placed.open_rows.size() == 1) {
    std::vector<std::size_t> required;
    for (const std::size_t column : placed.open_columns)
      if (inputs[column]->required) required.push_back(column);
    const std::size_t row = placed.open_rows.front();
    if (required.size() == 1 &&
        lone_number_fits(s, numbers[row], table[row], *inputs[required.front()],
                         limits[required.front()])) {
      placed.pairs.emplace_back(row, required.front());
      placed.open_rows.clear();
    }
  }

  const std::vector<ProcedureOutput>& outputs = s.procedure.outputs;
  WordsOnce output_sets(outputs.size());
  for (const auto& [row, column] : placed.pairs) {
    const FreeNumber& number = numbers[row];
    const float fit =
        context_match_score(number.context, words_of_input(column), s.index.word_weights);
    for (std::size_t o = 0; o < outputs.size(); ++o) {
      const WordSet& words = output_sets.get(
          o, [&] { return meaning_and_symbol_words(outputs[o].meaning, outputs[o].symbol); });
      if (fit < context_match_score(number.context, words, s.index.word_weights)) {
        s.doubt("the words before " + s.tokens[number.position].text + " describe a result, not " +
                inputs[column]->symbol);
        break;
      }
    }
  }
  for (const auto& [row, column] : placed.pairs) {
    if (std::optional<InputValue> value = placed_number(s, numbers[row], *inputs[column]))
      s.bound.bind(inputs[column]->symbol, std::move(*value));
    else
      ++s.reading.unread;
  }
  s.reading.unread += placed.open_rows.size();
}

}  // namespace tn
