// The program's own check that it works on this machine, without a window: every capability of
// every built-in model has its form built from the worked example, computed, its figures drawn
// and its explanation filled; every worked-example question is routed and every formula tree of
// the descriptor typeset. The report goes to standard output; the exit code is 0 for PASS and
// 1 for FAIL.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <iosfwd>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/builtin_models.h"
#include "data/model_descriptor.h"
#include "data/model_index.h"
#include "json/json.h"
#include "math/formula_fonts.h"

namespace tn::desktop {

// At most this many workers; this many when the processor count is unknown.
inline constexpr unsigned SELFTEST_MAX_WORKERS = 8;
inline constexpr unsigned SELFTEST_FALLBACK_WORKERS = 2;

// How many entries of each report list are printed (crashed capabilities are all printed).
inline constexpr std::size_t SELFTEST_NOT_ANSWERED_LINES = 40;
inline constexpr std::size_t SELFTEST_FIGURE_LINES = 40;
inline constexpr std::size_t SELFTEST_FORMULA_LINES = 20;

// The check of one model.
struct ModelCheck {
  unsigned model = 0;                           // position in the model table
  std::vector<std::string> not_answered;        // "label: why", one per unsolved capability
  std::vector<std::string> crashed;             // labels of capabilities whose check panicked
  std::vector<std::string> figures_not_drawn;   // "label#slug", one per figure without image
  double slowest_ms = 0.0;                      // the longest time of one capability
  std::string slowest;                          // its label
  std::uint64_t capabilities = 0;               // capabilities looked at
  std::uint64_t solved = 0;                     // of them SOLVED
  std::uint64_t figures = 0;                    // figures that came back, in all
  std::uint64_t capabilities_with_figures = 0;  // capabilities with at least one figure
  std::uint64_t explained = 0;                  // solved capabilities with an explanation
  double total_ms = 0.0;                        // from the model's start to its last capability
};

// The finished model checks, appended by the workers.
struct ModelCheckList {
  std::mutex lock;
  std::vector<ModelCheck> checks;
};

// What a run checks and how: the program's own run uses selftest_setup().
struct SelftestSetup {
  std::span<const BuiltinModel> models;  // the models whose capabilities are computed
  const std::vector<IndexModel>* index = nullptr;  // the catalogue; null for the built-in one
  unsigned workers = SELFTEST_FALLBACK_WORKERS;
  bool verbose = false;  // panic reports and "start <model>" lines on the error stream
};

// The built-in models and catalogue, selftest_workers() workers, and verbose when the
// environment variable TOLVEN_SELFTEST_VERBOSE is set (to any value, even empty).
SelftestSetup selftest_setup();

// The processor count the system reports, at most 8; 2 when it reports none.
unsigned selftest_workers(unsigned processors);
unsigned selftest_workers();

// Runs the program's self-test: the report on standard output, panic reports (when verbose) on
// standard error. Returns 0 for PASS, 1 for FAIL. A defect outside the per-capability checks (a
// worker that cannot start, a panic that escapes a worker) ends it with a Panic.
int run_selftest();
int run_selftest(const SelftestSetup& setup, std::ostream& out, std::ostream& err);

// The body of one worker: checks the model at each position taken from `counter` until the
// positions run out, and appends each model's check to `results`.
void selftest_model(std::atomic<std::size_t>& counter, const SelftestSetup& setup,
                    ModelCheckList& results, std::ostream& err);

// The check of the model at `position` of the setup's table, on the calling thread.
ModelCheck check_model(const SelftestSetup& setup, std::size_t position, std::ostream& err);

// ---- The question and formula checks of the statistics model ------------------------------------

struct QuestionCheck {
  std::uint64_t example_questions = 0;
  std::uint64_t read_as_own_capability = 0;
  std::uint64_t own_in_top6 = 0;
};

// Routes the worked-example question of every capability of the descriptor that has one.
QuestionCheck check_questions(std::string_view model_id, const ModelDescriptor& descriptor);

struct FormulaCheck {
  std::uint64_t formulas = 0;  // capabilities with a formula tree or a plain-text equation
  std::uint64_t typeset = 0;   // formula trees that typeset
  std::uint64_t conditions = 0;
  std::uint64_t conditions_with_typeset_math = 0;
  std::vector<std::string> failures;  // "label: error" or "label (condition): error"
};

// Typesets every formula tree of the descriptor with `fonts`, at the sizes of the capability page
// (a capability's formula at 21, a condition's at 15.5).
FormulaCheck check_formulas(std::string_view model_id, const ModelDescriptor& descriptor,
                            const FormulaFonts& fonts);
// The same with the program's fonts, in a GUI context of its own made without a window (the
// calling thread's current context is restored afterwards).
FormulaCheck check_formulas(std::string_view model_id, const ModelDescriptor& descriptor);

struct FormulaExtent {
  float width = 0;
  float height = 0;
  float depth = 0;
};

// Validates the tree and lays it out in display style at `size`, in white. The error is the
// validator's, or "empty or not finite: " and the box's width " x " height "+" depth when the
// box has no width or a size that is not finite.
std::expected<FormulaExtent, std::string> selftest_formula(const FormulaFonts& fonts,
                                                           const json::Value& tree, float size);

// ---- The report ---------------------------------------------------------------------------------

// "<title> 1.2.0 self-test: <n> models".
std::string selftest_header(std::string_view title, std::size_t models);

// The table head and one row per check (checks sorted by position; ids by position).
void write_model_table(std::ostream& out, std::span<const ModelCheck> checks,
                       std::span<const BuiltinModel> models);

// The sums over all model checks, their lists concatenated in model order.
ModelCheck sum_model_checks(std::span<const ModelCheck> checks);

// The not-answered, crashed and figure-not-drawn lines of the summed check.
void write_model_lists(std::ostream& out, const ModelCheck& total);

std::string question_line(const QuestionCheck& check);

// The formula failure lines and the MATH line.
void write_formula_lines(std::ostream& out, const FormulaCheck& check);

// PASS: every capability solved, none crashed, every figure drawn, every formula typeset.
bool selftest_passed(const ModelCheck& total, const FormulaCheck& formulas);

std::string summary_line(std::size_t models, const ModelCheck& total, double seconds,
                         unsigned threads, bool pass);

// The shortest decimal text that reads back as the same 32-bit float, without an exponent.
std::string float32_text(float x);

}  // namespace tn::desktop
