// The runtime's re module: patterns in Python's regular-expression syntax, translated for PCRE2
// (UTF and Unicode-property mode), compiled once per thread and kept in a per-thread cache; match,
// search, fullmatch, finding all matches, split, sub, and the methods of a match object.
//
// Every position a caller sees (pos, start, end, span) counts characters (code points); the
// records hold byte offsets. Every failure of the engine, its backtracking limits included, comes
// back as the Other error "re.error: " + the engine's message.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "runtime/regex_objects.h"
#include "runtime/value.h"

namespace tn {

// The flags re_compile accepts: IGNORECASE, MULTILINE, DOTALL and VERBOSE.
inline constexpr std::int64_t kReIgnoreCase = 2;
inline constexpr std::int64_t kReMultiline = 8;
inline constexpr std::int64_t kReDotAll = 16;
inline constexpr std::int64_t kReVerbose = 64;

// The Other error "re.error: " + detail.
PyError re_error(std::string_view detail);

// The compiled pattern for (pattern, flags), from this thread's cache or compiled and cached.
// A flag bit outside the four above is Unsupported "re flags <flags>"; a pattern that does not
// compile is a re.error (and is not cached).
Result<Ref<RePattern>> re_compile(std::string_view pattern, std::int64_t flags);

// mode "match", "search" or "fullmatch" on the str value `string` from the character position
// pos (clamped to the text): a re.Match value, None when there is no match, or a re.error.
PyResult re_match(const RePattern& pattern, std::string_view mode, const PyValue& string,
                  std::int64_t pos);

// Every match of one compiled expression in text, left to right, each as the spans of group 0
// and of every capture group (byte offsets). An empty match is not reported where the previous
// match ended; after an empty match the search goes on one character further.
Result<std::vector<std::vector<MatchSpan>>> re_find_all(const pcre2_real_code_8* code,
                                                        std::string_view text);

// The pieces of text between the matches, each match's groups (None for a group that took no
// part) inserted between them; at most maxsplit splits when maxsplit > 0. A new list.
PyResult re_split(const RePattern& pattern, std::string_view text, std::int64_t maxsplit);

// The str value `string` with every match replaced by repl: a str template (\1, \g<name>, \n ...)
// or a function called with the re.Match. A new str.
PyResult re_sub(const RePattern& pattern, const PyValue& repl, const PyValue& string);

// The method `name` of a match: group, groups, start, end, span; any other name is Unsupported
// "Match." + name.
PyResult match_method(const ReMatch& match, std::string_view name, std::span<const PyValue> args);

// The text of one group (by name, or by number 0 to groups) as a new str, None when it took no
// part; an unknown name or any other key is an Index error.
PyResult match_group(const ReMatch& match, const PyValue& key);

}  // namespace tn
