// Composes the built-in model descriptor from its readable sources. The pack gives what it already
// knows of each capability (display name, outputs, first example question, worked example); the
// source files, one per topic, give what people write (purpose, equation runs, formula trees,
// conditions, explanation templates). The result is the one compact line that the program embeds.
#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "core/model_pack.h"

namespace tn::desktop {

// One source file: its path (for messages and for its topic) and its text.
struct DescriptorSource {
  std::string name;
  std::string text;
};

// The file that holds the written content of a topic's capabilities: "descriptive statistics"
// gives "descriptive_statistics.json".
std::string topic_source_file(std::string_view topic);

// Composes the descriptor of `pack` from the model index document (the model's display name,
// field, summary and topics with their catalogue order) and the topic source files. Every
// procedure of the pack must have an entry in the file of its topic, and no entry may write a
// member that the pack gives. The error names the file and the capability.
std::expected<std::string, std::string> compose_descriptor(
    const ModelPack& pack, std::string_view index_text,
    const std::vector<DescriptorSource>& sources);

}  // namespace tn::desktop
