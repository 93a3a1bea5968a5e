// The descriptive family's bindings and the helpers its cores share. The cores themselves live
// by kind: descriptive_central.cpp (centre), descriptive_position.cpp (quantiles and z-scores),
// descriptive_spread.cpp (variances, deviations, frequency tables), descriptive_shape.cpp
// (skewness and kurtosis).
#include "procedures/descriptive.h"

#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "procedures/descriptive_common.h"
#include "runtime/compare.h"
#include "runtime/conversions.h"
#include "validators.h"

namespace tn::stats {

namespace descriptive {

namespace {

PyResult with_min_count(PyResult xs, std::int64_t k) {
  if (!xs) return xs;
  TN_CHECK(require_min_count(*xs, k, "the sample"));
  return xs;
}

struct KeyHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
};

// The str of an output key. The keys are a few dozen words, made on every run of a core: each
// thread keeps one str of each (values never cross threads), as Python keeps one str of each
// identifier-like constant.
PyValue key_str(std::string_view key) {
  thread_local std::unordered_map<std::string, PyValue, KeyHash, std::equal_to<>> made;
  auto it = made.find(key);
  if (it == made.end()) it = made.emplace(std::string(key), str_value(std::string(key))).first;
  return it->second;
}

}  // namespace

PyResult sample_of(const PyValue& x, std::int64_t k) {
  return with_min_count(to_float_list(x, "data"), k);
}

PyResult sample_of(PyValue&& x, std::int64_t k) {
  return with_min_count(to_float_list(std::move(x), "data"), k);
}

PyValue output_dict(std::initializer_list<std::pair<const char*, PyValue>> pairs) {
  std::vector<DictPair> items;
  items.reserve(pairs.size());
  for (const auto& [key, value] : pairs) items.push_back(DictPair{key_str(key), value});
  return dict_from_pairs(std::move(items));
}

Result<std::pair<PyValue, PyValue>> unpack_pair(const PyValue& item) {
  TN_TRY(std::vector<PyValue> parts, value_to_vec(item));
  // The pairs come from zip() and dict.items(); anything else is a defect of the core.
  if (parts.size() != 2) return other_error("expected a pair to unpack");
  return std::pair{std::move(parts[0]), std::move(parts[1])};
}

}  // namespace descriptive

const std::vector<CoreBinding>& descriptive_cores() {
  static const std::vector<CoreBinding> cores = {
      TN_CORE(mean),
      TN_CORE(median),
      TN_CORE(mode),
      TN_CORE(range),
      TN_CORE(weighted_mean),
      TN_CORE(trimmed_mean),
      TN_CORE(geometric_mean),
      TN_CORE(harmonic_mean),
      TN_CORE(percentile),
      TN_CORE(five_number_summary),
      TN_CORE(iqr_outliers),
      TN_CORE(z_score),
      TN_CORE(sample_variance),
      TN_CORE(sample_standard_deviation),
      TN_CORE(population_variance),
      TN_CORE(population_standard_deviation),
      TN_CORE(standard_error_of_mean),
      TN_CORE(coefficient_of_variation),
      TN_CORE(mean_absolute_deviation),
      TN_CORE(median_absolute_deviation),
      TN_CORE(skewness_kurtosis),
      TN_CORE(frequency_table_statistics),
  };
  return cores;
}

}  // namespace tn::stats
