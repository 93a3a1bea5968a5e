/*
 * Builds the refusal messages. Each joins a subject with "is" or "are", chosen by its plural flag,
 * and an extent, then adds what could not be represented or computed; refusal_text builds the ten
 * texts once and looks one up by the Refusal's value.
 */
#include "refusals.h"

#include <array>
#include <cstddef>
#include <tuple>

namespace tn::stats {

namespace {

std::string opening(Subject subject, std::string_view extent) {
  std::string text(subject.words);
  text += subject.plural ? " are " : " is ";
  text += extent;
  return text;
}

}  // namespace

std::string cannot_represent(Subject subject, std::string_view extent) {
  return opening(subject, extent) + " to represent as " +
         (subject.plural ? "floating-point numbers" : "a floating-point number");
}

std::string cannot_compute(Subject subject, std::string_view extent, std::string_view task) {
  return opening(subject, extent) + " to compute " + std::string(task) +
         " in floating-point arithmetic";
}

const std::string& refusal_text(Refusal refusal) {
  // Built on the first call and kept; the order must follow the Refusal enumerators, since an
  // enumerator's value is its text's index.
  static const std::array<std::string, 10> texts = {
      cannot_compute(several("the values"), "too large", "this result"),
      cannot_compute(several("the values"), "too large or too small", "this result"),
      cannot_compute(several("the variances"), "too small", "this test"),
      cannot_represent("the standard error", "too small"),
      cannot_represent("an expected count", "too small"),
      cannot_represent("the required sample size", "too large"),
      cannot_represent("the z-score", "too large"),
      cannot_represent(several("the capability indices"), "too large"),
      cannot_represent("the mean time to failure", "too large"),
      cannot_represent("the hazard rate", "too large"),
  };
  // Fails to compile if the last enumerator and the array size disagree: HazardRateTooLarge must
  // be 9 for ten texts.
  static_assert(static_cast<std::size_t>(Refusal::HazardRateTooLarge) + 1 ==
                std::tuple_size_v<decltype(texts)>);
  return texts[static_cast<std::size_t>(refusal)];
}

}  // namespace tn::stats
