// Formula trees over named quantities, read from a pack's JSON expression nodes. Trees are
// immutable once read; a node owns its children.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "json/json.h"

namespace tn {

// The elementary functions a call node may apply, numbered as the pack format numbers them.
enum class FormulaFunc : std::uint8_t {
  Sin,
  Cos,
  Tan,
  Asin,
  Acos,
  Atan,
  Exp,
  Expm1,
  Log,
  Log1p,
  Abs,
  Sinh,
  Cosh,
  Tanh,
  LambertW0,   // principal branch
  LambertWm1,  // lower branch W-1
};

class Formula {
 public:
  enum class Kind : std::uint8_t { Const, Ratio, ComplexConst, Var, Sum, Product, Power, Call };

  Formula() = default;  // the constant 0
  static Formula constant(double value) { return Formula(Kind::Const, value, 0.0); }
  static Formula ratio(double numerator, double denominator) {
    return Formula(Kind::Ratio, numerator, denominator);
  }
  static Formula complex(double re, double im) { return Formula(Kind::ComplexConst, re, im); }
  static Formula var(std::string name);
  static Formula sum(std::vector<Formula> terms);
  static Formula product(std::vector<Formula> factors);
  static Formula power(Formula base, Formula exponent);
  // Evaluation uses the first argument; a LambertW call keeps its branch node as the second.
  static Formula call(FormulaFunc func, std::vector<Formula> args);

  Kind kind() const { return kind_; }
  double value() const { return a_; }                // Const
  double numerator() const { return a_; }            // Ratio
  double denominator() const { return b_; }          // Ratio
  double re() const { return a_; }                   // ComplexConst
  double im() const { return b_; }                   // ComplexConst
  const std::string& name() const { return name_; }  // Var
  // Sum terms, Product factors, Call arguments.
  const std::vector<Formula>& children() const { return children_; }
  const Formula& base() const { return children_[0]; }      // Power
  const Formula& exponent() const { return children_[1]; }  // Power
  FormulaFunc func() const { return func_; }                // Call

  bool operator==(const Formula&) const = default;

 private:
  Formula(Kind kind, double a, double b) : kind_(kind), a_(a), b_(b) {}

  Kind kind_ = Kind::Const;
  FormulaFunc func_ = FormulaFunc::Sin;
  double a_ = 0.0;
  double b_ = 0.0;
  std::string name_;
  std::vector<Formula> children_;
};

// One node and its children; the first failure anywhere is the message ("bad number",
// "unknown expression node", ...), with no position added.
std::expected<Formula, std::string> read_expression_node(const json::Value& node);

// Entries read in order; the first failure's message, unchanged.
std::expected<std::vector<Formula>, std::string> read_expression_nodes(
    std::span<const json::Value> entries);

// A JSON array of nodes; any other value is "bad list".
std::expected<std::vector<Formula>, std::string> read_expression_list(const json::Value& value);

}  // namespace tn
