// Solving a relation for its target quantity: the value from the relation's solved forms,
// checked against every quantity's sign domain, refined against the relation's residual, and
// every failure classified and put in words.
#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/formula_eval.h"
#include "core/model_pack.h"

namespace tn {

struct RelationOutcome {
  enum class Kind {
    Solved,            // one admissible value: value, error
    InputOutOfDomain,  // a given or defaulted quantity violates its own domain: value, symbol
    Impossible,        // every candidate violates the target's domain: symbol, values
    NoRealValue,       // no form gives a real value: symbol
    Several,           // two or more admissible values: symbol, values
    OutOfRange,        // the value lies beyond the range of doubles: decade, symbol
    Unreliable,        // cancellation leaves no correct digit: symbol
    ImpossibleSign,    // the value overflows and its sign violates the domain: sign, decade, symbol
  };

  Kind kind = Kind::NoRealValue;
  std::string symbol;  // the target, or the input out of its domain
  double value = 0.0;
  double error = 0.0;
  double decade = 0.0;  // log10 of the magnitude
  double sign = 0.0;    // +1 or -1
  std::vector<double> values;

  bool operator==(const RelationOutcome&) const = default;
};

// How well a full set of values satisfies a relation, relative to the size of its terms.
struct RelativeResidual {
  double residual = 0.0;
  double error = 0.0;  // the relative rounding error of the terms
};

// Symbol name -> how its value came about ("3 kg", "default: water"), for messages.
using GivenTexts = std::unordered_map<std::string, std::string>;

// Finds the value of `target` from the values of the other quantities (in SI units).
RelationOutcome check_domains(const Relation& relation, const std::string& target,
                              const QuantityValues& values);

// Nothing when a term cannot be evaluated to a finite value.
std::optional<RelativeResidual> relation_residual(const Relation& relation,
                                                  const QuantityValues& values);

// The sentence for a failed outcome (without the relation's name in front).
std::string explain_failure(const std::vector<RelationSymbol>& symbols, const ModelPack& model,
                            const RelationOutcome& outcome, const GivenTexts& given);

}  // namespace tn
