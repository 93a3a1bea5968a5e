#include "core/coerce.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "base/number_text.h"
#include "base/text_edit.h"
#include "base/unicode_text.h"
#include "core/quantity_input.h"
#include "core/units.h"
#include "json/float_text.h"
#include "runtime/conversions.h"
#include "runtime/regex.h"
#include "runtime/text_forms.h"

namespace tn {

namespace {

constexpr std::string_view kMinusSign = "\u2212";

std::unexpected<CoerceRefusal> refuse(std::string message) {
  return std::unexpected(CoerceRefusal{std::move(message)});
}

std::unexpected<CoerceRefusal> not_readable() { return std::unexpected(CoerceRefusal{}); }

// "[" + the reprs of the entries joined by ", " + "]".
std::string list_text(const std::vector<InputValue>& entries) {
  std::vector<std::string> parts;
  parts.reserve(entries.size());
  for (const InputValue& e : entries) parts.push_back(input_value_repr(e));
  return "[" + join(parts, ", ") + "]";
}

// The characters of a text, each a one-character text (a malformed byte is one character).
std::vector<InputValue> text_characters(std::string_view text) {
  std::vector<InputValue> out;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t size = decode_utf8(text, pos).size;
    out.push_back(InputValue::text(std::string(text.substr(pos, size))));
    pos += size;
  }
  return out;
}

// Refuses a count of entries outside the declared bounds.
std::optional<std::string> length_refusal(const ProcedureInput& input, std::uint64_t count) {
  if (input.min_length && count < *input.min_length)
    return input.symbol + ": needs at least " + std::to_string(*input.min_length) +
           " entries, got " + std::to_string(count);
  if (input.max_length && count > *input.max_length)
    return input.symbol + ": allows at most " + std::to_string(*input.max_length) +
           " entries, got " + std::to_string(count);
  return std::nullopt;
}

CoerceResult coerce_text(const ProcedureInput& input, const InputValue& value) {
  if (!value.is_text())
    return refuse(input.symbol + ": expected text, got " + input_value_repr(value));
  if (auto refusal = length_refusal(input, count_chars(value.as_text())))
    return refuse(std::move(*refusal));
  return TypedInput::make_text(value.as_text());
}

std::string trimmed_lower(const InputValue& value) {
  return lower_case(trim_white_space(input_value_plain_text(value)));
}

CoerceResult coerce_choice(const ProcedureInput& input, const InputValue& value) {
  const std::string given = trimmed_lower(value);
  for (const std::string& choice : input.choices)
    if (lower_case(choice) == given) return TypedInput::make_text(choice);
  return refuse(input.symbol + ": one of " + join(input.choices, ", ") + "; got " +
                input_value_repr(value));
}

CoerceResult coerce_boolean(const ProcedureInput& input, const InputValue& value) {
  if (value.is_json() && value.as_json().is_bool())
    return TypedInput::make_bool(value.as_json().as_bool());
  const std::string word = trimmed_lower(value);
  if (word == "true" || word == "yes" || word == "1") return TypedInput::make_bool(true);
  if (word == "false" || word == "no" || word == "0") return TypedInput::make_bool(false);
  return refuse(input.symbol + ": expected true or false, got " + input_value_repr(value));
}

// A whole number written with digits, optional grouping marks and one leading sign.
bool looks_whole(std::string_view text) {
  text = trim_white_space(text);
  if (text.starts_with(kMinusSign)) {
    text.remove_prefix(kMinusSign.size());
  } else if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    text.remove_prefix(1);
  }
  if (text.empty() || !is_ascii_digit(text[0])) return false;
  for (char c : text)
    if (!is_ascii_digit(c) && c != ',' && c != '_') return false;
  return true;
}

// The exact integer a value stands for, or the refusal.
std::expected<std::int64_t, std::string> whole_number(const ProcedureInput& input,
                                                      const InputValue& value) {
  const std::string inexact =
      input.symbol + ": expected a whole number written exactly, got " + input_value_repr(value);
  if (value.is_json() && value.as_json().is_bool())
    return std::unexpected(input.symbol + ": expected a whole number, got " +
                           json_value_text(value.as_json()));
  if (value.is_int()) return value.as_int();
  if (value.is_json() && value.as_json().is_number()) {
    if (const auto n = parse_int64(value.as_json().text())) return *n;
  }
  if (value.is_text() && looks_whole(value.as_text())) {
    const std::string digits =
        remove_bytes(replace_all(trim_white_space(value.as_text()), kMinusSign, "-"), ",_");
    const std::optional<std::int64_t> n = parse_int64(digits);
    if (!n) return std::unexpected(inexact);
    return *n;
  }
  const auto x = read_number_input(value, input.symbol);
  if (!x) return std::unexpected(x.error());
  // Beyond 2^53 a double no longer says which integer was meant.
  if (*x != std::trunc(*x) || std::fabs(*x) > 9007199254740992.0) return std::unexpected(inexact);
  return static_cast<std::int64_t>(*x);
}

