// The statistics model's native hook: selects a procedure by its capability key, converts the
// coerced inputs to runtime values in catalogue order, fills the defaults of absent optional
// inputs, runs the procedure's core once and hands its result to the checked run.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/model_pack.h"
#include "procedure_core.h"
#include "runtime/value.h"

namespace tn::stats {

// The value a core receives for an input that the request left out: None, a str or a float.
// A fresh value is made for every call.
struct InputDefault {
  enum class Kind : unsigned char { None, Str, Float };
  Kind kind = Kind::None;
  std::string_view text;  // Str
  double number = 0.0;    // Float

  PyValue make() const;
};

// One input as the core takes it: its symbol and, for an optional input, its default.
struct DispatchInput {
  std::string_view symbol;
  std::optional<InputDefault> fallback;  // absent: the input must be in the request
};

// One procedure of the table: its key, its inputs in the order the core takes them, and its core
// (null while the family has not bound one; such a key declines).
struct DispatchEntry {
  std::string_view key;
  std::vector<DispatchInput> inputs;
  CoreFunction core = nullptr;
};

// The native hook: Declined for an unknown key, a key without a core, or a missing input that
// has no default; otherwise the outcome of the procedure's checked run. Never throws for a
// runtime failure: every error of the procedure becomes an outcome.
NativeOutcome run_native_procedure(std::string_view key, const TypedInputs& inputs);

// The table's entry of a key (matched byte for byte), or null.
const DispatchEntry* find_dispatch_entry(std::string_view key);

// Every entry, sorted by key.
std::span<const DispatchEntry> dispatch_entries();

// Steps after the lookup, with the core given: reads the inputs (Declined when one without a
// default is missing, before the core runs), runs the core and then its checked run.
NativeOutcome run_procedure(const DispatchEntry& entry, const CoreCall& core,
                            const TypedInputs& inputs);

}  // namespace tn::stats
