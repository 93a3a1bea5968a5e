// The side panel driven through whole frames: the search box's keys, the hits, the catalogue and
// what opens from them.
#include "app/side_panel.h"

#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "search/capability_search.h"

namespace tn::desktop {
namespace {

using testing::GuiTest;

TEST(SidePanel, SelectionMovesOneStepWithinTheHits) {
  EXPECT_EQ(moved_selection(0, 3, true, false), 1u);
  EXPECT_EQ(moved_selection(2, 3, true, false), 2u);  // the last hit stays
  EXPECT_EQ(moved_selection(0, 3, false, true), 0u);  // the first hit stays
  EXPECT_EQ(moved_selection(1, 3, true, true), 1u);   // both in one frame
  EXPECT_EQ(moved_selection(0, 0, true, false), 0u);
}

class SidePanelTest : public GuiTest {
 protected:
  // The App on the home page with the search box focused and `text` typed into it.
  std::unique_ptr<App> searching(const std::string& text) {
    auto app = make_app();
    frame(*app);
    app->focus_search = true;
    frame(*app);
    frame(*app);  // the box takes the focus in the frame after it asked for it
    EXPECT_TRUE(text_field_active());
    std::vector<InputEvent> typed;
    for (char c : text) typed.push_back(CharEvent{static_cast<unsigned char>(c)});
    frame(*app, typed);
    return app;
  }
  void key(App& app, int key) {
    frame(app, {press(key)});
    frame(app, {release(key)});
  }
};

TEST_F(SidePanelTest, ArrowsMoveTheSelectionAndEnterOpensIt) {
  auto app = searching("variance");
  EXPECT_EQ(app->search_text, "variance");
  const std::vector<SearchHit> hits = search_model("variance", SEARCH_LIMIT);
  ASSERT_GE(hits.size(), 3u);
  EXPECT_EQ(app->search_selection, 0u);
  key(*app, GLFW_KEY_DOWN);
  key(*app, GLFW_KEY_DOWN);
  EXPECT_EQ(app->search_selection, 2u);
  key(*app, GLFW_KEY_UP);
  EXPECT_EQ(app->search_selection, 1u);
  // Typing resets the selection to the first hit.
  frame(*app, {CharEvent{'s'}});
  EXPECT_EQ(app->search_selection, 0u);
  key(*app, GLFW_KEY_UP);
  EXPECT_EQ(app->search_selection, 0u);
  key(*app, GLFW_KEY_DOWN);

  const std::vector<SearchHit> now = search_model("variances", SEARCH_LIMIT);
  frame(*app, {press(GLFW_KEY_ENTER)});
  ASSERT_NE(app->capability_page(), nullptr);
  EXPECT_EQ(app->capability_page()->key, now.at(1).key);
  EXPECT_TRUE(app->capability_page()->computing);
  EXPECT_EQ(app->job_generation, 1u);  // one job: the bare Enter went to the box
  EXPECT_EQ(app->search_text, "variances");  // opening keeps the words
}

TEST_F(SidePanelTest, EscapeEmptiesTheBoxAndEnterWithoutHitsOpensNothing) {
  auto app = searching("zzqqxx");
  EXPECT_TRUE(search_model("zzqqxx", SEARCH_LIMIT).empty());
  frame(*app, {press(GLFW_KEY_ENTER)});
  EXPECT_EQ(app->capability_page(), nullptr);
  EXPECT_EQ(app->job_generation, 0u);

  app = searching("mean");
  key(*app, GLFW_KEY_DOWN);
  ASSERT_EQ(app->search_text, "mean");
  ASSERT_EQ(app->search_selection, 1u);
  frame(*app, {press(GLFW_KEY_ESCAPE)});
  EXPECT_EQ(app->search_text, "");
  EXPECT_EQ(app->search_selection, 0u);
}

TEST_F(SidePanelTest, CatalogueOpensTheTopicOfTheLastOpenedPage) {
  auto app = make_app(LaunchOptions{"statistics/one_way_anova", {}, {}});
  ASSERT_TRUE(app->open_page);
  frame(*app);
  EXPECT_FALSE(app->open_page);  // taken by the catalogue
  // The topic of the page is open: its header's state is kept by the side panel's list.
  ImGuiWindow* list = nullptr;
  for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
    if (std::string_view(window->Name).find("##results") != std::string_view::npos) list = window;
  ASSERT_NE(list, nullptr);
  // The headers' identities: the model's id, then the topic's name, within the list.
  const ImGuiID model = ImHashStr("statistics", 0, list->ID);
  const ImGuiID open_topic = ImHashStr("Analysis of variance", 0, model);
  const ImGuiID closed_topic = ImHashStr("Categorical data", 0, model);
  EXPECT_NE(list->StateStorage.GetInt(open_topic, 0), 0);
  EXPECT_EQ(list->StateStorage.GetInt(closed_topic, 0), 0);
}

}  // namespace
}  // namespace tn::desktop
