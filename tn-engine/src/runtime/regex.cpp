#include "runtime/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "base/number_text.h"
#include "base/panic.h"
#include "base/unicode_text.h"
#include "runtime/text_forms.h"

namespace tn {

PyError re_error(std::string_view detail) {
  return PyError{ErrorKind::Other, "re.error: " + std::string(detail)};
}

namespace {

// ---- engine settings
// -----------------------------------------------------------------------------

// Backtracking bounds: a catastrophic pattern such as (a+)+$ on a long text stops with "match limit
// exceeded" within a fraction of a second instead of running for ages. The heap limit (KiB) keeps
// a deep backtracking stack from taking the machine's memory.
constexpr std::uint32_t kMatchLimit = 10'000'000;
constexpr std::uint32_t kDepthLimit = 10'000'000;
constexpr std::uint32_t kHeapLimitKiB = 64 * 1024;

// UTF and Unicode properties give \w \d \b Python's meaning for str patterns; ^ under MULTILINE
// also matches after a final newline, as in Python; \C could split a character, so it is refused.
constexpr std::uint32_t kCompileOptions =
    PCRE2_UTF | PCRE2_UCP | PCRE2_ALT_CIRCUMFLEX | PCRE2_NEVER_BACKSLASH_C;

struct EngineContexts {
  EngineContexts() {
    compile = pcre2_compile_context_create(nullptr);
    match = pcre2_match_context_create(nullptr);
    if (compile == nullptr || match == nullptr) panic("out of memory for the regex engine");
    // Only \n ends a line for . ^ $, whatever the library's build default.
    pcre2_set_newline(compile, PCRE2_NEWLINE_LF);
    pcre2_set_match_limit(match, kMatchLimit);
    pcre2_set_depth_limit(match, kDepthLimit);
    pcre2_set_heap_limit(match, kHeapLimitKiB);
  }
  ~EngineContexts() {
    pcre2_compile_context_free(compile);
    pcre2_match_context_free(match);
  }
  EngineContexts(const EngineContexts&) = delete;
  EngineContexts& operator=(const EngineContexts&) = delete;

  pcre2_compile_context* compile;
  pcre2_match_context* match;
};

EngineContexts& engine() {
  thread_local EngineContexts contexts;
  return contexts;
}

std::string engine_message(int code) {
  PCRE2_UCHAR buffer[256];
  if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0)
    return "error " + std::to_string(code);
  return reinterpret_cast<const char*>(buffer);
}

// ---- Python syntax to PCRE2 syntax ------------------------------------------------------------

// Python's \s is str.isspace(): PCRE2's own \s leaves out U+001C to U+001F and takes U+180E, so
// \s and \S are spelled out as these class members (the second set is the complement).
constexpr std::string_view kSpaceMembers =
    "\\t-\\r\\x1c-\\x20\\x85\\xa0\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}\\x{202f}"
    "\\x{205f}\\x{3000}";
constexpr std::string_view kNonSpaceMembers =
    "\\x00-\\x08\\x0e-\\x1b\\x21-\\x84\\x86-\\x9f\\xa1-\\x{167f}\\x{1681}-\\x{1fff}"
    "\\x{200b}-\\x{2027}\\x{202a}-\\x{202e}\\x{2030}-\\x{205e}\\x{2060}-\\x{2fff}"
    "\\x{3001}-\\x{10ffff}";


bool all_digits(std::string_view s) { return !s.empty() && all_ascii_digits(s); }

// A valid brace body (n, n, ,m or n,m) as PCRE2 reads it; nothing when the brace is literal.
std::optional<std::string> quantifier_body(std::string_view body) {
  const std::size_t comma = body.find(',');
  if (comma == std::string_view::npos) {
    if (all_digits(body)) return std::string(body);
    return std::nullopt;
  }
  const std::string_view low = body.substr(0, comma);
  const std::string_view high = body.substr(comma + 1);
  if (low.empty() && all_digits(high)) return "0" + std::string(body);  // {,m} is {0,m}
  if (all_digits(low) && (high.empty() || all_digits(high))) return std::string(body);
  return std::nullopt;
}

// The code point of the hex digits of \uXXXX or \UXXXXXXXX starting at `pos`, when they are all
// there and name a valid scalar value.
std::optional<char32_t> hex_escape(std::string_view p, std::size_t pos, std::size_t digits) {
  if (p.size() - pos < digits) return std::nullopt;
  std::uint32_t value = 0;
  const char* first = p.data() + pos;
  const auto [end, ec] = std::from_chars(first, first + digits, value, 16);
  if (ec != std::errc() || end != first + digits) return std::nullopt;
  if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return value;
}

std::string hex_text(char32_t c) {
  char buffer[16];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, std::uint32_t{c}, 16);
  return std::string(buffer, end);
}

