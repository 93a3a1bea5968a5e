// Genotype figures: bars of the answer for every genotype of every gene of the last genotype
// input, and cells for the first genes of the first two, for a capability that takes genotypes
// such as AaBb as text.
#include "figures/genotype_figures.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "figure_domain_test_model.h"
#include "json_text.h"

namespace tn::figures {
namespace {

using testing::count_of;
using testing::texts_of_class;
using testing::DomainModel;
using testing::input_text;
using testing::num;
using testing::Outputs;
using testing::parse_json;

// Counts only ASCII capitals, so "AaBB" gives 3 and "aa" gives 0.
int capitals(const std::string& text) {
  int n = 0;
  for (char c : text) n += c >= 'A' && c <= 'Z' ? 1 : 0;
  return n;
}

// A cross of up to three parents: the answer counts the capitals of p1, ten times those of p2
// and a hundred times those of p3, so that every changed genotype shows in the answer.
class CrossModel : public DomainModel {
 public:
  // Three optional text parents and a choice input, three outputs, and "ratio" named as the output
  // the figures follow.
  CrossModel()
      : DomainModel(
            R"([{"symbol": "p1", "kind": "number", "meaning": "first parent", "type": "text", "required": false},
                {"symbol": "p2", "kind": "number", "meaning": "second parent", "type": "text", "required": false},
                {"symbol": "p3", "kind": "number", "meaning": "third parent", "type": "text", "required": false},
                {"symbol": "kind", "kind": "number", "meaning": "the cross", "type": "choice",
                 "choices": ["Aa", "aa"], "required": false}])",
            R"([{"symbol": "ratio", "kind": "number", "meaning": "share of offspring with the dominant trait"},
                {"symbol": "other", "kind": "number", "meaning": ""},
                {"symbol": "p", "kind": "number", "meaning": "shares"}])",
            "ratio") {
    // Each parent's capitals land in their own decimal digit (p1 in units, p2 in tens, p3 in
    // hundreds), so any changed genotype changes the answer; for example AaBb and AaBB give 2 + 30
    // = 32.
    compute = [this](const TypedInputs& in) -> std::optional<Outputs> {
      const std::string p1 = input_text(in, "p1");
      const std::string p2 = input_text(in, "p2");
      const std::string p3 = input_text(in, "p3");
      // With `refuse_changes` set, any re-solve whose texts differ from the user's own returns no
      // answer, which is how a test makes every re-solve fail.
      if (refuse_changes && (p1 != user[0] || p2 != user[1] || p3 != user[2])) return std::nullopt;
      const double ratio = capitals(p1) + 10 * capitals(p2) + 100 * capitals(p3);
      // "other" is null only in the user's own answer and numeric in every changed one, so a
      // figure following it has no own value.
      const bool own = p1 == user[0] && p2 == user[1] && p3 == user[2];
      return Outputs{{"ratio", num(ratio)},
                     {"other", own ? json::Value() : num(ratio)},
                     {"p", json::Value(json::Array{num(ratio), num(1)})}};
    };
  }
  // The user's texts as typed, compared character for character with the inputs, so padded texts
  // such as " bb " must be stored padded.
  std::string user[3];
  bool refuse_changes = false;
};

// Returns the class of each bar rectangle in document order: tnp-b marks the user's own genotype,
// tnp-b4 marks every other one.
std::vector<std::string> bar_classes(const std::string& svg) {
  std::vector<std::string> out;
  const std::regex bar(R"~(<rect class="(tnp-b4?)" x=)~");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), bar); it != std::sregex_iterator(); ++it)
    out.push_back((*it)[1]);
  return out;
}

