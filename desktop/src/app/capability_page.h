// The central column: the failure card of the last question, then the model page or an open
// capability's page, a column of cards: how the question was read, the capability with its
// equation and conditions, the form with its Compute row, the answer, its explanation and its
// figures. Clicks only set requests of the frame; they are carried out once the page is drawn.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/frame.h"
#include "compute/capability_form.h"

namespace tn::desktop {

inline constexpr const char* FORM_INSTRUCTION =
    "Fill in the inputs (prefilled with a worked example), then press Compute.";
inline constexpr const char* FORM_INSTRUCTION_WITH_TARGET =
    "Choose the quantity to find, fill in the others (any unit of the right kind), then press "
    "Compute.";
inline constexpr const char* NO_FIGURE = "No figure is drawn for these inputs.";

// Everything inside the central column, `width` points wide.
void page_content(float width, App& app, const Frame& frame);

// Whether the window should keep drawing frames by itself: a computation runs and its spinner
// turns.
bool wants_animation(App& app);

// The Compute button, white on the accent in both themes, disabled while a computation runs;
// true when clicked.
bool compute_button(bool computing);
// The Reset button; true when clicked.
bool reset_button();

// floor(available / 330) columns of form fields, at least 1 and at most 3.
std::size_t form_columns(float available);

// The positions of the fields the form shows: all but the one of the current target.
std::vector<std::size_t> shown_fields(const CapabilityForm& form);

// 96 points for a field whose unit hint names a unit (neither empty nor "1"), else 0.
float unit_box_width(const FormField& field);

// The closed text of a field's drop-down: its value, or "— choose —" when it is required and
// "— default —" when it is optional.
std::string choice_preview(const FormField& field);

// The choices of a field shown as a drop-down ("choice" and "boolean" fields); empty for others.
std::vector<std::string> field_choices(const FormField& field);

// The hint of a field's empty value box.
const char* value_hint(const FormField& field);

// The closed text of the target drop-down: "symbol — meaning" of the target's field, the target
// itself when no field has it, empty without a target.
std::string target_preview(const CapabilityForm& form);

// Every field back to its example value and unit, the target back to the example's.
void reset_form(CapabilityForm& form);

}  // namespace tn::desktop
