// Strict reading of built-in records from JSON: a record is an object whose members are matched
// by name (unknown members skipped, duplicates and missing required members refused) or an array
// of its member values in declaration order.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>
#include <string_view>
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

}  // namespace tn::desktop
