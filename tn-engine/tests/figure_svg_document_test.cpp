/*
 * Tests how svg_document turns a FigureDraft into a numbered Figure: the slug, the record's plain
 * title and caption, and the svg text with its fixed frame, escaped title and description, and
 * clip ids. svg_document appends to a caller-owned vector, and each call's number is one more than
 * the figures already kept, so the order of calls sets slugs and ids. Declined drafts and any
 * figure past the fourth add nothing. The file also pins the style sheet's size and rule count,
 * inputs_note's cutting of the caller's inputs, and the one- and two-decimal coordinate
 * formatting.
 */
#include "figures/svg_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figure_test_model.h"
#include "json_text.h"

namespace tn::figures {
namespace {

using testing::count_of;
using testing::parses_as_xml;

// Builds a draft with an empty body and a one-sentence caption unless a test needs a body or
// caption of its own.
FigureDraft draft(std::string title, std::string body = "", std::string caption = "A caption.") {
  return FigureDraft{std::move(title), std::move(body), std::move(caption)};
}

TEST(SvgDocumentTest, WritesTheWholeDocumentFrame) {
  std::vector<Figure> figures;
  // The inputs note starts with a blank, so appending it straight after the draft's caption gives
  // "The power. Your inputs: ...".
  svg_document(" Your inputs: x = 1.", "t-test-one-sample", figures,
               draft("Power as n varies", R"(<rect x="1.0"/>)", "The power."));
  ASSERT_EQ(figures.size(), 1u);
  const Figure& f = figures[0];
  EXPECT_EQ(f.slug, "t-test-one-sample-live-1");
  EXPECT_EQ(f.title, "Power as n varies");
  EXPECT_EQ(f.caption, "The power. Your inputs: x = 1.");
  EXPECT_EQ(f.svg,
            R"(<svg class="tnp" viewBox="0 0 520 340" role="img" aria-labelledby="tnr-t-test-one-sample-1-t" )"
            R"(aria-describedby="tnr-t-test-one-sample-1-d" xmlns="http://www.w3.org/2000/svg" )"
            R"(font-family="system-ui, sans-serif" font-size="12" width="520" height="340"><style>)" +
                std::string(kFigureStyleSheet) +
                R"(</style><title id="tnr-t-test-one-sample-1-t">Power as n varies</title>)"
                R"(<desc id="tnr-t-test-one-sample-1-d">The power. Your inputs: x = 1.</desc>)"
                R"(<rect x="1.0"/></svg>)");
  EXPECT_TRUE(parses_as_xml(f.svg));
}

// Guards against accidental edits: the exact length and the count of closing braces both change if
// any rule is added, dropped or retyped.
TEST(SvgDocumentTest, StyleSheetHasItsThirtyRules) {
  EXPECT_EQ(kFigureStyleSheet.size(), 1230u);
  EXPECT_EQ(count_of(kFigureStyleSheet, "}"), 30u);
  EXPECT_TRUE(kFigureStyleSheet.starts_with(".tnp-g{stroke:#8a879455;stroke-width:1}"));
  EXPECT_TRUE(kFigureStyleSheet.ends_with(
      ".tnp-ht{fill:#7f7c8a;font-family:ui-monospace,Menlo,Consolas,monospace}"));
}

TEST(SvgDocumentTest, NumbersFiguresAndDropsAFifth) {
  std::vector<Figure> figures;
  const std::string stem = figure_stem("chi_square_goodness_of_fit");
  EXPECT_EQ(stem, "chi-square-goodness-of-fit");
  svg_document("", stem, figures, draft("one"));
  // A nullopt draft leaves the vector alone and uses no number, so "two" becomes figure 2 and
  // "three" figure 3.
  svg_document("", stem, figures, std::nullopt);  // a declining builder takes no number
  svg_document("", stem, figures, draft("two"));
  // The clip placeholder in the body becomes the figure's own clip id, tnr-<stem>-<number>-k, so
  // figures placed on one page do not share an id.
  svg_document("", stem, figures, draft("three", "<g clip-path=\"url(#CLIPID)\"/>"));
  ASSERT_EQ(figures.size(), 3u);
  EXPECT_EQ(figures[2].slug, "chi-square-goodness-of-fit-live-3");
  EXPECT_NE(figures[2].svg.find(R"(aria-labelledby="tnr-chi-square-goodness-of-fit-3-t")"),
            std::string::npos);
  EXPECT_NE(figures[2].svg.find("url(#tnr-chi-square-goodness-of-fit-3-k)"), std::string::npos);
  // With four figures kept, the fifth call adds nothing, so the vector stays at four and ends with
  // "four".
  svg_document("", stem, figures, draft("four"));
  svg_document("", stem, figures, draft("five"));
  ASSERT_EQ(figures.size(), 4u);
  EXPECT_EQ(figures[3].title, "four");
  for (const Figure& f : figures) EXPECT_TRUE(parses_as_xml(f.svg));
}

TEST(SvgDocumentTest, EscapesTitleAndDescriptionButKeepsTheRecordPlain) {
  std::vector<Figure> figures;
  svg_document(" Your inputs: s = a<b.", "k", figures,
               draft(R"(Mean & "spread" < 'x' >)", "", "Caption & more."));
  ASSERT_EQ(figures.size(), 1u);
  // The record keeps the raw text; only the copies written into the svg are escaped, and a single
  // quote passes through unescaped.
  EXPECT_EQ(figures[0].title, R"(Mean & "spread" < 'x' >)");
  EXPECT_EQ(figures[0].caption, "Caption & more. Your inputs: s = a<b.");
  EXPECT_NE(figures[0].svg.find(R"(>Mean &amp; &quot;spread&quot; &lt; 'x' &gt;</title>)"),
            std::string::npos);
  EXPECT_NE(figures[0].svg.find(">Caption &amp; more. Your inputs: s = a&lt;b.</desc>"),
            std::string::npos);
  EXPECT_TRUE(parses_as_xml(figures[0].svg));
  // Escaping is not idempotent: an ampersand is escaped even when it already begins an entity.
  EXPECT_EQ(xml_escape("&lt;"), "&amp;lt;");
}

TEST(SvgDocumentTest, ReplacesEveryClipPlaceholder) {
  std::vector<Figure> figures;
  // Every placeholder in a body is replaced, not only the first one.
  svg_document("", "k", figures, draft("t", "CLIPID|CLIPID|CLIPID"));
  svg_document("", "k", figures, draft("t", "<g/>"));
  EXPECT_EQ(count_of(figures[0].svg, "tnr-k-1-k"), 3u);
  EXPECT_EQ(count_of(figures[0].svg, "CLIPID"), 0u);
  EXPECT_TRUE(figures[1].svg.ends_with("</desc><g/></svg>"));
}

// Only the first eight inputs are quoted, and the note ends with a full stop.
TEST(SvgDocumentTest, InputsNoteQuotesTheFirstEightInputs) {
  EXPECT_EQ(inputs_note({}), "");
  RequestInputs inputs;
  for (int i = 0; i < 10; ++i) inputs.emplace_back("a" + std::to_string(i), InputValue::integer(i));
  EXPECT_EQ(inputs_note(inputs),
            " Your inputs: a0 = 0, a1 = 1, a2 = 2, a3 = 3, a4 = 4, a5 = 5, a6 = 6, a7 = 7.");
  const std::string thirty = "1234567890123456789012345 7890";
  const std::string twenty_eight(28, 'x');
  // A 30-character text is cut to 25 characters plus "...", while a 28-character one stays whole.
  // A list is shown as "(list)", and a floating value keeps its ".0".
  EXPECT_EQ(inputs_note({{"long", InputValue::text(thirty)},
                         {"exact", InputValue::text(twenty_eight)},
                         {"list", InputValue::json(testing::parse_json("[1, 2]"))},
                         {"mu", InputValue::floating(5.0)}}),
            " Your inputs: long = 1234567890123456789012345..., exact = " + twenty_eight +
                ", list = (list), mu = 5.0.");
  // The blank before the cut is dropped.
  EXPECT_EQ(inputs_note({{"s", InputValue::text("123456789012345678901234 67890")}}),
            " Your inputs: s = 123456789012345678901234....");
}

// Rounding works on the exact binary value with ties to even: 2.25 is an exact tie and goes to
// 2.2, while the double nearest 0.15 lies just below it and gives 0.1.
TEST(SvgDocumentTest, CoordinatesHaveOneCorrectlyRoundedDecimal) {
  EXPECT_EQ(svg_number(96.0), "96.0");
  EXPECT_EQ(svg_number(2.25), "2.2");   // a tie on the exact value goes to even
  EXPECT_EQ(svg_number(0.15), "0.1");   // the double lies below 0.15
  EXPECT_EQ(svg_number(0.35), "0.3");
  EXPECT_EQ(svg_number(-3.5), "-3.5");
  EXPECT_EQ(svg_number(177.6), "177.6");
  EXPECT_EQ(svg_number(1e17), "100000000000000000.0");
  // Zero has one text, whatever its sign.
  EXPECT_EQ(svg_number(-0.0), "0.0");
  // A negative value that rounds to zero loses its minus sign, as -0.0 does.
  EXPECT_EQ(svg_number(-0.04), "0.0");
  EXPECT_EQ(svg_number2(0.125), "0.12");
  EXPECT_EQ(svg_number2(-0.001), "0.00");
  EXPECT_TRUE(all_finite({1.0, -2.0}));
  EXPECT_FALSE(all_finite({1.0, std::nan("")}));
}

}  // namespace
}  // namespace tn::figures
