// Figures of text inputs: how far each letter of a text moved along the alphabet in a text
// output, and the answer for growing prefixes of one text or of two.
#include "figures/text_figures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figure_domain_test_model.h"
#include "json_text.h"

namespace tn::figures {
namespace {

using testing::count_of;
using testing::DomainModel;
using testing::input_text;
using testing::num;
using testing::Outputs;
using testing::parse_json;
using testing::texts_of_class;

// A cipher: `encode` turns the plain text into the answer's text.
class CipherModel : public DomainModel {
 public:
  // Two optional text inputs, plain and key, and two outputs: short, always the two letters XY,
  // and cipher, which is `encode` applied to plain and is the primary output.
  explicit CipherModel(std::function<std::string(const std::string&)> encode)
      : DomainModel(R"([{"symbol": "plain", "kind": "number", "meaning": "the plain text", "type": "text", "required": false},
                       {"symbol": "key", "kind": "number", "meaning": "the key", "type": "text", "required": false}])",
                    R"([{"symbol": "short", "kind": "number", "meaning": "a short text"},
                       {"symbol": "cipher", "kind": "number", "meaning": "the cipher text"}])",
                    "cipher") {
    // The key is never read, and a plain that is absent or not text reaches `encode` as the empty
    // string through input_text's fallback.
    compute = [encode](const TypedInputs& in) -> std::optional<Outputs> {
      return Outputs{{"short", json::Value("XY")}, {"cipher", json::Value(encode(input_text(in, "plain")))}};
    };
  }
};

// Shifts each ASCII letter of either case by `shift` places and always writes it in upper case,
// copying every other character; with shift 3, 'z' gives ('z' - 'a' + 3) % 26 = 2, so 'C'. The
// shifts used here are non-negative, which keeps the remainder in 0 to 25.
std::string caesar(const std::string& text, int shift) {
  std::string out;
  for (char c : text) {
    if (c >= 'a' && c <= 'z') out += static_cast<char>('A' + (c - 'a' + shift) % 26);
    else if (c >= 'A' && c <= 'Z') out += static_cast<char>('A' + (c - 'A' + shift) % 26);
    else out += c;
  }
  return out;
}

// Plain abc becomes DEF, so each pair label is the input letter beside its output letter and every
// bar reads 3; cipher, not short, is the text compared here.
TEST(AlphabetShiftTest, ACipherCapabilityShowsTheShiftOfEachLetter) {
  CipherModel model([](const std::string& t) { return caesar(t, 3); });
  const std::vector<Figure> figures = model.figures({{"plain", InputValue::text("abc")}});
  ASSERT_EQ(figures.size(), 1u);
  EXPECT_EQ(figures[0].title, "How far each letter of plain moves");
  EXPECT_EQ(figures[0].caption,
            "For each letter of plain and the same position of cipher: how many places along the "
            "alphabet (A to Z, wrapping round) it moved. Your inputs: plain = abc.");
  // Only the last three tnp-t texts are the letter pairs; the ASSERT_GE keeps labels.end() - 3
  // from stepping before the start.
  const std::vector<std::string> labels = texts_of_class(figures[0].svg, "tnp-t");
  ASSERT_GE(labels.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(labels.end() - 3, labels.end()),
            (std::vector<std::string>{"aD", "bE", "cF"}));
  EXPECT_EQ(texts_of_class(figures[0].svg, "tnp-bt"), (std::vector<std::string>{"3", "3", "3"}));
  EXPECT_NE(figures[0].svg.find(">Letter (in, out)</text>"), std::string::npos);
  EXPECT_NE(figures[0].svg.find(">Shift in the alphabet</text>"), std::string::npos);
  EXPECT_EQ(model.solves, 1) << "the shift needs no re-solve";
}

// The cipher is fixed at "a.p q", so letters pair by position and non-letters drop out: z over a
// wraps round to 1 (from 25 to 0), o over p is 1 and o over q is 2.
TEST(AlphabetShiftTest, ShiftsWrapRoundAndOnlyLettersCount) {
  CipherModel model([](const std::string&) { return "a.p q"; });
  const FigureContext context = model.context({{"plain", InputValue::text("z-o o!")}});
  const std::optional<FigureDraft> draft = alphabet_shift_figure(context);
  ASSERT_TRUE(draft);
  EXPECT_TRUE(testing::fragment_parses_as_xml(draft->body));
  EXPECT_EQ(texts_of_class(draft->body, "tnp-bt"), (std::vector<std::string>{"1", "1", "2"}));
  const std::vector<std::string> labels = texts_of_class(draft->body, "tnp-t");
  EXPECT_EQ(std::vector<std::string>(labels.end() - 3, labels.end()),
            (std::vector<std::string>{"za", "op", "oq"}));

  // Two letters match the short output XY first.
  const FigureContext two = model.context({{"plain", InputValue::text("ab")}});
  // Plain ab has two letters, as XY has, so short is the text chosen: a to X and b to Y are both
  // 23 places. A single letter of plain pairs with neither output.
  const std::optional<FigureDraft> short_draft = alphabet_shift_figure(two);
  ASSERT_TRUE(short_draft);
  EXPECT_TRUE(short_draft->caption.find("same position of short:") != std::string::npos);
  EXPECT_EQ(texts_of_class(short_draft->body, "tnp-bt"), (std::vector<std::string>{"23", "23"}));
  // One letter matches nothing.
  EXPECT_FALSE(alphabet_shift_figure(model.context({{"plain", InputValue::text("a")}})));
}

