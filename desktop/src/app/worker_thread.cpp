/*
 * Starts threads with a large stack through pthread attributes. `start_worker` moves the body onto
 * the heap and hands the pointer to `run_body`, which takes ownership on the new thread, runs the
 * body and then destroys it. An exception from either step is caught there and reported on
 * standard error with the program name, so it ends only that thread. When the thread cannot be
 * started, ownership stays with the caller and the body is destroyed unrun.
 */
#include "app/worker_thread.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "app/program_names.h"

namespace tn::desktop {
namespace {

// Made before any work runs: a report must not allocate, as the work may have stopped for want
// of memory.
const std::string PROGRAM_NAME = program_name();

// Takes back ownership of the pointer that start_worker released, so the body is freed on every
// path out of this function.
void* run_body(void* raw) {
  std::unique_ptr<std::function<void()>> body(static_cast<std::function<void()>*>(raw));
  try {
    (*body)();
  } catch (...) {
    report_stopped_work("a worker thread", std::current_exception());
  }
  // Destroying the body runs its captures' destructors, which can throw too; that is caught apart
  // from the body's own exception so both can be reported.
  try {
    body.reset();  // the body's captures are released on its own thread
  } catch (...) {
    report_stopped_work("a worker thread", std::current_exception());
  }
  return nullptr;
}

}  // namespace

// Rethrowing is the only way to see the exception's type; a null pointer skips the rethrow and
// falls through to the unknown message.
const char* exception_message(const std::exception_ptr& error) noexcept {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "an unknown exception";
}

void report_stopped_work(const char* where, std::exception_ptr error) noexcept {
  std::fprintf(stderr, "%s: %s stopped: %s\n", PROGRAM_NAME.c_str(), where,
               exception_message(error));
}

// The attributes are destroyed whether or not the thread started; a failed stack-size or
// detach-state setting stops before pthread_create, so `run` never runs.
std::optional<pthread_t> start_big_stack_thread(void* (*run)(void*), void* argument,
                                                bool joinable) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return std::nullopt;
  pthread_t thread;
  const bool started =
      pthread_attr_setstacksize(&attributes, WORKER_STACK_BYTES) == 0 &&
      pthread_attr_setdetachstate(&attributes, joinable ? PTHREAD_CREATE_JOINABLE
                                                        : PTHREAD_CREATE_DETACHED) == 0 &&
      pthread_create(&thread, &attributes, run, argument) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) return std::nullopt;
  return thread;
}

bool start_worker(std::function<void()> body) {
  std::unique_ptr<std::function<void()>> owned;
  try {
    owned = std::make_unique<std::function<void()>>(std::move(body));
  } catch (...) {
    return false;
  }
  // On failure `owned` still holds the body, so it is destroyed here on the calling thread.
  if (!start_big_stack_thread(run_body, owned.get(), false)) return false;
  // Released only after the thread exists, since run_body frees it from then on.
  owned.release();  // the thread owns it now
  return true;
}

}  // namespace tn::desktop
