/*
 * Draws the side panel each frame: a search box, then either the hits for its text or the
 * catalogue of the model named by MODEL_ID. search_panel drives the flow: it reads and edits the
 * search state in App, moves the highlighted hit with moved_selection, and collects what was
 * clicked from search_results and model_catalogue. Nothing is opened while the results child
 * window is being drawn. The chosen hit, a catalogue capability and a model overview are acted on
 * after EndChild, in that order.
 */
#include "app/side_panel.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <utility>

#include "app/fonts.h"
#include "app/widgets.h"
#include "base/unicode_text.h"
#include "math/text_marks.h"
#include "search/capability_search.h"

namespace tn::desktop {
namespace {

constexpr float CATALOGUE_SIZE = 13.5f;

// The rows of the hits; the clicked hit. The highlighted row is brought into view when
// `reveal` is set.
std::optional<PageRef> search_results(const std::vector<SearchHit>& hits, std::size_t selection,
                                      bool reveal, bool dark, const Palette& palette) {
  // Holds the hit whose row was clicked this frame, if any.
  std::optional<PageRef> chosen;
  const float width = ImGui::GetContentRegionAvail().x;
  for (std::size_t i = 0; i < hits.size(); ++i) {
    const bool selected = i == selection;
    // Only the highlighted row gets a fill, the accent at alpha 0.22 on dark and 0.10 on light;
    // every other row has fill 0.
    const ImU32 fill = selected ? palette.accent.u32(dark ? 0.22f : 0.10f) : 0;
    ImGui::PushID(static_cast<int>(i));
    boxed(width, BoxStyle{fill, 0, 0.0f, ImVec2(8.0f, 5.0f), 6.0f},
          [&](float) { result_row(hits[i], palette.text, palette.weak); });
    // The whole row answers to the mouse.
    const ImRect row(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    // The ID is made under the row's pushed index, so each row's "row" ID differs.
    const ImGuiID id = ImGui::GetID("row");
    // The row rectangle is registered as a second item over the drawn box, and ButtonBehavior
    // turns a click anywhere in it into the choice.
    if (ImGui::ItemAdd(row, id)) {
      bool hovered = false;
      bool held = false;
      if (ImGui::ButtonBehavior(row, id, &hovered, &held))
        chosen = PageRef(hits[i].model_id, hits[i].key);
      if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    // The list is scrolled only when the highlight moved or the text changed, so it is not pulled
    // back in other frames; a single hit needs no scrolling.
    if (selected && reveal && hits.size() > 1) ImGui::ScrollToRect(ImGui::GetCurrentWindow(), row, ImGuiScrollFlags_KeepVisibleEdgeY);
    ImGui::PopID();
  }
  return chosen;
}

}  // namespace

// Example: selection 4 of 5 hits with both keys pressed: Down does nothing because 5 < 5 fails,
// then Up gives 3. With no hits the selection stays as it is.
std::size_t moved_selection(std::size_t selection, std::size_t hits, bool down, bool up) {
  if (down && selection + 1 < hits) ++selection;
  if (up && selection > 0) --selection;
  return selection;
}

void result_row(const SearchHit& hit, Colour name, Colour detail) {
  label(hit.name, name.u32());
  label(hit.model_display + " \u00b7 " + hit.topic, detail.u32());
}

void model_catalogue(const IndexModel& model, const std::optional<PageRef>& taken,
                     const std::optional<PageRef>& current, const Palette& palette,
                     CatalogueRequests& requests) {
  // Scoped by the model id, so topics and capabilities of different models do not share widget
  // IDs.
  ImGui::PushID(model.id.c_str());
  if (link("Overview \u00b7 " + std::to_string(capability_count(model)) + " capabilities",
           palette.accent.u32()))
    requests.model_page = model.id;
  add_space(2.0f);

  ImGui::PushFont(font(FontFamily::Proportional, CATALOGUE_SIZE));
  for (const IndexTopic& topic : model.topics) {
    // True when the page belongs to this model and its key is one of this topic's capabilities.
    const auto lists = [&](const std::optional<PageRef>& page) {
      return page && page->first == model.id &&
             std::ranges::any_of(topic.caps, [&](const auto& c) { return c.key == page->second; });
    };
    // Forces open the topic that holds the page opened last; otherwise the header keeps the open
    // state the user gave it.
    if (lists(taken)) ImGui::SetNextItemOpen(true);
    ImGui::PushStyleColor(ImGuiCol_Text, palette.weak.vec4());
    ImGui::PushStyleColor(ImGuiCol_HeaderHovered, palette.border.vec4());
    ImGui::PushStyleColor(ImGuiCol_HeaderActive, palette.border.vec4());
    // With NoTreePushOnOpen no TreePop is owed; the ID push and the indent below take its place
    // and are undone before the next topic.
    bool open = false;
    {
      const MarksOverLetters marks;
      open = ImGui::TreeNodeEx(topic.name.c_str(), ImGuiTreeNodeFlags_SpanAvailWidth |
                                                       ImGuiTreeNodeFlags_FramePadding |
                                                       ImGuiTreeNodeFlags_NoTreePushOnOpen);
    }
    // Pops the three colours pushed for the header before the capability rows are drawn.
    ImGui::PopStyleColor(3);
    // A closed topic skips its rows and the space after them.
    if (!open) continue;
    ImGui::PushID(topic.name.c_str());
    ImGui::Indent(ImGui::GetTreeNodeToLabelSpacing() - 6.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8.0f, 1.0f));
    for (const IndexCapability& cap : topic.caps) {
      const bool selected = current && current->first == model.id && current->second == cap.key;
      ImGui::PushID(cap.key.c_str());
      if (selectable_text(cap.description, selected, CATALOGUE_SIZE, ImVec2(6.0f, 3.0f)))
        requests.capability = PageRef(model.id, cap.key);
      ImGui::PopID();
      // Happens only in the frame a page was taken from App, so the list centres the open
      // capability once and can be scrolled freely afterwards.
      if (selected && taken) ImGui::SetScrollHereY(0.5f);
    }
    ImGui::PopStyleVar();
    ImGui::Unindent(ImGui::GetTreeNodeToLabelSpacing() - 6.0f);
    ImGui::PopID();
    add_space(2.0f);
  }
  ImGui::PopFont();
  ImGui::PopID();
}

void search_panel(App& app, const Frame& frame) {
  const Palette& p = frame.palette;

  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f, 5.0f));
  ImGui::SetNextItemWidth(-1.0f);
  // The focus request is consumed here, so it takes the keyboard focus in one frame only.
  if (app.focus_search) {
    ImGui::SetKeyboardFocusHere();
    app.focus_search = false;
  }
  // A copy of the text from before the edit, so an edit that leaves the text equal does not reset
  // the highlight.
  const std::string before = app.search_text;
  bool edited = false;
  {
    const MarksOverLetters marks;
    edited = ImGui::InputTextWithHint("##search", SEARCH_HINT, &app.search_text);
  }
  ImGui::PopStyleVar();
  // The frame in which the box loses focus still counts as focused, so that frame's keys, Enter
  // among them, are still read.
  const bool focused = ImGui::IsItemActive() || ImGui::IsItemDeactivated();
  const bool left = ImGui::IsItemDeactivated();
  if (edited && app.search_text != before) app.search_selection = 0;

