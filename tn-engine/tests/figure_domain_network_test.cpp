// The network figure: the graph of an edges input or of an edge list in the answer, its nodes on
// a circle or at given coordinates, filled, ringed and labelled by the answer and the inputs.
#include "figures/network_figure.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "figure_domain_test_model.h"
#include "json_text.h"

namespace tn::figures {
namespace {

using testing::count_of;
using testing::DomainModel;
using testing::num;
using testing::Outputs;
using testing::parse_json;
using testing::texts_of_class;

TEST(NetworkMakerTest, AGraphCapabilityDrawsItsEdgesInput) {
  DomainModel model(
      R"([{"symbol": "g", "kind": "number", "meaning": "the graph", "type": "edges", "required": false},
          {"symbol": "start", "kind": "number", "meaning": "the first node", "type": "text", "required": false}])",
      R"([{"symbol": "total", "kind": "number", "meaning": "total weight"},
          {"symbol": "nearest_node", "kind": "number", "meaning": "the nearest node"}])",
      "total");
  // The weights are summed for the answer; "nearest_node" names B, and that fills B's circle.
  model.compute = [](const TypedInputs& in) -> std::optional<Outputs> {
    double total = 0;
    for (const Edge& e : in.at("g").as_edges()) total += e.weight.value_or(1);
    return Outputs{{"total", num(total)}, {"nearest_node", json::Value("B")}};
  };
  const std::vector<Figure> figures = model.figures({{"g", InputValue::text("A-B 4")}});
  const Figure* graph = testing::figure_titled(figures, "The network of g (2 nodes, 1 edges)");
  ASSERT_NE(graph, nullptr) << ::testing::PrintToString(testing::figure_titles(figures));
  EXPECT_EQ(graph->caption,
            "The 1 edges as given (weights written on them), drawn with the nodes on a circle. "
            "Filled: nodes named by the answer (B). Your inputs: g = A-B 4.");
  // The two nodes sit one above the other on the circle, and the weight 4 is written beside the
  // line between them.
  EXPECT_NE(graph->svg.find(R"(<line class="tnp-k" x1="300.0" y1="56.0" x2="300.0" y2="274.0"/>)"
                            R"(<text class="tnp-vt" x="304.0" y="161.0" text-anchor="middle">4</text>)"),
            std::string::npos);
  // A, which the answer does not name, is drawn in the unfilled class tnp-d4, with its label 4.5
  // pixels below the centre.
  EXPECT_NE(graph->svg.find(R"(<circle class="tnp-d4" cx="300.0" cy="56.0" r="13"/>)"
                            R"(<text class="tnp-bt" x="300.0" y="60.5" text-anchor="middle">A</text>)"),
            std::string::npos);
  EXPECT_NE(graph->svg.find(R"(<circle class="tnp-d" cx="300.0" cy="274.0" r="13"/>)"), std::string::npos);
}

// Builds a figure context by hand around a model with no inputs: `declare` adds an input view,
// `give` adds the user's text, and `answer` adds an answer row.
class NetworkFigureTest : public ::testing::Test {
 protected:
  NetworkFigureTest()
      : model_("[]", R"([{"symbol": "y", "kind": "number", "meaning": "y"}])", "y") {}

  // A deque keeps earlier declarations in place as more are appended.
  void declare(std::string symbol, std::string type) {
    ProcedureInput& input = declarations_.emplace_back();
    input.symbol = std::move(symbol);
    input.type = std::move(type);
    input.kind = "number";
    context_.inputs.push_back(procedure_input_view(model_.pack, input));
  }
  void give(std::string name, std::string text) {
    context_.user_inputs.emplace_back(std::move(name), InputValue::text(std::move(text)));
  }
  void answer(std::string name, std::string json) {
    context_.rows.push_back(ValueRow{std::move(name), "1", "", parse_json(json)});
  }
  // Every drawn body must parse as XML before the test looks at it.
  std::optional<FigureDraft> draw() {
    std::optional<FigureDraft> draft = network_figure(context_);
    if (draft) {
      EXPECT_TRUE(testing::fragment_parses_as_xml(draft->body));
    }
    return draft;
  }
  // "n0-n1 1; n1-n2 1; ..." with `count` edges along a path.
  static std::string path_edges(int count, bool weighted) {
    std::string text;
    for (int i = 0; i < count; ++i)
      text += (i ? "; " : "") + std::string("n") + std::to_string(i) + "-n" + std::to_string(i + 1) +
              (weighted ? " 1" : "");
    return text;
  }
  // Builds a JSON list of `count` identical ["A","B"] pairs, so the edge count can grow while the
  // graph keeps two nodes.
  static std::string pairs(int count) {
    std::string json = "[";
    for (int i = 0; i < count; ++i) json += std::string(i ? "," : "") + R"(["A","B"])";
    return json + "]";
  }