CoerceResult coerce_integer(const ProcedureInput& input, const InputValue& value) {
  const auto n = whole_number(input, value);
  if (!n) return refuse(n.error());
  const double x = static_cast<double>(*n);
  if (input.min && input.min->value > x)
    return refuse(input.symbol + ": must be at least " + input.min->text + ", got " +
                  format_significant(x, 6));
  if (input.max && x > input.max->value)
    return refuse(input.symbol + ": must be at most " + input.max->text + ", got " +
                  format_significant(x, 6));
  return TypedInput::make_int(*n);
}

// Every entry read as a finite number, in order; the first refusal ends the reading.
std::expected<std::vector<double>, std::string> read_numbers(const std::vector<InputValue>& entries,
                                                             std::string_view name) {
  std::vector<double> out;
  out.reserve(entries.size());
  for (const InputValue& entry : entries) {
    const auto x = read_number_input(entry, name);
    if (!x) return std::unexpected(x.error());
    out.push_back(*x);
  }
  return out;
}

// Every element of a JSON array read as a finite number, in order, as read_numbers reads the
// request inputs of json_list_items. A finite number is taken directly: data lists can be long.
std::expected<std::vector<double>, std::string> read_json_numbers(const json::Array& elements,
                                                                  std::string_view name) {
  std::vector<double> out;
  out.reserve(elements.size());
  for (const json::Value& element : elements) {
    if (element.is_number()) {
      const double number = json_number_input(element);
      if (std::isfinite(number)) {
        out.push_back(number);
        continue;
      }
    }
    const auto x = read_number_input(json_to_input_value(element), name);
    if (!x) return std::unexpected(x.error());
    out.push_back(*x);
  }
  return out;
}

// The bytes of a list text: an ASCII white-space byte, "," and ";" separate pieces, a byte from
// 0x80 on starts a character that separates them when it is white space, and every other byte
// belongs to a piece.
enum class ListByte : std::uint8_t { Piece, Separator, Wide };

constexpr std::array<ListByte, 256> list_byte_classes() {
  std::array<ListByte, 256> classes{};
  for (std::size_t b = 0; b < classes.size(); ++b)
    classes[b] = b >= 0x80 ? ListByte::Wide : ListByte::Piece;
  for (unsigned char b : {'\t', '\n', '\v', '\f', '\r', ' ', ',', ';'})
    classes[b] = ListByte::Separator;
  return classes;
}

constexpr std::array<ListByte, 256> kListBytes = list_byte_classes();

// The bytes that separate pieces by themselves.
constexpr std::array<bool, 256> list_separator_bytes() {
  std::array<bool, 256> separators{};
  for (std::size_t b = 0; b < separators.size(); ++b)
    separators[b] = kListBytes[b] == ListByte::Separator;
  return separators;
}

constexpr std::array<bool, 256> kListSeparatorBytes = list_separator_bytes();

ListByte list_byte(std::string_view text, std::size_t pos) {
  return kListBytes[static_cast<unsigned char>(text[pos])];
}

// Whether the character at byte `pos` separates two pieces; its size in bytes is left in `size`.
bool separates_pieces(std::string_view text, std::size_t pos, std::size_t& size) {
  switch (list_byte(text, pos)) {
    case ListByte::Piece: size = 1; return false;
    case ListByte::Separator: size = 1; return true;
    case ListByte::Wide: break;
  }
  const Utf8Char c = decode_utf8(text, pos);
  size = c.size;
  return is_white_space(c.code_point);
}

