/*
 * Frees a compiled pattern's four PCRE2 expressions when its record is destroyed.
 */
#include "runtime/regex_objects.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace tn {

RePattern::~RePattern() {
  // pcre2_code_free accepts null.
  pcre2_code_free(search_re);
  pcre2_code_free(match_re);
  pcre2_code_free(fullmatch_re);
  pcre2_code_free(tail_re);
}

}  // namespace tn
