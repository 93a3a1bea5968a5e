/*
 * Runs one frame of the window. `update` first applies finished job messages, then takes Ctrl+K
 * and Ctrl+Enter out of the frame's input and acts on them, and only then feeds what is left to
 * the GUI and starts its frame. It then draws three panel windows: the top bar, the side panel and
 * the central page, each placed from the sizes of the ones drawn before it. The About window comes
 * last, and `Render` closes the frame.
 */
#include "app/frame_update.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "app/about.h"
#include "app/capability_page.h"
#include "app/frame.h"
#include "app/program_names.h"
#include "app/side_panel.h"
#include "app/top_bar.h"

namespace tn::desktop {
namespace {

// Every panel is placed and sized by `update` each frame, so none may be moved, collapsed or saved
// to the settings file. A clicked panel is also kept from rising above windows drawn after it.
constexpr ImGuiWindowFlags PANEL_FLAGS =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;

// Whether a text field held the keyboard focus at the end of the previous frame.
bool text_field_has_focus() {
  // This runs before `NewFrame`, so it reads the GUI's state as the previous frame left it.
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  // The zero check matters: with nothing active both ids can be 0, and without it that would count
  // as a focused text field.
  return g.ActiveId != 0 && g.ActiveId == g.InputTextState.ID;
}

// Opens a panel window: fill, a 1-point stroke, inner margins, square corners.
void begin_panel(const char* id, Colour fill, Colour stroke, float stroke_width, ImVec2 margin,
                 ImGuiWindowFlags flags) {
  // `Begin` reads these colours and style values, so they are pushed just before it and popped
  // just after. This styles the panel window without reaching the widgets inside it; the pop
  // counts must match the pushes.
  ImGui::PushStyleColor(ImGuiCol_WindowBg, fill.vec4());
  ImGui::PushStyleColor(ImGuiCol_Border, stroke.vec4());
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, stroke_width);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, margin);
  ImGui::Begin(id, nullptr, PANEL_FLAGS | flags);
  ImGui::PopStyleVar(3);
  ImGui::PopStyleColor(2);
}

// A finished computation replaces the page's result, request text and figures, and clears the
// computing flag. It also records which theme the figures were drawn for.
void apply(CapabilityPage& page, const TextureUploader& upload, Computed message) {
  page.computing = false;
  page.result = std::move(message.result);
  page.figure_request = std::move(message.request_text);
  page.shown_figures = figure_textures(upload, std::move(message.figures));
  page.figures_dark = message.dark;
}

// Redrawn figures replace only the figures and their theme; the result and the computing flag stay
// as they are.
void apply(CapabilityPage& page, const TextureUploader& upload, Refigured message) {
  page.shown_figures = figure_textures(upload, std::move(message.figures));
  page.figures_dark = message.dark;
}

void central_panel(App& app, const Frame& frame) {
  // `std::exchange` clears the flag as it reads it, so the jump happens once; the -1 leaves the
  // horizontal scroll unchanged.
  if (std::exchange(app.scroll_to_top, false))
    ImGui::SetNextWindowScroll(ImVec2(-1.0f, 0.0f));
  ImGui::BeginChild("##page_scroll", ImVec2(0.0f, 0.0f), false);
  const PageColumn column = page_column_layout(ImGui::GetContentRegionAvail().x);
  // The cursor is shifted by the margin and the page drawn in a group, so the content sits in the
  // centred column.
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + column.margin);
  ImGui::BeginGroup();
  page_content(column.width, app, frame);
  ImGui::EndGroup();
  ImGui::EndChild();
}

void about_window(App& app, const Palette& palette) {
  if (!app.about_open) return;
  bool open = true;
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  // The About window is re-centred every frame; the 0 height lets it fit its contents.
  ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(ABOUT_WIDTH, 0.0f));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(16.0f, 14.0f));
  // The text after "###" fixes the window's id, whatever the visible title.
  const std::string title = "About " + app_title() + "###about";
  ImGui::Begin(title.c_str(), &open,
               ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings);
  ImGui::PopStyleVar();
  about_contents(palette.weak, palette.accent);
  ImGui::End();
  // The close button sets `open` to false, which closes the window from the next frame on.
  app.about_open = open;
}

}  // namespace