  DomainModel model_;
  std::deque<ProcedureInput> declarations_;
  FigureContext context_;
};

TEST_F(NetworkFigureTest, WeightsAreWrittenOnThirtyEdgesAtMost) {
  declare("g", "edges");
  give("g", path_edges(30, true));
  std::optional<FigureDraft> draft = draw();
  ASSERT_TRUE(draft);
  EXPECT_EQ(count_of(draft->body, R"(<text class="tnp-vt")"), 30u);
  EXPECT_TRUE(draft->caption.starts_with("The 30 edges as given (weights written on them), drawn"));
  EXPECT_EQ(count_of(draft->body, R"(r="13")"), 0u);
  // 31 nodes are drawn with radius 9 instead of 13.
  EXPECT_EQ(count_of(draft->body, R"(r="9")"), 31u) << "31 nodes are drawn small";

  context_.user_inputs.back().second = InputValue::text(path_edges(31, true));
  draft = draw();
  ASSERT_TRUE(draft);
  EXPECT_EQ(count_of(draft->body, R"(<text class="tnp-vt")"), 0u);
  // Above 30 edges the weights are neither written nor mentioned in the caption.
  EXPECT_EQ(draft->caption, "The 31 edges as given, drawn with the nodes on a circle.");
  EXPECT_EQ(draft->title, "The network of g (32 nodes, 31 edges)");

  context_.user_inputs.back().second = InputValue::text(path_edges(32, false));
  // 32 unweighted edges make 33 nodes, more than the figure takes.
  EXPECT_FALSE(draw()) << "33 nodes";
}

TEST_F(NetworkFigureTest, EdgeListsOfTheAnswer) {
  answer("hedges_g", "0.8");
  answer("mst_edges", R"([["A","B"],["B","C"]])");
  std::optional<FigureDraft> draft = draw();
  ASSERT_TRUE(draft);
  // hedges_g holds a number and is not an edge list, so the list row mst_edges is drawn and named
  // in the title.
  EXPECT_EQ(draft->title, "The computed mst_edges as a graph");
  EXPECT_EQ(draft->caption, "The 2 edges as given, drawn with the nodes on a circle.");

  // Pairs of numbers name their nodes by their JSON text; further items are ignored.
  context_.rows = {};
  answer("edges", R"([[1, 2, 9], [2, "x"]])");
  draft = draw();
  ASSERT_TRUE(draft);
  // Nodes appear in order of first mention, and the third item 9 is ignored.
  EXPECT_EQ(texts_of_class(draft->body, "tnp-bt"), (std::vector<std::string>{"1", "2", "x"}));

  context_.rows = {};
  answer("edges", R"([["A","B"], 5])");
  EXPECT_FALSE(draw()) << "an item that is not a pair";
  context_.rows = {};
  answer("edges", R"([["A"]])");
  EXPECT_FALSE(draw());

  // Only the first 60 items of a list are read; more than 60 edges in all are too many.
  context_.rows = {};
  answer("edge_list", pairs(70));
  draft = draw();
  ASSERT_TRUE(draft);
  EXPECT_TRUE(draft->caption.starts_with("The 60 edges as given,"));
  // An empty edge list adds no edges but, as the last edge row, names the title.
  answer("more_edges", "[]");
  draft = draw();
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "The computed more_edges as a graph") << "the last edge row names it";
  answer("extra_edges", pairs(1));
  // Edges are counted over all edge rows: 60 + 0 + 1 is one too many.
  EXPECT_FALSE(draw()) << "61 edges";

  context_.rows = {};
  answer("hedges_g", "0.8");
  EXPECT_FALSE(draw()) << "a number is no edge list";
}