// Rewrites a Python pattern into PCRE2's syntax: \Z, braces that Python reads literally or as
// {,m}, a [ inside a class, a ] first in a class, \s and \S, \u and \U escapes. The scan works on
// bytes: every character it treats specially is ASCII, and the bytes of others are copied.
Result<std::string> translate_pattern(std::string_view p, std::int64_t flags) {
  std::string out;
  out.reserve(p.size() + 8);
  bool in_class = false;
  std::size_t i = 0;
  while (i < p.size()) {
    const char c = p[i];
    if (c == '\\') {
      if (i + 1 == p.size()) return Fail(re_error("bad escape (end of pattern)"));
      const char e = p[i + 1];
      if (e == 'Z' && !in_class) {
        out += "\\z";
      } else if (e == 's' || e == 'S') {
        const std::string_view members = e == 's' ? kSpaceMembers : kNonSpaceMembers;
        if (in_class) {
          out += members;
        } else {
          out += e == 's' ? "[" : "[^";
          out += kSpaceMembers;
          out += "]";
        }
      } else if (e == 'u' || e == 'U') {
        const std::size_t digits = e == 'u' ? 4 : 8;
        if (const std::optional<char32_t> cp = hex_escape(p, i + 2, digits)) {
          out += "\\x{" + hex_text(*cp) + "}";
          i += 2 + digits;
          continue;
        }
        out += p.substr(i, 2);  // incomplete: the engine reports it
      } else {
        out += p.substr(i, 2);
      }
      i += 2;
      continue;
    }
    if (in_class) {
      if (c == '[') {
        out += "\\[";  // literal: the engine would read [: as a POSIX class
      } else {
        if (c == ']') in_class = false;
        out += c;
      }
      ++i;
      continue;
    }
    switch (c) {
      case '[':
        out += '[';
        ++i;
        if (i < p.size() && p[i] == '^') out += '^', ++i;
        if (i < p.size() && p[i] == ']') out += "\\]", ++i;
        in_class = true;
        continue;
      case '{': {
        const std::size_t close = p.find('}', i + 1);
        if (close != std::string_view::npos) {
          if (std::optional<std::string> body = quantifier_body(p.substr(i + 1, close - i - 1))) {
            out += "{" + *body + "}";
            i = close + 1;
            continue;
          }
        }
        out += "\\{";
        ++i;
        continue;
      }
      case '}':
        out += "\\}";
        ++i;
        continue;
      case '(':
        // A comment is copied as it stands, so that a [ or { in it changes nothing.
        if (p.substr(i, 3) == "(?#") {
          const std::size_t close = p.find(')', i + 3);
          const std::size_t end = close == std::string_view::npos ? p.size() : close + 1;
          out += p.substr(i, end - i);
          i = end;
          continue;
        }
        break;
      case '#':
        if (flags & kReVerbose) {
          const std::size_t newline = p.find('\n', i);
          const std::size_t end = newline == std::string_view::npos ? p.size() : newline + 1;
          out += p.substr(i, end - i);
          i = end;
          continue;
        }
        break;
      default: break;
    }
    // Everything else, $ included (the engine's $ already means end of text or before a final
    // newline, and before any newline under MULTILINE or an inline (?m)), passes through.
    out += c;
    ++i;
  }
  return out;
}

// ---- compiling -------------------------------------------------------------------------------

struct CodeFree {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
using CodePtr = std::unique_ptr<pcre2_code, CodeFree>;

Result<CodePtr> compile_code(const std::string& text) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                                   kCompileOptions, &error, &offset, engine().compile);
  if (code == nullptr) return Fail(re_error(engine_message(error)));
  return CodePtr(code);
}

