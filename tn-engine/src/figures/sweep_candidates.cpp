/*
 * Picks which user input a sweep figure should vary. candidate_inputs lists sweepable numbers
 * without solving: plain numbers and integers first, then vector entries and whole numbers inside
 * texts, and matrix cells only when nothing else exists. sweep_candidates then spends the figure
 * budget on trial solves: Prober runs each candidate's probe sets, scores how far the followed
 * numbers and labels moved, and follow_changes records what the sweep should plot. Candidates that
 * moved nothing are dropped and the rest come back best first; a budget too small to probe keeps
 * the first candidate unprobed.
 */
#include "figures/sweep_candidates.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/unicode_text.h"
#include "figures/boolean_formula.h"
#include "figures/changed_inputs.h"
#include "figures/domain_inputs.h"
#include "figures/figure_text.h"

namespace tn::figures {

namespace {

// Cap on candidates before probing; of these, at most eight come from vector entries and text
// numbers.
constexpr std::size_t kMaxCandidates = 10;
// A relative change at or below this counts as no change, both for a whole probe set and for a
// single followed number.
constexpr double kNoChange = 1e-9;

// The meaning when there is one, else the symbol; every entry label starts with it.
std::string view_label(const InputView& view) {
  return view.meaning.empty() ? view.symbol : view.meaning;
}


// The first two runs of 1 to 6 digits in a text that are not part of a decimal number.
std::vector<std::pair<std::size_t, std::size_t>> whole_number_runs(std::string_view text) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  std::size_t pos = 0;
  // Scanning stops after two kept runs; a run longer than six digits is passed over but does not
  // stop the scan.
  while (pos < text.size() && runs.size() < 2) {
    if (!is_ascii_digit(text[pos])) {
      ++pos;
      continue;
    }
    const std::size_t start = pos;
    while (pos < text.size() && is_ascii_digit(text[pos])) ++pos;
    // Digits just after a point, or just before a point followed by a digit, belong to a decimal:
    // in "3.5 kg or 12 kg" both 3 and 5 are passed over and 12 is kept.
    const bool after_point = start > 0 && text[start - 1] == '.';
    const bool before_fraction =
        pos + 1 < text.size() && text[pos] == '.' && is_ascii_digit(text[pos + 1]);
    if (pos - start <= 6 && !after_point && !before_fraction) runs.emplace_back(start, pos);
  }
  return runs;
}

// Candidates by rank: main holds numbers and integers, second vector entries and text numbers,
// third matrix cells, used only when the other two give nothing.
struct CandidateLists {
  std::vector<SweepInput> main;
  std::vector<SweepInput> second;
  std::vector<SweepInput> third;
};

void add_number_candidate(CandidateLists& lists, const std::string& name, const InputView& view,
                          const InputValue& value) {
  const std::optional<std::string> text = input_value_text(value);
  if (!text) return;
  // The leading number of the input's text; what follows it is kept as the unit, as in "5 kg".
  const auto number = split_leading_number(*text);
  if (!number) return;
  const auto& [v, rest] = *number;
  const bool integer = view.type == "integer";
  // An integer input must be a bare whole number of magnitude at most 1e15; trailing text, a
  // fraction or a larger value leaves it out.
  if (integer && (!rest.empty() || v != std::trunc(v) || std::fabs(v) > 1e15)) return;
  SweepInput candidate;
  candidate.name = name;
  candidate.minimum = view.minimum;
  candidate.maximum = view.maximum;
  candidate.unit = rest;
  candidate.label = view_label(view);
  // A unit written with the value wins over the view's declared unit.
  candidate.axis_unit = rest.empty() ? view.unit : rest;
  candidate.value = v;
  candidate.integer = integer;
  lists.main.push_back(std::move(candidate));
}

// entry must index values; the whole list goes with the candidate alongside the entry's index.
SweepInput entry_candidate(const std::string& name, const InputView& view, std::string label,
                           std::vector<double> values, std::uint64_t entry) {
  SweepInput candidate;
  candidate.name = name;
  candidate.entry = entry;
  candidate.label = std::move(label);
  candidate.axis_unit = view.unit;
  candidate.value = values[entry];
  candidate.list_values = std::move(values);
  return candidate;
}

void add_list_candidates(CandidateLists& lists, const std::string& name, const InputView& view,
                         const InputValue& value) {
  const std::optional<TypedInput> typed = coerced_input(view, value);
  if (!typed) return;
  if (view.type == "vector" && typed->kind() == TypedInput::Kind::Vector) {
    const std::vector<double>& xs = typed->as_vector();
    // A vector of 1 to 64 entries offers its first six entries, labelled 1-based: index 0 reads ",
    // entry 1".
    if (xs.empty() || xs.size() > 64) return;
    for (std::uint64_t i = 0; i < xs.size() && i < 6; ++i)
      lists.second.push_back(entry_candidate(
          name, view, view_label(view) + ", entry " + std::to_string(i + 1), xs, i));
  } else if (view.type == "matrix" && typed->kind() == TypedInput::Kind::Matrix) {
    const Matrix& rows = typed->as_matrix();
    // Columns come from the first row; cells are counted as rows times that width, and only grids
    // of 1 to 400 cells are considered.
    const std::size_t columns = rows.empty() ? 0 : rows.front().size();
    const std::size_t cells = rows.size() * columns;
    if (cells == 0 || cells > 400) return;
    std::vector<double> flat;
    flat.reserve(cells);
    for (const std::vector<double>& row : rows) flat.insert(flat.end(), row.begin(), row.end());
    // Cells are taken in row-major order, first four only: with 3 columns, k = 4 is row 2 column
    // 2.
    for (std::uint64_t k = 0; k < cells && k < 4; ++k) {
      SweepInput candidate = entry_candidate(
          name, view,
          view_label(view) + ", row " + std::to_string(k / columns + 1) + " column " +
              std::to_string(k % columns + 1),
          flat, k);
      candidate.columns = columns;
      lists.third.push_back(std::move(candidate));
    }
  }
}

void add_text_candidates(CandidateLists& lists, const std::string& name, const InputValue& value) {
  const std::optional<std::string> text = input_value_text(value);
  // Texts over 400 characters, name lists and boolean formulas offer no numbers.
  if (!text || text->size() > 400 || name_list(*text) || parse_boolean_formula(*text)) return;
  for (const auto& [start, end] : whole_number_runs(*text)) {
    SweepInput candidate;
    candidate.name = name;
    // A number found in a text is a whole number not below zero; its start and end offsets mark
    // where it sits in the text.
    candidate.minimum = 0.0;
    candidate.value = std::stod(text->substr(start, end - start));
    candidate.integer = true;
    candidate.text = *text;
    candidate.number_start = start;
    candidate.number_end = end;
    // The label reads like "the number 12 in recipe (...)" with the text cut to 24 characters.
    candidate.label = "the number " + std::to_string(round_to_int64(candidate.value)) + " in " +
                      name + " (" + truncate_chars(*text, 24) + ")";
    lists.second.push_back(std::move(candidate));
  }
}

// The node names of every edges input, in order of first appearance.
std::vector<std::string> edge_node_names(const FigureContext& context) {
  std::vector<std::string> names;
  // Linear de-duplication keeps first-appearance order; at most 200 edges per input are read.
  const auto add = [&](const std::string& node) {
    if (std::find(names.begin(), names.end(), node) == names.end()) names.push_back(node);
  };
  for (const auto& [name, value] : context.user_inputs) {
    const InputView* view = input_view_named(context.inputs, name);
    if (view == nullptr || view->type != "edges") continue;
    const std::optional<TypedInput> typed = coerced_input(*view, value);
    if (!typed || typed->kind() != TypedInput::Kind::Edges) continue;
    const std::vector<Edge>& edges = typed->as_edges();
    for (std::size_t i = 0; i < edges.size() && i < 200; ++i) {
      add(edges[i].u);
      add(edges[i].v);
    }
  }
  return names;
}

// The answer values whose change the probes measure, and their values in the user's answer.
struct ProbeOutputs {
  std::vector<SeriesKey> numbers;
  std::vector<std::optional<double>> base_numbers;
  std::vector<std::string> labels;
  std::vector<std::optional<std::string>> base_labels;
};

std::optional<std::string> row_label(const std::vector<ValueRow>& rows, const std::string& name) {
  const ValueRow* row = find_row(rows, name);
  return row != nullptr ? value_label_text(row->value) : std::nullopt;
}

ProbeOutputs probe_outputs(const FigureContext& context) {
  ProbeOutputs out;
  // When the context already follows list entries, those exact keys are followed; otherwise up to
  // 12 rows with finite number values are followed whole.
  if (!context.series.empty() && context.series.front().is_entry()) {
    out.numbers = context.series;
  } else {
    for (const ValueRow& row : context.rows) {
      if (out.numbers.size() == 12) break;
      if (finite_json_number(row.value)) out.numbers.push_back(SeriesKey::whole(row.name));
    }
  }
  // The user's own answer values are the baseline each probe is compared with; a missing row stays
  // absent and set_change skips it.
  for (const SeriesKey& key : out.numbers) out.base_numbers.push_back(row_number(context.rows, key));
  // At most four distinct labels are watched: the context's label row first, then rows with a
  // label text whose names do not end in _exact.
  const auto watch = [&](const std::string& name) {
    if (out.labels.size() < 4 && std::find(out.labels.begin(), out.labels.end(), name) == out.labels.end())
      out.labels.push_back(name);
  };
  if (context.label_row) watch(*context.label_row);
  for (const ValueRow& row : context.rows)
    if (!row.name.ends_with("_exact") && value_label_text(row.value)) watch(row.name);
  for (const std::string& name : out.labels) out.base_labels.push_back(row_label(context.rows, name));
  return out;
}

// A Plain set sets only whole_step; each other kind sets the candidate flag of that name when its
// set is the one that moves the answer.
enum class ProbeKind { Plain, Symmetric, PositiveScale, WideWholeSteps };

struct ProbeSet {
  std::optional<double> step;
  std::vector<double> values;
  ProbeKind kind = ProbeKind::Plain;
};

// Sets are tried in the order added here and the first that moves the answer decides the
// candidate's flags.
std::vector<ProbeSet> probe_sets(const SweepInput& c) {
  const double v = c.value;
  const bool plain_number = !c.text && !c.entry;
  std::vector<ProbeSet> sets;
  const auto add = [&](std::vector<double> values, ProbeKind kind = ProbeKind::Plain,
                       std::optional<double> step = std::nullopt) {
    sets.push_back(ProbeSet{step, std::move(values), kind});
  };
  if (c.integer) {
    // Integers first try a step of 0.4 |v| rounded, at least 1, then fixed steps: v = 20 gives
    // {12, 28}, then {19, 21} up to {14, 26}.
    const double h = std::max(static_cast<double>(round_to_int64(0.4 * std::fabs(v))), 1.0);
    add({v - h, v + h});
    for (const double d : {1.0, 2.0, 3.0, 4.0, 6.0}) add({v - d, v + d});
    // A plain integer of magnitude 10 or more adds 80 values stepping outward one by one: v - 1, v
    // + 1, v - 2, v + 2 and so on to 40.
    if (std::fabs(v) >= 10.0 && plain_number) {
      std::vector<double> wide;
      for (int d = 1; d <= 40; ++d) {
        wide.push_back(v - d);
        wide.push_back(v + d);
      }
      add(std::move(wide), ProbeKind::WideWholeSteps);
    }
    return sets;
  }
  // Reals scale by 40 %, 10 % and 1 %; zero cannot scale, so it gets fixed offsets of 0.5 and
  // 0.05.
  if (v != 0.0) {
    add({0.6 * v, 1.4 * v});
    add({0.9 * v, 1.1 * v});
    add({0.99 * v, 1.01 * v});
  } else {
    add({-0.5, 0.5});
    add({-0.05, 0.05});
  }
  // A plain real with |v| up to 50 that is a multiple of 0.5 also tries half and whole steps,
  // recorded as whole_step: v = 2.5 tries {2, 3} and then {1.5, 3.5}.
  if (std::fabs(v) <= 50.0 && 2.0 * v == std::trunc(2.0 * v) && plain_number) {
    add({v - 0.5, v + 0.5}, ProbeKind::Plain, 0.5);
    add({v - 1.0, v + 1.0}, ProbeKind::Plain, 1.0);
  }
  // The symmetric set spans twice |v| either side, or 3 at zero: v = 2 gives {-2, 6}.
  const double d = v == 0.0 ? 3.0 : 2.0 * std::fabs(v);
  add({v - d, v + d}, ProbeKind::Symmetric);
  // Only a plain positive number tries scaling by 10 and by 3: v = 6 gives 0.6, 60, 2 and 18.
  if (v > 0.0 && plain_number) add({v / 10.0, 10.0 * v, v / 3.0, 3.0 * v}, ProbeKind::PositiveScale);
  return sets;
}

// How one probe set moved the answer: per followed number and in all (a changed label adds 1).
struct SetChange {
  std::vector<double> numbers;
  std::vector<bool> labels;
  double total = 0.0;
};

struct Sample {
  std::vector<std::optional<double>> numbers;
  std::vector<std::optional<std::string>> labels;
};

SetChange set_change(const ProbeOutputs& outputs, const std::vector<Sample>& samples) {
  SetChange change;
  change.numbers.assign(outputs.numbers.size(), 0.0);
  change.labels.assign(outputs.labels.size(), false);
  for (const Sample& s : samples) {
    for (std::size_t i = 0; i < outputs.numbers.size(); ++i) {
      const std::optional<double>& y0 = outputs.base_numbers[i];
      const std::optional<double>& y = s.numbers[i];
      if (!y0 || !y) continue;
      // Relative change lies in 0..1 and 1e-300 keeps a both-zero pair at 0 instead of NaN: y0 =
      // 2, y = 3 gives 0.2; a flip from 1 to -1 gives 1.
      change.numbers[i] =
          std::max(change.numbers[i], std::fabs(*y - *y0) / (std::fabs(*y0) + std::fabs(*y) + 1e-300));
    }
    for (std::size_t j = 0; j < outputs.labels.size(); ++j)
      if (s.labels[j] != outputs.base_labels[j]) change.labels[j] = true;
  }
  // The total is the largest number change, plus 1 when any label changed, so a label change
  // outranks any number change in the final ordering.
  for (const double x : change.numbers) change.total = std::max(change.total, x);
  if (std::find(change.labels.begin(), change.labels.end(), true) != change.labels.end())
    change.total += 1.0;
  return change;
}

class Prober {
 public:
  Prober(FigureBudget& budget, const FigureContext& context, const ProbeOutputs& outputs)
      : budget_(budget), context_(context), outputs_(outputs) {}

