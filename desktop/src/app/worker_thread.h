// Threads with a 64 MiB stack: the App's workers, detached, unnamed and never joined, and the
// self-test's, which it joins.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>

namespace tn::desktop {

inline constexpr std::size_t WORKER_STACK_BYTES = std::size_t{64} * 1024 * 1024;

// Starts `run(argument)` on a new thread with a stack of WORKER_STACK_BYTES, joinable or else
// detached; the thread, or none when it could not be started (`run` then never runs).
std::optional<pthread_t> start_big_stack_thread(void* (*run)(void*), void* argument,
                                                bool joinable);

// Starts `body` on a new detached thread with a stack of WORKER_STACK_BYTES; false when the
// thread could not be started (the body is then dropped without running). An exception that
// escapes the body is reported on standard error and ends that thread only: in C++ an escaping
// exception would end the whole process.
bool start_worker(std::function<void()> body);

// How the App starts its threads: start_worker in the program; tests run bodies when they like.
using WorkerStarter = std::function<bool(std::function<void()> body)>;

// The message of an exception: what() of a standard exception, else "an unknown exception". The
// text lives as long as the exception.
const char* exception_message(const std::exception_ptr& error) noexcept;

// Reports an exception that stopped work on a thread, on standard error.
void report_stopped_work(const char* where, std::exception_ptr error) noexcept;

}  // namespace tn::desktop
