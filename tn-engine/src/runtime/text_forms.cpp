/*
 * Builds Python's text forms of runtime values. value_repr drives a ReprWriter that switches on
 * each value's kind and recurses into lists, tuples, dicts and sets, while a NestingPath holds the
 * containers being written, so a cycle or too-deep nesting prints as an ellipsis form. value_str
 * adds a str's own text and a Fraction's n/d form on top of repr. format_value adds the big-int
 * digit limit and a work-budget check on symbolic printing. Texts are quoted by str_repr through
 * quoted_text.
 */
#include "runtime/text_forms.h"

#include <cmath>

#include "runtime/mpf.h"
#include "runtime/nesting.h"
#include "runtime/regex_objects.h"
#include "runtime/symbolic.h"
#include "runtime/work_budget.h"

namespace tn {

namespace {

// Magnitudes below this many bits have at most 4300 digits; above the upper bound, more.
constexpr std::size_t kSurelyShortBits = 14'285;
constexpr std::size_t kSurelyLongBits = 14'288;

// A complex part: float_repr without a final ".0" (1.0 gives 1, -0.0 gives -0).
std::string complex_part_text(double x) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  std::string text = float_repr(x);
  // Only the ".0" suffix is dropped: 1.0 gives "1", while 1.5 stays "1.5".
  if (text.ends_with(".0")) text.resize(text.size() - 2);
  return text;
}

std::string complex_repr(Complex z) {
  std::string im = complex_part_text(z.im);
  // A real part of +0.0 is left out, so the form is "2j"; -0.0 keeps the parenthesised form
  // "(-0+2j)".
  if (z.re == 0.0 && !std::signbit(z.re)) return im + "j";
  // The imaginary part gets an explicit plus sign unless its text begins with a minus, so "(1+2j)"
  // and "(1-2j)".
  if (im[0] != '-') im.insert(0, 1, '+');
  return "(" + complex_part_text(z.re) + im + "j)";
}

// Number of characters (Unicode scalar values) in the first `bytes` bytes of valid UTF-8 text.
std::size_t count_characters(std::string_view text, std::size_t bytes) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < bytes && i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++n;
  return n;
}

std::string match_repr(const ReMatch& m) {
  const std::string& subject = m.string.as_str();
  const MatchSpan& whole = m.spans.at(0);
  const std::string_view matched =
      std::string_view(subject).substr(whole.start, whole.end - whole.start);
  // The span is stored in bytes but shown in characters, found by counting the subject's
  // characters up to each offset.
  return "<re.Match object; span=(" + std::to_string(count_characters(subject, whole.start)) +
         ", " + std::to_string(count_characters(subject, whole.end)) +
         "), match=" + str_repr(matched) + ">";
}

std::string big_int_repr(const mpz_class& n) {
  // Beyond the digit limit repr shows the bit count instead, since repr has no error result.
  if (Result<std::string> text = bigint_to_text(n)) return std::move(*text);
  return "<int of " + std::to_string(mpz_sizeinbase(n.get_mpz_t(), 2)) + " bits>";
}

class ReprWriter {
 public:
  std::string out;

