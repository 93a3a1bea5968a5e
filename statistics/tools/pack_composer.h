// Composes the built-in statistics pack from its readable sources: one document with every
// member but "procedures" and "forms", and files that each hold an array of procedure entries,
// each with its documented questions beside its example questions. The result is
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
// "procedures" sorted by "key", moves each entry's documented questions (its "forms": one per
// question, in question order, plus answered forms of templates that are no question) into the
// pack's "forms" in that order, giving each answered one the entry's "key", and returns the
// canonical text. The error names the file and, for malformed JSON, the line and column; for a
// malformed documented question, the procedure.
std::expected<std::string, std::string> compose_pack(const PackSource& base,
                                                     const std::vector<PackSource>& procedures);

}  // namespace tn::stats
