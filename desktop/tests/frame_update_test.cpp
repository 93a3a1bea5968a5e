// Frames driven without a window through the application state: job messages and their
// generations, the keyboard shortcuts, and input taken in the order it happened.
#include "app/frame_update.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "gui_fixture.h"
#include "typed_input.h"

namespace tn::desktop {
namespace {

using testing::GuiTest;
using testing::typed;

class FrameUpdateTest : public GuiTest {
 protected:
  // The App on the page of the mean, its worked example computed and shown.
  std::unique_ptr<App> mean_app() {
    auto app = make_app(LaunchOptions{"statistics/mean", {}, {}});
    threads.run_all();  // the warm-up and the worked example
    frame(*app);
    return app;
  }

  static const ComputeResult& result_of(App& app) { return *app.capability_page()->result; }
  static std::string first_value(App& app) { return result_of(app).rows.at(0).value_text; }
};

TEST_F(FrameUpdateTest, OnlyTheNewestGenerationIsShown) {
  auto app = mean_app();
  CapabilityPage& page = *app->capability_page();
  ASSERT_TRUE(page.result);
  EXPECT_EQ(first_value(*app), "5");
  EXPECT_FALSE(page.computing);

  const std::size_t first_job = threads.bodies.size();
  page.form.fields.at(0).value = "1, 2";
  start_compute_job(*app, ui);  // generation 2: mean 1.5
  page.form.fields.at(0).value = "10, 20";
  start_compute_job(*app, ui);  // generation 3: mean 15
  EXPECT_EQ(app->job_generation, 3u);
  ASSERT_EQ(threads.bodies.size(), first_job + 2);

  // The older job finishes first: dropped, the page still waits.
  threads.run(first_job);
  frame(*app);
  EXPECT_TRUE(page.computing);
  EXPECT_EQ(first_value(*app), "5");

  threads.run(first_job + 1);
  frame(*app);
  EXPECT_FALSE(page.computing);
  EXPECT_EQ(first_value(*app), "15");
  EXPECT_EQ(page.figure_request, R"({"key":"mean","inputs":{"x":"10, 20"},"target":null})");
  EXPECT_GE(counting->repaints.load(), 3);  // every job asks for a frame
}

TEST_F(FrameUpdateTest, LateResultOfAnOlderJobIsDropped) {
  auto app = mean_app();
  CapabilityPage& page = *app->capability_page();
  const std::size_t first_job = threads.bodies.size();
  page.form.fields.at(0).value = "1, 2";
  start_compute_job(*app, ui);
  page.form.fields.at(0).value = "10, 20";
  start_compute_job(*app, ui);
  threads.run(first_job + 1);
  frame(*app);
  EXPECT_EQ(first_value(*app), "15");
  threads.run(first_job);  // arrives after the newer one
  frame(*app);
  EXPECT_EQ(first_value(*app), "15");
  EXPECT_FALSE(page.computing);
}

TEST_F(FrameUpdateTest, ResultArrivingOnAnotherPageIsDropped) {
  auto app = mean_app();
  start_compute_job(*app, ui);
  go_home(*app);
  threads.run_all();
  frame(*app);  // dropped though current
  open_capability(*app, ui, MODEL_ID, "mean", false);
  frame(*app);
  EXPECT_FALSE(app->capability_page()->result);
}

TEST_F(FrameUpdateTest, CtrlEnterComputesOnceBeforeAnyFieldSeesIt) {
  auto app = mean_app();
  const std::uint64_t generation = app->job_generation;
  const std::size_t jobs = threads.bodies.size();
  frame(*app, {press(GLFW_KEY_LEFT_CONTROL), press(GLFW_KEY_ENTER, true),
               KeyEvent{GLFW_KEY_ENTER, true, true, true}, press(GLFW_KEY_KP_ENTER, true)});
  EXPECT_EQ(app->job_generation, generation + 1);
  EXPECT_EQ(threads.bodies.size(), jobs + 1);
  EXPECT_TRUE(app->capability_page()->computing);
  EXPECT_FALSE(ImGui::GetIO().KeysDown[GLFW_KEY_ENTER]);  // taken out of the input
  EXPECT_TRUE(ImGui::GetIO().KeyCtrl);

  threads.run_all();
  frame(*app, {release(GLFW_KEY_ENTER, true), release(GLFW_KEY_LEFT_CONTROL)});
  EXPECT_FALSE(app->capability_page()->computing);
  EXPECT_EQ(first_value(*app), "5");
}

TEST_F(FrameUpdateTest, CtrlEnterKeepsTheFocusedFieldAndStillComputes) {
  auto app = mean_app();
  frame(*app, {press(GLFW_KEY_LEFT_CONTROL), press(GLFW_KEY_K, true)});
  EXPECT_FALSE(app->focus_search);  // the side panel took the request in the same frame
  frame(*app, {release(GLFW_KEY_K, true), release(GLFW_KEY_LEFT_CONTROL)});
  ASSERT_TRUE(text_field_active());

  const std::uint64_t generation = app->job_generation;
  frame(*app, {press(GLFW_KEY_LEFT_CONTROL), press(GLFW_KEY_ENTER, true)});
  frame(*app, {release(GLFW_KEY_ENTER, true), release(GLFW_KEY_LEFT_CONTROL)});
  EXPECT_EQ(app->job_generation, generation + 1);
  EXPECT_TRUE(text_field_active());  // Enter never reached the search box

  // Typing goes on in the box.
  frame(*app, {CharEvent{'v'}});
  EXPECT_EQ(app->search_text, "v");
}

TEST_F(FrameUpdateTest, EnterComputesOnlyWithoutAFocusedField) {
  auto app = mean_app();
  std::uint64_t generation = app->job_generation;
  frame(*app, {press(GLFW_KEY_ENTER), release(GLFW_KEY_ENTER)});
  EXPECT_EQ(app->job_generation, ++generation);

  // Several presses in one frame start one job.
  frame(*app, {press(GLFW_KEY_ENTER), KeyEvent{GLFW_KEY_ENTER, true, true},
               press(GLFW_KEY_KP_ENTER)});
  EXPECT_EQ(app->job_generation, ++generation);
  frame(*app, {release(GLFW_KEY_ENTER), release(GLFW_KEY_KP_ENTER)});

  // Enter typed into a focused field starts nothing here.
  app->focus_search = true;
  frame(*app);
  frame(*app);
  ASSERT_TRUE(text_field_active());
  frame(*app, {press(GLFW_KEY_ENTER)});
  EXPECT_EQ(app->job_generation, generation);
  EXPECT_FALSE(text_field_active());  // Enter ended the editing
}

TEST_F(FrameUpdateTest, ShortcutsWithoutACapabilityPage) {
  auto app = make_app();
  frame(*app, {press(GLFW_KEY_LEFT_CONTROL), press(GLFW_KEY_ENTER, true), press(GLFW_KEY_ENTER)});
  EXPECT_EQ(app->job_generation, 0u);
  EXPECT_EQ(threads.bodies.size(), 1u);  // the warm-up only
  frame(*app, {release(GLFW_KEY_ENTER), press(GLFW_KEY_K, true)});
  frame(*app, {release(GLFW_KEY_K), release(GLFW_KEY_LEFT_CONTROL)});
  EXPECT_TRUE(text_field_active());
  EXPECT_EQ(app->search_text, "");  // the K never arrived as text or key
}

TEST_F(FrameUpdateTest, ScrollToTopActsOnce) {
  auto app = mean_app();
  EXPECT_FALSE(app->scroll_to_top);
  open_capability(*app, ui, MODEL_ID, "median", false);
  EXPECT_TRUE(app->scroll_to_top);
  frame(*app);
  EXPECT_FALSE(app->scroll_to_top);
}

TEST_F(FrameUpdateTest, AboutWindowClosesThroughItsFlag) {
  auto app = make_app();
  app->about_open = true;
  frame(*app);
  frame(*app);
  EXPECT_TRUE(app->about_open);
  ImGuiWindow* about = ImGui::FindWindowByName("###about");
  ASSERT_NE(about, nullptr);
  EXPECT_TRUE(about->Active);
  EXPECT_FLOAT_EQ(about->Size.x, ABOUT_WIDTH);
  // Centred in the window.
  EXPECT_NEAR(about->Pos.x + about->Size.x * 0.5f, 660.0f, 1.0f);
  EXPECT_NEAR(about->Pos.y + about->Size.y * 0.5f, 430.0f, 1.0f);

  // A click on the close button at the right end of its title bar clears the flag; the next
  // frame draws no window.
  const ImRect title = about->TitleBarRect();
  const ImVec2 padding = ImGui::GetStyle().FramePadding;
  const float button = about->CalcFontSize();
  const ImVec2 close(title.Max.x - padding.x - button * 0.5f,
                     title.Min.y + padding.y + button * 0.5f);
  InputQueue queue;
  queue.push(PointerEvent{close.x, close.y});
  queue.push(ButtonEvent{0, true});
  queue.push(ButtonEvent{0, false});
  while (!queue.empty()) {
    FrameInput input = queue.take_frame();
    update(*app, ui, input);
  }
  EXPECT_FALSE(app->about_open);
  frame(*app);
  EXPECT_FALSE(about->Active);
}

TEST_F(FrameUpdateTest, PanelsTakeTheirPlaces) {
  auto app = mean_app();
  frame(*app);
  const ImGuiWindow* top = ImGui::FindWindowByName("##top_panel");
  const ImGuiWindow* side = ImGui::FindWindowByName("##side_panel");
  const ImGuiWindow* central = ImGui::FindWindowByName("##central_panel");
  ASSERT_TRUE(top && side && central);
  EXPECT_FLOAT_EQ(top->Size.x, 1320.0f);
  EXPECT_FLOAT_EQ(side->Pos.y, top->Size.y);
  EXPECT_FLOAT_EQ(side->Size.x, SIDE_PANEL_WIDTH);
  EXPECT_FLOAT_EQ(central->Pos.x, side->Size.x);
  EXPECT_FLOAT_EQ(central->Pos.x + central->Size.x, 1320.0f);
  EXPECT_FLOAT_EQ(central->Pos.y + central->Size.y, 860.0f);
}

// The screen rectangle of the item that holds the keyboard focus.
ImRect focused_item_rect() {
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  if (g.NavWindow == nullptr) return {};
  ImRect rect = g.NavWindow->NavRectRel[0];
  rect.Translate(g.NavWindow->Pos);
  return rect;
}

// A list typed into the Kaplan-Meier times, a click on the events right after it and another
// list typed there, then Enter: each list lands whole in its own field, and the compute that
// Enter starts reads both. The queue hands all of it to the GUI within a few frames.
TEST_F(FrameUpdateTest, TypingBeforeAClickLandsBeforeIt) {
  auto app = make_app(LaunchOptions{"statistics/kaplan_meier", {}, {}});
  threads.run_all();
  frame(*app);
  CapabilityPage& page = *app->capability_page();
  const auto field_value = [&](std::string_view symbol) -> const std::string& {
    for (const FormField& field : page.form.fields)
      if (field.symbol == symbol) return field.value;
    throw std::out_of_range(std::string(symbol));
  };
  const auto focus = [&](const char* symbol) {
    app->focus_input = symbol;
    frame(*app);
    frame(*app);
    EXPECT_TRUE(text_field_active());
    return focused_item_rect();
  };
  const ImVec2 events_box = focus("events").GetCenter();
  focus("times");

  std::string times;
  std::string events;
  for (int i = 1; i <= 200; ++i) {
    times += (i > 1 ? ", " : "") + std::to_string(i);
    events += (i > 1 ? ", " : "") + std::to_string(i % 3 == 0 ? 0 : 1);
  }
  std::vector<InputEvent> input = testing::with_ctrl(GLFW_KEY_A);  // select all
  for (const InputEvent& e : typed(times)) input.push_back(e);
  input.push_back(PointerEvent{events_box.x, events_box.y});
  input.push_back(ButtonEvent{0, true});
  input.push_back(ButtonEvent{0, false});
  for (const InputEvent& e : testing::with_ctrl(GLFW_KEY_A)) input.push_back(e);
  for (const InputEvent& e : typed(events)) input.push_back(e);
  input.push_back(press(GLFW_KEY_ENTER));
  input.push_back(release(GLFW_KEY_ENTER));

  InputQueue queue;
  for (const InputEvent& e : input) queue.push(e);
  int frames = 0;
  const std::uint64_t generation = app->job_generation;
  while (!queue.empty()) {
    FrameInput frame_input = queue.take_frame();
    update(*app, ui, frame_input);
    ++frames;
  }
  // Ctrl+A; the rest of it and the first list; the button down; up; Ctrl+A; the rest of it, the
  // second list and Enter; Enter up.
  EXPECT_EQ(frames, 7);
  EXPECT_EQ(field_value("times"), times);
  EXPECT_EQ(field_value("events"), events);
  ASSERT_EQ(app->job_generation, generation + 1);  // Enter in the field computes
  threads.run(threads.bodies.size() - 1);
  frame(*app);
  ASSERT_TRUE(page.result);
  EXPECT_TRUE(page.result->solved) << page.result->message;
}

TEST(PageColumn, CentredAndAtMost1180Wide) {
  const struct {
    float available, width, margin;
  } cases[] = {{1000.0f, 986.0f, 7.0f}, {1194.0f, 1180.0f, 7.0f}, {1600.0f, 1180.0f, 210.0f}};
  for (const auto& c : cases) {
    const PageColumn column = page_column_layout(c.available);
    EXPECT_FLOAT_EQ(column.width, c.width) << c.available;
    EXPECT_FLOAT_EQ(column.margin, c.margin) << c.available;
  }
}

}  // namespace
}  // namespace tn::desktop