// Shift 25 turns each b into A ((1 + 25) % 26 = 0); the 45 letters are cut to 40 bars and the
// caption says so.
TEST(AlphabetShiftTest, FortyBarsAtMost) {
  CipherModel model([](const std::string& t) { return caesar(t, 25); });
  const std::string plain(45, 'b');
  const std::vector<Figure> figures = model.figures({{"plain", InputValue::text(plain)}});
  ASSERT_EQ(figures.size(), 1u);
  EXPECT_EQ(count_of(figures[0].svg, R"(<rect class="tnp-b")"), 40u);
  EXPECT_TRUE(figures[0].caption.starts_with(
      "For each letter of plain and the same position of cipher: how many places along the "
      "alphabet (A to Z, wrapping round) it moved (first 40 letters). Your inputs:"))
      << figures[0].caption;
}

// The context is solved with plain alone and its user inputs then replaced: with key, a text input
// holding a JSON list, first, the figure declines; once plain comes first it is drawn, so the
// first text input decides.
TEST(AlphabetShiftTest, ATextInputWithoutTextStopsTheSearch) {
  CipherModel model([](const std::string&) { return "DEF"; });
  FigureContext context = model.context({{"plain", InputValue::text("abc")}});
  context.user_inputs = {{"key", InputValue::json(parse_json("[1, 2]"))},
                         {"plain", InputValue::text("abc")}};
  EXPECT_FALSE(alphabet_shift_figure(context));
  std::swap(context.user_inputs[0], context.user_inputs[1]);
  EXPECT_TRUE(alphabet_shift_figure(context));
}

// spread_indices(n, k) gives k lengths from 1 to n: 10 and 4 step by 3, and 12 and 5 give 1, 3, 6,
// 9, 12, as if 3.75, 6.5 and 9.25 were rounded down; k of n or more gives every length, k of 0 or
// 1 only n, n of 0 nothing. prefix_labels keeps a 3-character prefix whole and shows longer ones
// as .. and their last four characters, counted as characters, so é is one.
TEST(TextPrefixTest, SpreadLengthsAndTheirLabels) {
  using Lengths = std::vector<std::uint64_t>;
  EXPECT_EQ(spread_indices(10, 4), (Lengths{1, 4, 7, 10}));
  EXPECT_EQ(spread_indices(5, 10), (Lengths{1, 2, 3, 4, 5}));
  EXPECT_EQ(spread_indices(7, 1), (Lengths{7}));
  EXPECT_EQ(spread_indices(7, 0), (Lengths{7}));
  EXPECT_EQ(spread_indices(12, 5), (Lengths{1, 3, 6, 9, 12}));
  EXPECT_EQ(spread_indices(0, 3), (Lengths{}));
  EXPECT_EQ(spread_indices(3, 2), (Lengths{1, 3}));
  EXPECT_EQ(prefix_labels({3, 8}, "mountain"), (std::vector<std::string>{"mou", "..tain"}));
  EXPECT_EQ(prefix_labels({2, 7}, "\u00e9l\u00e9phant"),
            (std::vector<std::string>{"\u00e9l", "..phan"}));
}

// Counts lower-case ASCII vowels byte by byte; upper-case and accented vowels add nothing.
int vowels(const std::string& text) {
  int n = 0;
  for (char c : text) n += std::string_view("aeiou").find(c) != std::string_view::npos ? 1 : 0;
  return n;
}

// A word game: the score counts the vowels and letters of the word and the vowels of another.
class WordModel : public DomainModel {
 public:
  // The score is vowels(word) + half the byte length of word + 10 × vowels(other), so mountaineers
  // scores 6 + 6 = 12 and mountain with river scores 4 + 4 + 20 = 28.
  WordModel()
      : DomainModel(R"([{"symbol": "word", "kind": "number", "meaning": "the word", "type": "text", "required": false},
                       {"symbol": "other", "kind": "number", "meaning": "another word", "type": "text", "required": false}])",
                    R"([{"symbol": "score", "kind": "number", "meaning": "score of the word"}])", "score") {
    // Each solve appends word|other to received in call order, which the tests compare against the
    // prefixes the figure tried.
    compute = [this](const TypedInputs& in) -> std::optional<Outputs> {
      const std::string word = input_text(in, "word");
      const std::string other = input_text(in, "other");
      received.push_back(word + "|" + other);
      // A flat model answers 1 for every input, so no prefix changes the score.
      if (flat) return Outputs{{"score", num(1)}};
      return Outputs{{"score", num(vowels(word) + 0.5 * static_cast<double>(word.size()) +
                                   10.0 * vowels(other))}};
    };
  }
  std::vector<std::string> received;
  bool flat = false;
};

