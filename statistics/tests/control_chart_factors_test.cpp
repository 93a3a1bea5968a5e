// The control-chart factor tables: their values, float zeros, and one dict per thread.
#include "control_chart_factors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "runtime/builtins.h"
#include "runtime/text_forms.h"

namespace tn::stats {
namespace {

// Collects a dict value's key-value pairs under a read borrow, so each key and value can be
// type-checked on its own after the borrow ends.
std::vector<DictPair> pairs_of(const PyValue& dict) {
  const ReadBorrow<DictObject> pairs(dict_object(dict));
  return pairs.items();
}

TEST(ControlChartFactors, TablesByConstant) {
  struct Case {
    PyResult (*accessor)();
    const char* repr;
  };
  // Each accessor is paired with the exact repr of its table; the zeros in d3 and b3 must print as
  // 0.0, which only a float value does.
  const Case cases[] = {
      {factor_table_a2,
       "{2: 1.88, 3: 1.023, 4: 0.729, 5: 0.577, 6: 0.483, 7: 0.419, 8: 0.373, 9: 0.337, 10: "
       "0.308}"},
      {factor_table_d3,
       "{2: 0.0, 3: 0.0, 4: 0.0, 5: 0.0, 6: 0.0, 7: 0.076, 8: 0.136, 9: 0.184, 10: 0.223}"},
      {factor_table_d4,
       "{2: 3.267, 3: 2.574, 4: 2.282, 5: 2.114, 6: 2.004, 7: 1.924, 8: 1.864, 9: 1.816, "
       "10: 1.777}"},
      {factor_table_a3,
       "{2: 2.659, 3: 1.954, 4: 1.628, 5: 1.427, 6: 1.287, 7: 1.182, 8: 1.099, 9: 1.032, "
       "10: 0.975}"},
      {factor_table_b3,
       "{2: 0.0, 3: 0.0, 4: 0.0, 5: 0.0, 6: 0.03, 7: 0.118, 8: 0.185, 9: 0.239, 10: 0.284}"},
      {factor_table_b4,
       "{2: 3.267, 3: 2.568, 4: 2.266, 5: 2.089, 6: 1.97, 7: 1.882, 8: 1.815, 9: 1.761, "
       "10: 1.716}"},
  };
  for (const Case& c : cases) {
    const PyResult table = c.accessor();
    // ASSERT rather than EXPECT, because the dereferences below need a value that is a dict.
    ASSERT_TRUE(table.has_value() && table->is_dict());
    // The repr shows int keys and float values (0.0, never 0) in the order 2 ... 10.
    EXPECT_EQ(value_repr(*table), c.repr);
    for (const DictPair& pair : pairs_of(*table)) {
      EXPECT_TRUE(pair.key.is_int());
      EXPECT_TRUE(pair.value.is_float());
    }
  }
  // e2 is a single float constant, not a table keyed by subgroup size.
  const PyResult e2 = factor_table_e2();
  ASSERT_TRUE(e2.has_value() && e2->is_float());
  EXPECT_EQ(e2->as_float(), 2.66);
}

TEST(ControlChartFactors, OneDictPerThread) {
  const PyValue first = *factor_table_d4();
  const PyValue again = *factor_table_d4();
  // Two calls on one thread return the same heap object.
  EXPECT_EQ(first.heap(), again.heap());
  std::uintptr_t other = 0;
  std::string other_repr;
  // The thread stores the address and repr of its own table in captured locals; join() returns
  // before they are read here.
  std::thread([&] {
    const PyValue mine = *factor_table_d4();
    other = reinterpret_cast<std::uintptr_t>(mine.heap());
    other_repr = value_repr(mine);
  }).join();
  // Another thread gets a different object with the same contents.
  EXPECT_NE(other, reinterpret_cast<std::uintptr_t>(first.heap()));
  EXPECT_EQ(other_repr, value_repr(first));
}

// Callers subscript a table with the subgroup size: a float size finds the int key; a size
// outside 2 ... 10 is the dict's Key error.
TEST(ControlChartFactors, LookupsBySubgroupSize) {
  const PyValue a2 = *factor_table_a2();
  EXPECT_EQ(value_repr(*value_getitem(a2, int_value(2))), "1.88");
  // The float 5.0 finds the int key 5, whose b3 value is a zero float.
  EXPECT_EQ(value_repr(*value_getitem(*factor_table_b3(), float_value(5.0))), "0.0");
  EXPECT_EQ(value_repr(*value_getitem(*factor_table_b4(), int_value(2))), "3.267");
  const PyResult missing = value_getitem(a2, int_value(11));
  ASSERT_FALSE(missing.has_value());
  // The missing key is reported by its repr, 11, as a Key error.
  EXPECT_EQ(missing.error(), (PyError{ErrorKind::Key, "11"}));
}

}  // namespace
}  // namespace tn::stats
