// Procedures computed by the engine itself from the formulas of their pack entry, and the
// conditions a procedure's inputs must meet.
#pragma once

#include "core/answer.h"
#include "core/formula_eval.h"
#include "core/model_pack.h"

namespace tn {

// The condition's formula evaluated on the quantities and compared with zero by its operator
// (">", "<", ">=", "<=", "!="). A value that fails, is not real or is NaN, and any other
// operator, do not hold.
bool condition_holds(const ProcedureCondition& condition, const QuantityValues& values);

// Evaluates every output formula on the quantities, re-checks the procedure's equations on
// inputs and outputs together, and hands the rows and the residual to verify_answer. An output
// without a formula, or one that cannot be evaluated to a finite number, is an internal error;
// one that is not real, or underflows far below the smallest double, is the user's.
Answer formula_procedure_answer(const ModelPack& model, const Procedure& procedure,
                                const QuantityValues& values, const SiValues& si);

}  // namespace tn
