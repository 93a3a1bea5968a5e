/*
 * Draws a graph as nodes and edges. The edges come from the first non-empty "edges" input or,
 * failing that, from answer rows whose names contain "edge". The nodes are the distinct endpoints
 * in order of first appearance. They are placed by a two-column matrix input that their names
 * index, or else evenly on an ellipse. Answer rows can mark nodes filled or give a number under
 * each node, and other inputs that name nodes ring them. Edges are drawn before nodes so the nodes
 * cover the edge ends.
 */
#include "figures/network_figure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include "base/text_edit.h"
#include "base/number_text.h"
#include "base/unicode_text.h"
#include "figures/domain_inputs.h"
#include "figures/figure_text.h"
#include "figures/plane_figure.h"
#include "figures/plot_frame.h"

namespace tn::figures {

namespace {

// Beyond this many edges no figure is made; in each answer edge row, items past this count are not
// read.
constexpr std::size_t kMostEdges = 60;
constexpr std::size_t kMostNodes = 32;
// Beyond this many edges, weights are not written on the edges.
constexpr std::size_t kMostWeightedEdges = 30;
// Answer lists longer than this are ignored for filling and for per-node values.
constexpr std::size_t kMostListItems = 64;

struct GraphEdge {
  std::string from;
  std::string to;
  std::optional<double> weight;
};

// source names the input or row the edges came from, and computed is true when they came from the
// answer.
struct Graph {
  std::vector<GraphEdge> edges;
  std::string source;
  bool computed = false;
};

// The input coerced by its declaration when its view has this type; none otherwise.
std::optional<TypedInput> typed_input(const FigureContext& context, const std::string& name,
                                      const InputValue& value, std::string_view type) {
  const InputView* view = input_view_named(context.inputs, name);
  if (view == nullptr || view->type != type) return std::nullopt;
  return coerced_input(*view, value);
}

std::string endpoint_text(const json::Value& value) {
  return value.is_string() ? value.text() : json::write(value);
}

// The edges of the first edges input that has any; else of the answer's edge lists. False when
// an answer edge list holds an item that is not a pair.
bool gather_edges(const FigureContext& context, Graph& graph) {
  // Returns at the first edges input with any edge, so later edges inputs are not read.
  for (const auto& [name, value] : context.user_inputs) {
    const std::optional<TypedInput> typed = typed_input(context, name, value, "edges");
    if (!typed || typed->kind() != TypedInput::Kind::Edges) continue;
    const std::vector<Edge>& edges = typed->as_edges();
    // An empty list ends the search: the answer may still hold edges.
    if (edges.empty()) break;
    for (const Edge& e : edges) graph.edges.push_back(GraphEdge{e.u, e.v, e.weight});
    graph.source = name;
    return true;
  }
  // Every answer row whose name contains "edge" and holds an array adds its edges, and source ends
  // as the last such row's name. A single item that is not an array of at least two entries makes
  // the whole figure fail.
  for (const ValueRow& row : context.rows) {
    if (row.name.find("edge") == std::string::npos || !row.value.is_array()) continue;
    const json::Array& items = row.value.array();
    for (std::size_t i = 0; i < items.size() && i < kMostEdges; ++i) {
      const json::Value& item = items[i];
      if (!item.is_array() || item.array().size() < 2) return false;
      graph.edges.push_back(
          GraphEdge{endpoint_text(item.array()[0]), endpoint_text(item.array()[1]), std::nullopt});
    }
    graph.source = row.name;
    graph.computed = true;
  }
  return true;
}

// The data point of every node from the last matrix input of two columns that every node name
// indexes; none when no input fits.
std::optional<std::vector<std::pair<double, double>>> node_coordinates(
    const FigureContext& context, const std::vector<std::string>& nodes) {
  std::optional<std::vector<std::pair<double, double>>> found;
  for (const auto& [name, value] : context.user_inputs) {
    const std::optional<TypedInput> typed = typed_input(context, name, value, "matrix");
    if (!typed || typed->kind() != TypedInput::Kind::Matrix) continue;
    const Matrix& m = typed->as_matrix();
    if (m.empty() || !std::all_of(m.begin(), m.end(), [](const auto& r) { return r.size() == 2; }))
      continue;
    std::vector<std::pair<double, double>> points;
    for (const std::string& node : nodes) {
      // A node name read as a row index.
      const std::optional<std::uint64_t> k = unsigned_decimal(node);
      if (!k || *k >= m.size()) break;
      points.emplace_back(m[*k][0], m[*k][1]);
    }
    if (points.size() == nodes.size()) found = std::move(points);
  }
  return found;
}

// A JSON number whose value is a whole number of 64 bits, as its decimal text.
std::optional<std::string> whole_number_text(const json::Value& value) {
  if (!value.is_number()) return std::nullopt;
  if (const std::optional<std::int64_t> n = value.as_int64()) return std::to_string(*n);
  const std::optional<double> x = finite_json_number(value);
  if (!x || *x != std::trunc(*x) || *x < -9223372036854775808.0 || *x >= 9223372036854775808.0)
    return std::nullopt;
  return std::to_string(static_cast<std::int64_t>(*x));
}

std::optional<std::string> item_text(const json::Value& item) {
  if (item.is_string()) return item.text();
  return whole_number_text(item);
}

bool contains(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

void add_new(std::vector<std::string>& list, const std::string& text) {
  if (!contains(list, text)) list.push_back(text);
}

// A scalar answer row fills a node only when its name contains one of these words.
bool names_a_node_row(std::string_view name) {
  for (std::string_view word : {"best", "most", "node", "nearest", "farthest"})
    if (name.find(word) != std::string_view::npos) return true;
  return false;
}

struct PerNode {
  std::string row;
  std::vector<std::string> texts;
};

}  // namespace

// Splits at commas, semicolons and spaces and drops empty pieces: "a, b;;c" gives "a", "b", "c".
// The loop runs to i == size so that the last piece is taken.
std::vector<std::string> split_names(std::string_view text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != ',' && text[i] != ';' && text[i] != ' ') continue;
    const std::string_view piece = trim_white_space(text.substr(start, i - start));
    if (!piece.empty()) pieces.emplace_back(piece);
    start = i + 1;
  }
  return pieces;
}

