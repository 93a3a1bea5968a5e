/*
 * Builds formula trees and reads them from a pack's JSON expression nodes. read_expression_node
 * picks the node's meaning from the first key it finds, in a fixed order ("n", "k", "q", "c", "s",
 * "+", "*", "^", then "f" with "a"), so a node carrying several keys is read by the earliest one.
 * Lists recurse through read_expression_list and read_expression_nodes, and every level passes the
 * first failure's message up unchanged. A call looks its name up in a fixed table, and a LambertW
 * call takes its branch from the second argument before all arguments are read as ordinary nodes.
 */
#include "core/formula_tree.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace tn {

// Each factory starts from its Kind with both numbers zero and then fills only the members that
// kind's accessors read.
Formula Formula::var(std::string name) {
  Formula f(Kind::Var, 0.0, 0.0);
  f.name_ = std::move(name);
  return f;
}

Formula Formula::sum(std::vector<Formula> terms) {
  Formula f(Kind::Sum, 0.0, 0.0);
  f.children_ = std::move(terms);
  return f;
}

Formula Formula::product(std::vector<Formula> factors) {
  Formula f(Kind::Product, 0.0, 0.0);
  f.children_ = std::move(factors);
  return f;
}

// A Power always holds exactly two children, which base() and exponent() index without a check.
Formula Formula::power(Formula base, Formula exponent) {
  Formula f(Kind::Power, 0.0, 0.0);
  f.children_.reserve(2);
  f.children_.push_back(std::move(base));
  f.children_.push_back(std::move(exponent));
  return f;
}

Formula Formula::call(FormulaFunc func, std::vector<Formula> args) {
  Formula f(Kind::Call, 0.0, 0.0);
  f.func_ = func;
  f.children_ = std::move(args);
  return f;
}

namespace {

using Read = std::expected<Formula, std::string>;

// A JSON number that reads as a finite double.
std::optional<double> finite_number(const json::Value* v) {
  // Infinities and NaNs are rejected along with unreadable numbers, so every number stored in a
  // tree is finite.
  if (v == nullptr || !v->is_number()) return std::nullopt;
  const std::optional<double> x = v->as_double();
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return x;
}

// The two leading entries of a "q" or "c" array, each replaced by a fallback when unreadable.
std::optional<std::pair<double, double>> number_pair(const json::Value& v, double fallback_first,
                                                     double fallback_second) {
  // Entries after the second are ignored, and only an array shorter than two fails. For "q" an
  // unreadable numerator becomes 0 and an unreadable denominator 1, so ["x", 4] reads as 0/4; for
  // "c" both fall back to 0.
  if (v.array().size() < 2) return std::nullopt;
  return std::pair(finite_number(&v.array()[0]).value_or(fallback_first),
                   finite_number(&v.array()[1]).value_or(fallback_second));
}

// Names match exactly and case-sensitively, so only "Abs" with a capital A is found. LambertWm1
// has no entry because lambert_branch chooses it.
constexpr std::array<std::pair<std::string_view, FormulaFunc>, 15> kFunctionNames{{
    {"sin", FormulaFunc::Sin},
    {"cos", FormulaFunc::Cos},
    {"tan", FormulaFunc::Tan},
    {"asin", FormulaFunc::Asin},
    {"acos", FormulaFunc::Acos},
    {"atan", FormulaFunc::Atan},
    {"exp", FormulaFunc::Exp},
    {"expm1", FormulaFunc::Expm1},
    {"log", FormulaFunc::Log},
    {"log1p", FormulaFunc::Log1p},
    {"Abs", FormulaFunc::Abs},
    {"sinh", FormulaFunc::Sinh},
    {"cosh", FormulaFunc::Cosh},
    {"tanh", FormulaFunc::Tanh},
    {"LambertW", FormulaFunc::LambertW0},
}};

// The shortest text that reads back to x, in plain decimal: 2 is "2", 0.5 is "0.5".
std::string plain_decimal(double x) {
  // Every finite double fits in fixed notation here. The longest text, from the smallest
  // subnormal, is under 330 characters, so ec is never set and is ignored.
  char buf[400];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  (void)ec;
  return std::string(buf, end);
}

// The branch of a LambertW call from its argument array (one or two entries).
std::expected<FormulaFunc, std::string> lambert_branch(const json::Value& args) {
  // With two entries, the second must carry a finite "n". A value of 0 selects W0 and -1 selects
  // W-1; any other value fails, e.g. 2 gives "unsupported LambertW branch 2".
  if (!args.is_array() || args.array().empty() || args.array().size() > 2)
    return std::unexpected("bad LambertW arguments");
  if (args.array().size() == 1) return FormulaFunc::LambertW0;
  const std::optional<double> branch = finite_number(args.array()[1].find("n"));
  if (!branch) return std::unexpected("bad LambertW branch");
  if (*branch == 0.0) return FormulaFunc::LambertW0;
  if (*branch == -1.0) return FormulaFunc::LambertWm1;
  return std::unexpected("unsupported LambertW branch " + plain_decimal(*branch));
}

Read read_call(const json::Value& f, const json::Value& a) {
  // A name that is not a string has no text to append, so the message is the prefix alone.
  if (!f.is_string()) return std::unexpected("unsupported function ");
  const auto* entry = std::find_if(kFunctionNames.begin(), kFunctionNames.end(),
                                   [&](const auto& e) { return e.first == f.text(); });
  if (entry == kFunctionNames.end()) return std::unexpected("unsupported function " + f.text());
  FormulaFunc func = entry->second;
  // The branch is checked before any argument node is read, so a bad branch is reported even when
  // an argument is also bad.
  if (func == FormulaFunc::LambertW0) {
    const auto branch = lambert_branch(a);
    if (!branch) return std::unexpected(branch.error());
    func = *branch;
  }
  // Every entry becomes a child, including a LambertW branch node, which evaluation does not use.
  auto args = read_expression_list(a);
  if (!args) return std::unexpected(args.error());
  return Formula::call(func, std::move(*args));
}

}  // namespace