// The lengths are spread_indices(12, 5) = 1, 3, 6, 9, 12; the full length reuses the answer, so
// after the answer's own solve only m, mou, mounta and mountaine are solved.
TEST(TextPrefixTest, OneWordGivesALineOverItsPrefixes) {
  WordModel model;
  // Six evaluations: the answer, then five lengths of which the full one is the answer's.
  const std::vector<Figure> figures = model.figures({{"word", InputValue::text("mountaineers")}}, 6);
  ASSERT_EQ(figures.size(), 1u);
  EXPECT_EQ(figures[0].title, "Score of the word for growing prefixes of word");
  EXPECT_EQ(figures[0].caption,
            "Score of the word for the first 1, 2, ... letters of word; the last point is your full "
            "input (score = 12). Your inputs: word = mountaineers.");
  EXPECT_EQ(model.received, (std::vector<std::string>{"mountaineers|", "m|", "mou|", "mounta|",
                                                      "mountaine|"}));
  EXPECT_NE(figures[0].svg.find(">your full input</text>"), std::string::npos);
  EXPECT_NE(figures[0].svg.find(">Length of the prefix of word</text>"), std::string::npos);
}

// Rows take lengths 1, 4, 8 of mountain and columns 1, 3, 5 of river; nine cells less the answer's
// own cell make the eight extra solves, and that last cell shows 28.
TEST(TextPrefixTest, TwoWordsGiveAGridOfPrefixes) {
  WordModel model;
  const std::vector<Figure> figures = model.figures(
      {{"word", InputValue::text("mountain")}, {"other", InputValue::text("river")}}, 11);
  ASSERT_EQ(figures.size(), 1u);
  EXPECT_EQ(figures[0].title, "Score of the word for the prefixes of word and other");
  EXPECT_EQ(figures[0].caption,
            "Each cell: score of the word for the first letters of word (row, its last letters "
            "shown) and of other (column); the bottom-right cell is your full input. Your inputs: "
            "word = mountain, other = river.");
  EXPECT_EQ(texts_of_class(figures[0].svg, "tnp-lt"),
            (std::vector<std::string>{"m", "moun", "..tain", "r", "riv", "river"}));
  EXPECT_EQ(model.solves, 1 + 8);
  EXPECT_EQ(texts_of_class(figures[0].svg, "tnp-ht").back(), "28") << "the user's own cell";

  // Eight affordable evaluations make a side of two: no grid.
  WordModel small;
  // Nine evaluations leave eight after the answer; no figure about prefixes is made and no solve
  // beyond the answer is spent.
  const std::vector<Figure> fallback =
      small.figures({{"word", InputValue::text("mountain")}, {"other", InputValue::text("river")}}, 9);
  for (const Figure& f : fallback) EXPECT_EQ(f.title.find("prefixes"), std::string::npos) << f.title;
  EXPECT_EQ(small.solves, 1);
}

// ab, a digit, a hyphen, empty text and a middle dot each make the figure decline.
TEST(TextPrefixTest, TextsThatDoNotQualifyAndFlatAnswers) {
  WordModel model;
  for (const char* word : {"ab", "abc1", "a-bc", "", "abc\u00b7d"}) {
    // Every context() call solves once more, so received grows here and is cleared before the
    // accented case.
    const FigureContext context = model.context({{"word", InputValue::text(word)}});
    FigureBudget budget = model.budget();
    EXPECT_FALSE(text_prefix_figure(context, budget)) << word;
  }
  // Letters of any alphabet and blanks qualify; prefixes are cut by characters.
  model.received.clear();
  // élé vant is eight characters; a budget of four gives lengths 1, 3, 5 and 8, the last being the
  // answer context() logged first, and é counts as one character though it is two bytes in UTF-8.
  const FigureContext accented = model.context({{"word", InputValue::text("\u00e9l\u00e9 vant")}});
  FigureBudget budget = model.budget(4);
  const std::optional<FigureDraft> draft = text_prefix_figure(accented, budget);
  ASSERT_TRUE(draft);
  EXPECT_TRUE(testing::fragment_parses_as_xml(draft->body));
  EXPECT_EQ(model.received, (std::vector<std::string>{"\u00e9l\u00e9 vant|", "\u00e9|",
                                                      "\u00e9l\u00e9|", "\u00e9l\u00e9 v|"}));

  WordModel flat;
  flat.flat = true;
  const FigureContext context = flat.context({{"word", InputValue::text("mountain")}});
  FigureBudget flat_budget = flat.budget();
  // A score that stays the same over every prefix makes the figure decline.
  EXPECT_FALSE(text_prefix_figure(context, flat_budget));

  // An entry of a list as the followed number declines.
  FigureContext entry = model.context({{"word", InputValue::text("mountain")}});
  // Following the first entry of score as a list, rather than score itself, also declines.
  entry.series = {SeriesKey::entry("score", 0)};
  FigureBudget entry_budget = model.budget();
  EXPECT_FALSE(text_prefix_figure(entry, entry_budget));
}

}  // namespace
}  // namespace tn::figures
