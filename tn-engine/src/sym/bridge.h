// The bridge between runtime values and the symbolic algebra: the helpers that the operators and
// the module functions share. The services the runtime itself calls are declared in
// runtime/symbolic.h.
#pragma once

#include <span>
#include <string_view>

#include "runtime/value.h"
#include "sym/expr.h"

namespace tn {

// The Python-style type name of a value as messages show it ("NoneType", "int", "Expr", ...).
std::string_view value_type_name(const PyValue& v);

// A new value of kind Expr holding e.
inline PyValue make_expr_value(Expr e) { return expr_value(make_expr_ptr(std::move(e))); }

// A copy of the first argument of module function `name`, or Type
// "sympy." + name + "() missing an argument".
PyResult first_module_arg(std::span<const PyValue> args, std::string_view name);

}  // namespace tn
