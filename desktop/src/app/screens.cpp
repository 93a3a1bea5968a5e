/*
 * Draws the side panel and the central column with ImGui. search_panel shows either the catalogue
 * tree or, when the search text holds more than white space, the search hits for it, with a limit
 * of 60 passed to search_model. It opens the chosen capability only after its child window ends.
 * page_content draws the failure card when a question failed, then the overview or the capability
 * page, with every block placed in a card sized to its contents. The capability page edits the
 * page's form fields in place and calls start_compute_job when Compute, Enter in a field or Reset
 * asks for one.
 */
#include "app/screens.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "app/fonts.h"
#include "base/unicode_text.h"
#include "data/model_index.h"
#include "search/capability_search.h"

namespace tn::desktop {
namespace {

// The colour lasts for this one text item only; the push and pop are paired so later items keep
// the theme's text colour.
void coloured_text(Colour colour, const std::string& text) {
  ImGui::PushStyleColor(ImGuiCol_Text, colour.vec4());
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopStyleColor();
}

void text_in(FontFamily family, float size, const std::string& text) {
  ImGui::PushFont(font(family, size));
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopFont();
}

// A block of the central column: fill `card`, a 1-point stroke, margin 16, corners 10; the body
// is laid out first and the card drawn behind it, so the card fits its contents in every frame.
constexpr float CARD_MARGIN = 16.0f;

template <typename Body>
void card(float width, const Palette& palette, Body&& body) {
  // The body draws into channel 1 and the background afterwards into channel 0. Merging puts
  // channel 0 underneath, so the card can be sized once its contents are known.
  ImDrawList* draw = ImGui::GetWindowDrawList();
  const ImVec2 top_left = ImGui::GetCursorScreenPos();
  draw->ChannelsSplit(2);
  draw->ChannelsSetCurrent(1);
  ImGui::SetCursorScreenPos(ImVec2(top_left.x + CARD_MARGIN, top_left.y + CARD_MARGIN));
  ImGui::BeginGroup();
  // The wrap position is relative to the window, so it is the cursor's x plus the inner width. The
  // body gets the same inner width; for example, a card 600 points wide gives 568.
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width - 2.0f * CARD_MARGIN);
  body(width - 2.0f * CARD_MARGIN);
  ImGui::PopTextWrapPos();
  ImGui::EndGroup();
  // After EndGroup, the item rect is the whole body group; the card ends one margin below its
  // bottom.
  const ImVec2 bottom_right(top_left.x + width, ImGui::GetItemRectMax().y + CARD_MARGIN);
  draw->ChannelsSetCurrent(0);
  draw->AddRectFilled(top_left, bottom_right, palette.card.u32(), 10.0f);
  draw->AddRect(top_left, bottom_right, palette.border.u32(), 10.0f, 0, 1.0f);
  draw->ChannelsMerge();
  // Returns to the top and reserves the card's full height with a Dummy, so the next item starts
  // below the card whatever the body did to the cursor.
  ImGui::SetCursorScreenPos(top_left);
  ImGui::Dummy(ImVec2(width, bottom_right.y - top_left.y));
  // Leaves a 10-point gap between cards. ItemSpacing.y is subtracted because ImGui already adds it
  // after the Dummy.
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() + 10.0f - ImGui::GetStyle().ItemSpacing.y);
}

void failure_card(float width, App& app, const Frame& frame) {
  const Palette& p = frame.palette;
  std::optional<PageRef> chosen;
  // A click is only recorded inside the body, which iterates app.route_failure's alternatives.
  // Resetting the failure there would destroy the vector being iterated, so the reset and the
  // opening happen after the card.
  card(width, p, [&](float) {
    text_in(FontFamily::Bold, BODY_SIZE, "Not read");
    coloured_text(p.weak, "Your question: " + std::string(trim_white_space(app.question)));
    coloured_text(p.bad, app.route_failure->message);
    for (const SearchHit& hit : app.route_failure->alternatives) {
      ImGui::PushStyleColor(ImGuiCol_Text, p.accent.vec4());
      // The "##alt" suffix and key make the ImGui ID unique while the visible text stays name and
      // model.
      if (ImGui::Selectable((hit.name + " (" + hit.model_display + ")##alt" + hit.key).c_str()))
        chosen = PageRef(hit.model_id, hit.key);
      ImGui::PopStyleColor();
    }
  });
  if (chosen) {
    app.route_failure.reset();
    open_capability(app, frame.context, chosen->first, chosen->second, true);
  }
}

