// Relation capabilities: one equation over named quantities, of which the user gives all but
// one and the engine computes the missing one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/answer.h"
#include "core/model_pack.h"
#include "core/solve.h"

namespace tn {

// The symbol an input name designates: the symbol's own name, else its kind ("speed",
// "Speed", "length/final" for kind and role), else a label of the pack, else the symbol's
// description ("Travel_Time" for "travel time"). Nothing when unknown or not unique.
std::optional<std::string> resolve_input_name(std::string_view text,
                                              const std::vector<RelationSymbol>& symbols,
                                              const ModelPack& model);

// Reads the inputs as quantities with units, fills defaults, chooses the quantity to compute
// (the given target, else the one missing symbol, else the relation's left-hand side), solves
// for it and checks the result against the relation. Every refusal is an answer.
Answer solve_relation(const ModelPack& model, const Relation& relation, std::string_view key,
                      const RequestInputs& inputs, const std::optional<std::string>& target);

}  // namespace tn
