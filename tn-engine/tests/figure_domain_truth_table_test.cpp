// Truth tables and Karnaugh maps: the exact geometry of both drawings, and the figure of a
// capability that takes truth assignments or boolean formulas as text, reached through the
// figure maker.
#include "figures/truth_table_figure.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "figure_domain_test_model.h"
#include "figures/boolean_formula.h"
#include "figures/figure_text.h"
#include "figures/truth_table_drawing.h"
#include "json_text.h"

namespace tn::figures {
namespace {

using testing::count_of;
using testing::texts_of_class;
using testing::DomainModel;
using testing::fragment_parses_as_xml;
using testing::input_text;
using testing::Outputs;
using testing::parse_json;

// Cell r holds r itself, so a drawing's numbers tell which truth-table row each cell shows.
std::vector<std::optional<double>> counting_cells(std::size_t n) {
  std::vector<std::optional<double>> cells;
  for (std::size_t r = 0; r < n; ++r) cells.emplace_back(static_cast<double>(r));
  return cells;
}

// Arguments are the variables, the value columns, whether a row is ringed, the ringed row and the
// text above the table. Rows count up in binary with the first variable as the high bit, so row 2
// is a = 1, b = 0; the tnp-t texts are those bits row by row and then the - of the missing value.
TEST(TruthTableDrawingTest, TwoVariablesOneColumn) {
  const std::string body = draw_truth_table(
      {"a", "b"}, {TruthColumn{"out", {0.0, 1.0, -2.5, std::nullopt}}}, true, 2, "out = yes");
  EXPECT_TRUE(fragment_parses_as_xml(body));
  EXPECT_TRUE(body.starts_with(R"(<text class="tnp-mt" x="96" y="20">out = yes</text>)"));
  EXPECT_NE(body.find(R"(<text class="tnp-bt" x="188.0" y="141.3" text-anchor="middle" font-size="14">a</text>)"),
            std::string::npos);
  // The vertical line at x 296 parts the variables from the value column and the horizontal one at
  // y 148 closes the header; rows then follow 24 units apart, row 0's cell at y 149 and row 2's at
  // 197.
  EXPECT_NE(body.find(R"(<line class="tnp-g" x1="296.0" y1="124.0" x2="296.0" y2="244.0"/>)"
                      R"(<line class="tnp-g" x1="152.0" y1="148.0" x2="368.0" y2="148.0"/>)"),
            std::string::npos);
  // Row 0: a zero in grey; row 1 and the negative row 2 coloured; row 3 has no value.
  EXPECT_NE(body.find(R"(<rect class="tnp-b4" x="299.0" y="149.0" width="66.0" height="22.0"/>)"
                      R"(<text class="tnp-bt" x="332.0" y="165.3" text-anchor="middle" font-size="14">0</text>)"),
            std::string::npos);
  // The negative value takes tnp-b like any nonzero one, not the tnp-b4 of the zero.
  EXPECT_NE(body.find(R"(<rect class="tnp-b" x="299.0" y="197.0" width="66.0" height="22.0"/>)"
                      R"(<text class="tnp-bt" x="332.0" y="213.3" text-anchor="middle" font-size="14">-2.5</text>)"),
            std::string::npos);
  EXPECT_NE(body.find(R"(<text class="tnp-t" x="332.0" y="237.3" text-anchor="middle" font-size="14">-</text>)"),
            std::string::npos);
  // The ring, from x 150 to 370 at y 196, is written right after row 2's last cell and spans the
  // variables and the column.
  EXPECT_NE(body.find(R"(-2.5</text><rect class="tnp-k" x="150.0" y="196.0" width="220.0" height="24.0"/>)"),
            std::string::npos)
      << "the ring follows the ringed row's cells";
  EXPECT_EQ(count_of(body, R"(class="tnp-k")"), 1u);
  EXPECT_EQ(texts_of_class(body, "tnp-t"),
            (std::vector<std::string>{"0", "0", "0", "1", "1", "0", "1", "1", "-"}));
}

// With four variables and sixteen rows the header font shrinks below 14 and the table starts at y
// 34; with false as the third argument no ring is drawn.
TEST(TruthTableDrawingTest, RowHeightAndColumnWidthShrinkWithTheTable) {
  const std::string four =
      draw_truth_table({"a", "b", "c", "d"}, {TruthColumn{"out", counting_cells(16)}}, false, 0, "");
  EXPECT_TRUE(fragment_parses_as_xml(four));
  EXPECT_TRUE(four.starts_with(
      R"(<text class="tnp-bt" x="116.0" y="46.7" text-anchor="middle" font-size="12.705882352941178">a</text>)"))
      << four.substr(0, 200);
  EXPECT_NE(four.find(R"(y1="34.0")"), std::string::npos) << "the table's top";
  EXPECT_EQ(count_of(four, "tnp-k"), 0u);

  // Seven columns of 440 / 7 units: headers keep 9 characters.
  const std::string wide = draw_truth_table(
      {"a", "b", "c", "d"},
      {TruthColumn{"probability", counting_cells(16)}, TruthColumn{"f", {1.0}}, TruthColumn{"g", {}}},
      false, 0, "");
  EXPECT_TRUE(fragment_parses_as_xml(wide));
  // The tnp-bt texts begin with the headers a, b, c, d, so index 4 is probability, cut to six
  // characters and three dots.
  EXPECT_EQ(texts_of_class(wide, "tnp-bt")[4], "probab...");
  // A column shorter than the table shows "-" in the rows it lacks.
  EXPECT_EQ(count_of(wide, ">-</text>"), 15u + 16u);
}

// Five variables split as a b down the side and c d e across, 4 map rows by 8 columns, both
// labelled in Gray order. Cells are 45.5 units on a pitch of 47.5 from (120, 74): row 1, column 6
// sits at (405, 121.5), and its ring is 2 units outside that.
TEST(TruthTableDrawingTest, KarnaughMapOfFiveVariables) {
  const std::string body =
      draw_karnaugh_map({"a", "b", "c", "d", "e"}, counting_cells(32), true, 13, "");
  EXPECT_TRUE(fragment_parses_as_xml(body));
  EXPECT_TRUE(body.starts_with(R"(<text class="tnp-l" x="310.0" y="48" text-anchor="middle">c d e</text>)"
                               R"(<text class="tnp-l" x="80.0" y="68.0" text-anchor="end">a b</text>)"));
  EXPECT_EQ(texts_of_class(body, "tnp-lt"),
            (std::vector<std::string>{"000", "001", "011", "010", "110", "111", "101", "100",
                                      "00", "01", "11", "10"}));
  EXPECT_NE(body.find(R"(<rect class="tnp-b4" x="120.0" y="74.0" width="45.5" height="45.5"/>)"
                      R"(<text class="tnp-bt" x="142.8" y="102.7" text-anchor="middle" font-size="14">0</text>)"),
            std::string::npos);
  // Row 13 = 01 101: map row 1 (gray 01), column 6 (gray 101).
  EXPECT_NE(body.find(R"(>13</text><rect class="tnp-k" x="403.0" y="119.5" width="49.5" height="49.5"/>)"),
            std::string::npos);
  // Neighbouring cells differ in one variable, across rows and columns and round the edges.
  std::vector<std::string> numbers = texts_of_class(body, "tnp-bt");
  // The 32 tnp-bt texts are the cells row by row, each holding its truth-table row number.
  ASSERT_EQ(numbers.size(), 32u);
  // Indices modulo 8 and 4 wrap the last column to the first and the last row to the top, so the
  // one-bit rule is checked across the map's edges too.
  for (std::size_t i = 0; i < 4; ++i)
    for (std::size_t j = 0; j < 8; ++j) {
      const int here = std::stoi(numbers[i * 8 + j]);
      const int right = std::stoi(numbers[i * 8 + (j + 1) % 8]);
      const int below = std::stoi(numbers[((i + 1) % 4) * 8 + j]);
      // __builtin_popcount, a GCC and Clang builtin, counts the bits in which two row numbers
      // differ.
      EXPECT_EQ(__builtin_popcount(static_cast<unsigned>(here ^ right)), 1);
      EXPECT_EQ(__builtin_popcount(static_cast<unsigned>(here ^ below)), 1);
    }
}

// Six variables make an 8 by 8 map of 28-unit cells; map row 2 is Gray 011 for a b c and column 3
// is Gray 010 for d e f, so that cell holds row 011 010 = 26.
TEST(TruthTableDrawingTest, KarnaughMapOfSixVariablesAndOfOne) {
  const std::string six =
      draw_karnaugh_map({"a", "b", "c", "d", "e", "f"}, counting_cells(64), false, 0, "");
  EXPECT_TRUE(fragment_parses_as_xml(six));
  EXPECT_NE(six.find(R"(<rect class="tnp-b" x="280.0" y="134.0" width="28.0" height="28.0"/>)"
                     R"(<text class="tnp-bt" x="294.0" y="153.2" text-anchor="middle" font-size="12">26</text>)"),
            std::string::npos)
      << "map row 2, column 3 shows row (3 << 3) | 2";
  EXPECT_NE(six.find(R"(x="150.0" y="68.0" text-anchor="end">a b c</text>)"), std::string::npos);

  // One variable puts p across with no row variable; only one value is given, so the ringed row 1
  // has no value.
  const std::string one = draw_karnaugh_map({"p"}, {1.0}, true, 1, "");
  EXPECT_TRUE(fragment_parses_as_xml(one));
  EXPECT_NE(one.find(R"(text-anchor="end"></text>)"), std::string::npos) << "no row variable";
  EXPECT_EQ(texts_of_class(one, "tnp-lt"), (std::vector<std::string>{"0", "1", ""}));
  EXPECT_EQ(count_of(one, "<rect"), 3u) << "two cells and the ring";
  // The ringed row has no value: its empty cell is ringed.
  EXPECT_TRUE(std::regex_search(one, std::regex(R"(<rect class="tnp-f" [^>]*/><rect class="tnp-k" [^>]*/>$)")));
  // gray_code(5) is 5 ^ (5 >> 1) = 7, written in three bits as 111; a width of 0 gives the empty
  // label.
  EXPECT_EQ(gray_label(gray_code(5), 3), "111");
  EXPECT_EQ(gray_label(2, 0), "");
}

// The truth assignment a text such as "a = 1, b = 0" gives, by name.
std::map<std::string, bool> assignment_of(const std::string& text) {
  // Text that name_list does not accept gives an empty map, so rules read every variable as false.
  // Otherwise each entry's value span is lower-cased and only 1, t and true count as true, a
  // repeated name keeping its last value.
  std::map<std::string, bool> out;
  const std::optional<std::vector<NameEntry>> entries = name_list(text);
  if (!entries) return out;
  for (const NameEntry& e : *entries) {
    std::string v = text.substr(e.start, e.end - e.start);
    for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    out[e.name] = v == "1" || v == "t" || v == "true";
  }
  return out;
}

// A capability over a truth assignment written as text: `rule` gives its answer.
class AssignmentModel : public DomainModel {
 public:
  // Inputs are v, the assignment as text, and n, an integer compute never reads; the one output is
  // out, the rule's number when `numeric` is set and otherwise whether that number is nonzero.
  explicit AssignmentModel(std::function<std::optional<double>(std::map<std::string, bool>)> rule,
                           bool numeric = false)
      : DomainModel(
            R"([{"symbol": "v", "kind": "number", "meaning": "the assignment", "type": "text", "required": false},
                {"symbol": "n", "kind": "number", "meaning": "a count", "type": "integer", "required": false}])",
            R"([{"symbol": "out", "kind": "number", "meaning": "whether the circuit is on"}])", "out") {
    // Each solve logs its v text before the rule runs; a rule giving nothing makes compute give
    // nothing, which the model's native hook reports as a user error.
    compute = [this, rule, numeric](const TypedInputs& in) -> std::optional<Outputs> {
      const std::string text = input_text(in, "v");
      received.push_back(text);
      const std::optional<double> x = rule(assignment_of(text));
      if (!x) return std::nullopt;
      return Outputs{{"out", numeric ? json::Value::number(*x) : json::Value(*x != 0.0)}};
    };
  }
  std::vector<std::string> received;
};

