// The payloads of the kinds re.Pattern and re.Match: immutable shared records made by the
// regular-expression module and shown by the text forms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/value.h"

struct pcre2_real_code_8;  // a compiled PCRE2 expression (8-bit code units)

namespace tn {

// A named capture group and its group index.
struct GroupName {
  std::string name;
  std::uint64_t index = 0;
};

// A compiled pattern. The four expressions are owned and freed with the record.
struct RePattern : HeapObject {
  static constexpr ValueKind kind = ValueKind::RePattern;
  RePattern() = default;
  RePattern(const RePattern&) = delete;
  RePattern& operator=(const RePattern&) = delete;
  ~RePattern();

  pcre2_real_code_8* search_re = nullptr;     // the flag prefix and the rewritten pattern
  pcre2_real_code_8* match_re = nullptr;      // anchored at the start
  pcre2_real_code_8* fullmatch_re = nullptr;  // anchored at both ends
  pcre2_real_code_8* tail_re = nullptr;       // anchored at the end only
  std::string pattern;                        // as the caller gave it, before rewriting
  std::vector<GroupName> group_names;         // in increasing group index
  std::int64_t flags = 0;
  std::uint64_t groups = 0;  // capture groups, the whole match not counted
};

// One group of a match: whether it took part, and its byte offsets into the subject.
struct MatchSpan {
  bool matched = false;
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};

// A successful match.
struct ReMatch : HeapObject {
  static constexpr ValueKind kind = ValueKind::ReMatch;
  std::vector<MatchSpan> spans;  // groups + 1 entries; entry 0 is the whole match
  std::vector<GroupName> group_names;
  PyValue string;                // the subject, a str value (shared, not copied)
  std::uint64_t string_len = 0;  // in bytes
};

inline const RePattern& value_pattern(const PyValue& v) { return v.payload<RePattern>(); }
inline const ReMatch& value_match(const PyValue& v) { return v.payload<ReMatch>(); }

}  // namespace tn
