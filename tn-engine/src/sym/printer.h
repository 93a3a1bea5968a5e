// The printer's helpers; sym_to_text itself is declared with the runtime's services.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "sym/expr.h"

namespace tn {

// The degree a sum's term is printed by: 1 for a symbol, the exponent of a symbol raised to a
// number, the sum over a product's factors, 0 for everything else.
Rational term_degree(const Expr& t);
// Whether term a prints before term b: a higher degree first, then non-numbers before a number;
// otherwise the canonical order stands.
bool term_before(const Expr& a, const Expr& b);
// Appends each factor's text, a sum in parentheses.
void factor_texts(std::span<const Expr> factors, std::vector<std::string>& out);

}  // namespace tn
