// Random and mutated expression texts through the reader: every text gives an expression or one of
// the reader's messages, and an expression's printed text reads back as the same value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "sym/sympify.h"
#include "sym_test_util.h"

namespace tn {
namespace {

constexpr const char* kPieces[] = {
    "x",      "y",      "z",      "t",      "e",      "pi",     "E",      "a",      "xy",
    "theta",  "0",      "1",      "2",      "7",      "64",     "65",     "0.5",    "1e3",
    "1e400",  "0x1F",   "1_0",    "2j",     ".",      "+",      "-",      "*",      "/",
    "**",     "^",      "//",     "%",      "(",      ")",      "[",      "]",      "{",
    "}",      ",",      ":",      "=",      "<",      "==",     "!",      "~",      "|",
    "&",      " ",      "  ",     "\t",     "\n",     "\\\n",   "#",      "'",      "\"",
    "sin",    "cos",    "tan",    "sec",    "csc",    "cot",    "asin",   "arccos", "atan",
    "sinh",   "cosh",   "tanh",   "exp",    "log",    "ln",     "sqrt",   "Abs",    "foo",
    "lambda", "if",     "else",   "for",    "in",     "not",    "and",    "or",     "None",
    "True",   "await",  "...",    "\u03C0", "\u00B2", "\u00B3", "\u2212", "\u00B7", "\u00D7",
    "\u03B8", "\u221A", "\u00E9",
};

constexpr const char* kSeeds[] = {
    "x^2 + 2x + 1",
    "sin^2(x) + cos^2(x)",
    "2x\u00B2 \u2212 3\u00B7sin^2(t)",
    "((2**64)**64)**64",
    "sqrt(x**2 + y**2)/(2*pi)",
    "exp(-x^2/2)/sqrt(2\u03C0)",
    "log(x*y) - ln(x) - ln(y)",
    "arctan(t)/(1 + t^2)",
    "(x+1)(x-1)[x+2]{x-2}",
    "tanh(z)**3 - 1e-3x + 0.25",
    "1/(x - x) + 1",
    "e^(x+y) * e^-x",
    "csc(pi/6) + sec(pi/3) + cot(pi/4)",
};

std::string random_piece_text(std::mt19937& rng) {
  std::uniform_int_distribution<int> length(1, 40);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(kPieces) - 1);
  std::string out;
  for (int n = length(rng); n > 0; --n) out += kPieces[piece(rng)];
  return out;
}

// A random arithmetic text in everyday notation, mostly readable: numbers, symbols, the
// constants, signs, operators, powers with ^ and **, implicit products and function calls.
std::string random_expression(std::mt19937& rng, int depth) {
  static constexpr const char* kAtoms[] = {"x", "y",  "z",   "t",    "e", "pi",      "\u03C0", "2",
                                           "3", "10", "0.5", "1e-2", "0", "x\u00B2", "xy"};
  static constexpr const char* kFunctions[] = {"sin",  "cos",    "tan",  "sec",  "csc",  "cot",
                                               "asin", "arccos", "atan", "sinh", "cosh", "tanh",
                                               "exp",  "log",    "ln",   "sqrt"};
  static constexpr const char* kOperators[] = {" + ", "-", "*", "/", "^", "**", "\u00B7", ""};
  const auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
  };
  if (depth == 0 || pick(4) == 0) return kAtoms[pick(std::size(kAtoms))];
  switch (pick(5)) {
    case 0: return "-" + random_expression(rng, depth - 1);
    case 1: return "(" + random_expression(rng, depth - 1) + ")";
    case 2: {
      const std::string f = kFunctions[pick(std::size(kFunctions))];
      if (pick(4) == 0) return f + "^2(" + random_expression(rng, depth - 1) + ")";
      return f + "(" + random_expression(rng, depth - 1) + ")";
    }
    default: {
      const std::string op = kOperators[pick(std::size(kOperators))];
      std::string left = random_expression(rng, depth - 1);
      if (op.empty()) left = std::to_string(pick(9) + 1);  // an implicit product: 3x, 2(...)
      return left + op + random_expression(rng, depth - 1);
    }
  }
}

