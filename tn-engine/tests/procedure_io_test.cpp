/*
 * Tests two conversions: input_to_value, which turns each TypedInput variant into a runtime value,
 * and value_to_json, which turns runtime values into JSON text. Rows pair a value with the text it
 * must give, either its repr or the written JSON. json_text folds a failed conversion into its
 * diagnostic text, so success and error cases can be compared the same way. The last test builds
 * containers that hold themselves and deeply nested lists to check the cycle and depth errors.
 */
#include "runtime/procedure_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "runtime/mpf.h"
#include "runtime/regex_objects.h"
#include "runtime/text_forms.h"

namespace tn {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Short name so the rows stay on one line.
PyValue s(const char* text) { return str_value(text); }

TEST(InputToValue, EveryVariant) {
  struct Row {
    TypedInput input;
    const char* repr;
  };
  // Vector and matrix entries always come out as floats (1 becomes 1.0); an edge without a weight
  // gives a 2-tuple and one with a weight a 3-tuple.
  const Row rows[] = {
      {TypedInput::make_float(2.5), "2.5"},
      {TypedInput::make_float(-0.0), "-0.0"},
      {TypedInput::make_int(-7), "-7"},
      {TypedInput::make_text("it's"), "\"it's\""},
      {TypedInput::make_bool(true), "True"},
      {TypedInput::make_vector({}), "[]"},
      {TypedInput::make_vector({1, 2.5}), "[1.0, 2.5]"},
      {TypedInput::make_matrix({{1, 2}, {3, 4}}), "[[1.0, 2.0], [3.0, 4.0]]"},
      {TypedInput::make_edges({Edge{"a", "b", 2.5}}), "[('a', 'b', 2.5)]"},
      {TypedInput::make_edges({Edge{"a", "b", std::nullopt}, Edge{"b", "c", std::nullopt}}),
       "[('a', 'b'), ('b', 'c')]"},
      {TypedInput::make_edges({}), "[]"},
  };
  for (const Row& r : rows) EXPECT_EQ(value_repr(input_to_value(r.input)), r.repr);

  // Checked apart from the repr: a whole float such as 1.0 stays a float, and ints and bools keep
  // their own kinds.
  const PyValue v = input_to_value(TypedInput::make_float(1.0));
  EXPECT_TRUE(v.is_float());
  EXPECT_TRUE(input_to_value(TypedInput::make_int(1)).is_int());
  EXPECT_TRUE(input_to_value(TypedInput::make_bool(false)).is_bool());
  // Each call makes new objects.
  const TypedInput vec = TypedInput::make_vector({1.0});
  // Two calls on the same input are compared by heap address, so a shared result object would fail
  // here.
  EXPECT_NE(input_to_value(vec).heap(), input_to_value(vec).heap());
}

// On failure the error's diagnostic is returned in place of JSON, so a row can expect either text.
std::string json_text(const PyValue& v) {
  const Result<json::Value> j = value_to_json(v);
  if (!j) return j.error().diagnostic();
  return json::write(*j);
}

// None, functions and regex objects all write null, as do non-finite floats and ints past the
// digit limit. A complex becomes a re/im object, and -0.0 writes 0.0. Dict keys are turned into
// strings, and a later key with the same string replaces the earlier value but keeps the first
// key's place: {1:'a', 2:'b', '1':'c'} writes {"1":"c","2":"b"}.
TEST(ValueToJson, EveryKind) {
  // 10**4300 has 4301 digits and writes null, while -(10**4300 - 1), 4300 nines, is written in
  // full.
  mpz_class ten_4300;
  mpz_ui_pow_ui(ten_4300.get_mpz_t(), 10, 4300);
  const std::string nines = "-" + std::string(4300, '9');
  MpfNumber quarter(100);
  // An MPFR number holding 0.25, rounded to nearest, for the mpf row.
  mpfr_set_d(quarter.get(), 0.25, MPFR_RNDN);
  struct Row {
    PyValue v;
    const char* json;
  };
  const Row rows[] = {
      {none_value(), "null"},
      {function_value([](std::span<const PyValue>) -> PyResult { return none_value(); }), "null"},
      {PyValue::from_heap(ValueKind::RePattern, new RePattern), "null"},
      {PyValue::from_heap(ValueKind::ReMatch, new ReMatch), "null"},
      {bool_value(true), "true"},
      {bool_value(false), "false"},
      {int_value(-42), "-42"},
      {int_value(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      {int_result(mpz_class("1180591620717411303424")), "1180591620717411303424"},
      {int_result(-(ten_4300 - 1)), nines.c_str()},
      {int_result(ten_4300), "null"},
      {float_value(1.5), "1.5"},
      {float_value(-0.0), "0.0"},
      {float_value(1e-5), "0.00001"},
      {float_value(1e-6), "1e-6"},
      {float_value(1e16), "1e+16"},
      {float_value(1e15), "1000000000000000.0"},
      {float_value(-2.5e-300), "-2.5e-300"},
      {float_value(kNaN), "null"},
      {float_value(-kInf), "null"},
      {complex_value(1, kNaN), "{\"re\":1.0,\"im\":null}"},
      {complex_value(-0.0, 2), "{\"re\":0.0,\"im\":2.0}"},
      {fraction_value(Rational(1, 4)), "0.25"},
      {fraction_value(Rational(1, 3)), "0.3333333333333333"},
      {fraction_value(Rational(ten_4300)), "null"},  // beyond the double range: infinite
      {mpf_value(std::move(quarter)), "0.25"},
      {s("a\"b\n"), "\"a\\\"b\\n\""},
      {tuple_from_vec({int_value(1), s("a")}), "[1,\"a\"]"},
      {list_from_vec({}), "[]"},
      {set_from_vec({int_value(2), float_value(0.5)}), "[2,0.5]"},
      {dict_from_pairs({{s("x"), float_value(1.5)},
                        {int_value(2), list_from_vec({bool_value(true), none_value()})}}),
       "{\"x\":1.5,\"2\":[true,null]}"},
      {dict_from_pairs({{int_value(1), s("a")}, {s("1"), s("b")}}), "{\"1\":\"b\"}"},
      {dict_from_pairs({{int_value(1), s("a")}, {int_value(2), s("b")}, {s("1"), s("c")}}),
       "{\"1\":\"c\",\"2\":\"b\"}"},
      {dict_from_pairs(
           {{fraction_value(Rational(1, 2)), int_value(1)}, {none_value(), int_value(2)}}),
       "{\"1/2\":1,\"None\":2}"},
  };
  // The repr is streamed only when a row fails, to name the value.
  for (const Row& r : rows) EXPECT_EQ(json_text(r.v), r.json) << value_repr(r.v);
}

// Cycles are built after construction by pushing a container into its own items through a
// WriteBorrow.
TEST(ValueToJson, ContainersHoldingThemselvesAreErrors) {
  const PyValue a = list_from_vec({int_value(1)});
  WriteBorrow<ListObject>(list_object(a)).items().push_back(a);
  EXPECT_EQ(value_to_json(a).error(), (PyError{ErrorKind::Other, "Circular reference detected"}));
  const PyValue d = dict_from_pairs({});
  // The cycle here passes through a list stored as a dict value, so it is found below the top
  // level as well.
  WriteBorrow<DictObject>(dict_object(d)).items().push_back({s("self"), list_from_vec({d})});
  EXPECT_EQ(value_to_json(d).error(), (PyError{ErrorKind::Other, "Circular reference detected"}));
  // A shared list that is not inside itself is written each time.
  const PyValue shared = list_from_vec({int_value(1)});
  EXPECT_EQ(json_text(tuple_from_vec({shared, shared})), "[[1],[1]]");

  // 5000 nested lists pass the encoder's depth limit, while 900 stay under it.
  PyValue deep = int_value(0);
  for (int k = 0; k < 5000; ++k) deep = list_from_vec({std::move(deep)});
  EXPECT_EQ(
      value_to_json(deep).error(),
      (PyError{ErrorKind::Other, "maximum recursion depth exceeded while encoding a JSON object"}));
  PyValue fine = int_value(0);
  for (int k = 0; k < 900; ++k) fine = list_from_vec({std::move(fine)});
  EXPECT_TRUE(value_to_json(fine));

  // Emptying both containers breaks the cycles built above.
  WriteBorrow<ListObject>(list_object(a)).items().clear();
  WriteBorrow<DictObject>(dict_object(d)).items().clear();
}

}  // namespace
}  // namespace tn
