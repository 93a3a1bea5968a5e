// The question reader's entry: a question in words in, one JSON result out that says SOLVED with
// the answer, or why not (INVALID_INPUT, UNRECOGNIZED_FORMAT, AMBIGUOUS, NEEDS_INPUT with what is
// missing, OUT_OF_SCOPE) with the closest other capabilities.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "ask/reading.h"
#include "core/model_pack.h"
#include "json/json.h"

namespace tn {

// Limits of one question's work.
inline constexpr std::size_t kDocumentedMatchesKept = 17;
inline constexpr std::size_t kContentWordsScored = 60;
inline constexpr std::size_t kCandidatesBound = 12;
inline constexpr float kCandidateCut = 0.3f;
inline constexpr std::size_t kAlternativesShown = 4;
inline constexpr std::size_t kReadingsTraced = 8;

// Reads the question (UTF-8; malformed bytes read as U+FFFD) against the model and returns the
// reader's result object. Never fails. A complete reading is solved on the calling thread. With
// the environment variable TN_ASK_DEBUG set to "1", the readings are traced on standard error.
json::Value ask(const ModelPack& model, std::string_view question);

// The result of a question's readings, best first (at least one): the first complete reading is
// solved unless other complete readings compete with it (AMBIGUOUS) or an incomplete one ranks
// clearly above it (AMBIGUOUS); with no complete reading, the best one says what it needs.
json::Value reading_outcome(const ModelPack& model, std::span<const Reading> readings);

}  // namespace tn