// One mutation: a piece inserted, a byte span removed, a byte replaced by any byte (so also by
// bytes that are not UTF-8), or a span repeated.
void mutate(std::string& s, std::mt19937& rng) {
  std::uniform_int_distribution<int> kind(0, 3);
  const auto at = [&](std::size_t limit) {
    return std::uniform_int_distribution<std::size_t>(0, limit)(rng);
  };
  switch (kind(rng)) {
    case 0: s.insert(at(s.size()), kPieces[at(std::size(kPieces) - 1)]); break;
    case 1:
      if (!s.empty()) {
        const std::size_t p = at(s.size() - 1);
        s.erase(p, at(4) + 1);
      }
      break;
    case 2:
      if (!s.empty()) s[at(s.size() - 1)] = static_cast<char>(at(255));
      break;
    default:
      if (!s.empty()) {
        const std::size_t p = at(s.size() - 1);
        s.insert(p, s.substr(p, at(12)));
      }
  }
}

bool is_reader_message(const std::string& m) {
  for (const char* prefix :
       {"the expression is missing or too long", "cannot read the expression ",
        "the expression is too complex", "unsupported syntax in ", "unknown name ",
        "division by zero in the expression", "exponents are limited to 64 in size",
        "the expression is undefined"}) {
    if (m.starts_with(prefix)) return true;
  }
  return false;
}

bool has_constant_e(const Expr& e) {
  switch (e.kind()) {
    case ExprKind::E: return true;
    case ExprKind::Add:
    case ExprKind::Mul:
      for (const Expr& t : e.args())
        if (has_constant_e(t)) return true;
      return false;
    case ExprKind::Pow: return has_constant_e(e.base()) || has_constant_e(e.exponent());
    case ExprKind::Func: return e.func() == FuncKind::Exp || has_constant_e(e.arg());
    default: return false;
  }
}

std::optional<double> symbol_value(std::string_view name) {
  if (name == "x") return 0.7;
  if (name == "y") return 1.3;
  if (name == "z") return -0.4;
  if (name == "t") return 2.1;
  return std::nullopt;
}

class SympifyFuzz : public ::testing::Test {
 protected:
  void check(const std::string& text) {
    const std::expected<Expr, std::string> e = sympify(text);
    ++tried_;
    if (!e) {
      EXPECT_TRUE(is_reader_message(e.error())) << "text: " << text << "\nmessage: " << e.error();
      return;
    }
    ++read_;
    EXPECT_FALSE(contains_undefined(*e)) << text;
    // The printed text reads back as the same value (the canonical forms built from the text may
    // group a product differently). The printer writes Euler's number as E, which the reader does
    // not take.
    if (has_constant_e(*e)) return;
    const std::string printed = sym_to_text(*e);
    const std::expected<Expr, std::string> again = sympify(printed);
    if (!again) return;  // beyond the reader's limits, or Abs, which it does not read
    ++reread_;
    const std::optional<double> a = sym_eval_f64(*e, symbol_value);
    const std::optional<double> b = sym_eval_f64(*again, symbol_value);
    if (!a || !b) return;
    const double scale = std::max({1.0, std::fabs(*a), std::fabs(*b)});
    EXPECT_LE(std::fabs(*a - *b), 1e-7 * scale) << text << " printed as " << printed;
  }

  std::mt19937 rng_{20261212};
  int tried_ = 0;
  int read_ = 0;
  int reread_ = 0;
};

TEST_F(SympifyFuzz, RandomPieces) {
  for (int k = 0; k < 2500; ++k) check(random_piece_text(rng_));
  EXPECT_EQ(tried_, 2500);
  EXPECT_GT(read_, 10);  // a few reach the conversion, not only the refusals
}

TEST_F(SympifyFuzz, RandomExpressions) {
  for (int k = 0; k < 2500; ++k) {
    std::string text = random_expression(rng_, 6);
    check(text);
    if (k % 2 == 0) {
      mutate(text, rng_);
      check(text);
    }
  }
  EXPECT_GT(read_, 1500);
  EXPECT_GT(reread_, 1000);
}

TEST_F(SympifyFuzz, MutatedExpressions) {
  for (const char* seed : kSeeds) {
    for (int k = 0; k < 200; ++k) {
      std::string text = seed;
      for (int m = std::uniform_int_distribution<int>(1, 4)(rng_); m > 0; --m) mutate(text, rng_);
      check(text);
    }
  }
  EXPECT_GT(read_, 200);
}

}  // namespace
}  // namespace tn