void model_overview(float width, App& app, const Frame& frame, const std::string& model_id) {
  const IndexModel* model = find_index_model(load_model_index(), model_id);
  if (model == nullptr) return;
  // Sums the entries of every topic; for example, 16 topics of 7 entries each read "112
  // capabilities in 16 topics".
  std::size_t count = 0;
  for (const IndexTopic& topic : model->topics) count += topic.caps.size();
  const Palette& p = frame.palette;
  card(width, p, [&](float) {
    ImGui::PushFont(font(FontFamily::Bold, 11.5f));
    coloured_text(p.weak, upper_case(model->field));
    ImGui::PopFont();
    text_in(FontFamily::Bold, 26.0f, model->display);
    coloured_text(p.weak, model->summary);
    coloured_text(p.accent, std::to_string(count) + " capabilities in " +
                                std::to_string(model->topics.size()) + " topics \u00b7 version " +
                                model->version);
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    coloured_text(p.weak, "Choose a capability in the catalogue on the left.");
  });
  (void)app;
}

void answer_card(float width, const ComputeResult& result, const Palette& p) {
  card(width, p, [&](float) {
    ImGui::PushFont(font(FontFamily::Bold, 17.0f));
    // The outcome code picks the heading, and the solved flag picks the good or bad colour.
    coloured_text(result.solved ? p.good : p.bad, outcome_heading(result.outcome));
    ImGui::PopFont();
    // An unsolved result shows only its heading and message; rows, equation, assumptions and
    // timing are skipped.
    if (!result.solved) {
      ImGui::TextUnformatted(result.message.c_str());
      return;
    }
    for (const ResultRow& row : result.rows) {
      ImGui::PushFont(font(FontFamily::Monospace, 17.0f));
      coloured_text(p.accent, row.name);
      // Zero spacing joins name, " = " and value into one line, each part in its own font.
      ImGui::SameLine(0.0f, 0.0f);
      coloured_text(p.weak, " = ");
      ImGui::PopFont();
      ImGui::SameLine(0.0f, 0.0f);
      std::string value = row.value_text;
      if (!row.unit.empty()) value += " " + row.unit;
      text_in(FontFamily::Bold, 19.0f, value);
      // The tooltip belongs to the value text just drawn, so hovering the value shows its exact
      // text.
      if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", row.exact_text.c_str());
      if (!row.label.empty()) coloured_text(p.weak, row.label);
    }
    if (!result.equation_line.empty()) coloured_text(p.weak, result.equation_line);
    if (!result.assumptions.empty()) {
      std::string line = "Assumes: ";
      for (std::size_t i = 0; i < result.assumptions.size(); ++i)
        line += (i > 0 ? "; " : "") + result.assumptions[i];
      coloured_text(p.weak, line);
    }
    coloured_text(p.weak, "Computed in " + elapsed_text(result.elapsed_ms) + " on this computer.");
  });
  // The explanation card appears only for a solved result that has an explanation.
  if (result.solved && result.explanation) {
    card(width, p, [&](float) {
      text_in(FontFamily::Bold, 17.0f, "What this means");
      ImGui::TextUnformatted(result.explanation->c_str());
    });
  }
}