// a = 1, b = 0 is row 2; rows 0, 1 and 3 are solved with their values written into the same text,
// and only a and not b is true, so the value texts read 0, 0, 1, 0.
TEST(TruthTableFigureTest, AnAssignmentGivesEveryOtherRowByResolving) {
  AssignmentModel model([](auto a) { return a["a"] && !a["b"] ? 1.0 : 0.0; });
  const std::vector<Figure> figures = model.figures({{"v", InputValue::text("a = 1, b = 0")}});
  ASSERT_EQ(figures.size(), 1u);
  EXPECT_EQ(figures[0].title, "Truth table: out for every value of a, b");
  EXPECT_EQ(figures[0].caption,
            "Whether the circuit is on for each of the 4 assignments of 0 and 1 to a, b, each "
            "computed with that assignment as v and your other inputs as entered; 1 of 4 give a "
            "nonzero value. Ringed row: your v (a = 1, b = 0) gives out = 1. Your inputs: v = a = "
            "1, b = 0.");
  // The user's row 2 comes from the answer; the others are solved with rewritten texts.
  EXPECT_EQ(model.received, (std::vector<std::string>{"a = 1, b = 0", "a = 0, b = 0", "a = 0, b = 1",
                                                      "a = 1, b = 1"}));
  const std::string& svg = figures[0].svg;
  EXPECT_NE(svg.find(R"(<rect class="tnp-k" x="150.0" y="196.0" width="220.0" height="24.0"/>)"),
            std::string::npos);
  EXPECT_EQ(texts_of_class(svg, "tnp-bt"), (std::vector<std::string>{"a", "b", "out", "0", "0", "1", "0"}));
}

