/*
 * Draws a model's page from the loaded model index: an overview card filled by model_header, then
 * a grid of topic cards whose column count follows the width. Each topic card writes the key of a
 * clicked capability into one request shared by the whole grid. model_page opens that capability
 * only after the grid has been drawn, so the page is not replaced while it is still being laid
 * out.
 */
#include "app/model_page.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "app/fonts.h"
#include "app/widgets.h"
#include "base/unicode_text.h"

namespace tn::desktop {

std::size_t topic_columns(float available) {
  // Negative widths count as zero. For example, 800 points gives floor(2.22) = 2 columns, while
  // 100 points gives 0, which the clamp raises to 1.
  const float columns = std::floor(std::max(available, 0.0f) / 360.0f);
  return static_cast<std::size_t>(std::clamp(columns, 1.0f, 3.0f));
}

std::string model_count_line(const IndexModel& model) {
  return std::to_string(capability_count(model)) + " capabilities in " + std::to_string(model.topics.size()) +
         " topics \u00b7 version " + model.version;
}

void model_header(const IndexModel& model, Colour weak, Colour accent) {
  label(upper_case(model.field), weak.u32(), FontFamily::Bold, 11.5f);
  label(model.display, default_text_colour(), FontFamily::Bold, 26.0f);
  label(model.summary, weak.u32());
  label(model_count_line(model), accent.u32());
}

void topic_card(const IndexTopic& topic, Colour accent, std::optional<std::string>& request) {
  label(topic.name, default_text_colour(), FontFamily::Bold, 15.0f);
  add_space(2.0f);
  for (std::size_t i = 0; i < topic.caps.size(); ++i) {
    ImGui::PushID(static_cast<int>(i));
    if (link(topic.caps[i].description, default_text_colour(), accent.u32())) request = topic.caps[i].key;
    ImGui::PopID();
  }
}

void model_page(float width, App& app, const Frame& frame, std::string_view model_id) {
  const IndexModel* model = find_index_model(load_model_index(), model_id);
  if (model == nullptr) return;
  const Palette& p = frame.palette;
  card(width, p, [&](float) { model_header(*model, p.weak, p.accent); });

  std::optional<std::string> request;
  ImGui::PushID("topics");
  boxed_grid(width, model->topics.size(), topic_columns(width), CARD_GAP, 6.0f, card_style(p),
             [&](std::size_t i, float) { topic_card(model->topics[i], p.accent, request); });
  ImGui::PopID();
  // Opening replaces the page that `model_id` may belong to.
  if (request) open_capability(app, frame.context, std::string(model_id), *request, true);
}

}  // namespace tn::desktop