  // The change of the first probe set that moved the answer, with the candidate's flags set;
  // nothing when no set did.
  std::optional<SetChange> probe(SweepInput& candidate) {
    const auto [low, high] = sweep_range(candidate);
    // trials counts solves over all sets of this candidate; once 14 are spent only the wide set
    // may still run.
    std::uint64_t trials = 0;
    for (const ProbeSet& set : probe_sets(candidate)) {
      const bool wide = set.kind == ProbeKind::WideWholeSteps;
      // A set is skipped, not the loop ended, when fewer than 3 evaluations are affordable, so
      // each later set is skipped in turn.
      if (affordable_evaluations(budget_) < 3 || (!wide && trials >= 14)) continue;
      std::vector<Sample> samples;
      for (const double x : set.values) {
        // The wide set stops at 8 usable samples or when the budget runs low, and skips values
        // outside the input's declared minimum and maximum.
        if (wide) {
          if (samples.size() == 8 || affordable_evaluations(budget_) < 3) break;
          if ((candidate.minimum && x < *candidate.minimum) ||
              (candidate.maximum && x > *candidate.maximum))
            continue;
        } else if (candidate.integer && (x < low || x > high || x == candidate.value)) {
          continue;
        }
        ++trials;
        // A failed solve counts as a trial but gives no sample.
        if (std::optional<Sample> s = trial(candidate, x)) samples.push_back(std::move(*s));
      }
      if (samples.empty()) continue;
      SetChange change = set_change(outputs_, samples);
      // A set whose samples moved nothing is passed over and the next set tried.
      if (change.total <= kNoChange) continue;
      // The flags come from the winning set alone, overwriting whatever the candidate held.
      candidate.symmetric = set.kind == ProbeKind::Symmetric;
      candidate.positive_scale = set.kind == ProbeKind::PositiveScale;
      candidate.wide_whole_steps = wide;
      candidate.whole_step = set.step;
      return change;
    }
    return std::nullopt;
  }