// A rewritten value follows the form of the value it replaces: True becomes False, FALSE becomes
// TRUE, t becomes f and F becomes T; rows other than the user's are tried in order 0, 1, 3.
TEST(TruthTableFigureTest, RewrittenValuesKeepTheUsersStyle) {
  AssignmentModel words([](auto a) { return a["A"] || a["B"] ? 1.0 : 0.0; });
  words.figures({{"v", InputValue::text("A: True; B: FALSE")}});
  EXPECT_EQ(words.received, (std::vector<std::string>{"A: True; B: FALSE", "A: False; B: FALSE",
                                                      "A: False; B: TRUE", "A: True; B: TRUE"}));
  AssignmentModel letters([](auto a) { return a["p"] ? 1.0 : 0.0; });
  letters.figures({{"v", InputValue::text("p=t, q=F")}});
  EXPECT_EQ(letters.received, (std::vector<std::string>{"p=t, q=F", "p=f, q=F", "p=f, q=T", "p=t, q=T"}));
}

// The rule counts true variables and is numeric, so only the all-zero row gives 0, hence 31 of 32,
// and the user's row gives 3. Every row costs a solve: the answer and 31 others.
TEST(TruthTableFigureTest, FiveVariablesMakeAKarnaughMap) {
  AssignmentModel model(
      [](auto a) {
        double ones = 0;
        for (const auto& [name, bit] : a) ones += bit ? 1 : 0;
        return ones;
      },
      true);
  const std::vector<Figure> figures =
      model.figures({{"v", InputValue::text("a=1, b=0, c=1, d=0, e=1")}});
  ASSERT_EQ(figures.size(), 1u);
  EXPECT_EQ(figures[0].title, "Truth table: out for every value of a, b, c, d, e");
  EXPECT_EQ(figures[0].caption,
            "Whether the circuit is on for each of the 32 assignments of 0 and 1 to a, b, c, d, e "
            "(cells ordered as a Karnaugh map), each computed with that assignment as v and your "
            "other inputs as entered; 31 of 32 give a nonzero value. Ringed cell: your v (a=1, b=0, "
            "c=1, d=0, e=1) gives out = 3. Your inputs: v = a=1, b=0, c=1, d=0, e=1.");
  EXPECT_EQ(model.solves, 32);
  EXPECT_EQ(count_of(figures[0].svg, R"(<rect class="tnp-k")"), 1u);
  EXPECT_EQ(texts_of_class(figures[0].svg, "tnp-lt").size(), 8u + 4u);
}

