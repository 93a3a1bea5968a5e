/*
 * Builds the text lines and link rows of the two question cards. Both cards draw a heading and the
 * trimmed question, then hand a list of search hits to hit_links. hit_links lays them out in a
 * wrapping FlowRow and returns the one clicked in this frame. reading_alternatives and
 * shows_reading_card compare hits with the page only by model id and key through names, so a page
 * is recognised however its hit is labelled.
 */
#include "app/question_cards.h"

#include <imgui.h>

#include "app/fonts.h"
#include "app/widgets.h"
#include "ask/question_tokens.h"
#include "base/unicode_text.h"

namespace tn::desktop {
namespace {

bool names(const SearchHit& hit, std::string_view model, std::string_view key) {
  return hit.model_id == model && hit.key == key;
}

constexpr const char* SEPARATOR = "\u00b7";
constexpr float SEPARATOR_GAP = 8.0f;

// A row that wraps: a lead text in `weak`, then one link per hit; the clicked hit's capability.
std::optional<PageRef> hit_links(const char* lead, const std::vector<const SearchHit*>& hits,
                                 std::string_view page_model, const Palette& palette) {
  std::optional<PageRef> chosen;
  FlowRow row;
  row.place(text_width(lead));
  label(lead, palette.weak.u32());
  for (std::size_t i = 0; i < hits.size(); ++i) {
    const SearchHit& hit = *hits[i];
    // A hit from the page's own model shows its bare name, and any other hit shows "name (model
    // display)". The failure card passes an empty page model for this reason.
    const std::string text =
        hit.model_id == page_model ? hit.name : hit.name + " (" + hit.model_display + ")";
    // The first link takes no separator; only its width is placed in the row.
    if (i == 0) {
      row.place(text_width(text));
    } else {
      // Two links share a line only with a dot between them; a link for which the dot and the
      // link do not both fit starts the next line, whose start separates it well enough.
      const float spacing = ImGui::GetStyle().ItemSpacing.x;
      // When the dot and link do not fit, no SameLine is issued, so ImGui's normal layout starts
      // the link on a new line without a dot.
      if (row.fits(text_width(SEPARATOR) + spacing + text_width(text), SEPARATOR_GAP)) {
        ImGui::SameLine(0.0f, SEPARATOR_GAP);
        label(SEPARATOR, palette.weak.u32());
        ImGui::SameLine(0.0f, spacing);
      }
    }
    // Links are scoped by position, so two hits with the same text still get distinct ImGui IDs.
    ImGui::PushID(static_cast<int>(i));
    if (link(text, palette.accent.u32())) chosen = PageRef(hit.model_id, hit.key);
    ImGui::PopID();
  }
  return chosen;
}

}  // namespace

std::string question_line(std::string_view question) {
  const std::string_view trimmed = trim_white_space(question);
  // The limit counts characters and is turned into a byte offset. An offset equal to the trimmed
  // size means the whole question fits, so no ellipsis follows.
  const std::size_t shown = char_byte_offset(trimmed, kQuestionCharLimit);
  if (shown == trimmed.size()) return "Your question: " + std::string(trimmed);
  return "Your question: " + std::string(trimmed.substr(0, shown)) + "\u2026";
}

std::string read_inputs_line(const std::vector<ReadInput>& inputs) {
  std::string line = "Read from the question: ";
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (i > 0) line += ", ";
    line += inputs[i].name + " = " + inputs[i].value;
    if (!inputs[i].unit.empty()) line += " " + inputs[i].unit;
  }
  return line + ".";
}

std::vector<const SearchHit*> reading_alternatives(const RouteResult& reading,
                                                   std::string_view model, std::string_view key) {
  std::vector<const SearchHit*> others;
  // The reading's own hit comes first, ahead of the alternatives, unless it is this page. The
  // pointers refer into `reading`, which must outlive the returned vector.
  if (!names(reading.hit, model, key)) others.push_back(&reading.hit);
  for (const SearchHit& hit : reading.alternatives)
    if (!names(hit, model, key)) others.push_back(&hit);
  return others;
}

bool shows_reading_card(const App& app, std::string_view model, std::string_view key) {
  // Both the reader's result and the page it opened must exist, and the opened page must be this
  // one, so a page reached another way shows no card.
  if (!app.route_result || !app.routed_page) return false;
  if (app.routed_page->first != model || app.routed_page->second != key) return false;
  if (names(app.route_result->hit, model, key)) return true;
  for (const SearchHit& hit : app.route_result->alternatives)
    if (names(hit, model, key)) return true;
  return false;
}

std::optional<PageRef> failure_card(std::string_view question, const RouteFailure& failure,
                                    const Palette& palette) {
  label("Not read", default_text_colour(), FontFamily::Bold);
  label(question_line(question), palette.weak.u32(), FontFamily::Proportional, BODY_SIZE, true);
  label(failure.message, palette.bad.u32());
  if (failure.alternatives.empty()) return std::nullopt;
  std::vector<const SearchHit*> hits;
  for (const SearchHit& hit : failure.alternatives) hits.push_back(&hit);
  // Every link names its model here: the failure belongs to no page.
  return hit_links("Closest capabilities:", hits, std::string_view(), palette);
}

std::optional<PageRef> reading_card(const CapabilityPage& page, std::string_view model,
                                    const RouteResult& reading, bool own,
                                    std::string_view question, const Palette& palette) {
  std::vector<TextSpan> heading{
      TextSpan{"Read as: ", FontFamily::Bold, BODY_SIZE, default_text_colour()},
      TextSpan{page.title, FontFamily::Bold, BODY_SIZE, palette.accent.u32()},
  };
  if (!own) heading.push_back(TextSpan{"  (your choice)", FontFamily::Proportional, BODY_SIZE,
                                       palette.weak.u32()});
  text_item(heading);
  label(question_line(question), palette.weak.u32(), FontFamily::Proportional, BODY_SIZE, true);
  // On an alternative's page the reader's message and inputs belong to another capability, so they
  // are shown only when `own` is set.
  if (own && !reading.has_answer && reading.outcome != "SOLVED" && !reading.message.empty())
    label(reading.message, palette.bad.u32());
  if (own && !reading.inputs.empty()) label(read_inputs_line(reading.inputs), palette.weak.u32());
  const std::vector<const SearchHit*> others = reading_alternatives(reading, model, page.key);
  // When the page is the only reading there is nothing to offer, and the "Or read as:" row is left
  // out.
  if (others.empty()) return std::nullopt;
  return hit_links("Or read as:", others, model, palette);
}

}  // namespace tn::desktop
