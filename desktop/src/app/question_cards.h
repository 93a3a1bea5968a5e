// The two cards that report on a question asked in words: the failure card, at the top of every
// page while the question was not read, and the reading card, at the top of the capability page
// the question led to. Each returns the capability clicked in this frame; the page opens it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "app/theme.h"
#include "search/route_result.h"

namespace tn::desktop {

// "Your question: " and the question without the blanks around it; of a question longer than
// the reader reads, the characters it reads and then "…".
std::string question_line(std::string_view question);

// "Read from the question: n = 12, x = 3 kg.": each read input as "name = value unit", or
// "name = value" without a unit.
std::string read_inputs_line(const std::vector<ReadInput>& inputs);

// The other readings of a question shown on the page (model, key): the question's own reading
// unless it is the page, then the reader's alternatives other than the page.
std::vector<const SearchHit*> reading_alternatives(const RouteResult& reading,
                                                   std::string_view model, std::string_view key);

// Whether the page (model, key) shows the reading card: the last question opened it, and it is
// the reading's own capability or one of its alternatives.
bool shows_reading_card(const App& app, std::string_view model, std::string_view key);

std::optional<PageRef> failure_card(std::string_view question, const RouteFailure& failure,
                                    const Palette& palette);

// `own`: the page is the reading's own capability.
std::optional<PageRef> reading_card(const CapabilityPage& page, std::string_view model,
                                    const RouteResult& reading, bool own,
                                    std::string_view question, const Palette& palette);

}  // namespace tn::desktop
