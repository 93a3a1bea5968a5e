/*
 * Builds the asked words and the output candidates that asked_quantity compares when it picks one
 * output of a procedure.
 */
#include "ask/asked_output.h"

#include <algorithm>

#include "ask/question_tokens.h"
#include "base/panic.h"

namespace tn {

std::vector<std::string> asked_content_words(std::span<const std::string> asked) {
  // Duplicates are kept, and a hyphenated word's whole form comes before its pieces.
  std::vector<std::string> out;
  const auto add = [&](std::string form) {
    if (!is_stop_word(form) && !is_data_noun(form)) out.push_back(std::move(form));
  };
  for (const std::string& word : asked) {
    add(normalize_word(word));
    if (word.find('-') == std::string::npos) continue;
    for_each_piece(word, '-', [&](std::string_view piece) {
      // Empty pieces between hyphens are skipped.
      if (!piece.empty()) add(normalize_word(piece));
    });
  }
  return out;
}

std::vector<OutputCandidate> output_candidates(std::span<const std::size_t> positions,
                                               std::span<const OutputVocabulary> vocabularies,
                                               std::string_view key,
                                               std::span<const std::string> asked) {
  std::vector<OutputCandidate> out;
  for (const std::size_t position : positions) {
    // A position outside the list is a caller error and stops the program.
    if (position >= vocabularies.size()) panic("an output position beyond the output list");
    const OutputVocabulary& v = vocabularies[position];
    // An output whose words lack the key is no candidate, however many other asked words it holds.
    if (!v.words.contains(key)) continue;
    const auto held = std::count_if(asked.begin(), asked.end(),
                                    [&](const std::string& w) { return v.words.contains(w); });
    out.push_back({static_cast<std::size_t>(held), v.symbol});
  }
  return out;
}

}  // namespace tn
