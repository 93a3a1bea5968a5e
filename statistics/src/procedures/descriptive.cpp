#include "procedures/descriptive.h"

namespace tn::stats {

const std::vector<CoreBinding>& descriptive_cores() {
  // One TN_CORE line for each core defined in this file.
  static const std::vector<CoreBinding> cores = {};
  return cores;
}

}  // namespace tn::stats