  void write(const PyValue& v) {
    switch (v.kind()) {
      case ValueKind::None: out += "None"; return;
      case ValueKind::Bool: out += v.as_bool() ? "True" : "False"; return;
      case ValueKind::Int: out += std::to_string(v.as_int()); return;
      case ValueKind::BigInt: out += big_int_repr(v.as_big_int()); return;
      case ValueKind::Float: out += float_repr(v.as_float()); return;
      case ValueKind::Complex: out += complex_repr(v.as_complex()); return;
      case ValueKind::Fraction:
        out += "Fraction(" + v.as_fraction().get_num().get_str() + ", " +
               v.as_fraction().get_den().get_str() + ")";
        return;
      case ValueKind::Str: out += str_repr(v.as_str()); return;
      case ValueKind::List: {
        // The container is checked by enter before the Step adds it to the path, so it is not
        // found as its own ancestor.
        if (!enter(v, "[...]")) return;
        NestingPath::Step step(path_, v.heap());
        write_items(ReadBorrow<ListObject>(list_object(v)).items(), "[", "]");
        return;
      }
      case ValueKind::Tuple: {
        if (!enter(v, "(...)")) return;
        NestingPath::Step step(path_, v.heap());
        const std::vector<PyValue>& items = v.tuple_items();
        // A one-item tuple keeps its trailing comma, as in "(1,)".
        write_items(items, "(", items.size() == 1 ? ",)" : ")");
        return;
      }
      case ValueKind::Dict: {
        if (!enter(v, "{...}")) return;
        NestingPath::Step step(path_, v.heap());
        ReadBorrow<DictObject> pairs(dict_object(v));
        out += '{';
        for (std::size_t i = 0; i < pairs.size(); ++i) {
          if (i > 0) out += ", ";
          write(pairs[i].key);
          out += ": ";
          write(pairs[i].value);
        }
        out += '}';
        return;
      }
      case ValueKind::Set: {
        if (!enter(v, "set(...)")) return;
        NestingPath::Step step(path_, v.heap());
        ReadBorrow<SetObject> items(set_object(v));
        // An empty set prints "set()" because "{}" would read as an empty dict.
        if (items.empty())
          out += "set()";
        else
          write_items(items.items(), "{", "}");
        return;
      }
      case ValueKind::Function: out += "<function>"; return;
      case ValueKind::RePattern:
        out += "re.compile(" + str_repr(value_pattern(v).pattern) + ")";
        return;
      case ValueKind::ReMatch: out += match_repr(value_match(v)); return;
      case ValueKind::Expr: out += sym_to_text(value_expr(v)); return;
      case ValueKind::Poly: {
        const Poly& p = value_poly(v);
        // The expression made from the polynomial is a temporary, printed and then released.
        out += "Poly(" + sym_to_text(*poly_to_expr(p)) + ", ";
        out += poly_generator(p);
        out += ", domain='QQ')";
        return;
      }
      case ValueKind::Mpf: out += "mpf('" + float_repr(mpf_to_float(value_mpf(v))) + "')"; return;
    }
  }

 private:
  NestingPath path_;

  // False (after writing the ellipsis form) for a container already being written or too deep.
  bool enter(const PyValue& v, const char* ellipsis) {
    // Writing goes on only when v is not already on the path and the path has room for one more
    // level.
    if (!path_.holds(v.heap()) && !path_.full()) return true;
    out += ellipsis;
    return false;
  }

  void write_items(const std::vector<PyValue>& items, const char* open, const char* close) {
    out += open;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) out += ", ";
      write(items[i]);
    }
    out += close;
  }
};

}  // namespace

std::string quoted_text(std::string_view text, char quote) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 2);
  out += quote;
  for (const char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (ch == '\t') {
      out += "\\t";
    } else if (ch == '\n') {
      out += "\\n";
    } else if (ch == '\r') {
      out += "\\r";
    } else if (ch == '\\' || ch == quote) {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 0xF];
    } else {
      out += ch;
    }
  }
  out += quote;
  return out;
}

std::string str_repr(std::string_view text) {
  const bool apostrophe_only =
      text.find('\'') != std::string_view::npos && text.find('"') == std::string_view::npos;
  return quoted_text(text, apostrophe_only ? '"' : '\'');
}

Result<std::string> bigint_to_text(const mpz_class& n) {
  const std::size_t bits = mpz_sizeinbase(n.get_mpz_t(), 2);
  // Only magnitudes up to kSurelyLongBits are converted; below kSurelyShortBits the text is
  // returned at once, and in between the digit count, sign excluded, decides. Larger numbers fail
  // without building any text.
  if (bits <= kSurelyLongBits) {
    std::string text = n.get_str(10);
    const std::size_t digits = text.size() - (text[0] == '-' ? 1 : 0);
    if (bits < kSurelyShortBits || digits <= kIntTextMaxDigits) return text;
  }
  return value_error("Exceeds the limit (" + std::to_string(kIntTextMaxDigits) +
                     " digits) for integer string conversion; use sys.set_int_max_str_digits() to "
                     "increase the limit");
}

std::string value_repr(const PyValue& v) {
  ReprWriter writer;
  writer.write(v);
  return std::move(writer.out);
}

std::string value_str(const PyValue& v) {
  // A str's own text is returned, without quotes or escapes.
  if (v.is_str()) return v.as_str();
  if (v.is_fraction()) {
    const Rational& q = v.as_fraction();
    // A denominator of 1 prints the numerator alone; otherwise "n/d" with no spaces.
    if (q.get_den() == 1) return q.get_num().get_str();
    return q.get_num().get_str() + "/" + q.get_den().get_str();
  }
  return value_repr(v);
}

Result<std::string> format_value(const PyValue& v) {
  if (v.is_big_int()) return bigint_to_text(v.as_big_int());
  const WorkWatch watch;  // printing a symbolic value charges the budget by its nodes
  std::string text = value_str(v);
  // The text is dropped when printing went past the work budget.
  if (watch.failed()) return work_limit_reached();
  return text;
}

}  // namespace tn
