// The self-test's report: fixed-format lines on standard output.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "app/program_names.h"
#include "selftest/selftest.h"

namespace tn::desktop {
namespace {

// x with `decimals` digits after the point, rounded to nearest (ties to even).
std::string fixed(double x, int decimals) {
  std::array<char, 64> buffer{};
  // snprintf returns the length it needed. Clamping to the buffer's last index keeps a truncated
  // result in bounds, and a failure gives an empty string. For example, fixed(12.25, 1) gives
  // "12.2".
  const int n = std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, x);
  return n > 0 ? std::string(buffer.data(), std::min<std::size_t>(n, buffer.size() - 1))
               : std::string();
}

std::string padded(std::string_view text, std::size_t width, bool left) {
  std::string out(text);
  // Text already at or over width comes back unchanged, so a long id pushes the later columns
  // right instead of being cut.
  if (out.size() < width) out.insert(left ? out.end() : out.begin(), width - out.size(), ' ');
  return out;
}

std::string left(std::string_view text, std::size_t width) { return padded(text, width, true); }
std::string right(std::string_view text, std::size_t width) { return padded(text, width, false); }
std::string right(std::uint64_t n, std::size_t width) { return right(std::to_string(n), width); }

double percent(std::uint64_t part, std::uint64_t whole) {
  // A whole of 0 divides by 1, so percent(0, 0) is 0 rather than NaN.
  return static_cast<double>(part) * 100.0 / static_cast<double>(std::max<std::uint64_t>(whole, 1));
}

void append(std::vector<std::string>& to, const std::vector<std::string>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

void write_capped(std::ostream& out, std::string_view lead, const std::vector<std::string>& list,
                  std::size_t cap) {
  // Passing the list's own size as cap prints every entry.
  for (std::size_t i = 0; i < list.size() && i < cap; ++i) out << lead << list[i] << '\n';
}

}  // namespace

std::string float32_text(float x) {
  // NaN and infinities are handled first so the report uses these spellings; the fixed format
  // never writes an exponent.
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  std::array<char, 64> buffer{};
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), x, std::chars_format::fixed);
  if (error != std::errc()) return "NaN";
  return std::string(buffer.data(), end);
}

std::string selftest_header(std::string_view title, std::size_t models) {
  return std::string(title) + " " + PROGRAM_VERSION + " self-test: " + std::to_string(models) +
         " models";
}

void write_model_table(std::ostream& out, std::span<const ModelCheck> checks,
                       std::span<const BuiltinModel> models) {
  // The head's widths match the row widths below, so the columns line up.
  out << left("model", 26) << ' ' << right("caps", 5) << ' ' << right("solved", 7) << ' '
      << right("figures", 8) << ' ' << right("explain", 8) << ' ' << right("ms", 9) << '\n';
  for (const ModelCheck& check : checks) {
    // A position outside the model table gives an empty id instead of reading past the span.
    const std::string_view id = check.model < models.size() ? models[check.model].id : "";
    out << left(id, 26) << ' ' << right(check.capabilities, 5) << ' ' << right(check.solved, 7)
        << ' ' << right(check.figures, 8) << ' ' << right(check.explained, 8) << ' '
        << right(fixed(check.total_ms, 0), 9) << '\n';
  }
}

// slowest is the maximum over models, and strict > keeps the earlier model on ties. total_ms is
// summed per model, even though the models ran in parallel.
ModelCheck sum_model_checks(std::span<const ModelCheck> checks) {
  ModelCheck total;
  for (const ModelCheck& check : checks) {
    total.capabilities += check.capabilities;
    total.solved += check.solved;
    total.figures += check.figures;
    total.capabilities_with_figures += check.capabilities_with_figures;
    total.explained += check.explained;
    total.total_ms += check.total_ms;
    append(total.not_answered, check.not_answered);
    append(total.crashed, check.crashed);
    append(total.figures_not_drawn, check.figures_not_drawn);
    if (check.slowest_ms > total.slowest_ms) {
      total.slowest_ms = check.slowest_ms;
      total.slowest = check.slowest;
    }
  }
  return total;
}

void write_model_lists(std::ostream& out, const ModelCheck& total) {
  write_capped(out, "  not answered: ", total.not_answered, SELFTEST_NOT_ANSWERED_LINES);
  // The crashed list is capped at its own size, so every crash is printed.
  write_capped(out, "  crashed: ", total.crashed, total.crashed.size());
  write_capped(out, "  figure not drawn: ", total.figures_not_drawn, SELFTEST_FIGURE_LINES);
}

std::string question_line(const QuestionCheck& check) {
  return "ASK example_questions=" + std::to_string(check.example_questions) +
         " read_as_own_capability=" + std::to_string(check.read_as_own_capability) + " (" +
         fixed(percent(check.read_as_own_capability, check.example_questions), 1) +
         "%) own_in_top6=" + std::to_string(check.own_in_top6) + " (" +
         fixed(percent(check.own_in_top6, check.example_questions), 1) + "%)";
}

void write_formula_lines(std::ostream& out, const FormulaCheck& check) {
  write_capped(out, "  formula not typeset: ", check.failures, SELFTEST_FORMULA_LINES);
  // shown_as_text subtracts min(typeset, formulas), so the unsigned result cannot wrap. For
  // example, formulas=10 and typeset=9 give 1 and "90.00%".
  out << "MATH formulas=" << check.formulas << " typeset=" << check.typeset << " ("
      << fixed(percent(check.typeset, check.formulas), 2)
      << "%) shown_as_text=" << check.formulas - std::min(check.typeset, check.formulas)
      << " conditions=" << check.conditions
      << " conditions_with_typeset_math=" << check.conditions_with_typeset_math
      << " failed=" << check.failures.size() << '\n';
}

bool selftest_passed(const ModelCheck& total, const FormulaCheck& formulas) {
  // A model with no catalogue entry fails the run through its not_answered line, even though it
  // adds nothing to capabilities or solved.
  return total.solved == total.capabilities && total.not_answered.empty() &&
         total.crashed.empty() && total.figures_not_drawn.empty() && formulas.failures.empty();
}

std::string summary_line(std::size_t models, const ModelCheck& total, double seconds,
                         unsigned threads, bool pass) {
  return "SUMMARY models=" + std::to_string(models) +
         " capabilities=" + std::to_string(total.capabilities) +
         " solved=" + std::to_string(total.solved) +
         " not_answered=" + std::to_string(total.not_answered.size()) +
         " crashed=" + std::to_string(total.crashed.size()) +
         " figures=" + std::to_string(total.figures) + " (capabilities with figures " +
         std::to_string(total.capabilities_with_figures) +
         ") figures_not_drawn=" + std::to_string(total.figures_not_drawn.size()) +
         " explained=" + std::to_string(total.explained) + " slowest=" +
         fixed(total.slowest_ms, 0) + "ms (" + total.slowest + ") total=" + fixed(seconds, 1) +
         "s threads=" + std::to_string(threads) + " => " + (pass ? "PASS" : "FAIL");
}

}  // namespace tn::desktop