TEST(GenotypeFigureTest, BarsOfTheLastParentAndCellsOfTheFirstGenes) {
  CrossModel model;
  model.user[0] = "AaBb";
  model.user[1] = "AaBB";
  const std::vector<Figure> figures =
      model.figures({{"p1", InputValue::text("AaBb")}, {"p2", InputValue::text("AaBB")}});
  // The list output "p" adds its own figure in the maker's domain group.
  EXPECT_EQ(testing::figure_titles(figures).size(), 3u);
  ASSERT_GE(figures.size(), 2u);
  // One solve for the user's answer, 2 genes × 3 genotypes − 2 own = 4 for the bars, and 3 × 3 − 1
  // own = 8 for the cells.
  EXPECT_EQ(model.solves, 1 + 4 + 8);

  // The bars vary each gene of p2 while p1 stays at AaBb (2): AA in gene A makes AABB, giving 2 +
  // 40 = 42, and bb in gene B makes Aabb, giving 2 + 10 = 12.
  const Figure& bars = figures[0];
  EXPECT_EQ(bars.title,
            "Share of offspring with the dominant trait for each genotype of each gene of p2");
  EXPECT_EQ(bars.caption,
            "Each bar: share of offspring with the dominant trait with one gene of p2 changed to the "
            "genotype under it, every other gene and input as you entered them. Highlighted: your p2 "
            "= AaBB, which gives ratio = 32. Your inputs: p1 = AaBb, p2 = AaBB.");
  // The last six texts of class tnp-t are the category labels under the bars; the texts before
  // them are axis ticks.
  const std::vector<std::string> ticks_and_categories = texts_of_class(bars.svg, "tnp-t");
  ASSERT_GE(ticks_and_categories.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(ticks_and_categories.end() - 6, ticks_and_categories.end()),
            (std::vector<std::string>{"AA", "Aa", "aa", "BB", "Bb", "bb"}));
  EXPECT_EQ(texts_of_class(bars.svg, "tnp-bt"),
            (std::vector<std::string>{"42", "32", "22", "32", "22", "12"}));
  // The user's Aa in gene A and BB in gene B are the two highlighted bars.
  EXPECT_EQ(bar_classes(bars.svg),
            (std::vector<std::string>{"tnp-b4", "tnp-b", "tnp-b4", "tnp-b", "tnp-b4", "tnp-b4"}));
  EXPECT_NE(bars.svg.find(">Genotype of one gene of p2</text>"), std::string::npos);

  // Rows vary p1's first gene and columns vary p2's: the row AA makes AABb (3) and the column aa
  // makes aaBB (20), so that cell reads 23.
  const Figure& cells = figures[1];
  EXPECT_EQ(cells.title,
            "Share of offspring with the dominant... for every genotype of the first gene of p1 and p2");
  EXPECT_EQ(cells.caption,
            "Each cell: share of offspring with the dominant trait with the first gene of p1 (row) and "
            "of p2 (column) as labelled, every other gene and input as you entered them (your p1 = "
            "AaBb, p2 = AaBB; ratio = 32). Your inputs: p1 = AaBb, p2 = AaBB.");
  EXPECT_EQ(texts_of_class(cells.svg, "tnp-ht"),
            (std::vector<std::string>{"43", "33", "23", "42", "32", "22", "41", "31", "21"}));
  EXPECT_EQ(texts_of_class(cells.svg, "tnp-lt"),
            (std::vector<std::string>{"p1 AA", "p1 Aa", "p1 aa", "p2 AA", "p2 Aa", "p2 aa"}));
}

// The middle genotype keeps the given pair when its letters differ in case and is otherwise
// capital then small; gene_letters takes each gene's small letter, and genotype_with_gene replaces
// one gene by index and joins the genes.
TEST(GenotypeFigureTest, GenotypesOfAGene) {
  using Three = std::array<std::string, 3>;
  EXPECT_EQ(gene_genotypes('A', 'a'), (Three{"AA", "Aa", "aa"}));
  EXPECT_EQ(gene_genotypes('a', 'A'), (Three{"AA", "aA", "aa"}));
  EXPECT_EQ(gene_genotypes('b', 'b'), (Three{"BB", "Bb", "bb"}));
  EXPECT_EQ(gene_genotypes('C', 'C'), (Three{"CC", "Cc", "cc"}));
  EXPECT_EQ(gene_letters({"Aa", "BB", "cC"}), "abc");
  EXPECT_EQ(genotype_with_gene({"Aa", "Bb", "Cc"}, 1, "bb"), "AabbCc");
}

