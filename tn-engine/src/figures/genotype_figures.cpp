/*
 * Finds the genotypes the user typed into text inputs, then builds up to two figures by evaluating
 * the followed output again with one or two genes changed. genotype_figures calls
 * next_genotype_input repeatedly with one iterator it owns, so each genotype input is read once,
 * in request order. gene_letters checks that all genotype inputs name the same genes.
 * gene_genotypes and genotype_with_gene build the changed texts that go to inputs_with_text and
 * resolved_row_number. Both figures draw on the same budget, and the bars are built first, so they
 * spend it first.
 */
#include "figures/genotype_figures.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/number_text.h"
#include "base/unicode_text.h"
#include "figures/bar_chart.h"
#include "figures/changed_inputs.h"
#include "figures/domain_inputs.h"
#include "figures/figure_text.h"
#include "figures/value_figures.h"

namespace tn::figures {

namespace {

// Two letters per gene, so a genotype text longer than 16 characters is refused.
constexpr std::size_t kMostGenes = 8;

// "AaBb" gives the genes "Aa" and "Bb", with case kept as typed. "Ab" (letters differ), "AaB" (odd
// length) and "A1" (not a letter) give none.
std::optional<GenotypeInput> read_genotype(const std::string& name, const InputValue& value) {
  const std::optional<std::string> raw = input_value_text(value);
  if (!raw) return std::nullopt;
  const std::string text(trim_white_space(*raw));
  // Every character must be an ASCII letter, so bytes and characters agree.
  if (text.size() < 2 || text.size() > 2 * kMostGenes || text.size() % 2 != 0) return std::nullopt;
  // Genes start empty, and each letter pair adds its two-character substring.
  GenotypeInput input{name, text, {}};
  for (std::size_t k = 0; k < text.size(); k += 2) {
    const char a = text[k];
    const char b = text[k + 1];
    if (!is_ascii_letter(a) || !is_ascii_letter(b) || ascii_lower(a) != ascii_lower(b))
      return std::nullopt;
    input.genes.push_back(text.substr(k, 2));
  }
  return input;
}

}  // namespace

// The input found is returned with at already moved past it, so the next call resumes after it.
// When nothing more is found, at ends equal to end. Inputs with no view, or with a view not of
// type "text", are skipped without being read.
std::optional<GenotypeInput> next_genotype_input(RequestInputs::const_iterator& at,
                                                 RequestInputs::const_iterator end,
                                                 const std::vector<InputView>& inputs) {
  for (; at != end; ++at) {
    const auto& [name, value] = *at;
    const InputView* view = input_view_named(inputs, name);
    if (view == nullptr || view->type != "text") continue;
    if (std::optional<GenotypeInput> input = read_genotype(name, value)) {
      ++at;
      return input;
    }
  }
  return std::nullopt;
}

// Two genotypes name the same genes in the same order exactly when these strings match, whatever
// their case: "AaBb" and "aabb" both give "ab".
std::string gene_letters(const std::vector<std::string>& genes) {
  std::string out;
  for (const std::string& gene : genes)
    if (!gene.empty()) out += ascii_lower(gene.front());
  return out;
}

// ('a','A') gives "AA", "aA", "aa", and ('A','a') gives "AA", "Aa", "aa". A user's heterozygote
// therefore always equals the middle entry as typed, and a homozygote equals one of the ends.
// Plain string comparison can then find the user's own genotype among the three.
std::array<std::string, 3> gene_genotypes(char a, char b) {
  const char upper = ascii_upper(a);
  const char lower = ascii_lower(a);
  // Equal letters means a homozygote such as "aa", so the mixed entry has no written order to keep
  // and takes the capital first.
  std::string mixed = a == b ? std::string{upper, lower} : std::string{a, b};
  return {std::string(2, upper), std::move(mixed), std::string(2, lower)};
}

// genotype_with_gene({"Aa","Bb"}, 1, "bb") gives "Aabb". An index past the last gene replaces
// nothing.
std::string genotype_with_gene(const std::vector<std::string>& genes, std::size_t index,
                               std::string_view genotype) {
  std::string out;
  for (std::size_t k = 0; k < genes.size(); ++k) out += k == index ? std::string(genotype) : genes[k];
  return out;
}

std::vector<FigureDraft> genotype_figures(const FigureContext& context, FigureBudget& budget) {
  // Only the first followed series is used.
  if (context.series.empty()) return {};
  std::vector<GenotypeInput> genotypes;
  auto at = context.user_inputs.cbegin();
  while (std::optional<GenotypeInput> input =
             next_genotype_input(at, context.user_inputs.cend(), context.inputs))
    genotypes.push_back(std::move(*input));
  // Both figures need at least two genotype inputs, even though the bars use only the last one.
  if (genotypes.size() < 2) return {};
  const std::string letters = gene_letters(genotypes.front().genes);
  for (const GenotypeInput& g : genotypes)
    if (gene_letters(g.genes) != letters) return {};

  const SeriesKey& key = context.series.front();
  const std::optional<double> v = row_number(context.rows, key);
  const std::string y = series_label(context.rows, key);
  const std::string s = strip_parenthetical(y);
  const std::string k_text = series_key_text(key);
  // Empty when the user's own inputs give no number, which leaves the caption's value blank.
  const std::string v_text = v ? format_significant(*v, 4) : std::string();
  std::vector<FigureDraft> drafts;

  // Bars: every genotype of every gene of the last genotype input.
  const GenotypeInput& last = genotypes.back();
  // Each gene has three genotypes, and one of them is always the user's own, whose value v is
  // already known. Each gene therefore needs exactly two evaluations, for example four for "AaBb".
  if (affordable_evaluations(budget) >= 2 * last.genes.size()) {
    std::vector<std::string> categories;
    Series series{"", {}};
    std::vector<std::size_t> highlights;
    for (std::size_t g = 0; g < last.genes.size(); ++g) {
      const std::string& own = last.genes[g];
      for (const std::string& genotype : gene_genotypes(own[0], own[1])) {
        // The user's genotype reuses v instead of being evaluated again, and its bar index is
        // recorded as the highlight.
        if (genotype == own) {
          highlights.push_back(categories.size());
          series.values.push_back(v);
        } else {
          // Only the last input's text changes, to one gene swapped. An evaluation that gives no
          // number leaves an empty bar.
          series.values.push_back(resolved_row_number(
              budget,
              inputs_with_text(context.user_inputs, last.name, genotype_with_gene(last.genes, g, genotype)),
              key));
        }
        categories.push_back(genotype);
      }
    }
    // With fewer than two numbers among the bars, no bars draft is made.
    const auto present = std::count_if(series.values.begin(), series.values.end(),
                                       [](const std::optional<double>& x) { return x.has_value(); });
    if (present >= 2) {
      FigureDraft draft;
      draft.body = draw_bars(categories, {series}, highlights, "Genotype of one gene of " + last.name,
                             y, context.readout);
      draft.title = truncate_words(capitalize_leading_word(s), 50) + " for each genotype of each gene of " +
                    last.name;
      draft.caption = "Each bar: " + lowercase_first(s) + " with one gene of " + last.name +
                      " changed to the genotype under it, every other gene and input as you entered "
                      "them. Highlighted: your " +
                      last.name + " = " + last.text + ", which gives " + k_text + " = " + v_text + ".";
      drafts.push_back(std::move(draft));
    }
  }

  // Cells: the first gene of the first genotype input against that of the second.
  const GenotypeInput& r_input = genotypes[0];
  const GenotypeInput& c_input = genotypes[1];
  // Nine cells minus the user's own cell leaves eight evaluations.
  if (affordable_evaluations(budget) >= 8) {
    const std::string& r_own = r_input.genes.front();
    const std::string& c_own = c_input.genes.front();
    const std::array<std::string, 3> rows = gene_genotypes(r_own[0], r_own[1]);
    const std::array<std::string, 3> columns = gene_genotypes(c_own[0], c_own[1]);
    // Cells start as NaN, so a failed evaluation stays undrawn and is not counted below.
    Matrix matrix(3, std::vector<double>(3, std::numeric_limits<double>::quiet_NaN()));
    for (std::size_t r = 0; r < 3; ++r)
      for (std::size_t c = 0; c < 3; ++c) {
        // The user's own cell takes v and stays NaN when v is absent.
        if (rows[r] == r_own && columns[c] == c_own) {
          if (v) matrix[r][c] = *v;
          continue;
        }
        // The row input is changed first, and the column input is then changed within that result,
        // so both changes reach the single evaluation.
        const RequestInputs first = inputs_with_text(context.user_inputs, r_input.name,
                                                     genotype_with_gene(r_input.genes, 0, rows[r]));
        const RequestInputs both =
            inputs_with_text(first, c_input.name, genotype_with_gene(c_input.genes, 0, columns[c]));
        if (const std::optional<double> x = resolved_row_number(budget, both, key)) matrix[r][c] = *x;
      }
    std::size_t finite = 0;
    for (const std::vector<double>& row : matrix)
      for (double x : row)
        if (std::isfinite(x)) ++finite;
    // At least four of the nine cells must hold finite values.
    if (finite >= 4) {
      std::vector<std::string> row_labels;
      std::vector<std::string> column_labels;
      for (const std::string& g : rows) row_labels.push_back(r_input.name + " " + g);
      for (const std::string& g : columns) column_labels.push_back(c_input.name + " " + g);
      FigureDraft draft;
      draft.body = matrix_heatmap_figure(matrix, row_labels, column_labels, context.readout);
      draft.title = truncate_words(capitalize_leading_word(s), 40) +
                    " for every genotype of the first gene of " + r_input.name + " and " +
                    c_input.name;
      draft.caption = "Each cell: " + lowercase_first(s) + " with the first gene of " + r_input.name +
                      " (row) and of " + c_input.name +
                      " (column) as labelled, every other gene and input as you entered them (your " +
                      r_input.name + " = " + r_input.text + ", " + c_input.name + " = " +
                      c_input.text + "; " + k_text + " = " + v_text + ").";
      drafts.push_back(std::move(draft));
    }
  }
  return drafts;
}

}  // namespace tn::figures
