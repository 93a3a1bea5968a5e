/*
 * Turns a swept number into input text and puts it into a copy of the request inputs.
 * swept_value_text picks one of four forms from the candidate. inputs_with_number applies that
 * text under the candidate's name, or returns the inputs untouched when no text results.
 */
#include "figures/changed_inputs.h"

#include <algorithm>

#include "json/float_text.h"

namespace tn::figures {

std::optional<std::string> swept_value_text(const SweepInput& candidate, double v) {
  if (candidate.text) {
    const std::string& text = *candidate.text;
    if (candidate.number_start > candidate.number_end || candidate.number_end > text.size())
      return std::nullopt;
    // The number is rounded to a whole number and spliced between the text around its byte range,
    // e.g. "x = 3 cm" with the range over 3 and v = 5 becomes "x = 5 cm".
    return text.substr(0, candidate.number_start) + std::to_string(round_to_int64(v)) +
           text.substr(candidate.number_end);
  }
  if (candidate.entry) {
    // An entry beyond the list names no number: leave the inputs as they are.
    if (*candidate.entry >= candidate.list_values.size()) return std::nullopt;
    std::vector<double> values = candidate.list_values;
    values[*candidate.entry] = v;
    std::string out;
    if (candidate.columns) {
      const std::size_t columns = std::max<std::size_t>(*candidate.columns, 1);
      for (std::size_t i = 0; i < values.size(); ++i) {
        // Entries of a row are separated by a space and rows by "; ", so four values in two
        // columns read "a b; c d"; a column count of zero acts as 1.
        if (i > 0) out += i % columns == 0 ? "; " : " ";
        out += float_repr(values[i]);
      }
      return out;
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) out += ", ";
      out += float_repr(values[i]);
    }
    return out;
  }
  if (candidate.integer) return std::to_string(round_to_int64(v));
  std::string out = float_repr(v);
  if (!candidate.unit.empty()) out += " " + candidate.unit;
  return out;
}

RequestInputs inputs_with_text(const RequestInputs& inputs, std::string_view name,
                               const std::string& text) {
  RequestInputs out = inputs;
  // A name given twice is read with its last value; every copy changes so that one wins.
  for (auto& [input_name, value] : out)
    if (input_name == name) value = InputValue::text(text);
  return out;
}

RequestInputs inputs_with_number(const RequestInputs& inputs, const SweepInput& candidate,
                                 double v) {
  const std::optional<std::string> text = swept_value_text(candidate, v);
  if (!text) return inputs;
  return inputs_with_text(inputs, candidate.name, *text);
}

}  // namespace tn::figures