  std::vector<SearchHit> hits = search_model(app.search_text, SEARCH_LIMIT);
  const std::size_t selection_before = app.search_selection;
  if (focused) {
    app.search_selection =
        moved_selection(app.search_selection, hits.size(),
                        frame.input.count_presses(GLFW_KEY_DOWN) > 0,
                        frame.input.count_presses(GLFW_KEY_UP) > 0);
    // Escape empties the box only when it has text; the hits are searched again so the rest of
    // this frame sees the empty query.
    if (frame.input.count_presses(GLFW_KEY_ESCAPE) > 0 && !app.search_text.empty()) {
      app.search_text.clear();
      app.search_selection = 0;
      hits = search_model(app.search_text, SEARCH_LIMIT);
    }
  }
  std::optional<PageRef> open;
  // Enter opens the highlighted hit only in the frame the box is left with it, and only when the
  // selection still points at a hit.
  if (left && frame.input.count_enter_presses() > 0 && app.search_selection < hits.size())
    open = PageRef(hits[app.search_selection].model_id, hits[app.search_selection].key);
  const bool reveal = edited || app.search_selection != selection_before;

  add_space(6.0f);
  ImGui::BeginChild("##results", ImVec2(0.0f, 0.0f), false);
  CatalogueRequests requests;
  // Text made only of white space counts as empty and shows the catalogue instead of hits.
  if (!trim_white_space(app.search_text).empty()) {
    if (hits.empty())
      label("Nothing matches. Try fewer or shorter words.", p.weak.u32());
    else if (auto chosen = search_results(hits, app.search_selection, reveal, app.dark, p))
      open = std::move(chosen);
  } else {
    // open_page is taken and cleared here, so it reaches model_catalogue as `taken` in this frame
    // only.
    const std::optional<PageRef> taken = std::exchange(app.open_page, std::nullopt);
    std::optional<PageRef> current;
    if (const CapabilityPage* page = app.capability_page())
      current = PageRef(std::string(page->model->id), page->key);
    // When the index has no model with MODEL_ID, the child window stays empty.
    if (const IndexModel* model = find_index_model(load_model_index(), MODEL_ID))
      model_catalogue(*model, taken, current, p, requests);
  }
  ImGui::EndChild();

  // A search hit is opened first. Every open comes after EndChild, so the child window is closed
  // before the page changes.
  if (open) open_capability(app, frame.context, open->first, open->second, true);
  if (requests.capability) {
    open_capability(app, frame.context, requests.capability->first, requests.capability->second,
                    true);
    // Whatever is now in app.open_page is dropped, so a catalogue click does not force its topic
    // open or scroll the list in the next frame.
    app.open_page.reset();
  }
  if (requests.model_page) {
    // A model overview replaces the current page and asks for it to start at its top.
    app.page = ModelPage{*requests.model_page};
    app.scroll_to_top = true;
  }
}

}  // namespace tn::desktop