Read read_expression_node(const json::Value& node) {
  if (!node.is_object()) return std::unexpected("an expression node must be an object");
  // "n" is tried first, so a node holding both "n" and "s" is a constant.
  if (const json::Value* n = node.find("n")) {
    const std::optional<double> x = finite_number(n);
    if (!x) return std::unexpected("bad number");
    return Formula::constant(*x);
  }
  // A "k" that is not a string, or a "q" that is not an array, falls through to the later keys. By
  // contrast, "c" and "s" fail when they have the wrong type.
  if (const json::Value* k = node.find("k"); k != nullptr && k->is_string()) {
    if (k->text() == "e") return Formula::constant(2.718281828459045);
    if (k->text() == "pi") return Formula::constant(3.141592653589793);
    return std::unexpected("unknown constant " + k->text());
  }
  if (const json::Value* q = node.find("q"); q != nullptr && q->is_array()) {
    const auto parts = number_pair(*q, 0.0, 1.0);
    if (!parts) return std::unexpected("bad ratio");
    return Formula::ratio(parts->first, parts->second);
  }
  // A non-array "c" is turned into an empty result here, so it fails as "bad complex" without
  // calling number_pair.
  if (const json::Value* c = node.find("c")) {
    const auto parts = c->is_array() ? number_pair(*c, 0.0, 0.0) : std::nullopt;
    if (!parts) return std::unexpected("bad complex");
    return Formula::complex(parts->first, parts->second);
  }
  if (const json::Value* s = node.find("s")) {
    if (!s->is_string()) return std::unexpected("bad symbol");
    return Formula::var(s->text());
  }
  // "+" checks for an array itself, while "*" and "^" rely on read_expression_list; both give "bad
  // list" for a non-array.
  if (const json::Value* plus = node.find("+")) {
    if (!plus->is_array()) return std::unexpected("bad list");
    auto terms = read_expression_nodes(plus->array());
    if (!terms) return std::unexpected(terms.error());
    return Formula::sum(std::move(*terms));
  }
  if (const json::Value* times = node.find("*")) {
    auto factors = read_expression_list(*times);
    if (!factors) return std::unexpected(factors.error());
    return Formula::product(std::move(*factors));
  }
  if (const json::Value* pow = node.find("^")) {
    auto parts = read_expression_list(*pow);
    if (!parts) return std::unexpected(parts.error());
    // For example, [a, b, c] reads as b^c.
    if (parts->size() < 2) return std::unexpected("bad power");
    // The last two entries are base and exponent; earlier ones are dropped.
    Formula exponent = std::move(parts->back());
    parts->pop_back();
    return Formula::power(std::move(parts->back()), std::move(exponent));
  }
  const json::Value* f = node.find("f");
  const json::Value* a = node.find("a");
  // Reached by a node with none of the earlier keys, or with only one of "f" and "a".
  if (f == nullptr || a == nullptr) return std::unexpected("unknown expression node");
  return read_call(*f, *a);
}

std::expected<std::vector<Formula>, std::string> read_expression_nodes(
    std::span<const json::Value> entries) {
  std::vector<Formula> out;
  out.reserve(entries.size());
  for (const json::Value& entry : entries) {
    auto node = read_expression_node(entry);
    // The first failing entry ends the loop, and any nodes already read are discarded.
    if (!node) return std::unexpected(std::move(node.error()));
    out.push_back(std::move(*node));
  }
  return out;
}

std::expected<std::vector<Formula>, std::string> read_expression_list(const json::Value& value) {
  if (!value.is_array()) return std::unexpected("bad list");
  return read_expression_nodes(value.array());
}

}  // namespace tn
