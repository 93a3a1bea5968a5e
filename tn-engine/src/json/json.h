// JSON values that keep object member order and the exact text of number literals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tn::json {

class Value;

struct Member;

using Array = std::vector<Value>;

enum class Kind : std::uint8_t { Null, Bool, Number, String, Array, Object };

// An object: members in insertion order, found by name (first match).
class Object {
 public:
  Object() = default;

  const Value* find(std::string_view name) const;
  Value* find(std::string_view name);
  // Appends a member; names are not made unique (a reader keeps what the text says).
  void add(std::string name, Value value);
  // Replaces the value of the first member of that name, or appends one.
  void set(std::string name, Value value);

  std::size_t size() const { return members_.size(); }
  bool empty() const { return members_.empty(); }
  auto begin() const { return members_.begin(); }
  auto end() const { return members_.end(); }
  auto begin() { return members_.begin(); }
  auto end() { return members_.end(); }
  const Member& operator[](std::size_t i) const { return members_[i]; }

  bool operator==(const Object&) const;

 private:
  std::vector<Member> members_;
};

class Value {
 public:
  Value() = default;  // null
  Value(std::nullptr_t) {}
  Value(bool b) : kind_(Kind::Bool), bool_(b) {}
  Value(std::string s) : kind_(Kind::String), text_(std::move(s)) {}
  Value(std::string_view s) : kind_(Kind::String), text_(s) {}
  Value(const char* s) : kind_(Kind::String), text_(s) {}
  Value(Array a) : kind_(Kind::Array), array_(std::move(a)) {}
  Value(Object o) : kind_(Kind::Object), object_(std::move(o)) {}

  // A number from its literal text, kept exactly (the caller vouches for the grammar).
  static Value number_text(std::string text);
  static Value number(std::int64_t n);
  // A finite double in the JSON float form (shortest digits); NaN and infinities give null.
  static Value number(double x);

  Kind kind() const { return kind_; }
  bool is_null() const { return kind_ == Kind::Null; }
  bool is_bool() const { return kind_ == Kind::Bool; }
  bool is_number() const { return kind_ == Kind::Number; }
  bool is_string() const { return kind_ == Kind::String; }
  bool is_array() const { return kind_ == Kind::Array; }
  bool is_object() const { return kind_ == Kind::Object; }

  bool as_bool() const { return bool_; }
  // The literal text of a number, or the content of a string.
  const std::string& text() const { return text_; }
  // The text moved out, leaving this value's text empty: for a caller that is done with it.
  std::string take_text() { return std::move(text_); }
  const Array& array() const { return array_; }
  Array& array() { return array_; }
  const Object& object() const { return object_; }
  Object& object() { return object_; }

  // Object member lookup; null when this is not an object or has no such member.
  const Value* find(std::string_view name) const;
  Value* find(std::string_view name);

  // A number literal read as a signed 64-bit integer (plain integer text only).
  std::optional<std::int64_t> as_int64() const;
  // A number literal read as a double (may be infinite for huge literals).
  std::optional<double> as_double() const;

  bool operator==(const Value& other) const;

 private:
  Kind kind_ = Kind::Null;
  bool bool_ = false;
  std::string text_;
  Array array_;
  Object object_;
};

struct Member {
  std::string name;
  Value value;
  bool operator==(const Member&) const = default;
};

struct ReadOptions {
  // Arrays and objects nested deeper than this fail the read.
  std::size_t max_depth = 512;
};

struct ReadError {
  std::string message;  // includes "at line L column C"
  std::size_t line = 0;
  std::size_t column = 0;
};

struct ReadResult {
  std::optional<Value> value;
  ReadError error;
  explicit operator bool() const { return value.has_value(); }
};

// Reads exactly one JSON text (RFC 8259), white space around it allowed, nothing after it.
ReadResult read(std::string_view text, const ReadOptions& options = {});

// Compact text: no white space, members in order, numbers as their literal text.
std::string write(const Value& value);
// The same text appended to `out`.
void write_to(std::string& out, const Value& value);
// Appends the JSON string literal of `s` (quotes and escapes) to `out`.
void write_string(std::string& out, std::string_view s);
// The same in ASCII only, as Python's json.dumps writes strings: every character from DEL on as
// \u escapes (a surrogate pair beyond U+FFFF). False, with `out` partly written, when `s` is
// not valid UTF-8.
bool write_ascii_string(std::string& out, std::string_view s);

}  // namespace tn::json
