/*
 * Fills explanation templates from answer data. fill_explanation scans the text for '{', copies
 * the text between placeholders as it stands, and resolves each {kind:name} against the "inputs"
 * and "outputs" objects of the data. explanation_value_text turns a resolved entry's value into
 * words, recursing through arrays and objects, and the entry's unit follows it unless the unit is
 * absent, null or "1". A placeholder whose entry, value or needed unit is missing, or whose value
 * holds a null, ends the whole fill with nothing rather than a partial text.
 */
#include "core/explain.h"

#include <cmath>

#include "base/number_text.h"
#include "base/unicode_text.h"

namespace tn {

namespace {

// In and Out search only their own section; Val and Unit try outputs first, then inputs.
enum class Placeholder { In, Out, Val, Unit };

// Only these four exact lowercase prefixes count, so "{In:x}" or "{:x}" is copied as literal text.
std::optional<Placeholder> placeholder_kind(std::string_view text) {
  if (text == "in") return Placeholder::In;
  if (text == "out") return Placeholder::Out;
  if (text == "val") return Placeholder::Val;
  if (text == "unit") return Placeholder::Unit;
  return std::nullopt;
}

// An ASCII letter or underscore first, then letters, digits or underscores; an empty name fails,
// so "{in:}" stays literal.
bool is_name(std::string_view text) {
  const auto letter = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  };
  if (text.empty() || !letter(text[0])) return false;
  for (char c : text)
    if (!letter(c) && !is_ascii_digit(c)) return false;
  return true;
}

// Only an object counts as a section; a missing or non-object "inputs" gives null, so every lookup
// in it fails.
const json::Value* section(const json::Value& data, std::string_view name) {
  const json::Value* v = data.find(name);
  return v != nullptr && v->is_object() ? v : nullptr;
}

const json::Value* entry_in(const json::Value* section, std::string_view symbol) {
  return section != nullptr ? section->find(symbol) : nullptr;
}

// The unit text of an entry; "1" means no unit.
std::string unit_text(const json::Value& entry) {
  const json::Value* unit = entry.find("unit");
  std::string text;
  if (unit == nullptr || unit->is_null()) return text;
  // A non-string unit is written back as JSON text.
  text = unit->is_string() ? unit->text() : json::write(*unit);
  // A unit that reads "1" here means dimensionless and is shown as nothing.
  return text == "1" ? std::string() : text;
}

// Example: re 1.5, im -2 gives "1.5 - 2i"; the sign bit is tested, so an imaginary part of -0 also
// prints with a minus.
std::string complex_text(double re, double im) {
  return format_significant(re, 6) + (std::signbit(im) ? " - " : " + ") +
         format_significant(std::fabs(im), 6) + "i";
}

}  // namespace

std::optional<std::string> fill_explanation(std::string_view text, const json::Value& data) {
  const json::Value* inputs = section(data, "inputs");
  const json::Value* outputs = section(data, "outputs");
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // Each round copies the plain text up to the next '{' and then tries to read a placeholder
    // there.
    const std::size_t open = text.find('{', pos);
    if (open == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    out.append(text.substr(pos, open - pos));
    pos = open + 1;
    const std::size_t colon = text.find(':', pos);
    const auto kind = colon == std::string_view::npos
                          ? std::nullopt
                          : placeholder_kind(text.substr(pos, colon - pos));
    // close is sought only when the prefix was recognised; otherwise it stays npos and the test
    // below stops before the substr that would use an npos colon.
    const std::size_t close = kind ? text.find('}', colon + 1) : std::string_view::npos;
    if (close == std::string_view::npos || !is_name(text.substr(colon + 1, close - colon - 1))) {
      // Only the '{' is consumed and scanning resumes right after it, so "{{in:x}" copies one
      // brace and fills the placeholder that follows.
      out += '{';  // not a placeholder: an ordinary character
      continue;
    }
    const std::string_view symbol = text.substr(colon + 1, close - colon - 1);
    pos = close + 1;

    const json::Value* entry = nullptr;
    switch (*kind) {
      case Placeholder::In: entry = entry_in(inputs, symbol); break;
      case Placeholder::Out: entry = entry_in(outputs, symbol); break;
      case Placeholder::Val:
      case Placeholder::Unit:
        entry = entry_in(outputs, symbol);
        if (entry == nullptr) entry = entry_in(inputs, symbol);
        break;
    }
    if (entry == nullptr || !entry->is_object()) return std::nullopt;
    const std::string unit = unit_text(*entry);
    if (*kind == Placeholder::Unit) {
      // {unit:name} of a unitless entry has nothing to show, so the template is rejected.
      if (unit.empty()) return std::nullopt;
      out += unit;
      continue;
    }
    const json::Value* value = entry->find("value");
    if (value == nullptr) return std::nullopt;
    const std::optional<std::string> words = explanation_value_text(*value);
    if (!words) return std::nullopt;
    out += *words;
    // Example: value 9.81 with unit "m/s^2" gives "9.81 m/s^2".
    if (!unit.empty()) out += " " + unit;
  }
  return out;
}

std::optional<std::string> explanation_value_text(const json::Value& value) {
  switch (value.kind()) {
    case json::Kind::Null: return std::nullopt;
    case json::Kind::Bool: return value.as_bool() ? "yes" : "no";
    case json::Kind::Number: {
      const std::string& literal = value.text();
      // A literal without '.', 'e' or 'E' is copied digit for digit, so a long integer is not
      // rounded; "-0" becomes "0". Others, such as 1e3, go to six significant digits.
      if (literal.find_first_of(".eE") == std::string::npos) return literal == "-0" ? "0" : literal;
      return format_significant(value.as_double().value_or(NAN), 6);
    }
    case json::Kind::String: return value.text();
    case json::Kind::Array: {
      std::string out = "[";
      for (std::size_t i = 0; i < value.array().size(); ++i) {
        const auto element = explanation_value_text(value.array()[i]);
        if (!element) return std::nullopt;
        if (i > 0) out += ", ";
        out += *element;
      }
      return out + "]";
    }
    // Objects continue below: exactly the two members re and im print as a complex number,
    // anything else as {name: value, ...} in member order.
    case json::Kind::Object: break;
  }
  const json::Object& object = value.object();
  const json::Value* re = object.find("re");
  const json::Value* im = object.find("im");
  // A third member makes it an ordinary object; re and im that are not both numbers give nothing.
  if (object.size() == 2 && re != nullptr && im != nullptr) {
    if (!re->is_number() || !im->is_number()) return std::nullopt;
    return complex_text(re->as_double().value_or(NAN), im->as_double().value_or(NAN));
  }
  std::string out = "{";
  for (std::size_t i = 0; i < object.size(); ++i) {
    const auto member = explanation_value_text(object[i].value);
    if (!member) return std::nullopt;
    if (i > 0) out += ", ";
    out += object[i].name + ": " + *member;
  }
  return out + "}";
}

}  // namespace tn
