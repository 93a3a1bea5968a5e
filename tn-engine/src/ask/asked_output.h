// The outputs a question may ask for: the content words of its asked phrase, and the outputs
// whose words hold a key word, with the number of asked words each holds.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/word_sets.h"

namespace tn {

// One output of a capability: its words (built by the caller) and its symbol.
struct OutputVocabulary {
  WordSet words;
  std::string_view symbol;
};

struct OutputCandidate {
  std::size_t count = 0;  // asked words the output's words hold, repeats counted
  std::string_view symbol;
};

// The normal form of each asked word, and of each piece of a hyphenated one, leaving out stop
// words and list nouns: [chi-squares, statistic] gives chi-square, chi, square, statistic.
std::vector<std::string> asked_content_words(std::span<const std::string> asked);

// For each position in order whose output's words hold `key`: the number of `asked` words they
// hold. Each position must index `vocabularies`.
std::vector<OutputCandidate> output_candidates(std::span<const std::size_t> positions,
                                               std::span<const OutputVocabulary> vocabularies,
                                               std::string_view key,
                                               std::span<const std::string> asked);

}  // namespace tn