std::uint32_t pattern_info(const pcre2_code* code, std::uint32_t what) {
  std::uint32_t value = 0;
  pcre2_pattern_info(code, what, &value);
  return value;
}

// The named groups of a compiled expression, in increasing group index.
std::vector<GroupName> named_groups(const pcre2_code* code) {
  const std::uint32_t count = pattern_info(code, PCRE2_INFO_NAMECOUNT);
  const std::uint32_t entry_size = pattern_info(code, PCRE2_INFO_NAMEENTRYSIZE);
  PCRE2_SPTR table = nullptr;
  pcre2_pattern_info(code, PCRE2_INFO_NAMETABLE, &table);
  std::vector<GroupName> names;
  for (std::uint32_t k = 0; k < count; ++k) {
    // Each entry: the group number in two bytes, most significant first, then the name and a NUL.
    const PCRE2_SPTR entry = table + std::size_t{k} * entry_size;
    names.push_back(
        {reinterpret_cast<const char*>(entry + 2), (std::uint64_t{entry[0]} << 8) | entry[1]});
  }
  std::sort(names.begin(), names.end(),
            [](const GroupName& a, const GroupName& b) { return a.index < b.index; });
  return names;
}

Result<Ref<RePattern>> build_pattern(std::string_view pattern, std::int64_t flags) {
  std::string prefix;
  if (flags & kReIgnoreCase) prefix += 'i';
  if (flags & kReMultiline) prefix += 'm';
  if (flags & kReDotAll) prefix += 's';
  if (flags & kReVerbose) prefix += 'x';
  if (!prefix.empty()) prefix = "(?" + prefix + ")";
  TN_TRY(const std::string body, translate_pattern(pattern, flags));
  // Under VERBOSE a trailing # comment would swallow the closing parenthesis of the wrappers.
  const std::string close = (flags & kReVerbose) ? "\n)" : ")";

  Ref<RePattern> record(new RePattern);
  TN_TRY(CodePtr search, compile_code(prefix + body));
  record->search_re = search.release();
  TN_TRY(CodePtr match, compile_code(prefix + "\\A(?:" + body + close));
  record->match_re = match.release();
  TN_TRY(CodePtr full, compile_code(prefix + "\\A(?:" + body + close + "\\z"));
  record->fullmatch_re = full.release();
  TN_TRY(CodePtr tail, compile_code(prefix + "(?:" + body + close + "\\z"));
  record->tail_re = tail.release();

  record->pattern = std::string(pattern);
  record->group_names = named_groups(record->search_re);
  record->flags = flags;
  record->groups = pattern_info(record->search_re, PCRE2_INFO_CAPTURECOUNT);
  return record;
}

// ---- the per-thread pattern cache
// ----------------------------------------------------------------

struct CacheKey {
  std::string_view pattern;
  std::int64_t flags;
};

struct CacheHash {
  using is_transparent = void;
  std::size_t operator()(const CacheKey& k) const {
    return std::hash<std::string_view>()(k.pattern) ^
           (std::hash<std::int64_t>()(k.flags) * 0x9E3779B97F4A7C15ull);
  }
  std::size_t operator()(const std::pair<std::string, std::int64_t>& k) const {
    return (*this)(CacheKey{k.first, k.second});
  }
};

struct CacheEqual {
  using is_transparent = void;
  static CacheKey view(const CacheKey& k) { return k; }
  static CacheKey view(const std::pair<std::string, std::int64_t>& k) {
    return {k.first, k.second};
  }
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    const CacheKey x = view(a), y = view(b);
    return x.flags == y.flags && x.pattern == y.pattern;
  }
};

// Every pattern compiled on this thread, kept until the thread ends. Nothing in a lookup or an
// insertion calls back into this module, so the map is never entered twice at once.
using PatternCache =
    std::unordered_map<std::pair<std::string, std::int64_t>, Ref<RePattern>, CacheHash, CacheEqual>;

PatternCache& pattern_cache() {
  thread_local PatternCache cache;
  return cache;
}