// Three variables give 8 rows, 7 besides the answer: a budget of 8 draws the table, one of 7 makes
// no figure and spends no solve past the answer.
TEST(TruthTableFigureTest, TheBudgetMustAffordEveryOtherRow) {
  // Three variables need 7 evaluations besides the first solve.
  AssignmentModel enough([](auto a) { return a["x"] ? 1.0 : 0.0; });
  EXPECT_EQ(testing::figure_titles(enough.figures({{"v", InputValue::text("x=1, y=1, z=0")}}, 8)),
            std::vector<std::string>{"Truth table: out for every value of x, y, z"});
  AssignmentModel short_of_one([](auto a) { return a["x"] ? 1.0 : 0.0; });
  EXPECT_TRUE(short_of_one.figures({{"v", InputValue::text("x=1, y=1, z=0")}}, 7).empty());
  EXPECT_EQ(short_of_one.solves, 1);

  // When every other row is refused, only the user's row has a value: no figure.
  AssignmentModel refusing([](auto a) -> std::optional<double> {
    if (a["a"] && !a["b"]) return 1.0;
    return std::nullopt;
  });
  // The rule answers only the user's row; the three other rows are still each tried once, hence 4
  // solves.
  EXPECT_TRUE(refusing.figures({{"v", InputValue::text("a = 1, b = 0")}}).empty());
  EXPECT_EQ(refusing.solves, 4);
}

