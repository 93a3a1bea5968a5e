/*
 * Drives the self-test. run_selftest starts the workers through run_scoped_threads, and each
 * worker in selftest_model claims model positions from a shared atomic counter. For each model,
 * check_model walks the catalogue's topics and capabilities and calls check_capability on each
 * one. A panic inside one capability is caught and recorded in that model's ModelCheck instead of
 * ending the run; the run ends with a panic only when a thread fails to start or a panic escapes a
 * worker. Workers append finished checks to the shared ModelCheckList under its mutex in the order
 * they finish, so run_selftest sorts them by position before the report. The statistics model's
 * question and formula checks then run on the calling thread.
 */
#include "selftest/selftest.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <ostream>
#include <syncstream>
#include <thread>
#include <utility>

#include "app/program_names.h"
#include "app/worker_thread.h"
#include "base/panic.h"
#include "compute/capability_form.h"
#include "compute/compute_request.h"
#include "compute/figure_drawing.h"

namespace tn::desktop {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds since `start`; 0 if the clock went back.
double ms_since(Clock::time_point start) {
  // A zero or negative difference reads as 0, so slowest and total times are never negative.
  const auto elapsed = Clock::now() - start;
  return elapsed.count() > 0 ? std::chrono::duration<double, std::milli>(elapsed).count() : 0.0;
}

// The report of a caught panic, as the verbose run shows it.
void report_panic(std::ostream& err, std::string_view where, std::exception_ptr error) {
  // The osyncstream hands over the whole line when it is destroyed, so lines from different worker
  // threads do not interleave.
  std::osyncstream(err) << "panicked at " << where << ": " << exception_message(error) << '\n';
}

// The descriptor of a built-in model with this id (worked examples), or none.
const ModelDescriptor* descriptor_of(std::string_view model_id) {
  // A model id with no built-in position gives null, and that null is passed on to build_form as
  // the descriptor.
  const std::optional<std::size_t> position = builtin_model_position(model_id);
  return position ? &load_model_descriptor(*position) : nullptr;
}

// A setup's own catalogue is used when given; a null index means the loaded built-in catalogue.
const std::vector<IndexModel>& index_of(const SelftestSetup& setup) {
  return setup.index ? *setup.index : load_model_index();
}

// One capability: its form from the worked example, computed, and its figures drawn on this
// thread right after (the figure maker reuses the answer the computation left here).
void check_capability(const BuiltinModel& model, const ModelDescriptor* descriptor,
                      const std::string& key, ModelCheck& check, bool verbose,
                      std::ostream& err) {
  // The capability is counted before anything can throw. A crashed or unanswered capability
  // therefore leaves solved below capabilities, and the pass test fails.
  ++check.capabilities;
  const std::string label = std::string(model.id) + "/" + key;
  const Clock::time_point start = Clock::now();
  std::optional<CapabilityForm> form;
  std::optional<ComputedRequest> computed;
  std::vector<RenderedFigure> figures;
  std::exception_ptr panic_error;
  // Every stage that can panic runs inside one try, so a failure at any stage is recorded under
  // this label instead of ending the worker.
  try {
    form = build_form(model.model(), descriptor, key);
    if (form) {
      computed = compute_request(model, *form);
      // Figures are drawn only for a solved answer. computed is always set here because
      // compute_request returned without throwing.
      if (computed->result.solved)
        figures = draw_figures(model.model, computed->request_text, false, 1.0f);
    }
  } catch (...) {
    panic_error = std::current_exception();
  }
  // The time is taken before the outcome is sorted out, so crashed and unanswered capabilities can
  // also become the slowest.
  const double ms = ms_since(start);
  if (ms > check.slowest_ms) {
    check.slowest_ms = ms;
    check.slowest = label;
  }
  // The panic is checked first because after one, form or computed may be unset and must not be
  // read.
  if (panic_error) {
    if (verbose) report_panic(err, label, panic_error);
    check.crashed.push_back(label);
    return;
  }
  if (!form) {
    check.not_answered.push_back(label + ": not in the model's data");
    return;
  }
  // computed is set whenever form is, since no panic occurred.
  const ComputeResult& result = computed->result;
  if (!result.solved) {
    check.not_answered.push_back(label + ": " + result.outcome + " " + result.message);
    return;
  }
  ++check.solved;
  if (result.explanation) ++check.explained;
  // A solved capability with no figures adds to neither figures nor capabilities_with_figures.
  if (figures.empty()) return;
  ++check.capabilities_with_figures;
  for (const RenderedFigure& figure : figures) {
    ++check.figures;
    // For model m, key k and figure slug s, the entry reads "m/k#s".
    if (!figure.image) check.figures_not_drawn.push_back(label + "#" + figure.slug);
  }
}

// Runs `body` on `count` threads with the workers' 64 MiB stacks and waits for all of them.
// A thread that cannot be started, or a body that panicked, ends the run with a panic once the
// threads that did start have finished.
void run_scoped_threads(unsigned count, const std::function<void()>& body, bool verbose,
                        std::ostream& err) {
  // Each thread gets its own Slot, so its stored error needs no lock. slots is sized once and
  // never grows, so the pointers handed to the threads stay valid.
  struct Slot {
    const std::function<void()>* body = nullptr;
    std::exception_ptr error;
  };
  std::vector<Slot> slots(count, Slot{&body, nullptr});
  std::vector<pthread_t> threads;
  threads.reserve(count);
  const auto run = [](void* raw) -> void* {
    Slot& slot = *static_cast<Slot*>(raw);
    // Catching everything here keeps any exception from leaving the thread function; the error is
    // examined only after the join.
    try {
      (*slot.body)();
    } catch (...) {
      slot.error = std::current_exception();
    }
    return nullptr;
  };
  bool all_started = true;
  // Starting stops at the first thread that cannot be started, and the threads already running are
  // still joined below.
  for (unsigned i = 0; all_started && i < count; ++i) {
    const std::optional<pthread_t> thread = start_big_stack_thread(run, &slots[i], true);
    if (thread)
      threads.push_back(*thread);
    else
      all_started = false;
  }
  // Every started thread is joined before any panic, so no thread is still using slots or body
  // when this frame unwinds.
  for (const pthread_t thread : threads) pthread_join(thread, nullptr);
  if (!all_started) panic("a self-test thread starts");
  for (const Slot& slot : slots) {
    if (!slot.error) continue;
    if (verbose) report_panic(err, "a self-test thread", slot.error);
    panic("a scoped thread panicked");
  }
}

}  // namespace

