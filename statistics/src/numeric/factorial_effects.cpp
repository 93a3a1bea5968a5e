/*
 * Computes the grand mean and every effect of a two-level factorial design from 2^k responses in
 * standard order. A sign table from the bits of each run number feeds one sign column per nonzero
 * factor mask, and each mask's letters form its label. The columns are visited in label order;
 * each is combined with the responses into a contrast, divided by 2^(k - 1), and zeroed when it
 * falls below a tolerance scaled to the largest response. The result is a dict that starts with
 * the grand mean.
 */
#include "numeric/factorial_effects.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "callables.h"
#include "runtime/arithmetic.h"
#include "runtime/builtins.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "runtime/math_module.h"
#include "runtime/methods.h"
#include "runtime/text_forms.h"
#include "sample_statistics.h"
#include "validators.h"

namespace tn::stats {

namespace {

// Whether bit j of m is set: (m >> j) & 1.
Result<bool> bit_set(std::int64_t m, std::int64_t j) {
  // Example: m = 5, j = 2 gives 5 >> 2 = 1 and 1 & 1 = 1, so factor C is in mask 5 ("AC").
  TN_TRY(const PyValue shifted, value_rshift(int_value(m), int_value(j)));
  TN_TRY(const PyValue bit, value_and_one(shifted));
  return value_truthy(bit);
}

}  // namespace

PyValue effect_order_key_closure(PyValue labels) {
  return make_callable([labels = std::move(labels)](const PyValue& i) -> PyResult {
    TN_TRY(PyValue label, value_getitem(labels, i));
    TN_TRY(PyValue length, builtin_len(label));
    return tuple_from_vec({std::move(length), std::move(label)});
  });
}

PyResult factorial_effects(const PyValue& responses, std::int64_t k) {
  TN_TRY(const PyValue y, to_float_list(responses, "responses"));
  TN_TRY(const PyValue runs, value_pow(int_value(2), int_value(k)));
  TN_TRY(const PyValue count, builtin_len(y));
  // Example: k = 3 needs exactly 8 responses; 7 or 9 are refused with "give 8 responses ...".
  if (!values_equal(count, runs)) {
    TN_TRY(const std::string runs_text, format_value(runs));
    return value_error("give " + runs_text + " responses in standard (Yates) order");
  }
  TN_TRY(const std::int64_t run_count, value_to_i64(runs));

  // signs[r][j]: +1 where factor j is high in run r, else -1.
  std::vector<std::vector<PyValue>> signs;
  // Example with k = 2: run 0 gives [-1, -1], run 1 (A high) gives [1, -1], run 3 gives [1, 1].
  for (const std::int64_t r : int_range(0, run_count, 1)) {
    std::vector<PyValue> row;
    for (const std::int64_t j : int_range(0, k, 1)) {
      TN_TRY(const bool high, bit_set(r, j));
      row.push_back(int_value(high ? 1 : -1));
    }
    signs.push_back(std::move(row));
  }

  const PyValue letters = str_value("ABC");
  std::vector<PyValue> labels;
  std::vector<PyValue> columns;
  // Mask 0 is skipped because it has no factors; the grand mean stands in its place.
  for (const std::int64_t m : int_range(1, run_count, 1)) {
    std::vector<PyValue> label_letters;
    for (const std::int64_t j : int_range(0, k, 1)) {
      TN_TRY(const bool in_mask, bit_set(m, j));
      if (!in_mask) continue;
      TN_TRY(PyValue letter, value_getitem(letters, int_value(j)));
      label_letters.push_back(std::move(letter));
    }
    const PyValue joiner = str_value("");
    // Letters are joined in bit order, so mask 3 gives "AB" and mask 6 gives "BC".
    TN_TRY(
        PyValue label,
        call_method(joiner, "join", std::vector<PyValue>{list_from_vec(std::move(label_letters))}));
    labels.push_back(std::move(label));

    std::vector<PyValue> column;
    for (const std::vector<PyValue>& row : signs) {
      std::vector<PyValue> factors;
      for (const std::int64_t j : int_range(0, k, 1)) {
        TN_TRY(const bool in_mask, bit_set(m, j));
        if (in_mask) factors.push_back(row[static_cast<std::size_t>(j)]);
      }
      // The product of the chosen factor signs, never empty because m is nonzero; for AB at run 1
      // it is 1 * -1 = -1.
      TN_TRY(PyValue sign, math_prod(list_from_vec(std::move(factors))));
      column.push_back(std::move(sign));
    }
    columns.push_back(list_from_vec(std::move(column)));
  }

  const PyValue label_list = list_from_vec(labels);
  std::vector<PyValue> indices;
  for (const std::int64_t i : int_range(0, static_cast<std::int64_t>(labels.size()), 1))
    indices.push_back(int_value(i));
  // Masks yield the labels A, B, AB, C, AC, BC, ABC for k = 3, and sorting on (length, text) gives
  // A, B, C, AB, AC, BC, ABC.
  TN_TRY(const PyValue order, builtin_sorted_key(list_from_vec(std::move(indices)),
                                                 effect_order_key_closure(label_list), false));

  TN_TRY(PyValue grand_mean, mean_of(y));
  std::vector<DictPair> out;
  out.push_back(DictPair{str_value("grand_mean"), std::move(grand_mean)});

  std::vector<PyValue> magnitudes;
  TN_TRY(ValueIter y_it, value_iter(y));
  while (std::optional<PyValue> v = value_iter_next(y_it)) {
    TN_TRY(PyValue magnitude, builtin_abs(*v));
    magnitudes.push_back(std::move(magnitude));
  }
  TN_TRY(PyValue scale, builtin_min_max(std::vector<PyValue>{list_from_vec(std::move(magnitudes))},
                                        /*is_max=*/true));
  // If every response is zero, a tolerance of 0 would mark no effect as negligible, and a -0.0
  // contrast would survive.
  if (values_equal(scale, int_value(0))) scale = float_value(1.0);
  TN_TRY(const PyValue tolerance, value_mul(float_value(1e-12), scale));
  TN_TRY(const PyValue divisor, value_pow(int_value(2), int_value(k - 1)));

  // The output follows the sorted order because dict pairs are appended in this loop.
  TN_TRY(ValueIter order_it, value_iter(order));
  while (std::optional<PyValue> index = value_iter_next(order_it)) {
    const std::size_t i = static_cast<std::size_t>(index->as_int());
    // Each pair holds the sign for one run and that run's response.
    TN_TRY(const PyValue pairs, builtin_zip(std::vector<PyValue>{columns[i], y}));
    std::vector<PyValue> signed_responses;
    TN_TRY(ValueIter pair_it, value_iter(pairs));
    while (std::optional<PyValue> pair = value_iter_next(pair_it)) {
      const std::vector<PyValue>& sv = pair->tuple_items();
      TN_TRY(PyValue term, value_mul(sv[0], sv[1]));
      signed_responses.push_back(std::move(term));
    }
    // Example: k = 2, y = [1, 2, 3, 4]: the A column [-1, 1, -1, 1] gives 2, so A = 2 / 2 = 1.0. B
    // gives 4 / 2 = 2.0, AB gives 0 / 2 = 0.0, and the grand mean is 2.5.
    TN_TRY(const PyValue contrast, math_fsum(list_from_vec(std::move(signed_responses))));
    TN_TRY(PyValue effect, value_truediv(contrast, divisor));
    TN_TRY(const PyValue size, builtin_abs(effect));
    // Both exact zeros and rounding noise from equal responses become 0.0 here.
    TN_TRY(const bool negligible, value_lt(size, tolerance));
    if (negligible) effect = float_value(0.0);
    out.push_back(DictPair{labels[i], std::move(effect)});
  }
  return dict_from_pairs(std::move(out));
}

}  // namespace tn::stats