// Formulas written with the literals 0 and 1 (or only true and false), not, and, xor, or and
// parentheses, as the capability receives them once the figure has rewritten every variable.
class LiteralFormula {
 public:
  // Spaces are skipped, each parenthesis is a token and each run of ASCII letters and digits is
  // one word; any other character marks the formula unreadable and stops the scan.
  LiteralFormula(std::string_view text, bool words_only) : words_only_(words_only) {
    std::size_t i = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (c == ' ') {
        ++i;
      } else if (c == '(' || c == ')') {
        tokens_.emplace_back(1, c);
        ++i;
      } else if (std::isalnum(static_cast<unsigned char>(c))) {
        std::size_t j = i;
        while (j < text.size() && std::isalnum(static_cast<unsigned char>(text[j]))) ++j;
        tokens_.emplace_back(text.substr(i, j - i));
        i = j;
      } else {
        ok_ = false;
        return;
      }
    }
  }

  // Parsing starts from the cursor, so a second call goes on from where the first stopped. It
  // gives nothing for an unreadable text, a failed parse, or tokens left after a whole
  // disjunction, as with the second 1 of "1 1".
  std::optional<bool> value() {
    if (!ok_) return std::nullopt;
    const std::optional<bool> v = disjunction();
    if (!v || at_ != tokens_.size()) return std::nullopt;
    return v;
  }

 private:
  // Consumes the next token only when it equals word; at the end of the tokens it returns false.
  bool take(std::string_view word) {
    if (at_ < tokens_.size() && tokens_[at_] == word) {
      ++at_;
      return true;
    }
    return false;
  }
  // or binds loosest and folds left; once a side fails the value stays empty and the loop ends.
  std::optional<bool> disjunction() {
    std::optional<bool> v = conjunction();
    while (v && take("or")) {
      const std::optional<bool> w = conjunction();
      v = w ? std::optional<bool>(*v || *w) : std::nullopt;
    }
    return v;
  }
  // and and xor share one level and fold left, so 1 xor 1 and 0 reads as (1 xor 1) and 0, false;
  // xor is the inequality of the two sides.
  std::optional<bool> conjunction() {
    std::optional<bool> v = negation();
    while (v) {
      const bool is_and = take("and");
      if (!is_and && !take("xor")) break;
      const std::optional<bool> w = negation();
      v = w ? std::optional<bool>(is_and ? (*v && *w) : (*v != *w)) : std::nullopt;
    }
    return v;
  }
  // not nests and binds tightest, a parenthesis needs its closing one, 1 and 0 count only without
  // words_only_, and any other word, a variable name among them, fails.
  std::optional<bool> negation() {
    if (take("not")) {
      const std::optional<bool> v = negation();
      return v ? std::optional<bool>(!*v) : std::nullopt;
    }
    if (take("(")) {
      const std::optional<bool> v = disjunction();
      return v && take(")") ? v : std::nullopt;
    }
    if (take("true")) return true;
    if (take("false")) return false;
    if (!words_only_ && take("1")) return true;
    if (!words_only_ && take("0")) return false;
    return std::nullopt;
  }

  // Words and parentheses in text order; at_ indexes the next one to take.
  std::vector<std::string> tokens_;
  std::size_t at_ = 0;
  // Cleared by the tokenizer on a character it cannot read.
  bool ok_ = true;
  bool words_only_;
};

