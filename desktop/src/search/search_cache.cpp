#include "search/search_cache.h"

namespace tn::desktop {

SearchCache& init_search_cache() {
  // Never freed: a detached thread may still search while the process exits.
  static SearchCache& cache = *new SearchCache();
  return cache;
}

}  // namespace tn::desktop
