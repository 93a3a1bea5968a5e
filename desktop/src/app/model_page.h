// The overview of a model, shown on the home page and on a model page: a card with the model's
// field, name, summary, size and version, then its topics in a grid of cards that list every
// capability as a link. A click opens the capability and computes its worked example.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "app/frame.h"
#include "data/model_index.h"

namespace tn::desktop {

// floor(available / 360) topic columns, at least 1 and at most 3.
std::size_t topic_columns(float available);

// "110 capabilities in 16 topics · version 1.0.3": every capability entry of every topic counts.
std::string model_count_line(const IndexModel& model);

// The page of the index model `model_id`, `width` points wide; nothing when the index lacks it.
void model_page(float width, App& app, const Frame& frame, std::string_view model_id);

// The overview card's contents.
void model_header(const IndexModel& model, Colour weak, Colour accent);

// One topic card's contents: its capabilities as links, in the accent under the mouse; a clicked
// capability's key goes to `request`.
void topic_card(const IndexTopic& topic, Colour accent, std::optional<std::string>& request);

}  // namespace tn::desktop
