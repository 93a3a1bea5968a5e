/*
 * Validates a formula tree before layout by walking it recursively. Each node must be an array led
 * by a string tag, and each tag fixes how many arguments it takes and which must be text, numbers
 * or nodes. The walk returns the first error as a message and checks nothing after it.
 */
#include "math/formula_tree.h"

#include <cmath>
#include <optional>
#include <string_view>

namespace tn::desktop {
namespace {

using Check = std::expected<void, std::string>;

Check unknown_node(std::string_view tag, std::size_t arguments) {
  return std::unexpected("unknown node " + std::string(tag) + " with " + std::to_string(arguments) +
                         " arguments");
}

Check text_argument(const json::Value& arg, std::string_view tag) {
  if (arg.is_string()) return {};
  return std::unexpected(std::string(tag) + ": text");
}

Check check_node(const json::Value& value);

// A large operator's limit may be left out as null.
Check check_optional_node(const json::Value& value) {
  return value.is_null() ? Check{} : check_node(value);
}

// The error quotes the offending value as written JSON.
Check check_node(const json::Value& value) {
  if (!value.is_array() || value.array().empty() || !value.array()[0].is_string())
    return std::unexpected("not a node: " + json::write(value));
  const json::Array& node = value.array();
  const std::string_view tag = node[0].text();
  // n counts the arguments, not the tag.
  const std::size_t n = node.size() - 1;
  const auto arg = [&](std::size_t i) -> const json::Value& { return node[i]; };
  // Checks arguments first..last as nodes, stopping at the first failure.
  const auto nodes = [&](std::size_t first, std::size_t last) -> Check {
    for (std::size_t i = first; i <= last; ++i)
      if (Check c = check_node(arg(i)); !c) return c;
    return {};
  };

  if (tag == "g") {
    // An empty row passes; arguments after the row are not inspected.
    if (n < 1 || !arg(1).is_array()) return std::unexpected("g: row");
    for (const json::Value& child : arg(1).array())
      if (Check c = check_node(child); !c) return c;
    return {};
  }
  if (tag == "i" || tag == "k" || tag == "n" || tag == "o" || tag == "p" || tag == "r" ||
      tag == "t") {
    if (n < 1) return std::unexpected(std::string(tag) + ": text");
    return text_argument(arg(1), tag);
  }
  if (tag == "s") {
    // The width must be a finite number; a missing, unreadable, infinite or NaN width fails.
    const std::optional<double> em = n >= 1 ? arg(1).as_double() : std::nullopt;
    if (!em || !std::isfinite(*em)) return std::unexpected("s: em");
    return {};
  }
  // Only num and den are checked; the optional bar and anything after it are not inspected.
  if (tag == "f") return n >= 2 ? nodes(1, 2) : unknown_node(tag, n);
  if (tag == "_" || tag == "^") return n == 2 ? nodes(1, 2) : unknown_node(tag, n);
  if (tag == "^_") return n == 3 ? nodes(1, 3) : unknown_node(tag, n);
  if (tag == "a") {
    if (n != 2) return unknown_node(tag, n);
    if (Check c = text_argument(arg(1), tag); !c) return c;
    return check_node(arg(2));
  }
  if (tag == "q") {
    if (n < 1) return unknown_node(tag, n);
    // The radicand is checked, and the index when present; further arguments are ignored.
    return nodes(1, n >= 2 ? 2 : 1);
  }
  if (tag == "d") {
    if (n != 3) return unknown_node(tag, n);
    if (Check c = text_argument(arg(1), tag); !c) return c;
    if (Check c = text_argument(arg(2), tag); !c) return c;
    return check_node(arg(3));
  }
  if (tag == "L") {
    if (n != 3) return unknown_node(tag, n);
    if (Check c = text_argument(arg(1), tag); !c) return c;
    // Either limit may be null, while the operator itself must be text.
    if (Check c = check_optional_node(arg(2)); !c) return c;
    return check_optional_node(arg(3));
  }
  if (tag == "m") {
    // Rows are checked before the delimiter texts, so a bad cell is reported first; a fourth,
    // alignment argument is not inspected.
    if (n < 3) return unknown_node(tag, n);
    if (!arg(1).is_array()) return std::unexpected("m: rows");
    for (const json::Value& row : arg(1).array()) {
      if (!row.is_array()) return std::unexpected("m: row");
      for (const json::Value& cell : row.array())
        if (Check c = check_node(cell); !c) return c;
    }
    if (Check c = text_argument(arg(2), tag); !c) return c;
    return text_argument(arg(3), tag);
  }
  // Any other tag fails, and the message names its argument count.
  return unknown_node(tag, n);
}

}  // namespace

std::expected<void, std::string> check_formula(const json::Value& tree) { return check_node(tree); }

}  // namespace tn::desktop
