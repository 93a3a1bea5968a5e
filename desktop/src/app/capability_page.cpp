/*
 * Draws a capability page and acts on its clicks only after drawing. capability_page lays out up
 * to five cards in order: the question's reading when one applies, the header with formula and
 * conditions, the form, the answer, and its explanation. The figures follow. The form's widgets
 * only record clicks in a PageRequests. Once everything is drawn, a reset refills the form with
 * its worked example, a reset or compute starts a compute job, and a chosen reading opens that
 * capability. page_content picks the page the App shows and puts a failure card above it when the
 * last question could not be read.
 */
#include "app/capability_page.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "app/answer_view.h"
#include "app/figures_view.h"
#include "app/fonts.h"
#include "app/model_page.h"
#include "app/question_cards.h"
#include "app/widgets.h"
#include "base/unicode_text.h"
#include "data/model_index.h"
#include "math/formula_tree.h"
#include "math/formula_widgets.h"
#include "math/imgui_formula_fonts.h"
#include "math/text_marks.h"

namespace tn::desktop {
namespace {

// The Compute button's colours, the same in both themes.
constexpr ImU32 COMPUTE_FILL = IM_COL32(0xe0, 0x30, 0x6f, 0xff);
constexpr ImU32 COMPUTE_HOVERED = IM_COL32(0xe8, 0x4a, 0x82, 0xff);
constexpr ImU32 COMPUTE_PRESSED = IM_COL32(0xc4, 0x22, 0x5d, 0xff);
constexpr ImU32 WHITE = IM_COL32(0xff, 0xff, 0xff, 0xff);
constexpr float ROW_HEIGHT = 30.0f;  // of the Compute row's buttons
constexpr float FIELD_GAP = 16.0f;   // between the columns of the form

// The monospace font and padding of the form's text boxes, while it lives.
class TextBoxStyle {
 public:
  // The vertical padding centres monospace text in a box about 26 pixels high but never drops
  // below 4; a 14-pixel font, for example, gives 6.
  TextBoxStyle() {
    ImGui::PushFont(font(FontFamily::Monospace, MONOSPACE_SIZE));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding,
                        ImVec2(6.0f, std::max(4.0f, (26.0f - MONOSPACE_SIZE) * 0.5f)));
  }
  // Pops in the reverse order of the pushes, as ImGui's stacks require. Copying is deleted so each
  // push is popped exactly once.
  ~TextBoxStyle() {
    ImGui::PopStyleVar();
    ImGui::PopFont();
  }
  TextBoxStyle(const TextBoxStyle&) = delete;
  TextBoxStyle& operator=(const TextBoxStyle&) = delete;
};

// A combo box and an entry of its list whose texts (meanings, choices) may hold combining marks.
// The preview is drawn in the current window, the list in a window of its own.
bool combo_with_marks(const std::string& id, const std::string& preview) {
  // The marks object lives only through BeginCombo, so it covers the preview drawn there; the
  // list's entries use selectable_with_marks for their own text.
  const MarksOverLetters marks;
  return ImGui::BeginCombo(id.c_str(), preview.c_str());
}
bool selectable_with_marks(const std::string& text, bool selected) {
  const MarksOverLetters marks;
  return ImGui::Selectable(text.c_str(), selected);
}

// What the clicks of one frame ask for.
struct PageRequests {
  bool compute = false;
  bool reset = false;
  std::optional<PageRef> reading;
};

void capability_header(std::string_view model_id, const CapData* cap, const std::string& title,
                       const std::string& topic, const Palette& p) {
  // The header's first line is the model's display name (or its id when the index lacks it) and
  // the topic, in capitals.
  const IndexModel* model = find_index_model(load_model_index(), model_id);
  const std::string model_name = model != nullptr ? model->display : std::string(model_id);
  label(upper_case(model_name + " \u00b7 " + topic), p.weak.u32(), FontFamily::Bold, 11.5f);
  label(title, default_text_colour(), FontFamily::Bold, 24.0f);
  if (cap == nullptr) return;

  const std::optional<FormulaFontSet> set = find_formula_fonts(ImGui::GetIO());
  // The formula box needs the formula fonts and either a math tree or an equation text. Without
  // the fonts, neither the formula nor any condition line is drawn, though the "Holds when" label
  // still is.
  if (set && (cap->math || !cap->eq.empty())) {
    const ImGuiFormulaFonts fonts(*set);
    add_space(4.0f);
    boxed(ImGui::GetContentRegionAvail().x,
          BoxStyle{p.inset.u32(), p.border.u32(), 1.0f, ImVec2(14.0f, 10.0f), 8.0f},
          [&](float) { formula_block(fonts, *cap, p.text.u32()); });
  }
  if (!cap->purpose.empty()) {
    add_space(4.0f);
    label(cap->purpose, default_text_colour());
  }
  if (!cap->conditions.empty()) {
    add_space(4.0f);
    section_label(p.weak, "Holds when");
    for (std::size_t i = 0; i < cap->conditions.size(); ++i) {
      const json::Value* tree = nullptr;
      // A condition gets a formula tree only when one exists at its index, is not null and passes
      // check_formula. Otherwise condition_line receives a null tree along with the text.
      if (i < cap->cond_math.size() && cap->cond_math[i] && !cap->cond_math[i]->is_null() &&
          check_formula(*cap->cond_math[i]))
        tree = &*cap->cond_math[i];
      ImGui::PushID(static_cast<int>(i));
      if (set) {
        condition_line(ImGuiFormulaFonts(*set), p.text.u32(), p.accent.u32(), tree,
                       cap->conditions[i]);
      }
      ImGui::PopID();
    }
  }
}

void target_choice(CapabilityForm& form, const std::string& key) {
  FlowRow row;
  row.place(text_width("Find", FontFamily::Bold));
  ImGui::AlignTextToFramePadding();
  label("Find", default_text_colour(), FontFamily::Bold);
  // The combo takes what the row has left less 8 pixels, at most 460; the item itself is never
  // narrower than 60.
  const float width = std::min(ImGui::GetContentRegionAvail().x - 8.0f, 460.0f);
  row.place(width);
  ImGui::SetNextItemWidth(std::max(width, 60.0f));
  const std::string id = "##target" + key;
  if (combo_with_marks(id, target_preview(form))) {
    for (std::size_t i = 0; i < form.fields.size(); ++i) {
      const FormField& field = form.fields[i];
      ImGui::PushID(static_cast<int>(i));
      // Each entry shows symbol and meaning. Choosing one sets form.target to its symbol, and the
      // current target takes the default focus when the list opens.
      const bool selected = form.target == field.symbol;
      if (selectable_with_marks(field.symbol + " \u2014 " + field.meaning, selected))
        form.target = field.symbol;
      if (selected) ImGui::SetItemDefaultFocus();
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
}

void input_widget(FormField& field, std::size_t position, bool take_focus, const Frame& frame,
                  PageRequests& requests) {
  const float unit_width = unit_box_width(field);
  // The value box takes the width left after the unit box and an 8-pixel gap, and is never under
  // 60 pixels.
  const float width = std::max(ImGui::GetContentRegionAvail().x - unit_width - 8.0f, 60.0f);
  const std::vector<std::string> choices = field_choices(field);
  // Choice and boolean fields are drawn as combo boxes; every other type gets a text box.
  if (!choices.empty()) {
    ImGui::SetNextItemWidth(width);
    const std::string id = "##choice" + std::to_string(position) + field.symbol;
    if (combo_with_marks(id, choice_preview(field))) {
      // Only an optional field offers an empty value, shown as the default entry and marked
      // selected while the value is empty.
      if (!field.required && ImGui::Selectable("\u2014 default \u2014", field.value.empty()))
        field.value.clear();
      for (std::size_t i = 0; i < choices.size(); ++i) {
        ImGui::PushID(static_cast<int>(i));
        if (selectable_with_marks(choices[i], field.value == choices[i]))
          field.value = choices[i];
        ImGui::PopID();
      }
      ImGui::EndCombo();
    }
  } else {
    const TextBoxStyle style;
    ImGui::SetNextItemWidth(width);
    // Focus is requested before the box is drawn, on the one frame in which take_focus is true.
    if (take_focus) ImGui::SetKeyboardFocusHere();
    {
      const MarksOverLetters marks;  // over the letters the user typed
      ImGui::InputTextWithHint("##value", value_hint(field), &field.value);
    }
    // Enter counts when the box loses focus in a frame where Enter was pressed; it asks for a
    // compute, which runs after the frame's drawing.
    if (ImGui::IsItemDeactivated() && frame.input.count_enter_presses() > 0)
      requests.compute = true;
  }
  if (unit_width > 0.0f) {
    ImGui::SameLine();
    {
      const TextBoxStyle style;
      // The unit box gets 84 of the 96 pixels kept for it, leaving a gap beside the value box.
      ImGui::SetNextItemWidth(unit_width - 12.0f);
      const MarksOverLetters marks;
      ImGui::InputText("##unit", &field.unit);
    }
    item_hover_text("Unit (any unit of the same kind, e.g. " + field.unit_hint + ")");
  }
}

void field_cell(FormField& field, std::size_t position, bool take_focus, const Frame& frame,
                PageRequests& requests) {
  const Palette& p = frame.palette;
  text_item({TextSpan{field.symbol, FontFamily::Monospace, MONOSPACE_SIZE, p.accent.u32()},
             TextSpan{"  " + field.meaning + (field.required ? "" : " (optional)"),
                      FontFamily::Proportional, SMALL_SIZE, p.weak.u32()}});
  input_widget(field, position, take_focus, frame, requests);
}

// A turning arc while a computation runs.
void spinner(Colour colour) {
  const float size = ROW_HEIGHT;
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImVec2 at = window->DC.CursorPos;
  const ImRect bb(at, ImVec2(at.x + size, at.y + size));
  // The spinner claims a square of ROW_HEIGHT as an item. When ItemAdd reports it clipped, nothing
  // is drawn.
  ImGui::ItemSize(bb.GetSize());
  if (!ImGui::ItemAdd(bb, 0)) return;
  // The arc's start turns 6 radians a second and the arc spans 4.5 of a full turn's 6.28 radians,
  // on a radius of 0.3 of the square (9 pixels for 30).
  const float start = static_cast<float>(ImGui::GetTime()) * 6.0f;
  ImDrawList& list = *window->DrawList;
  list.PathClear();
  list.PathArcTo(bb.GetCenter(), size * 0.3f, start, start + 4.5f, 24);
  list.PathStroke(colour.u32(), 0, 2.5f);
}

void compute_row(bool computing, const Palette& p, PageRequests& requests) {
  FlowRow row;
  row.place(110.0f);
  if (compute_button(computing)) requests.compute = true;
  row.place(80.0f);
  if (reset_button()) requests.reset = true;
  if (computing) {
    row.place(ROW_HEIGHT);
    spinner(p.accent);
  }
  const char* status = "Runs on this computer, offline.";
  row.place(text_width(status));
  // Level with the buttons' labels.
  ImGui::GetCurrentWindow()->DC.CurrLineTextBaseOffset = (ROW_HEIGHT - BODY_SIZE) * 0.5f;
  label(status, p.weak.u32());
}

void capability_form(CapabilityPage& page, const std::optional<std::string>& focus,
                     const Frame& frame, PageRequests& requests) {
  const Palette& p = frame.palette;
  CapabilityForm& form = page.form;
  label("Compute", default_text_colour(), FontFamily::Bold, 17.0f);
  label(form.target_choosable ? FORM_INSTRUCTION_WITH_TARGET : FORM_INSTRUCTION, p.weak.u32());
  add_space(6.0f);
  if (form.target_choosable) {
    target_choice(form, page.key);
    add_space(4.0f);
  }
  const std::vector<std::size_t> shown = shown_fields(form);
  const float width = ImGui::GetContentRegionAvail().x;
  // grid passes shown positions, and shown[i] maps each back to the field's index in form.fields.
  // That index also names the field's widgets, so a hidden target leaves a gap in the numbering
  // rather than shifting the IDs.
  grid(width, shown.size(), form_columns(width), FIELD_GAP, 4.0f, [&](std::size_t i, float) {
    FormField& field = form.fields[shown[i]];
    field_cell(field, shown[i], focus && *focus == field.symbol, frame, requests);
  });
  add_space(6.0f);
  compute_row(page.computing, p, requests);
}

void capability_page(float width, App& app, const Frame& frame, CapabilityPage& page) {
  const Palette& p = frame.palette;
  const RouteResult* reading = app.route_result ? &*app.route_result : nullptr;
  // focus_input is taken and cleared at once, so a focus request acts on one frame only.
  const std::optional<std::string> focus = std::exchange(app.focus_input, std::nullopt);
  const std::string model(page.model->id);
  PageRequests requests;

  // `own` tells the reading card whether this page is the reading's own hit.
  if (reading && shows_reading_card(app, model, page.key)) {
    const bool own = reading->hit.model_id == model && reading->hit.key == page.key;
    card(width, p, [&](float) {
      requests.reading = reading_card(page, model, *reading, own, app.question, p);
    });
  }
  card(width, p, [&](float) {
    capability_header(model, page.cap_data, page.title, page.topic, p);
  });
  card(width, p, [&](float) { capability_form(page, focus, frame, requests); });
  if (page.result) {
    card(width, p, [&](float) { answer_view(*page.result, p); });
    if (page.result->solved && page.result->explanation)
      card(width, p, [&](float) { explanation_card(*page.result->explanation); });
  }
  if (!page.shown_figures.empty())
    figures_view(page.shown_figures, p);
  else if (page.result && page.result->solved && !page.computing)
    label(NO_FIGURE, p.weak.u32());

  // Requests run after every card is drawn, so the page is never refilled or replaced in the
  // middle of the frame. A reset always recomputes the example it restores.
  if (requests.reset) reset_form(page.form);
  if (requests.compute || requests.reset) start_compute_job(app, frame.context);
  if (requests.reading)
    open_routed_capability(app, frame.context, requests.reading->first, requests.reading->second);
}

}  // namespace

std::size_t form_columns(float available) {
  // One column per 330 pixels, between 1 and 3: a width of 700 gives 2, 200 gives 1 and 1200 gives
  // 3.
  const float columns = std::floor(std::max(available, 0.0f) / 330.0f);
  return static_cast<std::size_t>(std::clamp(columns, 1.0f, 3.0f));
}

std::vector<std::size_t> shown_fields(const CapabilityForm& form) {
  std::vector<std::size_t> shown;
  for (std::size_t i = 0; i < form.fields.size(); ++i)
    if (!form.target || form.fields[i].symbol != *form.target) shown.push_back(i);
  return shown;
}

float unit_box_width(const FormField& field) {
  return takes_unit(field) ? 96.0f : 0.0f;
}

std::vector<std::string> field_choices(const FormField& field) {
  // A boolean is offered as the texts "true" and "false"; any other type that is not a choice gets
  // no list.
  if (field.type == "choice") return field.choices;
  if (field.type == "boolean") return {"true", "false"};
  return {};
}

std::string choice_preview(const FormField& field) {
  if (!field.value.empty()) return field.value;
  return field.required ? "\u2014 choose \u2014" : "\u2014 default \u2014";
}

const char* value_hint(const FormField& field) {
  if (field.type == "vector") return "e.g. 1, 2, 3";
  if (field.type == "matrix") return "e.g. [[1, 2], [3, 4]]";
  // Vectors and matrices always get an example of their syntax, whether or not they are required.
  return field.required ? "" : "leave empty for the default";
}

std::string target_preview(const CapabilityForm& form) {
  if (!form.target) return {};
  for (const FormField& field : form.fields)
    if (field.symbol == *form.target) return field.symbol + " \u2014 " + field.meaning;
  // A target that names no field is shown as its bare symbol.
  return *form.target;
}

void reset_form(CapabilityForm& form) {
  for (FormField& field : form.fields) {
    field.value = field.example_value;
    field.unit = field.example_unit;
  }
  form.target = form.example_target;
}

bool compute_button(bool computing) {
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(14.0f, (ROW_HEIGHT - BODY_SIZE) * 0.5f));
  ImGui::PushStyleColor(ImGuiCol_Button, COMPUTE_FILL);
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, COMPUTE_HOVERED);
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, COMPUTE_PRESSED);
  ImGui::PushStyleColor(ImGuiCol_Text, WHITE);
  ImGui::PushStyleColor(ImGuiCol_Border, COMPUTE_FILL);
  ImGui::PushFont(font(FontFamily::Bold, BODY_SIZE));
  // While computing, the button is drawn disabled and cannot be clicked.
  ImGui::BeginDisabled(computing);
  const bool clicked = ImGui::Button("Compute", ImVec2(110.0f, ROW_HEIGHT));
  ImGui::EndDisabled();
  ImGui::PopFont();
  // Five colours were pushed, so five are popped.
  ImGui::PopStyleColor(5);
  ImGui::PopStyleVar();
  item_hover_text("Enter");
  return clicked;
}

