/*
 * Finds the value of a relation's target quantity from the values of the others and classifies
 * every way this can fail. check_domains first refuses any given value that breaks its own
 * symbol's sign domain, then feeds each solved form for the target to one TargetSolve. try_form
 * evaluates a form, falling back to an alternative or a variant when it overflows, and picks the
 * variant with the smallest relative error bound. It polishes the value with Newton steps on the
 * residual and keeps distinct values that pass the domain and residual checks, while recording
 * flags for the failures it meets. outcome() turns the kept values, else the flags and rejected
 * values, into one RelationOutcome, which explain_failure puts into a sentence.
 */
#include "core/relation_solve.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <tuple>

#include "base/number_text.h"
#include "base/text_edit.h"
#include "core/formula_checks.h"

namespace tn {

namespace {

// Marks an error bound that is unknown or unusable, and the relative bound of a zero value.
constexpr double kInf = std::numeric_limits<double>::infinity();

using Kind = RelationOutcome::Kind;

// NaN satisfies every domain; "any" and unknown words allow every value.
bool in_domain(double x, const std::string& sign) {
  if (std::isnan(x)) return true;
  if (sign == "positive") return x > 0.0;
  if (sign == "nonnegative") return x >= 0.0;
  return true;
}

// Points into `symbols`, so the result is valid only while that vector lives; null when no symbol
// has the name, and the first match wins when names repeat.
const RelationSymbol* find_symbol(const std::vector<RelationSymbol>& symbols,
                                  const std::string& name) {
  const auto it = std::find_if(symbols.begin(), symbols.end(),
                               [&](const RelationSymbol& s) { return s.name == name; });
  return it != symbols.end() ? &*it : nullptr;
}

// The failures met while trying the forms; set once, never cleared.
struct Flags {
  // The log10 magnitude of the first value found beyond the range of doubles; outcome() ranks this
  // flag above the others.
  std::optional<double> out_of_range;                        // the decade
  // The first overflowing value whose sign breaks the target's domain, as the sign from
  // formula_sign and the log10 magnitude.
  std::optional<std::pair<double, double>> impossible_sign;  // sign, decade
  // Set when cancellation leaves no usable digit, or when an overflow's sign cannot be found.
  bool unreliable = false;

  // The first form's decade is kept; later forms cannot overwrite it.
  void set_out_of_range(double decade) {
    if (!out_of_range) out_of_range = decade;
  }
};

// A value that passed the domain and residual checks, with its error bound, which may be infinite.
struct Accepted {
  double value;
  double error;
};

// One solve of a relation for its target.
class TargetSolve {
 public:
  // Holds references to the relation, target and values, so they must outlive this object; only
  // the domain word is copied.
  TargetSolve(const Relation& relation, const std::string& target, const QuantityValues& values,
              std::string domain)
      : relation_(relation), target_(target), values_(values), domain_(std::move(domain)) {}

  void try_form(const RelationForm& form);
  RelationOutcome outcome() const;

 private:
  bool reliable(const Formula& f) const { return magnitude_reliable(f, values_); }
  std::optional<ComplexValue> finite_value(const Formula& f) const;
  const Formula* first_reliable_variant(const RelationForm& form) const;
  void overflow_analysis(const RelationForm& form);
  bool zero_is_out_of_reach(const RelationForm& form, const Formula& candidate);
  std::pair<double, double> refine(double x) const;
  bool satisfies_relation(double g) const;
  void accept(double g, double error);