// Only declared inputs of type text are read; the text is trimmed (no-break spaces included) and
// must be 1 to 8 pairs of one ASCII letter each, with nothing else inside.
TEST(GenotypeFigureTest, WhichInputsAreGenotypes) {
  std::vector<InputView> views(3);
  views[0].symbol = "t";
  views[0].type = "text";
  views[1].symbol = "c";
  views[1].type = "choice";
  views[2].symbol = "n";
  views[2].type = "number";
  const struct {
    const char* name;
    const char* text;
    const char* read;  // null when not a genotype
  } cases[] = {{"t", "AaBb", "AaBb"},   {"t", " AaBb\u00a0", "AaBb"}, {"t", "aA", "aA"},
               {"t", "AaBbCcDdEeFfGgHh", "AaBbCcDdEeFfGgHh"},
               {"t", "AaBbCcDdEeFfGgHhIi", nullptr},  {"t", "AaB", nullptr},
               {"t", "Ab", nullptr},     {"t", "Aa Bb", nullptr},    {"t", "Aa1b", nullptr},
               {"t", "", nullptr},       {"t", "\u00c4\u00e4", nullptr},
               {"c", "Aa", nullptr},     {"n", "Aa", nullptr},       {"x", "Aa", nullptr}};
  for (const auto& c : cases) {
    const RequestInputs inputs = {{c.name, InputValue::text(c.text)}};
    auto at = inputs.cbegin();
    const std::optional<GenotypeInput> read = next_genotype_input(at, inputs.cend(), views);
    if (c.read == nullptr) {
      EXPECT_FALSE(read) << c.name << " " << c.text;
      // A failed search has moved the iterator past every input.
      EXPECT_EQ(at, inputs.cend());
    } else {
      ASSERT_TRUE(read) << c.text;
      EXPECT_EQ(read->text, c.read);
      // One gene per two letters: "AaBb" gives two genes.
      EXPECT_EQ(read->genes.size(), std::string(c.read).size() / 2);
    }
  }
  // A JSON string counts like a text; a list does not.
  const RequestInputs json = {{"t", InputValue::json(parse_json("[1]"))},
                              {"t", InputValue::json(json::Value("Bb"))}};
  auto at = json.cbegin();
  const std::optional<GenotypeInput> read = next_genotype_input(at, json.cend(), views);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->genes, std::vector<std::string>{"Bb"});
}

// The choice input "kind" is not a genotype, even though its text "Aa" would read as one.
TEST(GenotypeFigureTest, ThreeParentsAndCaptionsOfTrimmedTexts) {
  CrossModel model;
  model.user[0] = "Aa";
  model.user[1] = "aA";
  model.user[2] = " bb ";
  const RequestInputs inputs = {{"p1", InputValue::text("Aa")},
                                {"kind", InputValue::text("Aa")},
                                {"p2", InputValue::text("aA")},
                                {"p3", InputValue::text(" bb ")}};
  FigureContext context = model.context(inputs);
  FigureBudget budget = model.budget();
  // Gene letters a, a and b differ: nothing.
  EXPECT_TRUE(genotype_figures(context, budget).empty());
  // p3's gene letter b differs from the a of p1 and p2, so neither figure is made and nothing is
  // solved beyond the user's answer.
  EXPECT_EQ(model.solves, 1);

  model.user[2] = " aa ";
  context = model.context({{"p1", InputValue::text("Aa")},
                           {"kind", InputValue::text("Aa")},
                           {"p2", InputValue::text("aA")},
                           {"p3", InputValue::text(" aa ")}});
  const std::vector<FigureDraft> drafts = genotype_figures(context, budget);
  ASSERT_EQ(drafts.size(), 2u);
  EXPECT_TRUE(drafts[0].title.ends_with(" of each gene of p3"));
  // p1 Aa (1) + 10 × p2 aA (1) + 100 × p3 aa (0) = 11, and the caption shows p3 trimmed.
  EXPECT_NE(drafts[0].caption.find("Highlighted: your p3 = aa, which gives ratio = 11."),
            std::string::npos)
      << drafts[0].caption;
  EXPECT_TRUE(drafts[1].title.ends_with("first gene of p1 and p2"));
  EXPECT_NE(drafts[1].caption.find("(your p1 = Aa, p2 = aA; ratio = 11)."), std::string::npos);
  EXPECT_TRUE(testing::fragment_parses_as_xml(drafts[0].body));
  EXPECT_TRUE(testing::fragment_parses_as_xml(drafts[1].body));
  // The middle genotype of aA is the user's own.
  EXPECT_NE(drafts[1].body.find(">p2 aA</text>"), std::string::npos);
}

