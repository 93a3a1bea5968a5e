// The cards of a question in words: what the failure card and the reading card say, the other
// readings they offer, and the capability a click on one of them opens.
#include "app/question_cards.h"

#include <gtest/gtest.h>

#include "app/capability_page.h"
#include "gui_fixture.h"

namespace tn::desktop {
namespace {

using testing::GuiTest;

SearchHit hit(std::string key, std::string name, std::string model = "statistics",
              std::string display = "Statistics") {
  return SearchHit{std::move(key), std::move(name), "Topic", std::move(display), std::move(model)};
}

std::vector<std::string> keys(const std::vector<const SearchHit*>& hits) {
  std::vector<std::string> out;
  for (const SearchHit* h : hits) out.push_back(h->model_id + "/" + h->key);
  return out;
}

RouteResult mean_reading() {
  RouteResult reading;
  reading.hit = hit("mean", "Arithmetic mean");
  reading.alternatives = {hit("median", "Median"), hit("mean", "Arithmetic mean"),
                          hit("energy", "Kinetic energy", "physics", "Physics")};
  reading.inputs = {ReadInput{"x", "2, 4, 9", ""}, ReadInput{"m", "3", "kg"}};
  reading.message = "The reading needs more values.";
  return reading;
}

TEST(QuestionCards, Lines) {
  EXPECT_EQ(question_line("  What is the mean of 2 and 4?\n"),
            "Your question: What is the mean of 2 and 4?");
  EXPECT_EQ(read_inputs_line(mean_reading().inputs),
            "Read from the question: x = 2, 4, 9, m = 3 kg.");
}

TEST(QuestionCards, AQuestionLongerThanTheReaderReadsIsCutWhereTheReaderStops) {
  // (Compared as truth values: a failure would print thousands of characters.)
  const std::string reads(2000, 'x');
  EXPECT_TRUE(question_line(" " + reads + " \n") == "Your question: " + reads);
  EXPECT_TRUE(question_line(reads + "y") == "Your question: " + reads + "\u2026");
  // Characters, not bytes: 2001 two-byte letters show 2000 of them.
  std::string accents;
  for (int i = 0; i < 2001; ++i) accents += "\u00e9";
  EXPECT_TRUE(question_line(accents) == "Your question: " + accents.substr(0, 4000) + "\u2026");
}

TEST(QuestionCards, OtherReadingsLeaveOutThePageShown) {
  const RouteResult reading = mean_reading();
  // On the reading's own page: its alternatives, without the page itself.
  EXPECT_EQ(keys(reading_alternatives(reading, "statistics", "mean")),
            (std::vector<std::string>{"statistics/median", "physics/energy"}));
  // On a page chosen among them: the question's own reading first.
  EXPECT_EQ(keys(reading_alternatives(reading, "statistics", "median")),
            (std::vector<std::string>{"statistics/mean", "statistics/mean", "physics/energy"}));
}

class QuestionCardsTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    install_fonts();
  }
  CapabilityPage page_of(std::string title) {
    CapabilityPage page;
    page.title = std::move(title);
    return page;
  }
};

TEST_F(QuestionCardsTest, ReadingCardOnItsOwnPageAndOnAChosenOne) {
  RouteResult reading = mean_reading();
  CapabilityPage own = page_of("Arithmetic mean");
  own.key = "mean";
  EXPECT_EQ(draw_alone(1200.0f,
                       [&] {
                         reading_card(own, "statistics", reading, true, " mean of 2, 4, 9 ",
                                      dark_palette());
                       }),
            "Read as: Arithmetic mean\nYour question: mean of 2, 4, 9\n"
            "The reading needs more values.\n"
            "Read from the question: x = 2, 4, 9, m = 3 kg.\n"
            "Or read as: Median \u00b7 Kinetic energy (Physics)");

  // Read completely but left to the compute job, or answered by the reader: no message, whatever
  // the reading says.
  reading.outcome = "SOLVED";
  EXPECT_EQ(draw_alone(1200.0f,
                       [&] {
                         reading_card(own, "statistics", reading, true, "q", dark_palette());
                       })
                .find("needs more values"),
            std::string::npos);
  reading.outcome = "NEEDS_INPUT";
  reading.has_answer = true;
  EXPECT_EQ(draw_alone(1200.0f,
                       [&] {
                         reading_card(own, "statistics", reading, true, "q", dark_palette());
                       })
                .find("needs more values"),
            std::string::npos);

  // A page the user chose among the other readings.
  CapabilityPage chosen = page_of("Median");
  chosen.key = "median";
  EXPECT_EQ(draw_alone(1200.0f,
                       [&] {
                         reading_card(chosen, "statistics", reading, false, "q", light_palette());
                       }),
            "Read as: Median  (your choice)\nYour question: q\n"
            "Or read as: Arithmetic mean \u00b7 Arithmetic mean \u00b7 Kinetic energy (Physics)");
}

TEST_F(QuestionCardsTest, FailureCardNamesEveryModelAndOpensAClickedCapability) {
  const RouteFailure failure{"No model reads this question.",
                             {hit("median", "Median"),
                              hit("energy", "Kinetic energy", "physics", "Physics")}};
  std::optional<PageRef> chosen;
  ImRect last_link;
  const auto body = [&] {
    if (auto clicked = failure_card("  how tall? ", failure, dark_palette())) chosen = clicked;
    last_link = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
  };
  EXPECT_EQ(draw_alone(1200.0f, body),
            "Not read\nYour question: how tall?\nNo model reads this question.\n"
            "Closest capabilities: Median (Statistics) \u00b7 Kinetic energy (Physics)");
  click_alone(1200.0f, last_link, body);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(*chosen, PageRef("physics", "energy"));

  // Without alternatives the row is left out; an empty message leaves an empty line.
  EXPECT_EQ(draw_alone(1200.0f, [&] { failure_card("q", RouteFailure{}, dark_palette()); }),
            "Not read\nYour question: q\n");
}