 private:
  // Re-solves with the candidate set to x and reads the followed numbers and labels in the same
  // order as outputs_, so set_change can compare them by index.
  std::optional<Sample> trial(const SweepInput& candidate, double x) {
    const std::optional<Answer> answer =
        budgeted_solve(budget_, inputs_with_number(context_.user_inputs, candidate, x));
    if (!answer) return std::nullopt;
    // budget_.model is read here without a check; sweep_candidates returns before probing when it
    // is null.
    const std::vector<ValueRow> rows = answer_value_rows(*budget_.model, budget_.key, *answer);
    Sample s;
    for (const SeriesKey& key : outputs_.numbers) s.numbers.push_back(row_number(rows, key));
    for (const std::string& name : outputs_.labels) s.labels.push_back(row_label(rows, name));
    return s;
  }

  // Held by reference: a Prober must not outlive the budget, context or outputs it was made with.
  FigureBudget& budget_;
  const FigureContext& context_;
  const ProbeOutputs& outputs_;
};

// What a decided candidate follows: the context's numbers when the probe moved the first of
// them (or they are entries of a list), else the number that moved most; and the first watched
// label that changed.
void follow_changes(SweepInput& candidate, const FigureContext& context,
                    const ProbeOutputs& outputs, const SetChange& change) {
  std::optional<std::size_t> first;
  if (!context.series.empty())
    for (std::size_t i = 0; i < outputs.numbers.size(); ++i)
      if (same_series_key(outputs.numbers[i], context.series.front())) {
        first = i;
        break;
      }
  // The context's series is kept when its first key is an entry, or when the probe moved that
  // first key; otherwise the single most-moved number is followed.
  if (!context.series.empty() &&
      ((first && change.numbers[*first] > kNoChange) || context.series.front().is_entry())) {
    candidate.series = context.series;
  } else {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < change.numbers.size(); ++i)
      if (change.numbers[i] > kNoChange && (!best || change.numbers[i] >= change.numbers[*best]))
        best = i;
    // When no number moved (a label change alone), series is left untouched.
    if (best) candidate.series = {outputs.numbers[*best]};
  }
  // The context's label row is the default; the first watched label that changed replaces it.
  candidate.label_row = context.label_row;
  for (std::size_t j = 0; j < outputs.labels.size(); ++j)
    if (change.labels[j]) {
      candidate.label_row = outputs.labels[j];
      break;
    }
}

