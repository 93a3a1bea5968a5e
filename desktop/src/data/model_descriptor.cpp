/*
 * Turns the built-in descriptor JSON into a ModelDescriptor and shares one read copy per built-in
 * model. The text is parsed with a depth cap, then read_descriptor walks it through read_record
 * field tables whose lambdas call the nested readers for each capability's runs, outputs, example
 * values and formula trees. load_model_descriptor ties this to builtin_models(): the slot at a
 * position is filled once through call_once from that entry's embedded text. The slot array and
 * each descriptor are heap objects kept for the life of the process, so returned references never
 * dangle.
 */
#include "data/model_descriptor.h"

#include <cstdlib>
#include <iostream>
#include <mutex>
#include <span>

#include "data/builtin_models.h"

namespace tn::desktop {
namespace {

// The built-in documents nest far less; anything deeper is not a valid descriptor.
constexpr std::size_t kMaxDepth = 128;

// Reads one equation run from a two-item array, text first and style byte second. For example
// ["x", 1] gives a superscript x, while ["x"] fails with "invalid length 1, expected a tuple of
// size 2". The style is not read when the text fails.
ReadStatus read_run(const json::Value& v, EquationRun& run) {
  constexpr std::string_view expected = "a tuple of size 2";
  if (!v.is_array()) return std::unexpected(invalid_type(v, expected));
  const json::Array& items = v.array();
  if (items.size() != 2)
    return std::unexpected("invalid length " + std::to_string(items.size()) + ", expected " +
                           std::string(expected));
  if (ReadStatus s = read_text(items[0], run.text); !s) return s;
  return read_byte(items[1], run.style);
}

ReadStatus read_output(const json::Value& v, Output& out) {
  const RecordField fields[] = {
      {"symbol", false, [&](const json::Value& x) { return read_text(x, out.symbol); }},
      {"meaning", false, [&](const json::Value& x) { return read_text(x, out.meaning); }},
      {"unit", false, [&](const json::Value& x) { return read_text(x, out.unit); }},
  };
  return read_record(v, "Output", fields);
}

// The value text and then the unit text, in the order of the pointers.
ReadStatus read_example_value(const json::Value& v, ExampleValue& out) {
  std::string* texts[] = {&out.value, &out.unit};
  return read_text_tuple(v, texts);
}

// Copies the value as it stands, with no check, so a condition may be any JSON value.
ReadStatus read_any(const json::Value& v, json::Value& out) {
  out = v;
  return {};
}

ReadStatus read_capability(const json::Value& v, CapData& cap) {
  const RecordField fields[] = {
      {"name", true, [&](const json::Value& x) { return read_text(x, cap.name); }},
      {"kind", false, [&](const json::Value& x) { return read_text(x, cap.kind); }},
      {"purpose", false, [&](const json::Value& x) { return read_text(x, cap.purpose); }},
      {"eq", false, [&](const json::Value& x) { return read_list(x, cap.eq, read_run); }},
      {"math", false, [&](const json::Value& x) { return read_nullable_json(x, cap.math); }},
      {"conditions", false,
       [&](const json::Value& x) { return read_list(x, cap.conditions, read_any); }},
      {"cond_math", false,
       [&](const json::Value& x) { return read_list(x, cap.cond_math, read_nullable_json); }},
      {"outputs", false,
       [&](const json::Value& x) { return read_list(x, cap.outputs, read_output); }},
      {"question", false, [&](const json::Value& x) { return read_text(x, cap.question); }},
      {"target", false, [&](const json::Value& x) { return read_nullable_text(x, cap.target); }},
      {"example", false,
       [&](const json::Value& x) { return read_map(x, cap.example, read_example_value); }},
  };
  return read_record(v, "CapData", fields);
}

ReadStatus read_explain(const json::Value& v, Explain& out) {
  const RecordField fields[] = {
      {"standard", false,
       [&](const json::Value& x) { return read_nullable_text(x, out.standard); }},
      {"short", false, [&](const json::Value& x) { return read_nullable_text(x, out.short_); }},
  };
  return read_record(v, "Explain", fields);
}

ReadStatus read_descriptor(const json::Value& v, ModelDescriptor& d) {
  const RecordField fields[] = {
      {"id", true, [&](const json::Value& x) { return read_text(x, d.id); }},
      {"dist", false, [&](const json::Value& x) { return read_text(x, d.dist); }},
      {"display", true, [&](const json::Value& x) { return read_text(x, d.display); }},
      {"version", false, [&](const json::Value& x) { return read_text(x, d.version); }},
      {"caps", true, [&](const json::Value& x) { return read_map(x, d.caps, read_capability); }},
      {"explain", false,
       [&](const json::Value& x) { return read_map(x, d.explain, read_explain); }},
  };
  return read_record(v, "ModelDescriptor", fields);
}

// One run-once slot per built-in model.
struct DescriptorSlot {
  std::once_flag once;
  const ModelDescriptor* descriptor = nullptr;
};

// The slot count is fixed by the table size at the first call. The static's initialization is
// thread-safe, so concurrent first callers share one array.
std::span<DescriptorSlot> init_slot_list() {
  // Never freed: detached threads may still read descriptors while the process exits.
  static const std::span<DescriptorSlot> slots{new DescriptorSlot[builtin_models().size()],
                                               builtin_models().size()};
  return slots;
}

}  // namespace

// Parse errors and field errors both come back as the message text alone. The descriptor is
// returned only when every field read.
std::expected<ModelDescriptor, std::string> read_model_descriptor(std::string_view text) {
  const json::ReadResult doc = json::read(text, json::ReadOptions{.max_depth = kMaxDepth});
  if (!doc) return std::unexpected(doc.error.message);
  ModelDescriptor d;
  if (ReadStatus s = read_descriptor(*doc.value, d); !s) return std::unexpected(s.error());
  return d;
}

// TN_DEBUG is consulted only when the read fails; a readable text never touches the environment or
// standard error.
ModelDescriptor read_descriptor_or_empty(std::string_view model_id, std::string_view text) {
  auto read = read_model_descriptor(text);
  if (read) return std::move(*read);
  // The screens fall back to what the engine knows; the fault is in the build, so say it where
  // a developer looks.
  if (std::getenv("TN_DEBUG") != nullptr)
    std::cerr << "tolven: the built-in descriptor of the model " << model_id
              << " does not read, so it is left empty: " << read.error() << '\n';
  return ModelDescriptor();
}

// The position must be below builtin_models().size(), since the span is indexed unchecked. Callers
// for the same position wait for the single read, and other positions read independently. A
// failing read still stores the empty descriptor, so the read is not tried again.
const ModelDescriptor& load_model_descriptor(std::size_t position) {
  DescriptorSlot& slot = init_slot_list()[position];
  std::call_once(slot.once, [&] {
    const BuiltinModel& model = builtin_models()[position];
    slot.descriptor =
        new ModelDescriptor(read_descriptor_or_empty(model.id, model.descriptor_json));
  });
  return *slot.descriptor;
}

// The pointer lives as long as the descriptor. For a descriptor from load_model_descriptor, that
// is until the process ends.
const CapData* find_capability(const ModelDescriptor& descriptor, std::string_view key) {
  const auto it = descriptor.caps.find(key);
  return it == descriptor.caps.end() ? nullptr : &it->second;
}

const Explain* find_explain(const ModelDescriptor& descriptor, std::string_view key) {
  const auto it = descriptor.explain.find(key);
  return it == descriptor.explain.end() ? nullptr : &it->second;
}

}  // namespace tn::desktop
