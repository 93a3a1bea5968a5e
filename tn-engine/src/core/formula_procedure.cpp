#include "core/formula_procedure.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "core/formula_checks.h"

namespace tn {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A real value: its imaginary part is rounding noise next to the real part (or next to 1).
bool negligible_imaginary(ComplexValue v) {
  return std::fabs(v.im) <= std::fmax(std::fabs(v.re), 1.0) * 1e-12;
}

// The largest relative difference between the two sides of the equations; +infinity when a
// side cannot be evaluated.
double equations_residual(const Procedure& procedure, const QuantityValues& check) {
  double residual = 0.0;
  for (const ProcedureEquation& eq : procedure.equations) {
    const auto lhs = eval_formula_value(eq.lhs, check);
    const auto rhs = eval_formula_value(eq.rhs, check);
    if (!lhs || !rhs) return std::numeric_limits<double>::infinity();
    const double r = magnitude({lhs->re - rhs->re, lhs->im - rhs->im}) /
                     std::fmax(magnitude(*lhs) + magnitude(*rhs), 1.0);
    residual = std::fmax(residual, r);  // a NaN r leaves it as it is
  }
  return residual;
}

}  // namespace

bool condition_holds(const ProcedureCondition& condition, const QuantityValues& values) {
  const auto v = eval_formula_value(condition.diff, values);
  const double x = v && negligible_imaginary(*v) ? v->re : kNaN;
  if (condition.op == ">") return x > 0.0;
  if (condition.op == "<") return x < 0.0;
  if (condition.op == ">=") return x >= 0.0;
  if (condition.op == "<=") return x <= 0.0;
  if (condition.op == "!=") return std::fabs(x) > 1e-12;
  return false;
}

Answer formula_procedure_answer(const ModelPack& model, const Procedure& procedure,
                                const QuantityValues& values, const SiValues& si) {
  std::vector<AnswerRow> rows;
  rows.reserve(procedure.outputs.size());
  for (const ProcedureOutput& out : procedure.outputs) {
    if (!out.expr) return internal_error_answer();
    const auto v = eval_formula_value(*out.expr, values);
    if (!v || !is_finite(*v)) return internal_error_answer();
    if (!negligible_imaginary(*v))
      return user_error_answer(procedure, si, out.symbol + " has no real value for these inputs");
    if (std::fabs(v->re) < DBL_MIN) {
      // An exact or subnormal zero may stand for a value far below the range of doubles.
      const auto decade = log10_magnitude(*out.expr, values);
      if (decade && std::isfinite(*decade) && *decade < -307.0) {
        const double e = std::floor(*decade);
        return user_error_answer(
            procedure, si,
            "with these inputs, " + out.symbol + " comes out at about 1e" +
                std::to_string(static_cast<long long>(e)) +
                ", smaller than the smallest number this program can represent (about 1e-308): "
                "it is effectively zero.");
      }
    }
    // Adding 0.0 writes a negative zero as 0.
    rows.push_back(
        AnswerRow{out.symbol, json::Value::number(v->re + 0.0), find_kind(model, out.kind)});
  }

  // The equations see the outputs under their symbols, beside (or in place of) the inputs.
  QuantityValues check = values;
  for (const AnswerRow& row : rows) {
    const std::optional<double> x = row.value.as_double();
    check.insert_or_assign(row.symbol, x && std::isfinite(*x) ? *x : kNaN);
  }
  const double residual = equations_residual(procedure, check);
  return verify_answer(procedure, std::move(rows), residual, si, model);
}

}  // namespace tn