  const Relation& relation_;
  const std::string& target_;
  const QuantityValues& values_;
  const std::string domain_;
  Flags flags_;
  std::vector<double> rejected_;
  std::vector<Accepted> accepted_;
};

// Both a failed evaluation and a non-finite value come back as nothing.
std::optional<ComplexValue> TargetSolve::finite_value(const Formula& f) const {
  const auto v = eval_formula_value(f, values_);
  if (!v || !is_finite(*v)) return std::nullopt;
  return *v;
}

// Variants are tried in list order; the first that magnitude_reliable accepts wins.
const Formula* TargetSolve::first_reliable_variant(const RelationForm& form) const {
  for (const Formula& v : form.variants)
    if (reliable(v)) return &v;
  return nullptr;
}

// A form whose value is not finite: the value may still exist beyond the range of doubles.
void TargetSolve::overflow_analysis(const RelationForm& form) {
  // The main form is preferred for sizing the overflow. Without a reliable node, only a form
  // containing log1p flags unreliability; any other form sets no flag and counts toward
  // NoRealValue.
  const Formula* node = reliable(form.form) ? &form.form : first_reliable_variant(form);
  if (node == nullptr) {
    if (contains_log1p(form.form)) flags_.unreliable = true;
    return;
  }
  const auto m = log10_magnitude(*node, values_);
  // Only a magnitude above 1e307 counts as overflow. A non-finite value with a smaller or unknown
  // magnitude, such as a division by zero, sets no flag.
  if (!m || !(*m > 307.0)) return;
  const auto s = formula_sign(*node, values_);
  if (!s) {
    flags_.unreliable = true;
    return;
  }
  // Nonnegative allows a zero sign and positive does not; for example, sign -1 with magnitude 400
  // under "positive" gives impossible_sign (-1, 400).
  const bool violates = (domain_ == "nonnegative" && *s < 0) || (domain_ == "positive" && *s <= 0);
  if (violates) {
    if (!flags_.impossible_sign) flags_.impossible_sign = std::pair(double(*s), *m);
  } else {
    flags_.set_out_of_range(*m);
  }
}

// A candidate that evaluates to exactly zero: for a quantity that must be positive, the zero
// may be an underflow (out of range) or the remains of cancellation (unreliable). True when
// the form is to be abandoned.
bool TargetSolve::zero_is_out_of_reach(const RelationForm& form, const Formula& candidate) {
  // A zero from an unreliable log1p form cannot be trusted as it stands, so it is sized with a
  // reliable node of the form instead.
  if (!reliable(candidate) && contains_log1p(candidate)) {
    const Formula* node = reliable(form.form) ? &form.form : first_reliable_variant(form);
    if (node == nullptr) {
      flags_.unreliable = true;
      return true;
    }
    // Outside a positive domain, a zero is admissible and the form goes on.
    if (domain_ != "positive") return false;
    const auto m = log10_magnitude(*node, values_);
    // Below 1e-307 the zero is an underflow; above it, the zero is what remains after
    // cancellation.
    if (m && *m < -307.0)
      flags_.set_out_of_range(*m);
    else
      flags_.unreliable = true;
    return true;
  }
  // A reliable zero is abandoned only when it underflows a positive quantity. Otherwise it goes
  // on, and a positive domain later rejects it as 0.
  if (domain_ != "positive") return false;
  const auto m = log10_magnitude(candidate, values_);
  if (!m || !(*m < -307.0)) return false;
  flags_.set_out_of_range(*m);
  return true;
}

// Newton steps on the relation's residual; the refined value and its error (infinite when the
// residual gives no usable slope).
std::pair<double, double> TargetSolve::refine(double x) const {
  // The residual with the target set to m; the result carries the sum of the terms and its
  // rounding error.
  const auto r = [&](double m) {
    return eval_residual_terms(relation_.residual_terms, values_, target_, m);
  };
  const auto start = r(x);
  // When the residual cannot be evaluated at the start, x is returned unrefined with an infinite
  // error.
  if (!start) return {x, kInf};
  double m = x;
  double residual = start->sum;
  double error = start->error;
  double slope = std::numeric_limits<double>::quiet_NaN();
  for (int step = 0; step < 6; ++step) {
    // The step is relative to |m|: m = 2 gives h = 2e-7. The 1e-300 floor keeps h nonzero at m =
    // 0.
    const double h = std::fmax(std::fabs(m), 1e-300) * 1e-7;
    const auto up = r(m + h);
    const auto down = r(m - h);
    if (!up || !down) return {x, kInf};
    // A central difference of the residual gives the slope.
    slope = (up->sum - down->sum) / (2.0 * h);
    // Stops when the residual is exactly zero, lies within twice its rounding error so no more can
    // be learned, or has no usable slope.
    if (residual == 0.0 || 2.0 * error >= std::fabs(residual) || slope == 0.0 ||
        !std::isfinite(slope))
      break;
    const double a = m - residual / slope;
    // A step larger than 0.1% of |m| is refused, so refinement only polishes the value and cannot
    // jump to another root. For m = 1000 the largest step is 1.
    if (!std::isfinite(a) || std::fabs(a - m) > 0.001 * std::fmax(std::fabs(m), 1e-300)) break;
    const auto next = r(a);
    if (!next) return {x, kInf};
    // A step that does not shrink |residual| is discarded, and m keeps its previous value.
    if (std::fabs(next->sum) >= std::fabs(residual)) break;
    m = a;
    residual = next->sum;
    error = next->error;
  }
  // The rounding error plus the remaining residual, divided by the slope. For example, error
  // 1e-12, residual 3e-12 and slope 2 give 2e-12.
  const double l = std::isfinite(slope) && slope != 0.0
                       ? (error + std::fabs(residual)) / std::fabs(slope)
                       : kInf;
  return {m, l};
}

bool TargetSolve::satisfies_relation(double g) const {
  // Checks a copy of the values, so the caller's values never see the candidate.
  QuantityValues trial = values_;
  trial.insert_or_assign(target_, g);
  const auto rr = relation_residual(relation_, trial);
  // A relative residual of at most 1e-9, or of at most four times its own rounding error, passes.
  // A residual that cannot be evaluated fails.
  return rr && (rr->residual <= 1e-9 || rr->residual <= 4.0 * rr->error);
}

// Values within 1e-6 relative (absolute below magnitude 1) of a kept one count as the same root,
// and the first error is kept. For example, 100.00005 duplicates 100, since the difference 5e-5 is
// at most 1e-4.
void TargetSolve::accept(double g, double error) {
  for (const Accepted& a : accepted_)
    if (std::fabs(g - a.value) <= std::fmax(std::fabs(a.value), 1.0) * 1e-6) return;
  accepted_.push_back({g, error});
}

void TargetSolve::try_form(const RelationForm& form) {
  const auto plain = eval_formula_value(form.form, values_);
  // A form that cannot be evaluated at all is skipped and sets no flag.
  if (!plain) return;

  // The candidate node: the form itself, or a finite alternative when the form overflows.
  const Formula* candidate = &form.form;
  if (!is_finite(*plain)) {
    candidate = nullptr;
    // The alternative is tried first, then the variants in order, until one is finite.
    if (form.alt && finite_value(*form.alt)) candidate = &*form.alt;
    for (const Formula& v : form.variants) {
      if (candidate != nullptr) break;
      if (finite_value(v)) candidate = &v;
    }
    if (candidate == nullptr) {
      overflow_analysis(form);
      return;
    }
  }

  // The variant with the smallest relative error bound.
  const auto relative_bound = [](const Estimate& e) {
    // A zero value gets an infinite relative bound, so it never wins.
    const double m = magnitude(e.value);
    return m == 0.0 ? kInf : e.error / m;
  };
  // Only the variants compete with the current candidate, and the strict comparison keeps the
  // earlier one on ties. When the candidate cannot be estimated, it is kept as it is.
  if (const auto current = eval_formula(*candidate, values_)) {
    double best = relative_bound(*current);
    for (const Formula& v : form.variants) {
      const auto est = eval_formula(v, values_);
      if (!est || !is_finite(est->value)) continue;
      const double b = relative_bound(*est);
      if (b < best) {
        best = b;
        candidate = &v;
      }
    }
  }
  // When the best-bounded node is unreliable, the first variant that is both reliable and finite
  // replaces it, if there is one.
  if (!reliable(*candidate)) {
    for (const Formula& v : form.variants) {
      if (reliable(v) && finite_value(v)) {
        candidate = &v;
        break;
      }
    }
  }

  const auto value = finite_value(*candidate);
  if (!value) return;
  const double x = value->re;
  const double y = value->im;
  // A nonzero real value below DBL_MIN is subnormal: 1e-310, for example, is reported as out of
  // range with decade -310.
  if (y == 0.0 && x != 0.0 && std::fabs(x) < DBL_MIN) {
    flags_.set_out_of_range(decimal_log10(std::fabs(x)));
    return;
  }
  if (x == 0.0 && y == 0.0 && zero_is_out_of_reach(form, *candidate)) return;
  // An imaginary part above 1e-9 relative (absolute when |x| < 1) means no real value. The form is
  // dropped and sets no flag.
  if (std::fabs(y) > std::fmax(std::fabs(x), 1.0) * 1e-9) return;  // not real

  const auto est = eval_formula(*candidate, values_);
  const double e = est ? est->error : kInf;
  double g = 0.0;
  double l = kInf;
  // A value no larger than its own error bound is zero as far as anyone can tell.
  if (x != 0.0 && !(e >= std::fabs(x))) std::tie(g, l) = refine(x);

  // The domain is checked on the refined value. Rejected values are reported only when nothing is
  // accepted and no flag is set.
  if (!in_domain(g, domain_)) {
    rejected_.push_back(g);
    return;
  }
  if (!satisfies_relation(g)) return;
  // The smaller of the formula's bound and the Newton bound is kept.
  accept(g, std::fmin(e, l));
}

// Precedence: one accepted value, then several, then out of range, impossible sign, unreliable,
// rejected values, and finally no real value.
RelationOutcome TargetSolve::outcome() const {
  RelationOutcome out;
  out.symbol = target_;
  if (accepted_.size() == 1) {
    const Accepted& a = accepted_.front();
    // A value larger than its bound, or one whose bound is unknown, stands. Otherwise it cannot be
    // told from zero, which a positive quantity cannot be.
    if (a.error < std::fabs(a.value) || !std::isfinite(a.error)) {
      out.kind = Kind::Solved;
      out.value = a.value;
      out.error = a.error;
    } else if (domain_ == "positive") {
      out.kind = Kind::Impossible;
      out.values = {0.0};
    } else {
      out.kind = Kind::Solved;
      out.value = 0.0;
      out.error = a.error;
    }
    return out;
  }
  if (accepted_.size() >= 2) {
    out.kind = Kind::Several;
    for (const Accepted& a : accepted_) out.values.push_back(a.value);
    return out;
  }
  if (flags_.out_of_range) {
    out.kind = Kind::OutOfRange;
    out.decade = *flags_.out_of_range;
  } else if (flags_.impossible_sign) {
    out.kind = Kind::ImpossibleSign;
    out.sign = flags_.impossible_sign->first;
    out.decade = flags_.impossible_sign->second;
  } else if (flags_.unreliable) {
    out.kind = Kind::Unreliable;
  } else if (!rejected_.empty()) {
    out.kind = Kind::Impossible;
    out.values = rejected_;
  } else {
    out.kind = Kind::NoRealValue;
  }
  return out;
}

// Unit text for messages: a blank and the unit, or nothing for a pure number.
std::string unit_suffix(const std::string& unit) {
  // The unit "1" counts as a pure number.
  return unit.empty() || unit == "1" ? std::string() : " " + unit;
}

std::string decade_text(double decade) {
  // The floor gives the decade of the leading digit: 400.2 becomes "400" and -307.5 becomes
  // "-308".
  return std::to_string(static_cast<long long>(std::floor(decade)));
}

}  // namespace

RelationOutcome check_domains(const Relation& relation, const std::string& target,
                              const QuantityValues& values) {
  // Inputs are checked in symbol order and the first violation is reported. Symbols without a
  // value are skipped.
  for (const RelationSymbol& s : relation.symbols) {
    const auto it = values.find(s.name);
    if (it == values.end() || in_domain(it->second, s.sign)) continue;
    RelationOutcome out;
    out.kind = Kind::InputOutOfDomain;
    out.value = it->second;
    out.symbol = s.name;
    return out;
  }
  const RelationSymbol* symbol = find_symbol(relation.symbols, target);
  // A target that is not among the symbols gets the domain "any". A target without forms leaves
  // nothing accepted and no flag, which gives NoRealValue.
  TargetSolve solve(relation, target, values, symbol != nullptr ? symbol->sign : "any");
  if (const auto forms = relation.forms.find(target); forms != relation.forms.end())
    for (const RelationForm& form : forms->second) solve.try_form(form);
  return solve.outcome();
}

std::optional<RelativeResidual> relation_residual(const Relation& relation,
                                                  const QuantityValues& values) {
  ComplexValue sum;
  double size = 0.0;
  double error = 0.0;
  // The terms are summed as complex values. `size` adds their magnitudes and so measures how much
  // cancelled, and any term that fails or is not finite makes the whole result nothing.
  for (const Formula& term : relation.residual_terms) {
    const auto t = eval_formula(term, values);
    if (!t || !is_finite(t->value)) return std::nullopt;
    sum.re += t->value.re;
    sum.im += t->value.im;
    size += magnitude(t->value);
    error += t->error;
  }
  // Bounded terms only widen the scale against which the residual is measured.
  double bounded = 0.0;
  for (const Formula& term : relation.residual_bounded) {
    const auto v = eval_formula_value(term, values);
    if (!v || !is_finite(*v)) return std::nullopt;
    bounded += magnitude(*v);
  }
  const double scale = std::fmax(size, bounded);
  // With no terms, or all of them zero, the residual is 0 and any check on it passes.
  if (!(scale > 0.0)) return RelativeResidual{0.0, 0.0};
  // For example, terms 5 and -5.0000001 give a sum of 1e-7 over a scale of about 10, a relative
  // residual of about 1e-8.
  return RelativeResidual{magnitude(sum) / scale, error / scale};
}

std::string explain_failure(const std::vector<RelationSymbol>& symbols, const ModelPack& model,
                            const RelationOutcome& outcome, const GivenTexts& given) {
  const RelationSymbol* symbol = find_symbol(symbols, outcome.symbol);
  const RelationSymbol none;
  // An unknown symbol uses a default-constructed RelationSymbol, so kind, description and sign
  // come out empty.
  const RelationSymbol& s = symbol != nullptr ? *symbol : none;
  const std::string& name = outcome.symbol;
  // The description, or else the kind with underscores as spaces.
  const std::string p = s.desc.empty() ? replace_all(s.kind, "_", " ") : s.desc;
  const auto kind = model.kinds.find(s.kind);
  const std::string u = unit_suffix(kind != model.kinds.end() ? kind->second.unit : "");
  const std::string word = s.sign == "positive"      ? "greater than zero"
                           : s.sign == "nonnegative" ? "zero or more"
                                                     : "valid";
  const auto value_text = [&](double x) { return format_significant(x, 4) + u; };
  const std::string who = p + " (" + name + ")";
  const std::string z = "These inputs cannot all hold at once: check each value and its unit.";

  switch (outcome.kind) {
    case Kind::InputOutOfDomain: {
      // The input's text as the user gave it is preferred to a reformatted number.
      const auto g = given.find(name);
      return who + " must be " + word + ", but it was given as " +
             (g != given.end() ? g->second : format_significant(outcome.value, 6)) +
             ". Check this input.";
    }
    case Kind::Impossible:
      // Only the first rejected value is named.
      return "with these inputs, " + who + " would come out as " +
             value_text(outcome.values.empty() ? 0.0 : outcome.values.front()) +
             ", which is impossible: it must be " + word + ". " + z;
    case Kind::Several: {
      std::string list;
      for (double v : outcome.values) list += (list.empty() ? "" : ", ") + value_text(v);
      return "these inputs allow " + std::to_string(outcome.values.size()) + " values of " + who +
             ": " + list +
             ". The formula alone cannot choose between them; use a capability or a condition "
             "that tells them apart.";
    }
    case Kind::OutOfRange:
      // A nonnegative decade means overflow, a negative one underflow.
      if (outcome.decade >= 0.0)
        return "with these inputs, " + who + " comes out at about 1e" +
               decade_text(outcome.decade) + u +
               ", larger than the largest number this program can represent (about 1e308).";
      return "with these inputs, " + who + " comes out at about 1e" + decade_text(outcome.decade) +
             u +
             ", smaller than the smallest number this program can represent (about 1e-308): it "
             "is effectively zero.";
    case Kind::Unreliable:
      return "with these inputs " + who +
             " cannot be computed reliably: nearly equal quantities cancel in the formula and no "
             "digit of the result survives in double precision. Check each value and its unit.";
    case Kind::ImpossibleSign:
      return "with these inputs, " + who + " would come out at about " +
             (outcome.sign < 0.0 ? "-" : "") + "1e" + decade_text(outcome.decade) + u +
             ", which is impossible: it must be " + word + ". " + z;
    case Kind::NoRealValue:
    // Both NoRealValue and Solved fall through to the generic sentence after the switch.
    case Kind::Solved: break;
  }
  return "with these inputs, no real value of " + who +
         " satisfies the formula (it would need, for example, the square root or logarithm of a "
         "negative number, or a division by zero). " +
         z;
}

}  // namespace tn