TEST(GenotypeFigureTest, TheBudgetDecidesBeforeAnyResolve) {
  CrossModel model;
  model.user[0] = "AaBbCc";
  model.user[1] = "aaBbCC";
  const FigureContext context =
      model.context({{"p1", InputValue::text("AaBbCc")}, {"p2", InputValue::text("aaBbCC")}});
  // Three genes cost six re-solves, the cells eight: five affordable evaluations make neither.
  FigureBudget five = model.budget(5);
  EXPECT_TRUE(genotype_figures(context, five).empty());
  // Nothing is re-solved when neither figure fits the budget, so the count stays at the user's one
  // solve.
  EXPECT_EQ(model.solves, 1);
  // Seven: the bars (six), then too few for the cells.
  FigureBudget seven = model.budget(7);
  const std::vector<FigureDraft> bars = genotype_figures(context, seven);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_TRUE(bars[0].title.ends_with("each gene of p2"));
  // After the bars take six of seven, only one evaluation is left, fewer than the eight the cells
  // need.
  EXPECT_EQ(model.solves, 1 + 6);
}

TEST(GenotypeFigureTest, OneParentOrNoFollowedOutputGivesNothing) {
  CrossModel model;
  model.user[0] = "AaBb";
  FigureContext context = model.context({{"p1", InputValue::text("AaBb")}});
  FigureBudget budget = model.budget();
  // A single genotype input yields neither figure, not even bars.
  EXPECT_TRUE(genotype_figures(context, budget).empty());
  EXPECT_EQ(model.solves, 1) << "no genotype figure even tries";

  model.user[1] = "AaBb";
  context = model.context({{"p1", InputValue::text("AaBb")}, {"p2", InputValue::text("AaBb")}});
  // With no followed output left, no figure is made even from two genotypes.
  context.series.clear();
  EXPECT_TRUE(genotype_figures(context, budget).empty());
}

TEST(GenotypeFigureTest, EntryKeysAndAnAbsentOwnValue) {
  CrossModel model;
  model.user[0] = "Aa";
  model.user[1] = "Aa";
  FigureContext context = model.context({{"p1", InputValue::text("Aa")}, {"p2", InputValue::text("Aa")}});

  context.series = {SeriesKey::entry("p", 0)};
  FigureBudget budget = model.budget();
  std::vector<FigureDraft> drafts = genotype_figures(context, budget);
  ASSERT_EQ(drafts.size(), 2u);
  // The entry key with index 0 is shown as p[1], and its value is the list's first item, the ratio
  // 1 + 10 = 11.
  EXPECT_TRUE(drafts[0].caption.ends_with("which gives p[1] = 11.")) << drafts[0].caption;
  EXPECT_TRUE(drafts[1].caption.ends_with("; p[1] = 11).")) << drafts[1].caption;

  // The user's answer has no number for the followed output: no highlighted bar, an empty cell.
  context.series = {SeriesKey::whole("other")};
  FigureBudget again = model.budget();
  drafts = genotype_figures(context, again);
  ASSERT_EQ(drafts.size(), 2u);
  // The caption leaves the missing value empty.
  EXPECT_TRUE(drafts[0].caption.ends_with("which gives other = .")) << drafts[0].caption;
  EXPECT_TRUE(drafts[1].caption.ends_with("; other = ).")) << drafts[1].caption;
  EXPECT_EQ(count_of(drafts[0].body, R"(<rect class="tnp-b")"), 0u) << "the user's bar is missing";
  // One gene has three genotypes: the user's own bar is dropped and two others remain.
  EXPECT_EQ(count_of(drafts[0].body, R"(<rect class="tnp-b4")"), 2u);
  EXPECT_EQ(count_of(drafts[1].body, R"(<rect class="tnp-f" x=)"), 1u) << "the user's cell is empty";
}

// With one gene the user's own value is the only bar left.
TEST(GenotypeFigureTest, EveryResolveRefusedGivesNothing) {
  CrossModel model;
  model.user[0] = "Aa";
  model.user[1] = "aa";
  model.refuse_changes = true;
  const FigureContext context =
      model.context({{"p1", InputValue::text("Aa")}, {"p2", InputValue::text("aa")}});
  FigureBudget budget = model.budget();
  EXPECT_TRUE(genotype_figures(context, budget).empty());
  // Every re-solve is still tried (2 for the bars, 8 for the cells) before both figures are
  // dropped for having no values.
  EXPECT_EQ(model.solves, 1 + 2 + 8);
}

}  // namespace
}  // namespace tn::figures