// The "Or read as:" row as the GUI shows it, one entry per line of the row.
std::vector<std::string> link_lines(const std::string& shown) {
  std::vector<std::string> lines;
  const std::size_t start = shown.find("Or read as:");
  std::size_t at = start == std::string::npos ? shown.size() : start + 11;
  if (at < shown.size()) ++at;  // the blank or line break after the lead
  while (at < shown.size()) {
    const std::size_t end = std::min(shown.find('\n', at), shown.size());
    lines.push_back(shown.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

TEST_F(QuestionCardsTest, LinksOnOneLineAlwaysHaveTheDotBetweenThem) {
  RouteResult reading;
  reading.hit = hit("z_score", "z-score of a value");
  reading.alternatives = {hit("normal_above", "Normal probability above a value"),
                          hit("normal_below", "Normal probability below a value"),
                          hit("normal_between", "Normal probability between two values"),
                          hit("energy", "Kinetic energy", "physics", "Physics")};
  const std::vector<std::string> names{"Normal probability above a value",
                                       "Normal probability below a value",
                                       "Normal probability between two values",
                                       "Kinetic energy (Physics)"};
  CapabilityPage own = page_of("z-score of a value");
  own.key = "z_score";
  // Every width from where each link has a line of its own to where all share one: among them
  // are the widths where a link fits after the one before but the dot and the link do not.
  int broken_rows = 0;
  for (float width = 280.0f; width <= 1000.0f; width += 1.0f) {
    const std::string shown = draw_alone(width, [&] {
      reading_card(own, "statistics", reading, true, "q", dark_palette());
    });
    std::vector<std::string> links;
    for (const std::string& line : link_lines(shown)) {
      std::size_t at = 0;
      while (true) {
        const std::size_t dot = line.find(" \u00b7 ", at);
        links.push_back(line.substr(at, dot == std::string::npos ? std::string::npos : dot - at));
        if (dot == std::string::npos) break;
        at = dot + 4;
      }
    }
    // Each piece between dots is exactly one link: two links on a line without their dot would
    // read as one piece naming both.
    ASSERT_EQ(links, names) << "at width " << width << ":\n" << shown;
    if (link_lines(shown).size() > 1) ++broken_rows;
  }
  EXPECT_GT(broken_rows, 0);  // the row did wrap at some of these widths
}

TEST_F(QuestionCardsTest, TheFailureCardShowsWhatTheReaderReadsOfAVeryLongQuestion) {
  std::string question;
  while (question.size() < 94000) question += "1.25, ";
  const std::string shown =
      draw_alone(1200.0f, [&] { failure_card(question, RouteFailure{"Too long.", {}}, dark_palette()); });
  const std::size_t line = shown.find("Your question: ");
  ASSERT_NE(line, std::string::npos);
  const std::string rest = shown.substr(line);
  const std::size_t message = rest.find("Too long.");
  ASSERT_NE(message, std::string::npos);
  // The shown question, its wrapped lines joined again, is the first 2000 characters and "…".
  std::string joined;
  for (char c : rest.substr(15, message - 15)) {
    if (c != '\n') joined += c;
  }
  std::string expected = question.substr(0, 2000) + "\u2026";
  std::erase(expected, ' ');
  std::erase(joined, ' ');
  EXPECT_EQ(joined.size(), expected.size());
  EXPECT_TRUE(joined == expected);
}

TEST_F(QuestionCardsTest, ReadingCardShowsOnlyOnThePagesOfTheReading) {
  router = [](std::string_view) -> RouteOutcome {
    RouteResult reading;
    reading.hit = SearchHit{"mean", "Arithmetic mean", "", "Statistics", "statistics"};
    reading.alternatives = {SearchHit{"median", "Median", "", "Statistics", "statistics"}};
    reading.inputs = {ReadInput{"x", "2, 4, 9", ""}};
    reading.has_answer = true;
    return reading;
  };
  auto app = make_app(LaunchOptions{{}, {}, "mean of 2, 4, 9"});
  EXPECT_TRUE(shows_reading_card(*app, "statistics", "mean"));
  EXPECT_FALSE(shows_reading_card(*app, "statistics", "median"));  // not the routed page

  const FrameInput input;
  const Frame frame{dark_palette(), input, ui};
  const auto text = [&] { return draw_alone(1000.0f, [&] { page_content(960.0f, *app, frame); }); };
  EXPECT_EQ(text().rfind("Read as: Arithmetic mean", 0), 0u);

  // An alternative chosen: its page shows the card as the user's choice.
  open_routed_capability(*app, ui, "statistics", "median");
  EXPECT_TRUE(shows_reading_card(*app, "statistics", "median"));
  EXPECT_EQ(text().rfind("Read as: Median  (your choice)", 0), 0u);

  // Opened by other means: no card.
  open_capability(*app, ui, "statistics", "median", false);
  EXPECT_FALSE(shows_reading_card(*app, "statistics", "median"));
  EXPECT_EQ(text().find("Read as:"), std::string::npos);

  // A page that is neither the reading nor one of its alternatives never shows it.
  open_routed_capability(*app, ui, "statistics", "mode");
  EXPECT_FALSE(shows_reading_card(*app, "statistics", "mode"));
}

}  // namespace
}  // namespace tn::desktop