bool reset_button() {
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(14.0f, (ROW_HEIGHT - BODY_SIZE) * 0.5f));
  const bool clicked = ImGui::Button("Reset", ImVec2(80.0f, ROW_HEIGHT));
  ImGui::PopStyleVar();
  item_hover_text("Back to the worked example");
  return clicked;
}

// Only a capability page whose compute job runs asks for animation.
bool wants_animation(App& app) {
  const CapabilityPage* page = app.capability_page();
  return page != nullptr && page->computing;
}

void page_content(float width, App& app, const Frame& frame) {
  const Palette& p = frame.palette;
  Region region(width);
  if (app.route_failure) {
    std::optional<PageRef> chosen;
    // A capability chosen on the failure card clears the failure and opens that capability with
    // its example computed.
    card(width, p, [&](float) { chosen = failure_card(app.question, *app.route_failure, p); });
    if (chosen) {
      app.route_failure.reset();
      open_capability(app, frame.context, chosen->first, chosen->second, true);
    }
  }
  // The home page is drawn as the built-in model's page.
  if (std::holds_alternative<HomePage>(app.page)) {
    model_page(width, app, frame, MODEL_ID);
  } else if (const auto* model = std::get_if<ModelPage>(&app.page)) {
    model_page(width, app, frame, std::string(model->model_id));
  } else if (CapabilityPage* page = app.capability_page()) {
    capability_page(width, app, frame, *page);
  }
  ImGui::Dummy(ImVec2(0.0f, 24.0f));
}

}  // namespace tn::desktop