void capability_page(float width, App& app, const Frame& frame, CapabilityPage& page) {
  const Palette& p = frame.palette;
  // focus_input is taken and cleared here, so a focus request applies to this frame only.
  const std::optional<std::string> focus = std::exchange(app.focus_input, std::nullopt);
  bool compute = false;
  bool reset = false;

  // How the last question was read, when it led here and was not answered.
  const bool routed_here = app.routed_page == PageRef(std::string(page.model->id), page.key);
  // The routed page is compared as a (model id, key) pair. The card shows only when the reader's
  // own hit is this page (not an alternative), it gave no answer, and it left a message.
  if (routed_here && app.route_result && app.route_result->hit.key == page.key &&
      !app.route_result->has_answer && !app.route_result->message.empty()) {
    card(width, p, [&](float) {
      text_in(FontFamily::Bold, BODY_SIZE, "Read as: " + page.title);
      coloured_text(p.weak, "Your question: " + std::string(trim_white_space(app.question)));
      coloured_text(p.bad, app.route_result->message);
    });
  }

  card(width, p, [&](float) {
    // Falls back to the raw model id when the index has no entry for it.
    const IndexModel* model = find_index_model(load_model_index(), page.model->id);
    const std::string model_name = model != nullptr ? model->display : std::string(page.model->id);
    ImGui::PushFont(font(FontFamily::Bold, 11.5f));
    coloured_text(p.weak, upper_case(model_name + " \u00b7 " + page.topic));
    ImGui::PopFont();
    text_in(FontFamily::Bold, 24.0f, page.title);
    if (page.cap_data != nullptr && !page.cap_data->purpose.empty())
      ImGui::TextUnformatted(page.cap_data->purpose.c_str());
  });

  card(width, p, [&](float inner) {
    text_in(FontFamily::Bold, 17.0f, "Compute");
    coloured_text(p.weak, "Fill in the inputs (prefilled with a worked example), then press Compute.");
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    int position = 0;
    for (FormField& field : page.form.fields) {
      // Fields are scoped by position, so two fields with the same symbol still keep separate
      // inputs.
      ImGui::PushID(position++);
      ImGui::PushFont(font(FontFamily::Monospace, MONOSPACE_SIZE));
      coloured_text(p.accent, field.symbol);
      ImGui::PopFont();
      ImGui::SameLine();
      ImGui::PushFont(font(FontFamily::Proportional, SMALL_SIZE));
      coloured_text(p.weak, field.meaning + (field.required ? "" : " (optional)"));
      ImGui::PopFont();
      ImGui::PushFont(font(FontFamily::Monospace, MONOSPACE_SIZE));
      ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(6.0f, 4.0f));
      ImGui::SetNextItemWidth(inner);
      // SetKeyboardFocusHere applies to the next widget, which is the input of the field whose
      // symbol matches the request.
      if (focus && *focus == field.symbol) ImGui::SetKeyboardFocusHere();
      ImGui::InputText("##value", &field.value);
      // Enter ends editing and deactivates the field, so a deactivation in a frame with an Enter
      // press computes. Leaving by mouse or Tab does not.
      if (ImGui::IsItemDeactivated() && frame.input.count_enter_presses() > 0) compute = true;
      ImGui::PopStyleVar();
      ImGui::PopFont();
      ImGui::PopID();
    }
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    // While a job runs, only the Compute button is disabled; Reset stays usable.
    ImGui::BeginDisabled(page.computing);
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0xe0 / 255.0f, 0x30 / 255.0f, 0x6f / 255.0f, 1));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0xe0 / 255.0f, 0x30 / 255.0f, 0x6f / 255.0f, 0.85f));
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 1, 1, 1));
    ImGui::PushFont(font(FontFamily::Bold, BODY_SIZE));
    if (ImGui::Button("Compute", ImVec2(110.0f, 30.0f))) compute = true;
    ImGui::PopFont();
    ImGui::PopStyleColor(3);
    ImGui::EndDisabled();
    // The check follows EndDisabled and uses AllowWhenDisabled, so the tooltip still shows on the
    // disabled button.
    if (ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) ImGui::SetTooltip("Enter");
    ImGui::SameLine();
    if (ImGui::Button("Reset", ImVec2(80.0f, 30.0f))) reset = true;
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Back to the worked example");
    ImGui::SameLine();
    coloured_text(p.weak, page.computing ? "Computing\u2026" : "Runs on this computer, offline.");
  });

  if (page.result) answer_card(width, *page.result, p);

  // Reset runs after the form is drawn. It restores values, units and target from the worked
  // example and then computes, so the example's answer comes back.
  if (reset) {
    for (FormField& field : page.form.fields) {
      field.value = field.example_value;
      field.unit = field.example_unit;
    }
    page.form.target = page.form.example_target;
  }
  // The job starts at the end of the page, after the form and any answer have been drawn this
  // frame.
  if (compute || reset) start_compute_job(app, frame.context);
}

}  // namespace

const char* outcome_heading(const std::string& outcome) {
  // Unknown codes, an empty one included, fall through to "Not computed".
  static const std::pair<const char*, const char*> HEADINGS[] = {
      {"SOLVED", "Answer"},
      {"NO_SOLUTION", "No admissible answer"},
      {"UNRECOGNIZED_FORMAT", "Not understood"},
      {"AMBIGUOUS", "More than one reading"},
      {"OUT_OF_SCOPE", "Outside this model"},
      {"MISSING_INPUT", "A value is missing"},
      {"INVALID_INPUT", "An input cannot be used"},
  };
  for (const auto& [code, heading] : HEADINGS)
    if (outcome == code) return heading;
  return "Not computed";
}

std::string elapsed_text(double ms) {
  // The decimals are chosen before rounding, so 99.96 is printed with one decimal as "100.0 ms".
  const int decimals = ms < 1.0 ? 2 : ms < 100.0 ? 1 : 0;
  char text[64];
  std::snprintf(text, sizeof text, "%.*f ms", decimals, ms);
  return text;
}