// ---- matching ----------------------------------------------------------------------------------

struct MatchDataFree {
  void operator()(pcre2_match_data* md) const { pcre2_match_data_free(md); }
};
using MatchDataPtr = std::unique_ptr<pcre2_match_data, MatchDataFree>;

MatchDataPtr match_data_for(const pcre2_code* code) {
  pcre2_match_data* md = pcre2_match_data_create_from_pattern(code, nullptr);
  if (md == nullptr) panic("out of memory for the regex engine");
  return MatchDataPtr(md);
}

// One search of code in text from the byte offset `start`: the spans of group 0 and of every
// capture group, nothing when there is no match, or the engine's failure.
Result<std::optional<std::vector<MatchSpan>>> find_at(const pcre2_code* code, std::string_view text,
                                                      std::size_t start, std::uint32_t options,
                                                      pcre2_match_data* md) {
  const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start,
                             options, md, engine().match);
  if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
  if (rc < 0) return Fail(re_error(engine_message(rc)));
  const std::size_t count = pattern_info(code, PCRE2_INFO_CAPTURECOUNT) + std::size_t{1};
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(md);
  std::vector<MatchSpan> spans(count);
  // rc is one more than the highest group that took part (0 would mean a short ovector, which a
  // match data made for the pattern never is); groups from rc on took no part.
  const std::size_t set = rc == 0 ? count : std::min<std::size_t>(count, rc);
  for (std::size_t g = 0; g < set; ++g) {
    if (ovector[2 * g] == PCRE2_UNSET) continue;
    spans[g] = MatchSpan{true, ovector[2 * g], ovector[2 * g + 1]};
  }
  return spans;
}

std::int64_t char_offset(std::string_view text, std::uint64_t byte) {
  return static_cast<std::int64_t>(count_chars(text.substr(0, byte)));
}

PyValue make_match(std::vector<MatchSpan> spans, const std::vector<GroupName>& names,
                   const PyValue& string) {
  auto* m = new ReMatch;
  m->spans = std::move(spans);
  m->group_names = names;
  m->string = string;
  m->string_len = string.as_str().size();
  return PyValue::from_heap(ValueKind::ReMatch, m);
}

std::string_view span_text(std::string_view text, const MatchSpan& span) {
  return text.substr(span.start, span.end - span.start);
}

// ---- substitution templates ------------------------------------------------------------------

// Appends the template expanded for one match to out.
Result<void> expand_template(std::string_view t, const RePattern& pattern, std::string_view text,
                             const std::vector<MatchSpan>& spans, std::string& out) {
  auto append_group = [&](std::uint64_t g) -> Result<void> {
    if (g > pattern.groups) return Fail(re_error("invalid group reference " + std::to_string(g)));
    if (spans[g].matched) out += span_text(text, spans[g]);
    return {};
  };
  std::size_t i = 0;
  while (i < t.size()) {
    const char c = t[i];
    if (c != '\\' || i + 1 == t.size()) {
      out += c;
      ++i;
      continue;
    }
    const char e = t[i + 1];
    if (is_ascii_digit(e)) {
      std::uint64_t g = static_cast<std::uint64_t>(e - '0');
      i += 2;
      if (i < t.size() && is_ascii_digit(t[i]))
        g = g * 10 + static_cast<std::uint64_t>(t[i++] - '0');
      TN_CHECK(append_group(g));
      continue;
    }
    if (e == 'g') {
      // The character after g (normally <) is skipped unread; a > there would end the name
      // before it begins.
      if (i + 2 < t.size() && t[i + 2] == '>') return Fail(re_error("missing <"));
      const std::size_t name_start = std::min(i + 3, t.size());
      const std::size_t close = t.find('>', name_start);
      if (close == std::string_view::npos) return Fail(re_error("missing >"));
      const std::string_view name = t.substr(name_start, close - name_start);
      std::optional<std::uint64_t> g = unsigned_decimal(name);
      if (!g) {
        const auto it = std::find_if(pattern.group_names.begin(), pattern.group_names.end(),
                                     [&](const GroupName& n) { return n.name == name; });
        if (it == pattern.group_names.end())
          return Fail(re_error("unknown group name '" + std::string(name) + "'"));
        g = it->index;
      }
      TN_CHECK(append_group(*g));
      i = close + 1;
      continue;
    }
    i += 2;
    switch (e) {
      case '\\': out += '\\'; continue;
      case 'a': out += '\a'; continue;
      case 'f': out += '\f'; continue;
      case 'n': out += '\n'; continue;
      case 'r': out += '\r'; continue;
      case 't': out += '\t'; continue;
      case 'v': out += '\v'; continue;
      default: break;
    }
    if (is_ascii_letter(e)) return Fail(re_error(std::string("bad escape \\") + e));
    out += '\\';
    out += e;
  }
  return {};
}