// The numbers of a list text, as split_list_text cuts it and read_number_input reads each piece,
// appended to `out` in one pass over the text. A piece that is a plain decimal literal is read in
// place; any other piece (a minus sign U+2212, digit separators, "inf", a word) goes through
// read_number_input as a text of its own, and the first refusal ends the reading.
std::expected<void, std::string> append_list_numbers(std::string_view text, std::string_view name,
                                                     std::vector<double>& out) {
  text = trim_white_space(text);
  if (text.size() > 1 && text.front() == '[' && text.back() == ']')
    text = text.substr(1, text.size() - 2);
  std::size_t pos = 0;
  std::size_t size = 0;
  // Once a few pieces are read, room for the rest is reserved at the width they had.
  const std::size_t first = out.size();
  bool reserved = false;
  // Lists are mostly written alike: once a piece needs the longer reader, the next tries it
  // first. Every literal of the plain reader is one of the longer reader's, read to the same
  // double, so the order changes no value.
  bool long_digits = false;
  constexpr std::size_t kFirstPieces = 64;
  while (pos < text.size()) {
    if (!reserved && out.size() - first >= kFirstPieces) {
      reserved = true;
      const std::size_t rest = (text.size() - pos) * kFirstPieces / pos;
      out.reserve(out.size() + rest + rest / 8 + 16);
    }
    // The plain decimals that make up most lists, read in a tight loop; whatever it leaves is
    // read below, one separator or one piece at a time.
    const std::size_t limit =
        reserved ? text.size() : kFirstPieces - std::min(kFirstPieces, out.size() - first);
    pos = append_plain_decimals(text, pos, kListSeparatorBytes, limit, out);
    if (pos == text.size()) break;
    if (!reserved && out.size() - first >= kFirstPieces) continue;
    if (separates_pieces(text, pos, size)) {
      pos += size;
      continue;
    }
    // A piece starts at pos. "+" before a digit is the literal's sign; read_short_decimal_prefix
    // takes only "-".
    const std::size_t literal =
        pos + (text[pos] == '+' && pos + 1 < text.size() && is_ascii_digit(text[pos + 1]));
    // A literal that ends the piece: the plain decimals first, then the longer ones.
    const auto whole_piece = [&](std::optional<ShortDecimalPrefix> read) {
      if (!read) return false;
      const std::size_t stop = literal + read->size;
      if (stop != text.size() && !separates_pieces(text, stop, size)) return false;
      out.push_back(read->value);
      pos = stop;
      return true;
    };
    const std::string_view rest = text.substr(literal);
    if (!long_digits && whole_piece(read_plain_decimal_prefix(rest))) continue;
    if (whole_piece(read_short_decimal_prefix(rest))) {
      long_digits = true;
      continue;
    }
    std::size_t stop = pos;
    while (stop < text.size() && !separates_pieces(text, stop, size)) stop += size;
    const auto x =
        read_number_input(InputValue::text(std::string(text.substr(pos, stop - pos))), name);
    if (!x) return std::unexpected(x.error());
    out.push_back(*x);
    pos = stop;
  }
  return {};
}

CoerceResult coerce_vector(const ProcedureInput& input, const InputValue& value) {
  std::expected<std::vector<double>, std::string> numbers;
  if (value.is_text()) {
    if (auto read = append_list_numbers(value.as_text(), input.symbol, *numbers); !read)
      numbers = std::unexpected(std::move(read.error()));
  } else if (value.is_json() && value.as_json().is_array()) {
    numbers = read_json_numbers(value.as_json().array(), input.symbol);
  } else if (auto items = json_list_items(value)) {
    numbers = read_numbers(*items, input.symbol);
  } else {
    return not_readable();
  }
  if (!numbers) return refuse(std::move(numbers.error()));
  if (auto refusal = length_refusal(input, numbers->size())) return refuse(std::move(*refusal));
  return TypedInput::make_vector(std::move(*numbers));
}

// Skips white space from byte `pos` on.
std::size_t skip_white_space(std::string_view text, std::size_t pos) {
  while (pos < text.size()) {
    const Utf8Char c = decode_utf8(text, pos);
    if (!is_white_space(c.code_point)) break;
    pos += c.size;
  }
  return pos;
}

