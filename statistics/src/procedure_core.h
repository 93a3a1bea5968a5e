// Procedure cores and how a family hands them to the dispatcher.
//
// A procedure core is a function named after its capability key. It takes the procedure's inputs
// as owned runtime values, in the order of the catalogue's "inputs", and returns a dict from
// output symbol to value with the outputs inserted in the catalogue's order, or an error:
//   - a Value error is a refusal: its message (lower case, no final period) reaches the user;
//   - an error of any other kind is a defect of the procedure, and the call declines.
// Inputs arrive as the engine coerced them: a "number" as a float, an "integer" as an int, a
// "choice" as a str, a "vector" as a list of floats, a "matrix" as a list of lists of floats; an
// optional input that the request left out arrives as the dispatcher's default (often None).
// A core must be deterministic: its checked run calls it a second time on fresh copies of the
// same inputs and compares the two results.
//
// Plugging a core in: define it in its family's file (procedures/<family>.cpp, declared in the
// family's header) and add one line to that family's list of cores:
//
//   const std::vector<CoreBinding>& descriptive_cores() {
//     static const std::vector<CoreBinding> cores = {
//         TN_CORE(mean),
//     };
//     return cores;
//   }
//
// The dispatcher picks the bindings up by key when it builds its table, checks that the core
// takes as many inputs as the key declares, and from then on runs the key. A key whose core is
// not bound declines.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/value.h"

namespace tn::stats {

// A core behind a uniform signature: the inputs in catalogue order, taken over by the call.
using CoreFunction = PyResult (*)(std::vector<PyValue> inputs);

// Anything with a core's uniform signature: a bound core, or a stand-in in a test.
using CoreCall = std::function<PyResult(std::vector<PyValue> inputs)>;

// One core as a family offers it to the dispatcher.
struct CoreBinding {
  std::string_view key;
  std::size_t arity = 0;  // the number of inputs the core takes
  CoreFunction run = nullptr;
};

namespace detail {

template <class F>
struct CoreSignature;

template <class... Args>
struct CoreSignature<PyResult (*)(Args...)> {
  static_assert((std::is_same_v<Args, PyValue> && ...),
                "a procedure core takes every input as an owned PyValue");
  static constexpr std::size_t arity = sizeof...(Args);
};

template <auto Core>
PyResult call_core(std::vector<PyValue> inputs) {
  constexpr std::size_t arity = CoreSignature<decltype(Core)>::arity;
  // The dispatcher hands over exactly `arity` values; anything else is a defect of its table,
  // which it checks against the binding when it binds the core.
  if (inputs.size() != arity) return other_error("procedure core called with a wrong input count");
  return [&]<std::size_t... I>(std::index_sequence<I...>) { return Core(std::move(inputs[I])...); }
  (std::make_index_sequence<arity>{});
}

}  // namespace detail

// The binding of a core with its own signature, e.g. bind_core<&percentile>("percentile").
template <auto Core>
constexpr CoreBinding bind_core(std::string_view key) {
  return CoreBinding{key, detail::CoreSignature<decltype(Core)>::arity, &detail::call_core<Core>};
}

}  // namespace tn::stats

// The binding of the core named `name` under the key of the same name.
#define TN_CORE(name) ::tn::stats::bind_core<&name>(#name)