std::optional<FigureDraft> network_figure(const FigureContext& context) {
  Graph graph;
  if (!gather_edges(context, graph)) return std::nullopt;
  const std::size_t edge_count = graph.edges.size();
  // An empty graph, or one with more than 60 edges, gives no figure.
  if (edge_count == 0 || edge_count > kMostEdges) return std::nullopt;

  std::vector<std::string> nodes;
  for (const GraphEdge& e : graph.edges) {
    add_new(nodes, e.from);
    add_new(nodes, e.to);
  }
  if (nodes.size() > kMostNodes) return std::nullopt;
  const std::size_t n = nodes.size();

  std::vector<std::pair<double, double>> positions;
  const std::optional<std::vector<std::pair<double, double>>> data = node_coordinates(context, nodes);
  if (data) {
    // square_window's axes map the data points to pixels.
    const auto [x, y] = square_window(*data);
    for (const auto& [dx, dy] : *data) positions.emplace_back(x.pixel(dx), y.pixel(dy));
  } else {
    for (std::size_t i = 0; i < n; ++i) {
      // The first node sits at the top, at angle -π/2. Angles grow with i, and SVG's y points
      // downward, so the nodes run clockwise on screen, on an ellipse centred at (300, 165).
      const double a = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n) -
                       std::numbers::pi / 2.0;
      positions.emplace_back(300.0 + 136.25 * std::cos(a), 165.0 + 109.0 * std::sin(a));
    }
  }

  std::vector<std::string> filled;
  std::optional<PerNode> per_node;
  for (const ValueRow& row : context.rows) {
    if (row.value.is_array()) {
      const json::Array& items = row.value.array();
      if (items.empty() || items.size() > kMostListItems) continue;
      std::vector<std::optional<std::string>> texts;
      for (const json::Value& item : items) texts.push_back(item_text(item));
      const bool all_numbers = std::all_of(items.begin(), items.end(), [](const json::Value& v) {
        return finite_json_number(v).has_value();
      });
      const auto names_node = [&](const std::optional<std::string>& t) {
        return t && contains(nodes, *t);
      };
      const bool all_nodes = std::all_of(texts.begin(), texts.end(), names_node);
      // The first all-numeric list with one item per node, and not made of node names, supplies
      // the numbers under the nodes, matched to nodes by position and given to 3 significant
      // digits.
      if (items.size() == n && all_numbers && !per_node && !all_nodes) {
        PerNode p{row.name, {}};
        for (const json::Value& item : items)
          p.texts.push_back(format_significant(*finite_json_number(item), 3));
        per_node = std::move(p);
      } else if (all_nodes && items.size() < n) {
        // Every t is present here, because all_nodes holds.
        for (const std::optional<std::string>& t : texts) add_new(filled, *t);
      }
      continue;
    }
    std::optional<std::string> text;
    if (row.value.is_string())
      text = row.value.text();
    else
      text = whole_number_text(row.value);
    if (text && contains(nodes, *text) && names_a_node_row(row.name)) filled.push_back(*text);
  }

  std::vector<std::string> ringed;
  // Inputs other than the edge source are read: text, integer and vector inputs are split into
  // names, and a number input is taken whole. Nodes are ringed only when every piece names a node
  // and there are fewer pieces than nodes, so an input listing every node rings none.
  for (const auto& [name, value] : context.user_inputs) {
    if (name == graph.source) continue;
    const InputView* view = input_view_named(context.inputs, name);
    if (view == nullptr) continue;
    const std::string text = input_value_text(value).value_or("");
    std::vector<std::string> pieces;
    if (view->type == "text" || view->type == "integer" || view->type == "vector")
      pieces = split_names(text);
    else if (view->type == "number")
      pieces.emplace_back(trim_white_space(text));
    if (pieces.size() < n &&
        std::all_of(pieces.begin(), pieces.end(), [&](const std::string& p) { return contains(nodes, p); }))
      for (const std::string& p : pieces) add_new(ringed, p);
  }

  // Nodes shrink from radius 13 to 9 above 16 nodes.
  const double r = n <= 16 ? 13.0 : 9.0;
  const bool weights = edge_count <= kMostWeightedEdges &&
                       std::any_of(graph.edges.begin(), graph.edges.end(),
                                   [](const GraphEdge& e) { return e.weight.has_value(); });
  // Every edge endpoint is in nodes, because nodes was built from these same edges, so the find
  // always lands inside positions.
  const auto position_of = [&](const std::string& node) {
    return positions[static_cast<std::size_t>(std::find(nodes.begin(), nodes.end(), node) - nodes.begin())];
  };

  std::string body;
  draw_readout(body, context.readout);
  for (const GraphEdge& e : graph.edges) {
    const auto [x1, y1] = position_of(e.from);
    const auto [x2, y2] = position_of(e.to);
    if (!all_finite({x1, y1, x2, y2})) continue;
    body += R"(<line class="tnp-k" x1=")" + svg_number(x1) + R"(" y1=")" + svg_number(y1) +
            R"(" x2=")" + svg_number(x2) + R"(" y2=")" + svg_number(y2) + R"("/>)";
    // Weights are written at the edge's midpoint, 4 px to the right and 4 px up.
    if (edge_count <= kMostWeightedEdges && e.weight)
      body += R"(<text class="tnp-vt" x=")" + svg_number((x1 + x2) / 2.0 + 4.0) + R"(" y=")" +
              svg_number((y1 + y2) / 2.0 - 4.0) + R"(" text-anchor="middle">)" +
              xml_escape(format_significant(*e.weight, 4)) + "</text>";
  }
  for (std::size_t i = 0; i < n; ++i) {
    const auto [x, y] = positions[i];
    if (!all_finite({x, y})) continue;
    const std::string px = svg_number(x);
    const std::string py = svg_number(y);
    // The ring is drawn first, 5 px wider than the node, so the node covers its inner part.
    if (contains(ringed, nodes[i]))
      body += R"(<circle class="tnp-k" cx=")" + px + R"(" cy=")" + py + R"(" r=")" +
              svg_number(r + 5.0) + R"("/>)";
    body += R"(<circle class=")" + std::string(contains(filled, nodes[i]) ? "tnp-d" : "tnp-d4") +
            R"(" cx=")" + px + R"(" cy=")" + py + R"(" r=")" + (r == 13.0 ? "13" : "9") +
            R"("/><text class="tnp-bt" x=")" + px + R"(" y=")" + svg_number(y + 4.5) +
            R"(" text-anchor="middle">)" + xml_escape(truncate_chars(nodes[i], 4)) + "</text>";
    // texts holds one entry per node, since only a list of length n becomes per_node.
    if (per_node)
      body += R"(<text class="tnp-vt" x=")" + px + R"(" y=")" + svg_number(y + r + 15.0) +
              R"(" text-anchor="middle">)" + xml_escape(per_node->texts[i]) + "</text>";
  }

  FigureDraft draft;
  draft.body = std::move(body);
  // Edges from the answer are titled as computed; edges from an input are titled with the node and
  // edge counts.
  draft.title = graph.computed ? "The computed " + graph.source + " as a graph"
                               : "The network of " + graph.source + " (" + std::to_string(n) +
                                     " nodes, " + std::to_string(edge_count) + " edges)";
  draft.caption = "The " + std::to_string(edge_count) + " edges as given" +
                  (weights ? " (weights written on them)" : "") + ", drawn " +
                  (data ? "at the given coordinates" : "with the nodes on a circle") + ".";
  if (!filled.empty()) draft.caption += " Filled: nodes named by the answer (" + join(filled, ", ") + ").";
  if (!ringed.empty()) draft.caption += " Ringed: nodes named in the inputs (" + join(ringed, ", ") + ").";
  if (per_node) draft.caption += " Under each node: its " + per_node->row + ".";
  return draft;
}

}  // namespace tn::figures