// The row texts of a table written as "[[1, 2], [3, 4]]" or "1 2; 3 4".
std::vector<std::string_view> matrix_row_texts(std::string_view text) {
  std::vector<std::string_view> rows;
  text = trim_white_space(text);
  if (text.starts_with("[[")) {
    const auto bracket = [](char c) { return c == '[' || c == ']'; };
    while (!text.empty() && bracket(text.front())) text.remove_prefix(1);
    while (!text.empty() && bracket(text.back())) text.remove_suffix(1);
    // A row ends at a "]" followed by white space, at most one ",", white space and a "[".
    std::size_t start = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
      if (text[pos] != ']') continue;
      std::size_t next = skip_white_space(text, pos + 1);
      if (next < text.size() && text[next] == ',') next = skip_white_space(text, next + 1);
      if (next < text.size() && text[next] == '[') {
        rows.push_back(text.substr(start, pos - start));
        start = next + 1;
        pos = next;
      }
    }
    rows.push_back(text.substr(start));
  } else {
    for (std::size_t start = 0;;) {
      const std::size_t end = text.find(';', start);
      rows.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  }
  std::erase_if(rows, [](std::string_view row) { return trim_white_space(row).empty(); });
  return rows;
}

// The rows of a JSON table: a text row is its characters, any other row a JSON list.
std::optional<std::vector<std::vector<InputValue>>> json_rows(const InputValue& value) {
  auto items = json_list_items(value);
  if (!items) return std::nullopt;
  std::vector<std::vector<InputValue>> rows;
  rows.reserve(items->size());
  for (const InputValue& item : *items) {
    if (item.is_text()) {
      rows.push_back(text_characters(item.as_text()));
    } else if (auto entries = json_list_items(item)) {
      rows.push_back(std::move(*entries));
    } else {
      return std::nullopt;
    }
  }
  return rows;
}

CoerceResult coerce_matrix(const ProcedureInput& input, const InputValue& value) {
  Matrix matrix;
  if (value.is_text()) {
    const std::vector<std::string_view> rows = matrix_row_texts(value.as_text());
    matrix.reserve(rows.size());
    for (std::string_view row : rows) {
      std::vector<double>& numbers = matrix.emplace_back();
      // Rows are mostly as long as the first.
      if (matrix.size() > 1) numbers.reserve(matrix.front().size());
      if (auto read = append_list_numbers(row, input.symbol, numbers); !read)
        return refuse(std::move(read.error()));
    }
  } else if (auto rows = json_rows(value)) {
    matrix.reserve(rows->size());
    for (const auto& row : *rows) {
      auto numbers = read_numbers(row, input.symbol);
      if (!numbers) return refuse(std::move(numbers.error()));
      matrix.push_back(std::move(*numbers));
    }
  } else {
    return not_readable();
  }
  const bool rectangular = !matrix.empty() && !matrix.front().empty() &&
                           std::all_of(matrix.begin(), matrix.end(), [&](const auto& row) {
                             return row.size() == matrix.front().size();
                           });
  if (!rectangular)
    return refuse(input.symbol + ": expected a rectangular matrix (rows of equal length)");
  return TypedInput::make_matrix(std::move(matrix));
}

using EdgeLists = std::vector<std::vector<InputValue>>;

// Edge lists written as text: "A-B 4; B-C 2" or "A B 4, B C 2", cut by the runtime's regular
// expressions. A piece that is no edge is refused with its own message; a runtime error while
// compiling, splitting or matching makes the text not readable.
std::expected<EdgeLists, CoerceRefusal> edge_lists_from_text(std::string_view symbol,
                                                             std::string_view text) {
  static constexpr std::string_view kListPattern = "[;,]\\s*";
  static constexpr std::string_view kDashPattern =
      "\\s*([^\\s\\-\u2013]+)\\s*[-\u2013]\\s*([^\\s\\-\u2013]+)"
      "(?:\\s+([-+\u2212]?[\\d.]+(?:[eE][-+]?\\d+)?))?\\s*";
  static constexpr std::string_view kSpacePattern =
      "\\s*(\\S+)\\s+(\\S+)(?:\\s+([-+\u2212]?[\\d.]+(?:[eE][-+]?\\d+)?))?\\s*";
  auto list = re_compile(kListPattern, 0);
  auto dash = re_compile(kDashPattern, 0);
  auto space = re_compile(kSpacePattern, 0);
  if (!list || !dash || !space) return not_readable();
  auto pieces = re_split(**list, trim_white_space(text), 0);
  if (!pieces) return not_readable();
  auto items = value_to_vec(*pieces);
  if (!items) return not_readable();
  EdgeLists lists;
  for (const PyValue& piece : *items) {
    if (!piece.is_str() || trim_white_space(piece.as_str()).empty()) continue;
    auto match = re_match(**dash, "fullmatch", piece, 0);
    if (match && match->is_none()) match = re_match(**space, "fullmatch", piece, 0);
    if (!match) return not_readable();
    if (match->is_none()) return refuse(unreadable_edge_message(symbol, piece.as_str()));
    auto groups = match_method(value_match(*match), "groups", {});
    if (!groups || !groups->is_tuple()) return not_readable();
    std::vector<InputValue> entries;
    for (const PyValue& group : groups->tuple_items())
      if (group.is_str()) entries.push_back(InputValue::text(group.as_str()));
    lists.push_back(std::move(entries));
  }
  return lists;
}