TEST_F(NetworkFigureTest, AnEdgesInputComesFirstUnlessItIsEmpty) {
  declare("g", "edges");
  declare("h", "edges");
  give("g", "");
  give("h", "P-Q");
  answer("edges", R"([["A","B"]])");
  std::optional<FigureDraft> draft = draw();
  ASSERT_TRUE(draft);
  // The empty g stops the input search before h, so the answer's edge list is drawn instead.
  EXPECT_EQ(draft->title, "The computed edges as a graph") << "the empty g ends the input search";

  context_.user_inputs[0].second = InputValue::text("A-B; B-C; C-A");
  draft = draw();
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title, "The network of g (3 nodes, 3 edges)");
  context_.user_inputs[0].second = InputValue::text("A-B 1; B-C");
  draft = draw();
  ASSERT_TRUE(draft);
  // A list that mixes weighted and unweighted edges refuses g, and the search goes on to h.
  EXPECT_EQ(draft->title, "The network of h (2 nodes, 1 edges)") << "g is refused, h is next";

  std::string many;
  for (int i = 0; i < 61; ++i) many += std::string(i ? "; " : "") + (i % 2 ? "A-B" : "B-C");
  context_.user_inputs[0].second = InputValue::text(many);
  // With 61 edges in g nothing is drawn, even though h still holds a usable graph.
  EXPECT_FALSE(draw()) << "61 edges";
}

TEST_F(NetworkFigureTest, NodesAtTheCoordinatesOfAMatrixInput) {
  declare("g", "edges");
  declare("xy", "matrix");
  declare("other", "matrix");
  give("g", "0-1; 1-2");
  give("xy", "0 0; 1 0; 0 1");
  give("other", "1 2 3");
  std::optional<FigureDraft> draft = draw();
  ASSERT_TRUE(draft);
  // The three rows of xy give one point to each of the nodes 0, 1 and 2, and "other" (one row) is
  // not used.
  EXPECT_EQ(draft->caption, "The 2 edges as given, drawn at the given coordinates.");
  // (0,0) and (1,0) share one height and (0,1) lies higher on the page, so larger y is drawn
  // upward.
  EXPECT_NE(draft->body.find(R"(<line class="tnp-k" x1="199.1" y1="261.9" x2="400.9" y2="261.9"/>)"),
            std::string::npos);
  EXPECT_NE(draft->body.find(R"(<circle class="tnp-d4" cx="199.1" cy="60.1" r="13"/>)"), std::string::npos);

  // A node that has no row (3) or whose name is not a plain whole number (x, -2, a lone +, 2.0)
  // sends the drawing back to the circle.
  for (const char* edges : {R"([["0","1"],["1","3"]])", R"([["0","1"],["1","x"]])",
                            R"([["0","1"],["1","-2"]])", R"([["0","1"],["1","+"]])",
                            R"([["0","1"],["1","2.0"]])"}) {
    context_.user_inputs[0].second = InputValue::json(parse_json(edges));
    draft = draw();
    ASSERT_TRUE(draft) << edges;
    EXPECT_TRUE(draft->caption.ends_with("drawn with the nodes on a circle.")) << edges;
  }
  context_.user_inputs[0].second = InputValue::text("+0-1; 1-+2");
  draft = draw();
  ASSERT_TRUE(draft);
  EXPECT_TRUE(draft->caption.ends_with("at the given coordinates.")) << "one leading + is allowed";
}

TEST_F(NetworkFigureTest, NodesTheAnswerNames) {
  declare("g", "edges");
  give("g", "A-B; B-C; C-D");
  const struct {
    const char* row;
    const char* value;
    const char* filled;  // the caption's part, or empty
    std::size_t count;
  } cases[] = {{"path", R"(["A","C"])", " Filled: nodes named by the answer (A, C).", 2},
               {"order", R"(["A","B","C","D"])", "", 0},
               {"nearest_node", R"("B")", " Filled: nodes named by the answer (B).", 1},
               {"result", R"("B")", "", 0},
               {"best", R"(["A","Z"])", "", 0},
               {"most_central", R"("D")", " Filled: nodes named by the answer (D).", 1}};
  for (const auto& c : cases) {
    context_.rows = {};
    answer(c.row, c.value);
    const std::optional<FigureDraft> draft = draw();
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->caption, std::string("The 3 edges as given, drawn with the nodes on a circle.") + c.filled)
        << c.row;
    // The count of filled circles matches the nodes named.
    EXPECT_EQ(count_of(draft->body, R"(<circle class="tnp-d" )"), c.count) << c.row;
  }
}