// A capability over up to four formulas f, g, h and k given as text; `rule` combines their
// values (absent for a formula not given) into the answer, and `witness` is an extra row.
class FormulaModel : public DomainModel {
 public:
  using Values = std::map<std::string, bool>;
  // Inputs are the four text formulas f, g, h and k; out is the rule's boolean, and witness, when
  // given, is parsed JSON added as a second output. Values holds only the formulas given, and a
  // rule that reads an absent one through operator[] gets false.
  FormulaModel(std::function<bool(Values)> rule, bool words_only = false,
               std::optional<std::string> witness = std::nullopt)
      : DomainModel(R"([{"symbol": "f", "kind": "number", "meaning": "a formula", "type": "text", "required": false},
                       {"symbol": "g", "kind": "number", "meaning": "a formula", "type": "text", "required": false},
                       {"symbol": "h", "kind": "number", "meaning": "a formula", "type": "text", "required": false},
                       {"symbol": "k", "kind": "number", "meaning": "a formula", "type": "text", "required": false}])",
                    R"([{"symbol": "out", "kind": "number", "meaning": "Whether the circuit is on"},
                       {"symbol": "witness", "kind": "number", "meaning": "an assignment"}])",
                    "out") {
    // Formulas are read in the order f, g, h, k and logged joined by " | ". Text that
    // parse_boolean_formula accepts counts as true; any other text must evaluate as a
    // LiteralFormula, and one that does not makes the solve give nothing before anything is
    // logged.
    compute = [this, rule, words_only, witness](const TypedInputs& in) -> std::optional<Outputs> {
      Values values;
      std::string seen;
      for (const char* name : {"f", "g", "h", "k"}) {
        const auto it = in.find(name);
        if (it == in.end()) continue;
        seen += std::string(seen.empty() ? "" : " | ") + it->second.as_text();
        // The user's own formulas still hold variables: answer them as all true.
        if (parse_boolean_formula(it->second.as_text())) {
          values[name] = true;
          continue;
        }
        const std::optional<bool> v = LiteralFormula(it->second.as_text(), words_only).value();
        if (!v) return std::nullopt;
        values[name] = *v;
      }
      received.push_back(seen);
      Outputs out{{"out", json::Value(rule(values))}};
      if (witness) out.emplace_back("witness", parse_json(*witness));
      return out;
    };
  }
  std::vector<std::string> received;
};

// After the answer the figure solves with f as the literal 1 and then 0, then once per row with p
// and q replaced; only row 2 (1 and not 0) is true, so f reads 0, 0, 1, 0.
TEST(TruthTableFigureTest, OneFormulaThatDecidesTheAnswerIsItsOwnColumn) {
  FormulaModel model([](FormulaModel::Values v) { return v["f"]; });
  const std::vector<Figure> figures = model.figures({{"f", InputValue::text("p and not q")}});
  ASSERT_EQ(figures.size(), 1u);
  EXPECT_EQ(figures[0].title, "Truth table of f over p, q");
  EXPECT_EQ(figures[0].caption,
            "Every assignment of true (1) and false (0) to p, q (4 rows), each computed with the "
            "variables of f replaced by those values. Column f: the formula's value in that row; 1 of "
            "4 rows make it true. Your inputs: f = p and not q.");
  // The answer, the literal test, the test with f false, and one solve per row.
  EXPECT_EQ(model.received, (std::vector<std::string>{"p and not q", "1", "0", "0 and not 0",
                                                      "0 and not 1", "1 and not 0", "1 and not 1"}));
  EXPECT_EQ(texts_of_class(figures[0].svg, "tnp-bt"),
            (std::vector<std::string>{"p", "q", "f", "0", "0", "1", "0"}));
  EXPECT_EQ(count_of(figures[0].svg, R"(class="tnp-k")"), 0u) << "no ring without a witness";
}

// g, which the rule ignores, gets no column beside out; row 0 gives 0 for f and out, rows 1 to 3
// give 1, so three rows are true.
TEST(TruthTableFigureTest, FormulasThatChangeTheAnswerGetColumnsBesideTheAnswer) {
  FormulaModel model([](FormulaModel::Values v) { return v["f"]; });
  const std::vector<Figure> figures =
      model.figures({{"f", InputValue::text("a or b")}, {"g", InputValue::text("a and b")}});
  ASSERT_EQ(figures.size(), 1u);
  EXPECT_EQ(figures[0].title, "Truth table of f and g over a, b");
  EXPECT_EQ(figures[0].caption,
            "Every assignment of true (1) and false (0) to a, b (4 rows), each computed with the "
            "variables of f and g replaced by those values. Columns f: each formula's value in that "
            "row; column out (whether the circuit is on): the answer for that row's values alone; 3 "
            "of 4 rows give true. Your inputs: f = a or b, g = a and b.");
  EXPECT_EQ(texts_of_class(figures[0].svg, "tnp-bt"),
            (std::vector<std::string>{"a", "b", "f", "out", "0", "0", "1", "1", "1", "1", "1", "1"}));
  // The answer's column rewrites both formulas; f's column keeps g at the true literal.
  EXPECT_NE(std::find(model.received.begin(), model.received.end(), "0 or 1 | 1"), model.received.end());
  EXPECT_NE(std::find(model.received.begin(), model.received.end(), "0 or 1 | 0 and 1"),
            model.received.end());
}