CoerceResult coerce_edges(const ProcedureInput& input, const InputValue& value) {
  EdgeLists lists;
  if (value.is_text()) {
    auto read = edge_lists_from_text(input.symbol, value.as_text());
    if (!read) return std::unexpected(std::move(read.error()));
    lists = std::move(*read);
  } else if (auto rows = json_rows(value)) {
    lists = std::move(*rows);
  } else {
    return not_readable();
  }
  std::vector<Edge> edges;
  edges.reserve(lists.size());
  for (const std::vector<InputValue>& list : lists) {
    if (list.size() != 2 && list.size() != 3)
      return refuse(input.symbol + ": each edge is (u, v) or (u, v, weight); got " +
                    list_text(list));
    Edge edge;
    edge.u = trim_white_space(input_value_plain_text(list[0]));
    edge.v = trim_white_space(input_value_plain_text(list[1]));
    if (edge.u.empty() || edge.v.empty())
      return refuse(input.symbol + ": an edge needs two node names; got " + list_text(list));
    if (list.size() == 3) {
      const auto weight = read_number_input(list[2], input.symbol);
      if (!weight) return refuse(weight.error());
      edge.weight = *weight;
    }
    edges.push_back(std::move(edge));
  }
  const auto weighted =
      std::count_if(edges.begin(), edges.end(), [](const Edge& e) { return e.weight.has_value(); });
  if (weighted != 0 && static_cast<std::size_t>(weighted) != edges.size())
    return refuse(input.symbol + ": give a weight for every edge or for none");
  if (auto refusal = length_refusal(input, edges.size())) return refuse(std::move(*refusal));
  return TypedInput::make_edges(std::move(edges));
}

// ---- quantities ------------------------------------------------------------------------------

// A number typed as text: white space anywhere is ignored, and "a/b" is a quotient of two
// decimal numbers. Words other than an exponent's "e" are not numbers ("inf", "nan"), except
// around a "/".
std::optional<double> read_number_text(std::string_view text) {
  const std::string compact = without_whitespace(text);
  if (const std::size_t slash = compact.find('/'); slash != std::string::npos) {
    const std::optional<double> left =
        parse_decimal_float(std::string_view(compact).substr(0, slash));
    const std::optional<double> right =
        parse_decimal_float(std::string_view(compact).substr(slash + 1));
    if (!left || !right || *right == 0.0) return std::nullopt;
    return *left / *right;
  }
  const bool has_word = std::any_of(compact.begin(), compact.end(), [](char c) {
    return ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && c != 'e' && c != 'E';
  });
  if (compact.empty() || has_word) return std::nullopt;
  return parse_decimal_float(compact);
}

// A plain number (an input whose kind has no unit), or nothing.
std::optional<double> read_plain_number(const InputValue& value) {
  switch (value.kind()) {
    case InputValue::Kind::Int: return static_cast<double>(value.as_int());
    case InputValue::Kind::Float: return value.as_float();
    case InputValue::Kind::Text: return read_number_text(value.as_text());
    case InputValue::Kind::Json:
      if (value.as_json().is_bool()) return value.as_json().as_bool() ? 1.0 : 0.0;
      return std::nullopt;
  }
  return std::nullopt;
}

Answer non_finite_answer(std::string_view name, const InputValue& value) {
  return answer_new(kInvalidInput,
                    std::string(name) + "=" + input_value_repr(value) + " is not a finite number.");
}

// The SI value of a quantity input: a plain number when the kind has no unit in the model,
// else the number with its unit.
std::expected<double, Answer> read_quantity(const ModelPack& model, const ProcedureInput& input,
                                            const std::string& name, const InputValue& value) {
  const auto kind = model.kinds.find(input.kind);
  if (input.kind == "number" || kind == model.kinds.end()) {
    const std::optional<double> x = read_plain_number(value);
    if (!x)
      return std::unexpected(
          answer_new(kInvalidInput, name + "=" + input_value_repr(value) + " is not a number."));
    // "nan", "inf/1" or 1e400 would reach the procedure as a value it cannot use.
    if (!std::isfinite(*x)) return std::unexpected(non_finite_answer(name, value));
    return *x;
  }
  auto quantity = read_quantity_value(name, value, kind->second);
  if (!quantity) return std::unexpected(std::move(quantity.error()));
  return quantity->in_si_units;
}

}  // namespace