TEST_F(NetworkFigureTest, OneNumberPerNodeIsWrittenUnderIt) {
  declare("g", "edges");
  give("g", "A-B; B-C; C-D");
  answer("distance", "[0, 2.5, 4, 7]");
  answer("later", "[1, 2, 3, 4]");
  std::optional<FigureDraft> draft = draw();
  ASSERT_TRUE(draft);
  // Of the two rows with four numbers, only the first is written under the nodes.
  EXPECT_TRUE(draft->caption.ends_with(" Under each node: its distance.")) << "the first such row";
  EXPECT_EQ(texts_of_class(draft->body, "tnp-vt"), (std::vector<std::string>{"0", "2.5", "4", "7"}));
  // The first value sits 28 pixels below the first node's centre at (300, 56).
  EXPECT_NE(draft->body.find(R"(<text class="tnp-vt" x="300.0" y="84.0" text-anchor="middle">0</text>)"),
            std::string::npos);

  // Numbers that name every node are neither numbers per node nor named nodes.
  context_.user_inputs.back().second = InputValue::text("0-1; 1-2; 2-3");
  context_.rows = {};
  // Here the four numbers are also the names of all four nodes.
  answer("distance", "[0, 1, 2, 3]");
  draft = draw();
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->caption, "The 3 edges as given, drawn with the nodes on a circle.");
  EXPECT_EQ(count_of(draft->body, "tnp-vt"), 0u);
}

TEST_F(NetworkFigureTest, NodesTheOtherInputsNameAreRinged) {
  declare("g", "edges");
  declare("start", "text");
  declare("k", "number");
  declare("mode", "choice");
  give("g", "1-2; 2-3; 3-A; A-C");
  give("start", "A; C");
  give("k", " 2 ");
  give("mode", "A");
  std::optional<FigureDraft> draft = draw();
  ASSERT_TRUE(draft);
  // start "A; C" is split into two names and the number " 2 " is trimmed to node 2; the rings are
  // drawn with radius 18 around the nodes.
  EXPECT_TRUE(draft->caption.ends_with(" Ringed: nodes named in the inputs (A, C, 2)."))
      << draft->caption;
  EXPECT_EQ(count_of(draft->body, R"(<circle class="tnp-k")"), 3u);
  EXPECT_NE(draft->body.find(R"(<circle class="tnp-k" cx="429.6" cy="131.3" r="18.0"/>)"),
            std::string::npos)
      << "node 2";
  EXPECT_EQ(count_of(draft->body, R"(cx="300.0" cy="56.0" r="18.0")"), 0u) << "nothing rings node 1";

  context_.user_inputs[1].second = InputValue::text("A, Z");
  context_.user_inputs[2].second = InputValue::text("7");
  draft = draw();
  ASSERT_TRUE(draft);
  // With Z unknown in start and 7 naming no node, nothing is ringed and the caption ends without
  // that part.
  EXPECT_TRUE(draft->caption.ends_with("on a circle.")) << draft->caption;
}

TEST_F(NetworkFigureTest, LabelsAreCutAndLargeGraphsUseSmallNodes) {
  declare("g", "edges");
  give("g", "Boston-Chicago 3");
  std::optional<FigureDraft> draft = draw();
  ASSERT_TRUE(draft);
  // Labels too long for a node are cut to the first letter and three dots.
  EXPECT_EQ(texts_of_class(draft->body, "tnp-bt"), (std::vector<std::string>{"B...", "C..."}));

  declare("start", "text");
  context_.user_inputs = {{"g", InputValue::text(path_edges(16, false))}, {"start", InputValue::text("n3")}};
  draft = draw();
  ASSERT_TRUE(draft);
  EXPECT_EQ(count_of(draft->body, R"(r="9")"), 17u);
  // 17 nodes are drawn small, and the ring around n3 shrinks to radius 14.
  EXPECT_EQ(count_of(draft->body, R"(r="14.0")"), 1u);
  // Names are split at semicolons, commas and whitespace (no-break spaces included), and empty
  // pieces are dropped.
  EXPECT_EQ(split_names(" A ;B,, C\u00a0 D;"), (std::vector<std::string>{"A", "B", "C", "D"}));
}

}  // namespace
}  // namespace tn::figures