// Values of a cheap sweep when the budget affords no probing: fractions of a large whole
// number, or 30 % either side of a real one.
std::optional<std::vector<double>> cheap_own_values(const SweepInput& c, std::uint64_t a) {
  const double v = c.value;
  // Only a plain integer of at least 16 with at most 2 evaluations affordable: v = 32 gives 16, 8,
  // 24, 4, 12, 2, 28 and 1, keeping those at or above the minimum (0 when unset), below v and not
  // repeated.
  if (!c.entry && !c.text && c.integer && v >= 16.0 && a <= 2) {
    std::vector<double> values;
    const double floor_value = c.minimum.value_or(0.0);
    for (const double f : {0.5, 0.25, 0.75, 0.125, 0.375, 0.0625, 0.875, 0.03125}) {
      const double x = static_cast<double>(round_to_int64(f * v));
      if (x >= floor_value && x < v && std::find(values.begin(), values.end(), x) == values.end())
        values.push_back(x);
    }
    return values;
  }
  // A nonzero real with at most 5 affordable sweeps 30 % either side: v = 10 gives 7 and 13.
  if (!c.integer && v != 0.0 && a <= 5) return std::vector<double>{0.7 * v, 1.3 * v};
  return std::nullopt;
}

}  // namespace

// No solving happens here: candidates come from the user's inputs and their views alone, in input
// order within each rank.
std::vector<SweepInput> candidate_inputs(const FigureContext& context) {
  CandidateLists lists;
  for (const auto& [name, value] : context.user_inputs) {
    const InputView* view = input_view_named(context.inputs, name);
    // Inputs without a view, and types other than these, offer nothing.
    if (view == nullptr) continue;
    if (view->type == "number" || view->type == "integer")
      add_number_candidate(lists, name, *view, value);
    else if (view->type == "vector" || view->type == "matrix")
      add_list_candidates(lists, name, *view, value);
    else if (view->type == "text")
      add_text_candidates(lists, name, value);
  }
  std::vector<SweepInput> candidates = std::move(lists.main);
  // Numbers fill up to 10 places; vector entries and text numbers fill what room is left, but
  // never more than 8.
  if (candidates.size() > kMaxCandidates) candidates.resize(kMaxCandidates);
  const std::size_t room = std::min<std::size_t>(kMaxCandidates - candidates.size(), 8);
  for (std::size_t i = 0; i < lists.second.size() && i < room; ++i)
    candidates.push_back(std::move(lists.second[i]));
  // Matrix cells are used only when no other candidate exists.
  if (candidates.empty()) {
    candidates = std::move(lists.third);
    if (candidates.size() > kMaxCandidates) candidates.resize(kMaxCandidates);
  }
  const std::vector<std::string> nodes = edge_node_names(context);
  // When any edges input exists, keep_sweep_input decides each candidate against the node names.
  if (!nodes.empty())
    std::erase_if(candidates, [&](const SweepInput& c) {
      return !keep_sweep_input(nodes, context.inputs, c);
    });
  return candidates;
}