PageColumn page_column_layout(float available) {
  PageColumn column;
  // For example, 800 points available gives a width of 786 and a margin of 7. With 2000 points the
  // width is capped at 1180 and the margin is 410.
  column.width = std::min(available - 14.0f, 1180.0f);
  column.margin = std::max((available - column.width) * 0.5f, 0.0f);
  return column;
}

void take_job_messages(App& app, const UiContextHandle& context) {
  bool applied = false;
  while (std::optional<JobMessage> message = app.job_receiver.try_receive()) {
    CapabilityPage* page = app.capability_page();
    // With no capability page open, the message is still taken from the queue so it cannot pile
    // up.
    if (page == nullptr) continue;  // dropped, with its figures
    const std::uint64_t generation =
        std::visit([](const auto& m) { return m.generation; }, *message);
    // Messages from an older job generation are dropped unapplied.
    if (generation != app.job_generation) continue;
    std::visit([&](auto&& m) { apply(*page, app.services.upload_texture, std::move(m)); },
               std::move(*message));
    applied = true;
  }
  // The theme may have been switched while the job ran: figures never stay in the other theme.
  if (applied) refigure_if_needed(app, context);
}

void update(App& app, const UiContextHandle& context, FrameInput& input) {
  take_job_messages(app, context);
  const Palette& palette = palette_for(app.dark);

  // Ctrl+K is taken out, so the search field is focused without any widget also seeing the keys.
  if (input.take_ctrl_presses(GLFW_KEY_K) > 0) app.focus_search = true;

  const bool focused = text_field_has_focus();
  // Ctrl+Enter always starts a job. Plain Enter starts one only on a capability page with no text
  // field focused, and it is counted, not taken, so it still reaches the GUI.
  if (input.take_ctrl_enter_presses() > 0)
    start_compute_job(app, context);
  else if (app.capability_page() != nullptr && !focused && input.count_enter_presses() > 0)
    start_compute_job(app, context);

  // The input is fed only after the shortcuts are taken out, and before `NewFrame` reads it.
  feed_input(ImGui::GetIO(), input);
  ImGui::NewFrame();
  const Frame frame{palette, input, context};
  const ImGuiViewport* viewport = ImGui::GetMainViewport();

  // The top panel spans the window's width; its height follows its one row.
  const ImVec2 top_margin(14.0f, 9.0f);
  // For example, a row 20.3 points high gives 20.3 + 18 = 38.3, rounded up to 39.
  const float top_height = std::ceil(top_bar_height() + 2.0f * top_margin.y);
  ImGui::SetNextWindowPos(viewport->WorkPos);
  ImGui::SetNextWindowSize(ImVec2(viewport->WorkSize.x, top_height));
  begin_panel("##top_panel", palette.panel, palette.border, 1.0f, top_margin,
              ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar |
                  ImGuiWindowFlags_NoScrollWithMouse);
  top_bar_row(palette.accent, app, frame);
  ImGui::End();

  // The side panel takes the left edge below it; the user can drag its right edge.
  const float below = viewport->WorkPos.y + top_height;
  // Keeps the height at least 1 point when the window is very small.
  const float rest_height = std::max(viewport->WorkSize.y - top_height, 1.0f);
  const float widest = std::min(SIDE_PANEL_MAX_WIDTH, viewport->WorkSize.x);
  ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x, below));
  // The default width applies only on first use, so the width the user drags to is kept
  // afterwards.
  ImGui::SetNextWindowSize(ImVec2(SIDE_PANEL_WIDTH, rest_height), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSizeConstraints(
      ImVec2(std::min(SIDE_PANEL_MIN_WIDTH, widest), rest_height), ImVec2(widest, rest_height));
  begin_panel("##side_panel", palette.panel, palette.border, 1.0f, ImVec2(12.0f, 12.0f),
              ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  search_panel(app, frame);
  // Read before `End`, so the central panel follows a drag within the same frame.
  const float side_width = ImGui::GetWindowWidth();
  ImGui::End();

  // The central panel fills the rest.
  ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + side_width, below));
  ImGui::SetNextWindowSize(
      ImVec2(std::max(viewport->WorkSize.x - side_width, 1.0f), rest_height));
  begin_panel("##central_panel", palette.background, palette.border, 0.0f, ImVec2(20.0f, 14.0f),
              ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar |
                  ImGuiWindowFlags_NoScrollWithMouse);
  central_panel(app, frame);
  ImGui::End();

  // Drawn after the panels, so it lies on top of them.
  about_window(app, palette);
  ImGui::Render();
}

}  // namespace tn::desktop
