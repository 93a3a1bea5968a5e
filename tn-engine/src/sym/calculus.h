// Differentiation and expansion. Results are built with the canonical constructors alone, so they
// are canonical and simplified by those rules only. sym_expand is declared with the runtime's
// services.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "sym/expr.h"

namespace tn {

// The derivative of e with respect to the symbol named variable.
Expr sym_diff(const Expr& e, std::string_view variable);

// The most derivatives taken in one repeated differentiation.
inline constexpr std::uint64_t kMaxDerivativeOrder = 10'000;
// The longest period of derivatives that repeat (sin has 4) that a repeated differentiation finds.
inline constexpr std::size_t kMaxDerivativePeriod = 8;

// The count-th derivative, or nothing, before any derivative is taken, when count is beyond
// kMaxDerivativeOrder. It stops early, with the same result, once a derivative is 0 or repeats
// one of the kMaxDerivativePeriod before it.
std::optional<Expr> sym_diff_repeated(Expr e, std::string_view variable, std::uint64_t count);

// The canonical sum of every product of a term of a with a term of b.
Expr sym_expand_product(const Expr& a, const Expr& b);

}  // namespace tn