// For example, 0 processors (unknown) give 2 workers, 12 give 8 and 4 give 4.
unsigned selftest_workers(unsigned processors) {
  if (processors == 0) return SELFTEST_FALLBACK_WORKERS;
  return std::min(processors, SELFTEST_MAX_WORKERS);
}

unsigned selftest_workers() { return selftest_workers(std::thread::hardware_concurrency()); }

SelftestSetup selftest_setup() {
  SelftestSetup setup;
  setup.models = builtin_models();
  setup.workers = selftest_workers();
  setup.verbose = std::getenv("TOLVEN_SELFTEST_VERBOSE") != nullptr;
  return setup;
}

ModelCheck check_model(const SelftestSetup& setup, std::size_t position, std::ostream& err) {
  const BuiltinModel& model = setup.models[position];
  if (setup.verbose) std::osyncstream(err) << "start " << model.id << '\n';
  ModelCheck check;
  // The position is kept so that run_selftest can restore table order after workers finish out of
  // order.
  check.model = static_cast<unsigned>(position);
  const Clock::time_point start = Clock::now();
  const ModelDescriptor* descriptor = descriptor_of(model.id);
  // A model missing from the catalogue checks nothing and is reported as not answered below.
  const IndexModel* entry = find_index_model(index_of(setup), model.id);
  if (entry) {
    for (const IndexTopic& topic : entry->topics)
      for (const IndexCapability& cap : topic.caps)
        check_capability(model, descriptor, cap.key, check, setup.verbose, err);
  }
  // A model whose catalogue lists nothing has checked nothing: that is no pass.
  if (check.capabilities == 0)
    check.not_answered.push_back(std::string(model.id) + ": no capabilities in the model index");
  check.total_ms = ms_since(start);
  return check;
}

void selftest_model(std::atomic<std::size_t>& counter, const SelftestSetup& setup,
                    ModelCheckList& results, std::ostream& err) {
  // fetch_add hands each position to exactly one worker. A worker stops at its first draw past the
  // end, and the extra draws past the end do no harm.
  for (std::size_t position = counter.fetch_add(1); position < setup.models.size();
       position = counter.fetch_add(1)) {
    ModelCheck check = check_model(setup, position, err);
    // Only the append is locked; the model check runs outside the lock, so workers do not wait on
    // each other.
    const std::scoped_lock lock(results.lock);
    results.checks.push_back(std::move(check));
  }
}

int run_selftest(const SelftestSetup& setup, std::ostream& out, std::ostream& err) {
  const Clock::time_point start = Clock::now();
  out << selftest_header(app_title(), setup.models.size()) << '\n';

  // A setup with 0 workers still gets one thread; with none, no model would be checked.
  const unsigned workers = std::max(setup.workers, 1u);
  std::atomic<std::size_t> counter{0};
  ModelCheckList results;
  run_scoped_threads(
      workers, [&] { selftest_model(counter, setup, results, err); }, setup.verbose, err);
  std::vector<ModelCheck>& checks = results.checks;
  // Sorting by position makes the table and the summed lists follow model order, whichever worker
  // finished first.
  std::ranges::sort(checks, {}, &ModelCheck::model);

  write_model_table(out, checks, setup.models);
  const ModelCheck total = sum_model_checks(checks);
  write_model_lists(out, total);

  // The worked-example questions and the formulas of the statistics model's descriptor.
  QuestionCheck questions;
  FormulaCheck formulas;
  const std::optional<std::size_t> position = builtin_model_position(MODEL_ID);
  // Both the catalogue entry and a built-in descriptor are needed. Without them both checks stay
  // at zero, so the ASK line shows zeros and there are no formula failures.
  if (find_index_model(index_of(setup), MODEL_ID) && position) {
    const ModelDescriptor& descriptor = load_model_descriptor(*position);
    questions = check_questions(MODEL_ID, descriptor);
    formulas = check_formulas(MODEL_ID, descriptor);
  }
  out << question_line(questions) << '\n';
  write_formula_lines(out, formulas);

  // The question counts are printed but play no part in PASS.
  const bool pass = selftest_passed(total, formulas);
  const double seconds = ms_since(start) / 1000.0;
  out << summary_line(setup.models.size(), total, seconds, workers, pass) << '\n';
  out.flush();
  return pass ? 0 : 1;
}

int run_selftest() { return run_selftest(selftest_setup(), std::cout, std::cerr); }

}  // namespace tn::desktop
