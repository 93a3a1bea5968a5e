// The model page: its overview card, the grid of topic cards and the capability a click opens.
#include "app/model_page.h"

#include <gtest/gtest.h>

#include "app/capability_page.h"
#include "gui_fixture.h"

namespace tn::desktop {
namespace {

using testing::GuiTest;

TEST(ModelPage, TopicColumnsAndCountLine) {
  const std::pair<float, std::size_t> cases[] = {
      {0.0f, 1}, {700.0f, 1}, {719.0f, 1}, {720.0f, 2}, {1079.0f, 2}, {1080.0f, 3}, {4000.0f, 3}};
  for (const auto& [width, n] : cases) EXPECT_EQ(topic_columns(width), n) << width;

  IndexModel model;
  model.version = "2.0";
  model.topics = {IndexTopic{"A", {{"a", "A", "procedure"}, {"b", "B", "procedure"}}},
                  IndexTopic{"B", {{"a", "A", "procedure"}}}};  // listed twice, counted twice
  EXPECT_EQ(model_count_line(model), "3 capabilities in 2 topics \u00b7 version 2.0");
}

class ModelPageTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    install_fonts();
  }
};

TEST_F(ModelPageTest, OverviewThenEveryTopicWithItsCapabilities) {
  auto app = make_app();
  const FrameInput input;
  const Frame frame{light_palette(), input, ui};
  const std::string text =
      draw_alone(1240.0f, [&] { model_page(1180.0f, *app, frame, MODEL_ID); });
  EXPECT_EQ(text.rfind("MATHEMATICS & STATISTICS\nStatistics\n", 0), 0u) << text;
  EXPECT_NE(text.find("110 capabilities in 16 topics \u00b7 version 1.0.3"), std::string::npos);
  // Every topic with every capability.
  const IndexModel& model = *find_index_model(load_model_index(), MODEL_ID);
  for (const IndexTopic& topic : model.topics) {
    EXPECT_NE(text.find(topic.name), std::string::npos) << topic.name;
    for (const IndexCapability& cap : topic.caps)
      EXPECT_NE(text.find(cap.description), std::string::npos) << cap.description;
  }

  // A model the index does not hold: nothing at all.
  EXPECT_EQ(draw_alone(1240.0f, [&] { model_page(1180.0f, *app, frame, "physics"); }), "");
}

TEST_F(ModelPageTest, ClickOnACapabilityOpensAndComputesIt) {
  const IndexTopic topic{"Tests", {{"mean", "Arithmetic mean", "procedure"},
                                   {"median", "Median", "procedure"}}};
  std::optional<std::string> request;
  ImRect last;
  const auto body = [&] {
    topic_card(topic, dark_palette().accent, request);
    last = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
  };
  EXPECT_EQ(draw_alone(400.0f, body), "Tests\nArithmetic mean\nMedian");
  click_alone(400.0f, last, body);
  EXPECT_EQ(request, "median");

  // Through the App: the home page's first capability, computed at once.
  auto app = make_app();
  const FrameInput input;
  const Frame frame{dark_palette(), input, ui};
  // The first link of the first topic card sits under the overview card and the topic's name.
  std::optional<ImVec2> first_link;
  const auto page = [&] { page_content(1180.0f, *app, frame); };
  draw_alone(1240.0f, page);
  const IndexModel& model = *find_index_model(load_model_index(), MODEL_ID);
  // Find the link by moving the mouse down the first column until the hand cursor shows.
  for (float y = 100.0f; y < 400.0f && !first_link; y += 4.0f) {
    draw_alone(1240.0f, page, ImVec2(60.0f, y));
    if (ImGui::GetMouseCursor() == ImGuiMouseCursor_Hand) first_link = ImVec2(60.0f, y);
  }
  ASSERT_TRUE(first_link);
  draw_alone(1240.0f, page, first_link, true);
  draw_alone(1240.0f, page, first_link, false);
  ASSERT_NE(app->capability_page(), nullptr);
  EXPECT_EQ(app->capability_page()->key, model.topics[0].caps[0].key);
  EXPECT_TRUE(app->capability_page()->computing);
}

}  // namespace
}  // namespace tn::desktop