// ---- match objects
// -------------------------------------------------------------------------------

// The group a key names: a str by exact name, an int (not a bool) from 0 to groups.
Result<std::size_t> group_index(const ReMatch& m, const PyValue& key) {
  if (key.is_str()) {
    for (const GroupName& n : m.group_names)
      if (n.name == key.as_str()) return static_cast<std::size_t>(n.index);
    return index_error();
  }
  if (key.is_int() && key.as_int() >= 0 &&
      static_cast<std::uint64_t>(key.as_int()) < m.spans.size())
    return static_cast<std::size_t>(key.as_int());
  return index_error();
}

PyValue group_value(const ReMatch& m, std::size_t g) {
  const MatchSpan& span = m.spans[g];
  if (!span.matched) return none_value();
  return str_value(std::string(span_text(m.string.as_str(), span)));
}

// start, end or span of the group named by the optional argument (default group 0).
PyResult group_position(const ReMatch& m, std::string_view name, std::span<const PyValue> args) {
  TN_TRY(const std::size_t g, group_index(m, args.empty() ? int_value(0) : args[0]));
  const MatchSpan& span = m.spans[g];
  const std::string_view text = m.string.as_str();
  const std::int64_t start = span.matched ? char_offset(text, span.start) : -1;
  const std::int64_t end = span.matched ? char_offset(text, span.end) : -1;
  if (name == "start") return int_value(start);
  if (name == "end") return int_value(end);
  return tuple_from_vec({int_value(start), int_value(end)});
}

}  // namespace

// ---- public operations
// ---------------------------------------------------------------------------

Result<Ref<RePattern>> re_compile(std::string_view pattern, std::int64_t flags) {
  PatternCache& cache = pattern_cache();
  if (const auto it = cache.find(CacheKey{pattern, flags}); it != cache.end()) return it->second;
  constexpr std::int64_t kKnownFlags = kReIgnoreCase | kReMultiline | kReDotAll | kReVerbose;
  if (flags & ~kKnownFlags) return unsupported_error("re flags " + std::to_string(flags));
  TN_TRY(Ref<RePattern> record, build_pattern(pattern, flags));
  cache.insert_or_assign(std::pair<std::string, std::int64_t>(pattern, flags), record);
  return record;
}

PyResult re_match(const RePattern& pattern, std::string_view mode, const PyValue& string,
                  std::int64_t pos) {
  if (!string.is_str()) return type_error("a str is required");
  const std::string_view text = string.as_str();
  const std::int64_t n = static_cast<std::int64_t>(count_chars(text));
  const std::size_t start =
      char_byte_offset(text, static_cast<std::size_t>(std::clamp<std::int64_t>(pos, 0, n)));

  const pcre2_code* code = nullptr;
  std::uint32_t options = 0;
  if (mode == "search") {
    code = pattern.search_re;
  } else if (mode == "match") {
    code = start == 0 ? pattern.match_re : pattern.search_re;
  } else if (mode == "fullmatch") {
    code = start == 0 ? pattern.fullmatch_re : pattern.tail_re;
  } else {
    panic("re_match: unknown mode " + std::string(mode));
  }
  // From a later position, match and fullmatch take only a match that starts right there.
  if (start > 0 && mode != "search") options = PCRE2_ANCHORED;

  const MatchDataPtr md = match_data_for(code);
  TN_TRY(std::optional<std::vector<MatchSpan>> spans,
         find_at(code, text, start, options, md.get()));
  if (!spans) return none_value();
  return make_match(std::move(*spans), pattern.group_names, string);
}

