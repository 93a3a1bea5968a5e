// Strict reading of built-in records from JSON: a record is an object whose members are matched
// by name (unknown members skipped, duplicates and missing required members refused) or an array
// of its member values in declaration order.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "json/json.h"

namespace tn::desktop {

using ReadStatus = std::expected<void, std::string>;

struct RecordField {
  std::string_view name;
  bool required;
  // Reads the member's value into the record; on a missing optional member it is not called.
  std::function<ReadStatus(const json::Value&)> read;
};

ReadStatus read_record(const json::Value& value, std::string_view record_name,
                       std::span<const RecordField> fields);

// "invalid type: <what the value is>, expected <expected>"
std::string invalid_type(const json::Value& value, std::string_view expected);

ReadStatus read_text(const json::Value& value, std::string& out);

template <typename T, typename ReadItem>
ReadStatus read_list(const json::Value& value, std::vector<T>& out, ReadItem read_item) {
  if (!value.is_array()) return std::unexpected(invalid_type(value, "a sequence"));
  out.clear();
  out.reserve(value.array().size());
  for (const json::Value& item : value.array()) {
    T t{};
    if (ReadStatus s = read_item(item, t); !s) return s;
    out.push_back(std::move(t));
  }
  return {};
}

// An array of exactly `texts.size()` strings.
ReadStatus read_text_tuple(const json::Value& value, std::span<std::string* const> texts);

// A string, or null for none.
ReadStatus read_nullable_text(const json::Value& value, std::optional<std::string>& out);

// Any JSON value, or null for none.
ReadStatus read_nullable_json(const json::Value& value, std::optional<json::Value>& out);

// An integer literal from 0 to 255 (no fraction, no exponent).
ReadStatus read_byte(const json::Value& value, std::uint8_t& out);

// Hash maps keyed by text that can be searched with a string_view.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <typename T>
using TextMap = std::unordered_map<std::string, T, TextHash, std::equal_to<>>;

// An object read member by member; a name given twice keeps the later value. The error names
// the member whose value did not read.
template <typename T, typename ReadItem>
ReadStatus read_map(const json::Value& value, TextMap<T>& out, ReadItem read_item) {
  if (!value.is_object()) return std::unexpected(invalid_type(value, "a map"));
  out.clear();
  out.reserve(value.object().size());
  for (const json::Member& m : value.object()) {
    T t{};
    if (ReadStatus s = read_item(m.value, t); !s)
      return std::unexpected("in `" + m.name + "`: " + s.error());
    out.insert_or_assign(m.name, std::move(t));
  }
  return {};
}

}  // namespace tn::desktop