// With words_only the literal tests are true and false and every replaced variable is written as a
// word, since 1 and 0 would make LiteralFormula fail.
TEST(TruthTableFigureTest, ACapabilityThatReadsOnlyWordsGetsTrueAndFalse) {
  FormulaModel model([](FormulaModel::Values v) { return v["f"]; }, true);
  const std::vector<Figure> figures = model.figures({{"f", InputValue::text("p and not q")}});
  ASSERT_EQ(figures.size(), 1u);
  EXPECT_EQ(model.received, (std::vector<std::string>{"p and not q", "true", "false",
                                                      "false and not false", "false and not true",
                                                      "true and not false", "true and not true"}));
}

// Only f, g and h are tabled, so k's variable e does not appear and a, b, c, d give 16 rows; the
// count is 4 variable headers, 4 column headers (f, g, h, out) and 4 values in each of 16 rows.
TEST(TruthTableFigureTest, AtMostThreeFormulasAndSixVariables) {
  FormulaModel model([](FormulaModel::Values v) { return v["f"] && v["g"] && v["h"]; });
  const std::vector<Figure> figures = model.figures({{"f", InputValue::text("a or b")},
                                                     {"g", InputValue::text("b or c")},
                                                     {"h", InputValue::text("c or d")},
                                                     {"k", InputValue::text("e or a")}});
  ASSERT_EQ(figures.size(), 1u);
  EXPECT_EQ(figures[0].title, "Truth table of f and g and h over a, b, c, d");
  EXPECT_EQ(texts_of_class(figures[0].svg, "tnp-bt").size(), 4u + 4u + 4u * 16u)
      << "four variables, the three formulas and the answer";

  // a, b, c, d, e, f2 and g2 are seven variables, one past six, so no figure is made.
  FormulaModel seven([](FormulaModel::Values v) { return v["f"]; });
  EXPECT_TRUE(seven.figures({{"f", InputValue::text("a or b or c or d")},
                             {"g", InputValue::text("e and f2 and g2")}})
                  .empty());
}

// (a or b) holds in 3 of 4 assignments, c xor d in 2 of 4 and not e in 1 of 2, so 32 × 3/4 × 1/2 ×
// 1/2 = 6 are true; the map's tnp-bt texts are just its 32 values, and the long input is cut in
// the caption.
TEST(TruthTableFigureTest, FiveVariablesOfOneFormulaMakeAMap) {
  FormulaModel model([](FormulaModel::Values v) { return v["f"]; });
  const std::vector<Figure> figures =
      model.figures({{"f", InputValue::text("(a or b) and (c xor d) and not e")}});
  ASSERT_EQ(figures.size(), 1u);
  EXPECT_EQ(figures[0].caption,
            "Every assignment of true (1) and false (0) to a, b, c, d, e (32 cells, ordered as a "
            "Karnaugh map), each computed with the variables of f replaced by those values. Column f: "
            "the formula's value in that row; 6 of 32 rows make it true. Your inputs: f = (a or b) and "
            "(c xor d) an....");
  EXPECT_EQ(texts_of_class(figures[0].svg, "tnp-bt").size(), 32u);
}

