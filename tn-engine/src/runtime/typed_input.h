// One coerced capability input, as the engine hands it to a model's procedure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tn {

// One edge of a graph input: two trimmed, non-empty node names and an optional finite weight.
// Within one Edges input either every edge has a weight or none has.
struct Edge {
  std::string u;
  std::string v;
  std::optional<double> weight;
  bool operator==(const Edge&) const = default;
};

using Matrix = std::vector<std::vector<double>>;

// A coerced input: Float, Int, Text (choices and free text), Bool, Vector of finite floats,
// Matrix (at least one row, all rows of one non-zero length) or Edges.
class TypedInput {
 public:
  enum class Kind : std::uint8_t { Float, Int, Text, Bool, Vector, Matrix, Edges };

  static TypedInput make_float(double x) { return TypedInput(Payload(std::in_place_index<0>, x)); }
  static TypedInput make_int(std::int64_t n) {
    return TypedInput(Payload(std::in_place_index<1>, n));
  }
  static TypedInput make_text(std::string s) {
    return TypedInput(Payload(std::in_place_index<2>, std::move(s)));
  }
  static TypedInput make_bool(bool b) { return TypedInput(Payload(std::in_place_index<3>, b)); }
  static TypedInput make_vector(std::vector<double> xs) {
    return TypedInput(Payload(std::in_place_index<4>, std::move(xs)));
  }
  static TypedInput make_matrix(Matrix rows) {
    return TypedInput(Payload(std::in_place_index<5>, std::move(rows)));
  }
  static TypedInput make_edges(std::vector<Edge> edges) {
    return TypedInput(Payload(std::in_place_index<6>, std::move(edges)));
  }

  Kind kind() const { return static_cast<Kind>(payload_.index()); }

  // The payload of the variant named; the caller has tested the kind.
  double as_float() const { return std::get<0>(payload_); }
  std::int64_t as_int() const { return std::get<1>(payload_); }
  const std::string& as_text() const { return std::get<2>(payload_); }
  bool as_bool() const { return std::get<3>(payload_); }
  const std::vector<double>& as_vector() const { return std::get<4>(payload_); }
  const Matrix& as_matrix() const { return std::get<5>(payload_); }
  const std::vector<Edge>& as_edges() const { return std::get<6>(payload_); }

  bool operator==(const TypedInput&) const = default;

 private:
  using Payload = std::variant<double, std::int64_t, std::string, bool, std::vector<double>, Matrix,
                               std::vector<Edge>>;
  explicit TypedInput(Payload p) : payload_(std::move(p)) {}
  Payload payload_;
};

}  // namespace tn
