/*
 * Returns the embedded statistics pack text as a string view.
 */
#include "pack_text.h"

#include "core/embedded.h"

TN_DECLARE_EMBEDDED(statistics_pack)

namespace tn::stats {

std::string_view statistics_pack_text() { return TN_EMBEDDED_TEXT(statistics_pack); }

}  // namespace tn::stats