Result<std::vector<std::vector<MatchSpan>>> re_find_all(const pcre2_real_code_8* code,
                                                        std::string_view text) {
  std::vector<std::vector<MatchSpan>> matches;
  const MatchDataPtr md = match_data_for(code);
  std::uint32_t options = 0;  // the first search checks that the text is valid UTF-8
  std::optional<std::uint64_t> last_end;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    TN_TRY(std::optional<std::vector<MatchSpan>> spans,
           find_at(code, text, pos, options, md.get()));
    options = PCRE2_NO_UTF_CHECK;
    if (!spans) break;
    const MatchSpan whole = (*spans)[0];
    if (whole.start == whole.end) {
      if (last_end != whole.start) {
        matches.push_back(std::move(*spans));
        last_end = whole.end;
      }
      pos =
          whole.end < text.size() ? whole.end + decode_utf8(text, whole.end).size : text.size() + 1;
    } else {
      matches.push_back(std::move(*spans));
      last_end = whole.end;
      pos = whole.end;
    }
  }
  return matches;
}

PyResult re_split(const RePattern& pattern, std::string_view text, std::int64_t maxsplit) {
  TN_TRY(const auto matches, re_find_all(pattern.search_re, text));
  std::vector<PyValue> pieces;
  std::uint64_t end = 0;
  std::int64_t splits = 0;
  for (const std::vector<MatchSpan>& spans : matches) {
    if (maxsplit > 0 && splits >= maxsplit) break;
    pieces.push_back(str_value(std::string(text.substr(end, spans[0].start - end))));
    for (std::size_t g = 1; g < spans.size(); ++g)
      pieces.push_back(spans[g].matched ? str_value(std::string(span_text(text, spans[g])))
                                        : none_value());
    end = spans[0].end;
    ++splits;
  }
  pieces.push_back(str_value(std::string(text.substr(end))));
  return list_from_vec(std::move(pieces));
}

PyResult re_sub(const RePattern& pattern, const PyValue& repl, const PyValue& string) {
  if (!string.is_str()) return type_error("a str is required");
  const std::string_view text = string.as_str();
  TN_TRY(auto matches, re_find_all(pattern.search_re, text));
  std::string out;
  std::uint64_t end = 0;
  for (std::vector<MatchSpan>& spans : matches) {
    const MatchSpan whole = spans[0];
    out += text.substr(end, whole.start - end);
    if (repl.is_str()) {
      TN_CHECK(expand_template(repl.as_str(), pattern, text, spans, out));
    } else if (repl.is_function()) {
      const PyValue match = make_match(std::move(spans), pattern.group_names, string);
      TN_TRY(const PyValue replacement, value_function(repl)(std::span<const PyValue>(&match, 1)));
      out += value_str(replacement);
    } else {
      return type_error("repl must be a str or a function");
    }
    end = whole.end;
  }
  out += text.substr(end);
  return str_value(std::move(out));
}

PyResult match_group(const ReMatch& match, const PyValue& key) {
  TN_TRY(const std::size_t g, group_index(match, key));
  return group_value(match, g);
}

PyResult match_method(const ReMatch& match, std::string_view name, std::span<const PyValue> args) {
  if (name == "group") {
    if (args.empty()) return group_value(match, 0);
    if (args.size() == 1) return match_group(match, args[0]);
    std::vector<PyValue> items;
    items.reserve(args.size());
    for (const PyValue& key : args) {
      TN_TRY(PyValue item, match_group(match, key));
      items.push_back(std::move(item));
    }
    return tuple_from_vec(std::move(items));
  }
  if (name == "groups") {
    const PyValue fallback = args.empty() ? none_value() : args[0];
    std::vector<PyValue> items;
    for (std::size_t g = 1; g < match.spans.size(); ++g)
      items.push_back(match.spans[g].matched ? group_value(match, g) : fallback);
    return tuple_from_vec(std::move(items));
  }
  if (name == "start" || name == "end" || name == "span") return group_position(match, name, args);
  return unsupported_error("Match." + std::string(name));
}

}  // namespace tn
