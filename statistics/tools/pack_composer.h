// Composes the built-in statistics pack from its readable sources: one document with every
// member but "procedures", and files that each hold an array of procedure entries. The result is
// the pack's canonical text, the one line that the program embeds.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

namespace tn::stats {

// The canonical JSON text of a value: one line, every object's members sorted by name (byte
// order), ", " between items, ": " after a name, numbers as their literal text, and every
// character outside printable ASCII written as a \u escape (a surrogate pair above U+FFFF). Fails
// on an object with two members of one name and on a string that is not valid UTF-8.
std::expected<std::string, std::string> write_canonical_json(const json::Value& value);

// One source file: its name (for messages) and its text.
struct PackSource {
  std::string name;
  std::string text;
};

// Reads the base document and the procedure files, gathers every procedure entry into
// "procedures" sorted by "key", and returns the canonical text. The error names the file and,
// for malformed JSON, the line and column.
std::expected<std::string, std::string> compose_pack(const PackSource& base,
                                                     const std::vector<PackSource>& procedures);

}  // namespace tn::stats