// Each witness maps variable names to values: {"a": true, "b": 0} rings row 2 and {"b": 2.5} rings
// a = 0, b = 1, so a missing name reads as 0 and a nonzero number as 1. A name outside the table,
// a string value or an empty object rings nothing, and the caption then ends with the count of
// true rows.
TEST(TruthTableFigureTest, AnAnswerRowNamingTheVariablesRingsItsRow) {
  const struct {
    const char* witness;
    std::string ringed;
  } cases[] = {{R"({"a": true, "b": 0})", " Ringed: witness (a = 1, b = 0)."},
               {R"({"b": 2.5})", " Ringed: witness (a = 0, b = 1)."},
               {R"({"a": true, "z": 1})", ""},
               {R"({"a": "yes"})", ""},
               {R"({})", ""}};
  for (const auto& c : cases) {
    FormulaModel model([](FormulaModel::Values v) { return v["f"]; }, false, c.witness);
    const std::vector<Figure> figures =
        model.figures({{"f", InputValue::text("a or b")}, {"g", InputValue::text("a and b")}});
    ASSERT_EQ(figures.size(), 1u) << c.witness;
    const std::string before_note = figures[0].caption.substr(0, figures[0].caption.find(" Your inputs:"));
    EXPECT_TRUE(before_note.ends_with(c.ringed.empty() ? "rows give true." : c.ringed))
        << c.witness << ": " << before_note;
    EXPECT_EQ(count_of(figures[0].svg, R"(<rect class="tnp-k")"), c.ringed.empty() ? 0u : 1u);
  }
  FormulaModel ringed([](FormulaModel::Values v) { return v["f"]; }, false, R"({"a": true, "b": 0})");
  const std::vector<Figure> figures =
      ringed.figures({{"f", InputValue::text("a or b")}, {"g", InputValue::text("a and b")}});
  ASSERT_EQ(figures.size(), 1u);
  // Two variables and two columns: the ring frames row 2 at the table's full width.
  EXPECT_NE(figures[0].svg.find(R"(<rect class="tnp-k" x="114.0" y="196.0" width="292.0" height="24.0"/>)"),
            std::string::npos);
}

TEST(TruthTableFigureTest, FormulaModeDeclines) {
  // No boolean answer.
  DomainModel numeric(R"([{"symbol": "f", "kind": "number", "meaning": "a formula", "type": "text", "required": false}])",
                      R"([{"symbol": "out", "kind": "number", "meaning": "a count"}])", "out");
  // A numeric answer makes the formula figure decline after the context's one solve.
  numeric.compute = [](const TypedInputs&) -> std::optional<Outputs> { return Outputs{{"out", testing::num(2)}}; };
  const FigureContext context = numeric.context({{"f", InputValue::text("p or q")}});
  FigureBudget budget = numeric.budget();
  EXPECT_FALSE(truth_table_figure(budget, context));
  EXPECT_EQ(numeric.solves, 1);

  // Neither 1 nor true as the formula gives an answer.
  FormulaModel stubborn([](FormulaModel::Values v) { return v["f"]; });
  // This compute answers only the user's own text, so the literal tests with 1 and with true both
  // fail and the figure declines after three solves.
  stubborn.compute = [&](const TypedInputs& in) -> std::optional<Outputs> {
    if (input_text(in, "f") != "p or q") return std::nullopt;
    return Outputs{{"out", json::Value(true)}};
  };
  const FigureContext own = stubborn.context({{"f", InputValue::text("p or q")}});
  FigureBudget budget2 = stubborn.budget();
  EXPECT_FALSE(truth_table_figure(budget2, own));
  EXPECT_EQ(stubborn.solves, 3) << "the answer, then 1 and true";

  // Three variables need 9 evaluations: the literal test and 8 rows.
  FormulaModel enough([](FormulaModel::Values v) { return v["f"]; });
  // Ten evaluations leave nine after the answer: the literal test and 8 rows, none for f's own
  // column. a and b or c is true in the 4 rows with c plus a = b = 1 with c = 0, 5 of 8.
  const std::vector<Figure> drawn = enough.figures({{"f", InputValue::text("a and b or c")}}, 10);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_NE(drawn[0].caption.find(" column out (whether the circuit is on): the answer for that "
                                  "row's values alone; 5 of 8 rows give true."),
            std::string::npos)
      << "no evaluations left for a column of f: " << drawn[0].caption;
  FormulaModel short_of_one([](FormulaModel::Values v) { return v["f"]; });
  // Nine leave eight after the answer, too few for the literal test and 8 rows, so nothing is
  // drawn and only the answer is solved.
  EXPECT_TRUE(short_of_one.figures({{"f", InputValue::text("a and b or c")}}, 9).empty());
  EXPECT_EQ(short_of_one.solves, 1);
}

}  // namespace
}  // namespace tn::figures
