// Figures of capabilities with genotype inputs (letter pairs, one per gene, as AaBb): bars of the
// answer for every genotype of every gene of the last genotype input, and cells of the answer
// for every combination of the first genes of the first two.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/solve.h"
#include "figures/figure_budget.h"
#include "figures/figure_records.h"
#include "figures/svg_document.h"

namespace tn::figures {

// One genotype the user entered: its text without outer white space, cut into genes of two
// letters that agree but for case.
struct GenotypeInput {
  std::string name;
  std::string text;
  std::vector<std::string> genes;  // 1 to 8
};

// 0, 1 or 2 drafts, the bars first: none without a followed output, with fewer than two
// genotype inputs, or when they do not name the same genes in the same order.
std::vector<FigureDraft> genotype_figures(const FigureContext& context, FigureBudget& budget);

// The next input from `at` (in request order) that reads as a genotype of a "text" input, with
// `at` moved past it; none at the end.
std::optional<GenotypeInput> next_genotype_input(RequestInputs::const_iterator& at,
                                                 RequestInputs::const_iterator end,
                                                 const std::vector<InputView>& inputs);

// The first letter of every gene, lower-cased: AaBb gives ab.
std::string gene_letters(const std::vector<std::string>& genes);

// The three genotypes of a gene (a, b): both capitals, the mixed one (as written when the two
// letters differ, else capital first), both small.
std::array<std::string, 3> gene_genotypes(char a, char b);

// The genes written one after another, the gene at `index` replaced by `genotype`.
std::string genotype_with_gene(const std::vector<std::string>& genes, std::size_t index,
                               std::string_view genotype);

}  // namespace tn::figures
