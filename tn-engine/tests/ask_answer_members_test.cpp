/*
 * Tests for the helpers that write an answer's JSON members: optional texts, SI value pairs, value
 * rows, assumptions and text arrays. Each test writes into a json::Object and compares the
 * serialized text exactly, so member order, escaping and number format are all checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "ask/answer_members.h"

namespace tn {
namespace {

// Serializes an object so tests can compare exact JSON text, member order included.
std::string written(const json::Object& object) { return json::write(json::Value(object)); }

TEST(AnswerMembers, OptionalTexts) {
  json::Object o;
  // An absent text is written as null rather than left out, and a quote inside a text is escaped.
  put_optional_text(o, "unit", std::nullopt);
  put_optional_text(o, "solved_for", std::string("x\"y"));
  EXPECT_EQ(written(o), R"({"unit":null,"solved_for":"x\"y"})");
  // Setting a member again replaces it in place.
  put_optional_text(o, "unit", std::string("cm"));
  EXPECT_EQ(written(o), R"({"unit":"cm","solved_for":"x\"y"})");
}

TEST(AnswerMembers, SiPairsAndValueRows) {
  json::Object o;
  // NaN and -inf become null; 1.0 keeps its ".0" and 1e-7 keeps its exponent form.
  put_si_pairs(o, {{"x", 2.5},
                   {"y", std::numeric_limits<double>::quiet_NaN()},
                   {"z", -std::numeric_limits<double>::infinity()},
                   {"w", 1.0},
                   {"v", 1e-7}});
  EXPECT_EQ(written(o), R"({"si":[["x",2.5],["y",null],["z",null],["w",1.0],["v",1e-7]]})");

  json::Object rows;
  put_value_rows(rows, std::vector<AnswerRow>{{"mean", json::Value::number(4.2), "cm"},
                                              {"ok", json::Value(true), ""},
                                              {"list", json::Value(json::Array{}), "1"}});
  EXPECT_EQ(written(rows), R"({"values":[["mean",4.2,"cm"],["ok",true,""],["list",[],"1"]]})");
  // Writing the member again with no rows replaces it with an empty array.
  put_value_rows(rows, std::vector<AnswerRow>{});
  EXPECT_EQ(written(rows), R"({"values":[]})");
}

TEST(AnswerMembers, AssumptionsAndTextArrays) {
  json::Object o;
  put_assumptions(o, std::vector<std::string>{});
  EXPECT_EQ(written(o), R"({"assumptions":[]})");
  put_assumptions(o, std::vector<std::string>{"independent samples", "normal \u00E9"});
  EXPECT_EQ(written(o), "{\"assumptions\":[\"independent samples\",\"normal \u00E9\"]}");
  EXPECT_EQ(json::write(json_text_array(std::vector<std::string>{"n", "k"})), R"(["n","k"])");
}

}  // namespace
}  // namespace tn