void search_panel(App& app, const Frame& frame) {
  const Palette& p = frame.palette;
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(8.0f, 5.0f));
  ImGui::SetNextItemWidth(-1.0f);
  // The flag is cleared on use, so focus is requested only once.
  if (app.focus_search) {
    ImGui::SetKeyboardFocusHere();
    app.focus_search = false;
  }
  // Any edit of the search text moves the selection back to the first hit.
  if (ImGui::InputTextWithHint("##search", SEARCH_HINT, &app.search_text)) app.search_selection = 0;
  ImGui::PopStyleVar();
  // Pressing Escape also deactivates an ImGui input, so the check accepts the frame in which the
  // box lost focus as well as one in which it is being edited.
  if ((ImGui::IsItemActive() || ImGui::IsItemDeactivated()) &&
      frame.input.count_presses(GLFW_KEY_ESCAPE) > 0)
    app.search_text.clear();
  // Makes the gap below the box 6 points in all, counting the item spacing ImGui adds.
  ImGui::Dummy(ImVec2(0.0f, 6.0f - ImGui::GetStyle().ItemSpacing.y));

  const IndexModel* model = find_index_model(load_model_index(), MODEL_ID);
  const CapabilityPage* page = app.capability_page();
  const std::string current = page != nullptr ? page->key : std::string();
  // A pending page request is taken for this frame only. It opens the topic holding that
  // capability and scrolls the list to it.
  const std::optional<PageRef> taken = std::exchange(app.open_page, std::nullopt);
  std::optional<std::string> open_key;
  bool open_model = false;

  ImGui::BeginChild("##catalogue");
  if (model != nullptr) {
    // Text made only of white space counts as empty, so the catalogue shows.
    const bool catalogue = trim_white_space(app.search_text).empty();
    ImGui::PushFont(font(FontFamily::Proportional, 13.5f));
    if (catalogue) {
      std::size_t total = 0;
      for (const IndexTopic& topic : model->topics) total += topic.caps.size();
      ImGui::PushStyleColor(ImGuiCol_Text, p.accent.vec4());
      if (ImGui::Selectable(("Overview \u00b7 " + std::to_string(total) + " capabilities").c_str()))
        open_model = true;
      ImGui::PopStyleColor();
      for (const IndexTopic& topic : model->topics) {
        // A topic is forced open only when the requested page belongs to this model and one of the
        // topic's entries has that key.
        const bool holds_taken =
            taken && taken->first == model->id &&
            std::ranges::any_of(topic.caps, [&](const auto& c) { return c.key == taken->second; });
        if (holds_taken) ImGui::SetNextItemOpen(true);
        ImGui::PushStyleColor(ImGuiCol_Text, p.weak.vec4());
        // NoTreePushOnOpen means no TreePop is needed; the explicit Indent below does the nesting
        // instead.
        const bool open =
            ImGui::TreeNodeEx((topic.name + "##" + model->id).c_str(),
                              ImGuiTreeNodeFlags_SpanAvailWidth | ImGuiTreeNodeFlags_NoTreePushOnOpen);
        ImGui::PopStyleColor();
        if (!open) continue;
        ImGui::Indent(12.0f);
        for (const IndexCapability& cap : topic.caps) {
          const bool selected = cap.key == current;
          if (ImGui::Selectable((cap.description + "##" + topic.name + cap.key).c_str(), selected))
            open_key = cap.key;
          // Scrolls to the selected row only in the frame in which a page was requested, not in
          // every frame.
          if (selected && taken) ImGui::SetScrollHereY();
        }
        ImGui::Unindent(12.0f);
      }
    } else {
      const std::vector<SearchHit> hits = search_model(app.search_text, 60);
      for (const SearchHit& hit : hits)
        if (ImGui::Selectable((hit.name + "##" + hit.key).c_str(), hit.key == current))
          open_key = hit.key;
      if (hits.empty()) coloured_text(p.weak, "Nothing matches. Try fewer or shorter words.");
    }
    ImGui::PopFont();
  }
  ImGui::EndChild();

  // Opening waits until after EndChild, and open_page is cleared afterwards, so a click in the
  // list itself leaves no pending scroll request.
  if (open_key) {
    open_capability(app, frame.context, MODEL_ID, *open_key, true);
    app.open_page.reset();
  }
  if (open_model) {
    // The overview replaces the page directly, not through open_capability, and asks for the
    // column to scroll to its top.
    app.page = ModelPage{MODEL_ID};
    app.scroll_to_top = true;
  }
}

void page_content(float width, App& app, const Frame& frame) {
  // The failure card sits above whatever page is shown.
  if (app.route_failure) failure_card(width, app, frame);
  // The home page and a model page both draw the overview; only a capability page has a form.
  if (std::holds_alternative<HomePage>(app.page)) {
    model_overview(width, app, frame, MODEL_ID);
  } else if (const auto* model = std::get_if<ModelPage>(&app.page)) {
    model_overview(width, app, frame, model->model_id);
  } else if (CapabilityPage* page = app.capability_page()) {
    capability_page(width, app, frame, *page);
  }
  // Leaves 24 points of space at the end of the column.
  ImGui::Dummy(ImVec2(0.0f, 24.0f));
}

}  // namespace tn::desktop