CoerceResult coerce_input(const ProcedureInput& input, const InputValue& value) {
  const std::string& type = input.type;
  if (type == "text") return coerce_text(input, value);
  if (type == "edges") return coerce_edges(input, value);
  if (type == "vector") return coerce_vector(input, value);
  if (type == "matrix") return coerce_matrix(input, value);
  if (type == "choice") return coerce_choice(input, value);
  if (type == "integer") return coerce_integer(input, value);
  if (type == "boolean") return coerce_boolean(input, value);
  return refuse(input.symbol + ": unknown input type " + str_repr(type));
}

std::expected<RequestInput, Answer> read_request_input(const ModelPack& model,
                                                       const Procedure& procedure,
                                                       const std::string& name,
                                                       const InputValue& value) {
  const auto& inputs = procedure.inputs;
  const auto declaration = std::find_if(
      inputs.begin(), inputs.end(), [&](const ProcedureInput& in) { return in.symbol == name; });
  if (declaration == inputs.end()) {
    std::vector<std::string> takes;
    takes.reserve(inputs.size());
    for (const ProcedureInput& in : inputs) takes.push_back(in.symbol + " (" + in.meaning + ")");
    return std::unexpected(answer_new(kInvalidInput, "'" + name + "' is not an input of " +
                                                         procedure.key + ". It takes: " +
                                                         join(takes, ", ") + "."));
  }
  const std::string& type = declaration->type;
  if (type.empty() || type == "number") {
    const auto in_si_units = read_quantity(model, *declaration, name, value);
    if (!in_si_units) return std::unexpected(std::move(in_si_units.error()));
    return RequestInput{TypedInput::make_float(*in_si_units), *in_si_units};
  }
  if (type != "choice" && !procedure.native)
    return std::unexpected(
        answer_new(kInvalidInput, name + ": a " + type + " input is not supported by this build."));
  CoerceResult coerced = coerce_input(*declaration, value);
  if (!coerced) {
    if (coerced.error().message)
      return std::unexpected(answer_new(kInvalidInput, *coerced.error().message + "."));
    return std::unexpected(answer_new(
        kInvalidInput, name + ": expected a " + type + ", got " + input_value_repr(value) + "."));
  }
  return RequestInput{std::move(*coerced), std::nullopt};
}

std::expected<QuantityReadout, Answer> read_quantity_value(std::string_view name,
                                                           const InputValue& value,
                                                           const QuantityKind& kind) {
  const std::optional<QuantityReading> reading = read_quantity_input(value, kind.unit);
  if (!reading)
    return std::unexpected(unreadable_quantity_answer(name, value, kind.name, kind.unit));
  const auto unit = parse_unit_expression(reading->unit);
  if (!unit) return std::unexpected(unreadable_quantity_answer(name, value, kind.name, kind.unit));
  if (unit->dim != kind.dim)
    return std::unexpected(answer_new(kInvalidInput, std::string(name) + " is a " +
                                                         replace_all(kind.name, "_", " ") +
                                                         ": its unit must be like " + kind.unit +
                                                         ", not '" + reading->unit + "'."));
  const double in_si_units = reading->number * unit->scale + (kind.difference ? 0.0 : unit->offset);
  // "1e999 m" or "1e308 km" would reach the computation as a value it cannot use.
  if (!std::isfinite(in_si_units)) return std::unexpected(non_finite_answer(name, value));
  return QuantityReadout{reading->number, reading->unit, in_si_units};
}

