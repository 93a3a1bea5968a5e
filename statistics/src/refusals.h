// The wordings of the refusals that procedures of many families share: a result, or a step on the
// way to it, that floating-point arithmetic cannot hold. Two shapes, so that every such message
// reads alike:
//
//   <subject> is <extent> to represent as a floating-point number
//   <subject> is <extent> to compute <task> in floating-point arithmetic
//
// (with "are" and "floating-point numbers" for a plural subject). The refusals a procedure gives
// on every call path are made once and kept; a core passes them to within_float_range and the
// like without building a text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tn::stats {

// What a refusal speaks of: "the z-score" (one thing) or, through several(), "the variances".
struct Subject {
  constexpr Subject(const char* words) : words(words) {}
  constexpr Subject(std::string_view words, bool plural) : words(words), plural(plural) {}
  std::string_view words;
  bool plural = false;
};

constexpr Subject several(std::string_view words) { return Subject(words, true); }

// "the z-score is too large to represent as a floating-point number"
std::string cannot_represent(Subject subject, std::string_view extent);

// "the variances are too small to compute this test in floating-point arithmetic"
std::string cannot_compute(Subject subject, std::string_view extent, std::string_view task);

// The refusals that many cores give, or that a core hands to a guard on every call.
enum class Refusal : std::uint8_t {
  // Huge values whose sums, squares or differences leave the float range on the way.
  ValuesTooLarge,
  // Huge values whose squares overflow, or tiny ones whose squares vanish and would read as no
  // variation at all.
  ValuesTooLargeOrSmall,
  VariancesTooSmall,
  StandardErrorTooSmall,
  ExpectedCountTooSmall,
  SampleSizeTooLarge,
  ZScoreTooLarge,
  CapabilityIndicesTooLarge,
  MeanTimeToFailureTooLarge,
  HazardRateTooLarge,
};

// The text of a shared refusal; all of them are made once, on first use.
const std::string& refusal_text(Refusal refusal);

}  // namespace tn::stats
