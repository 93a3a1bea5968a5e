/*
 * Reads JSON values into records and into single values, each reader returning an empty success or
 * one error message: invalid type, invalid length, invalid value, duplicate field or missing
 * field. read_record drives a record. It finds each field's value in an array or an object and
 * hands it to that field's read callback, which usually calls one of the readers here on a member
 * of the record. The first error stops the read and is passed back unchanged.
 */
#include "data/record_reader.h"

namespace tn::desktop {

// Names what the value is: a boolean by its value, a number by its text, a string as json::write
// renders it, an array as a sequence and an object as a map. For example, the number 3.5 where a
// string was wanted gives "invalid type: number 3.5, expected a string".
std::string invalid_type(const json::Value& value, std::string_view expected) {
  std::string what;
  switch (value.kind()) {
    case json::Kind::Null: what = "null"; break;
    case json::Kind::Bool: what = value.as_bool() ? "boolean `true`" : "boolean `false`"; break;
    case json::Kind::Number: what = "number " + value.text(); break;
    case json::Kind::String: what = "string " + json::write(value); break;
    case json::Kind::Array: what = "sequence"; break;
    case json::Kind::Object: what = "map"; break;
  }
  return "invalid type: " + what + ", expected " + std::string(expected);
}

ReadStatus read_record(const json::Value& value, std::string_view record_name,
                       std::span<const RecordField> fields) {
  const std::string expected = "struct " + std::string(record_name);
  // In the array form, item i goes to field i. An array may be shorter only when every field it
  // leaves out is optional. With three fields of which only the last is optional, 2 or 3 items are
  // accepted, while 1 or 4 items give the invalid length error.
  if (value.is_array()) {
    const json::Array& items = value.array();
    if (items.size() > fields.size())
      return std::unexpected("invalid length " + std::to_string(items.size()) + ", expected " +
                             expected + " with " + std::to_string(fields.size()) + " elements");
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i < items.size()) {
        if (ReadStatus s = fields[i].read(items[i]); !s) return s;
      } else if (fields[i].required) {
        return std::unexpected("invalid length " + std::to_string(items.size()) + ", expected " +
                               expected + " with " + std::to_string(fields.size()) + " elements");
      }
    }
    return {};
  }
  if (!value.is_object()) return std::unexpected(invalid_type(value, expected));
  // Records which fields a member has filled, so that a second member of the same name is refused
  // and required fields can be checked afterwards. A member that matches no field is passed over.
  std::vector<bool> seen(fields.size(), false);
  for (const json::Member& m : value.object()) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].name != m.name) continue;
      if (seen[i]) return std::unexpected("duplicate field `" + m.name + "`");
      seen[i] = true;
      if (ReadStatus s = fields[i].read(m.value); !s) return s;
      break;
    }
  }
  // This runs only after every member has been read, so a member that fails to read is reported
  // ahead of a missing field.
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i].required && !seen[i])
      return std::unexpected("missing field `" + std::string(fields[i].name) + "`");
  return {};
}

ReadStatus read_text(const json::Value& value, std::string& out) {
  if (!value.is_string()) return std::unexpected(invalid_type(value, "a string"));
  out = value.text();
  return {};
}

ReadStatus read_text_tuple(const json::Value& value, std::span<std::string* const> texts) {
  const std::string expected = "a tuple of size " + std::to_string(texts.size());
  if (!value.is_array()) return std::unexpected(invalid_type(value, expected));
  // The length is checked before any element is read. A wrong count reports invalid length even
  // when the elements are also wrong. When a later element fails, the earlier outputs keep their
  // new text.
  if (value.array().size() != texts.size())
    return std::unexpected("invalid length " + std::to_string(value.array().size()) +
                           ", expected " + expected);
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (ReadStatus s = read_text(value.array()[i], *texts[i]); !s) return s;
  return {};
}

ReadStatus read_nullable_text(const json::Value& value, std::optional<std::string>& out) {
  if (value.is_null()) {
    // A null clears any earlier text, so the member reads as absent rather than keeping its old
    // value.
    out.reset();
    return {};
  }
  if (!value.is_string()) return std::unexpected(invalid_type(value, "a string or null"));
  out = value.text();
  return {};
}

ReadStatus read_nullable_json(const json::Value& value, std::optional<json::Value>& out) {
  if (value.is_null())
    out.reset();
  else
    out = value;
  return {};
}

ReadStatus read_byte(const json::Value& value, std::uint8_t& out) {
  constexpr std::string_view expected = "an integer from 0 to 255";
  if (!value.is_number()) return std::unexpected(invalid_type(value, expected));
  const std::optional<std::int64_t> n = value.as_int64();
  // Refuses a number for which as_int64 gives no value, or one outside 0 to 255, and quotes its
  // literal text. For example, 300 gives "invalid value: number 300, expected an integer from 0 to
  // 255".
  if (!n || *n < 0 || *n > 255)
    return std::unexpected("invalid value: number " + value.text() + ", expected " +
                           std::string(expected));
  out = static_cast<std::uint8_t>(*n);
  return {};
}

}  // namespace tn::desktop