std::expected<double, std::string> read_number_input(const InputValue& value,
                                                     std::string_view name) {
  // Made only for a refusal: numbers of long lists pass through here one by one.
  const auto head = [name] { return std::string(name) + ": "; };
  double x = 0.0;
  switch (value.kind()) {
    case InputValue::Kind::Int: x = static_cast<double>(value.as_int()); break;
    case InputValue::Kind::Float: x = value.as_float(); break;
    case InputValue::Kind::Text: {
      const std::string& given = value.as_text();
      // The copies are made only for a text that needs them.
      const bool plain = given.find(',') == std::string::npos &&
                         given.find(kMinusSign) == std::string::npos;
      const std::optional<double> read =
          plain ? parse_float_text(given)
                : parse_float_text(remove_bytes(replace_all(given, kMinusSign, "-"), ","));
      if (!read) return std::unexpected(head() + input_value_repr(value) + " is not a number");
      x = *read;
      break;
    }
    case InputValue::Kind::Json: {
      const json::Value& v = value.as_json();
      if (v.is_bool())
        return std::unexpected(head() + "expected a number, got " + json_value_text(v));
      const std::optional<double> read = v.is_number() ? v.as_double() : std::nullopt;
      if (!read || std::isinf(*read))
        return std::unexpected(head() + json_value_text(v) + " is not a number");
      x = *read;
      break;
    }
  }
  if (!std::isfinite(x))
    return std::unexpected(head() + input_value_repr(value) + " is not a finite number");
  return x;
}

std::optional<std::vector<InputValue>> json_list_items(const InputValue& value) {
  if (!value.is_json()) return std::nullopt;
  const json::Value& v = value.as_json();
  std::vector<InputValue> items;
  if (v.is_array()) {
    items.reserve(v.array().size());
    for (const json::Value& element : v.array()) items.push_back(json_to_input_value(element));
    return items;
  }
  if (v.is_object()) {
    items.reserve(v.object().size());
    for (const json::Member& m : v.object()) items.push_back(InputValue::text(m.name));
    return items;
  }
  return std::nullopt;
}

std::vector<std::string> split_list_text(std::string_view text) {
  text = trim_white_space(text);
  if (text.size() > 1 && text.front() == '[' && text.back() == ']')
    text = text.substr(1, text.size() - 2);
  std::vector<std::string> pieces;
  std::string piece;
  for (std::size_t pos = 0; pos < text.size();) {
    const Utf8Char c = decode_utf8(text, pos);
    if (is_white_space(c.code_point) || c.code_point == ',' || c.code_point == ';') {
      if (!piece.empty()) pieces.push_back(std::move(piece));
      piece.clear();
    } else {
      piece.append(text.substr(pos, c.size));
    }
    pos += c.size;
  }
  if (!piece.empty()) pieces.push_back(std::move(piece));
  return pieces;
}

std::string json_value_text(const json::Value& value) {
  switch (value.kind()) {
    case json::Kind::Null: return "None";
    case json::Kind::Bool: return value.as_bool() ? "True" : "False";
    case json::Kind::Number: {
      if (const auto n = parse_int64(value.text())) return std::to_string(*n);
      const std::optional<double> x = value.as_double();
      return x && std::isfinite(*x) ? float_repr(*x) : "nan";
    }
    case json::Kind::String: return str_repr(value.text());
    case json::Kind::Array: {
      std::vector<std::string> parts;
      for (const json::Value& element : value.array()) parts.push_back(json_value_text(element));
      return "[" + join(parts, ", ") + "]";
    }
    case json::Kind::Object: {
      std::vector<std::string> parts;
      for (const json::Member& m : value.object())
        parts.push_back(str_repr(m.name) + ": " + json_value_text(m.value));
      return "{" + join(parts, ", ") + "}";
    }
  }
  return "None";
}

std::string input_value_repr(const InputValue& value) {
  switch (value.kind()) {
    case InputValue::Kind::Text: return str_repr(value.as_text());
    case InputValue::Kind::Int: return std::to_string(value.as_int());
    case InputValue::Kind::Float: return float_repr(value.as_float());
    case InputValue::Kind::Json: break;
  }
  return json_value_text(value.as_json());
}

std::string input_value_plain_text(const InputValue& value) {
  return value.is_text() ? value.as_text() : input_value_repr(value);
}

Answer unreadable_quantity_answer(std::string_view name, const InputValue& value,
                                  std::string_view kind_name, std::string_view example_unit) {
  return answer_new(kInvalidInput, "cannot read " + std::string(name) + "=" +
                                       input_value_repr(value) + ": give a number and a unit of " +
                                       replace_all(kind_name, "_", " ") + " (e.g. '3 " +
                                       std::string(example_unit) + "').");
}

std::string unreadable_edge_message(std::string_view symbol, std::string_view piece) {
  return std::string(symbol) + ": cannot read the edge " + str_repr(trim_white_space(piece)) +
         "; write 'A-B 4' or 'A B 4'";
}

}  // namespace tn