std::vector<SweepInput> sweep_candidates(FigureBudget& budget, const FigureContext& context) {
  std::vector<SweepInput> candidates = candidate_inputs(context);
  if (candidates.empty() || budget.model == nullptr) return {};
  // Each probe may cost several solves, so only one candidate per 10 affordable evaluations is
  // kept, at least one: 45 affordable keeps 4.
  const std::uint64_t keep = std::max<std::uint64_t>(affordable_evaluations(budget) / 10, 1);
  if (candidates.size() > keep) candidates.resize(keep);

  const std::uint64_t a = affordable_evaluations(budget);
  // With 9 or fewer affordable there is no probing: the first candidate is returned following the
  // context's series and label row, with cheap values when it qualifies.
  if (a <= 9) {
    candidates.resize(1);
    SweepInput& only = candidates.front();
    only.series = context.series;
    only.label_row = context.label_row;
    only.own_values = cheap_own_values(only, a);
    return candidates;
  }
  const ProbeOutputs outputs = probe_outputs(context);

  struct Decided {
    SweepInput input;
    double score = 0.0;
  };
  std::vector<Decided> decided;
  Prober prober(budget, context, outputs);
  for (SweepInput& candidate : candidates) {
    // Probing stops once fewer than 3 evaluations remain; candidates not yet probed are dropped.
    if (affordable_evaluations(budget) < 3) break;
    const std::optional<SetChange> change = prober.probe(candidate);
    // A candidate that no probe set moved is dropped.
    if (!change) continue;
    follow_changes(candidate, context, outputs, *change);
    decided.push_back(Decided{std::move(candidate), change->total});
  }
  // Highest score first; the stable sort keeps equal scores in candidate order, so plain numbers
  // stay ahead of entries.
  std::stable_sort(decided.begin(), decided.end(),
                   [](const Decided& a, const Decided& b) { return a.score > b.score; });
  std::vector<SweepInput> out;
  out.reserve(decided.size());
  for (Decided& d : decided) out.push_back(std::move(d.input));
  return out;
}

}  // namespace tn::figures
