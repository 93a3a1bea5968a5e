// Every capability's worked-example figures, made as the window asks for them and read as a
// statistician reads them: each figure of an answer has a title of its own, a title or axis title
// that begins with a formula keeps the formula's letters as written, a logarithmic axis labels
// the decade of the value it marks, and a figure names the statistic it plots.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compute/capability_form.h"
#include "compute/compute_request.h"
#include "figure_test_util.h"
#include "figures/figure_maker.h"
#include "json/json.h"
#include "model.h"

namespace tn::desktop {
namespace {

using testing::attribute;
using testing::content;
using testing::each_element;

struct FigureTexts {
  std::string slug;
  std::string title;
  std::vector<std::string> axis_titles;
  std::vector<double> x_ticks;
  std::vector<double> y_ticks;
  std::optional<std::string> marker_label;  // "y = 0.0342 at n = 30" when the user's point is marked
};

std::vector<FigureTexts> worked_example_figures(const std::string& key) {
  const std::optional<CapabilityForm> form = build_form(key);
  EXPECT_TRUE(form) << key;
  if (!form) return {};
  const ComputedRequest computed = compute_request(builtin_models()[0], *form);
  EXPECT_TRUE(computed.result.solved) << key << ": " << computed.result.outcome;
  const json::ReadResult request = json::read(computed.request_text);
  EXPECT_TRUE(request) << computed.request_text;
  if (!request) return {};
  const std::vector<figures::Figure> made =
      figures::make_request_figures(stats::statistics_model(), *request.value);
  std::vector<FigureTexts> out;
  for (const figures::Figure& figure : made) {
    FigureTexts texts{figure.slug, figure.title, {}, {}, {}, {}};
    xmlDocPtr doc = xmlReadMemory(figure.svg.data(), static_cast<int>(figure.svg.size()),
                                  "figure.svg", nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR);
    EXPECT_NE(doc, nullptr) << figure.slug;
    if (doc == nullptr) continue;
    each_element(xmlDocGetRootElement(doc), [&](xmlNode* n) {
      if (std::string_view(reinterpret_cast<const char*>(n->name)) != "text") return;
      const std::string css_class = attribute(n, "class");
      const std::string text = content(n);
      if (css_class == "tnp-l") texts.axis_titles.push_back(text);
      if (css_class == "tnp-t" && attribute(n, "y") == "298")
        texts.x_ticks.push_back(std::strtod(text.c_str(), nullptr));
      if (css_class == "tnp-t" && attribute(n, "text-anchor") == "end")
        texts.y_ticks.push_back(std::strtod(text.c_str(), nullptr));
      // The readout sits at the top left (y 20); the marker's label beside its ring.
      if (css_class == "tnp-mt" && attribute(n, "y") != "20" && text.find(" at ") != std::string::npos)
        texts.marker_label = text;
    });
    xmlFreeDoc(doc);
    out.push_back(std::move(texts));
  }
  return out;
}

// A logarithmic axis labels only powers of ten, at least two of them.
bool logarithmic(const std::vector<double>& ticks) {
  if (ticks.size() < 2) return false;
  for (double t : ticks) {
    if (!(t > 0.0)) return false;
    const double e = std::log10(t);
    if (std::fabs(e - std::round(e)) > 1e-9) return false;
  }
  return true;
}

// The marked point read from its label "y = 0.0342 at n = 30": (x, y).
std::optional<std::pair<double, double>> marked_point(const std::string& label) {
  const std::size_t at = label.find(" at ");
  const std::size_t y_eq = label.find(" = ");
  const std::size_t x_eq = label.rfind(" = ");
  if (at == std::string::npos || y_eq == std::string::npos || y_eq > at || x_eq < at)
    return std::nullopt;
  return std::pair{std::strtod(label.c_str() + x_eq + 3, nullptr),
                   std::strtod(label.c_str() + y_eq + 3, nullptr)};
}

// A text begins with a formula when its first run of characters is a single letter (a symbol
// such as n, t or s), a letter with a spelled-out accent or ordinal (c-bar, n-th), or holds a
// digit, a bracket or an operator (b0, exp(-lambda, sum(w, k/(k).
bool begins_with_formula(std::string_view text) {
  std::string lead(text.substr(0, text.find(' ')));
  while (!lead.empty() && (lead.back() == ',' || lead.back() == ';' || lead.back() == ':'))
    lead.pop_back();
  if (lead.empty() || !std::isalpha(static_cast<unsigned char>(lead.front()))) return false;
  if (lead.size() == 1) return true;
  for (std::string_view accent : {"-bar", "-hat", "-tilde", "-th"})
    if (lead.size() == accent.size() + 1 && lead.ends_with(accent)) return true;
  return lead.find_first_of("0123456789()[]{}/=+*^|<>") != std::string::npos;
}

// The texts a title may begin with: the meanings and symbols of the capability's inputs and
// outputs.
std::vector<std::string> source_texts(const std::string& key) {
  std::vector<std::string> texts;
  for (const Procedure& p : stats::statistics_model().procedures) {
    if (p.key != key) continue;
    for (const ProcedureInput& in : p.inputs) texts.insert(texts.end(), {in.meaning, in.symbol});
    for (const ProcedureOutput& out : p.outputs)
      texts.insert(texts.end(), {out.meaning, out.symbol});
  }
  return texts;
}

// The formula a title begins with, when the capitalisation of its first letter changed one of
// the capability's formulas: "N p" for "n p".
std::optional<std::string> upper_cased_formula(const std::string& title,
                                               const std::vector<std::string>& sources) {
  for (const std::string& s : sources) {
    if (s.empty() || title.empty() || !begins_with_formula(s)) continue;
    const std::string lead = s.substr(0, s.find(' '));
    const bool same_but_first = title.size() >= lead.size() && title[0] != lead[0] &&
                                std::tolower(static_cast<unsigned char>(title[0])) == lead[0] &&
                                title.compare(1, lead.size() - 1, lead, 1) == 0 &&
                                (title.size() == lead.size() || title[lead.size()] == ' ');
    if (same_but_first) return s;
  }
  return std::nullopt;
}

class WorkedExampleFigureTexts : public ::testing::TestWithParam<std::string> {};

TEST_P(WorkedExampleFigureTexts, NameWhatTheyShowAsAStatisticianWritesIt) {
  const std::string& key = GetParam();
  const std::vector<FigureTexts> figures = worked_example_figures(key);
  const std::vector<std::string> sources = source_texts(key);
  std::map<std::string, std::string> titles;  // title -> slug of the first figure with it
  for (const FigureTexts& f : figures) {
    const auto [first, fresh] = titles.emplace(f.title, f.slug);
    EXPECT_TRUE(fresh) << f.slug << " has the title of " << first->second << ": " << f.title;

    std::vector<std::string> headings = f.axis_titles;
    headings.push_back(f.title);
    for (const std::string& heading : headings)
      if (const std::optional<std::string> formula = upper_cased_formula(heading, sources))
        ADD_FAILURE() << f.slug << ": \"" << heading << "\" upper-cases the formula \""
                      << *formula << "\"";

    const std::optional<std::pair<double, double>> marked =
        f.marker_label ? marked_point(*f.marker_label) : std::nullopt;
    if (marked && logarithmic(f.y_ticks)) {
      EXPECT_LE(std::log10(marked->second / f.y_ticks.back()), 1.0 + 1e-9)
          << f.slug << ": the y axis's top tick " << f.y_ticks.back()
          << " lies more than a decade below the marked " << *f.marker_label;
    }
    if (marked && logarithmic(f.x_ticks)) {
      EXPECT_LE(std::log10(marked->first / f.x_ticks.back()), 1.0 + 1e-9)
          << f.slug << ": the x axis's top tick " << f.x_ticks.back()
          << " lies more than a decade below the marked " << *f.marker_label;
    }
  }

  // Statistics whose figures once went by the arithmetic of their divisor or by their range.
  static const std::map<std::string, std::string> named = {
      {"covariance", "covariance"}, {"durbin_watson", "Durbin-Watson statistic"}};
  if (const auto it = named.find(key); it != named.end()) {
    ASSERT_FALSE(figures.empty()) << key;
    for (const FigureTexts& f : figures)
      EXPECT_NE(f.title.find(it->second), std::string::npos)
          << f.slug << ": \"" << f.title << "\" does not name the " << it->second;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryCapability, WorkedExampleFigureTexts,
                         ::testing::ValuesIn(testing::capability_keys()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace tn::desktop
