// The notation of excess parameters (TQLPAR): one short text per parameter of a mixture, in the order
// in which they are stored, so that a user can pick the number that TQGPAR and TQCDAT take.
//
// A text is the parameter's number, its order and its members:
//     3: *2 (  1)-(  2)                 a term of order 2 between species 1 and 2
//     1: *R (  1)-(  2) : (  3)-(  4)   a reciprocal term; a colon parts the sublattices
// with the exponents ^[ ], model tags { } and names of a term form that the phase's model needs. Members
// are numbered as the data-file numbers them: the constituents of the phase, or the species of all its
// sublattices in one run.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/formatter.h"
#include "data/section_reading.h"
#include "frame/call.h"
#include "frame/keywords.h"
#include "frame/lookup.h"
#include "records/solution_data.h"
#include "records/system.h"

namespace phasica {
namespace {

/// The longest notation fits in so many characters.
constexpr int notationWidth = 156;

/// A notation as it is built, with columns counted from 1. Unwritten columns are blank.
class Notation {
 public:
  explicit Notation(std::string_view start) {
    text_.fill(' ');
    put(1, start);
    length_ = static_cast<int>(start.size());
  }

  /// The text at a column; the length grows to take it in.
  void put(int column, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int at = column + static_cast<int>(i);
      if (at > notationWidth) break;
      text_[static_cast<std::size_t>(at) - 1] = text[i];
    }
  }
  /// An integer right-aligned in `width` columns, or asterisks where it does not fit: a negative value
  /// or one above 9 in one column, one below -99 or above 999 in three.
  void number(int column, int width, int value) {
    const std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) > width) {
      put(column, std::string(static_cast<std::size_t>(width), '*'));
      return;
    }
    put(column + width - static_cast<int>(digits.size()), digits);
  }
  /// The value in the three blanks of a group (   ) that begins at the column.
  void group(int column, int value) { number(column + 1, 3, value); }
  /// The value in the blank of [ ] or { } that begins at the column.
  void bracket(int column, int value) { number(column + 1, 1, value); }

  void setLength(int length) { length_ = length; }
  /// Appends a text; its first column is returned.
  int append(std::string_view text) {
    const int column = length_ + 1;
    put(column, text);
    length_ += static_cast<int>(text.size());
    return column;
  }
  /// Appends "-(   )" or " : (   )", as `opening` begins it, with the value in the group.
  void appendGroup(std::string_view opening, int value) {
    const int column = append(opening) + static_cast<int>(opening.size()) - 1;
    append("   )");
    group(column, value);
  }
  /// Appends "^[ ]" with the value.
  void appendExponent(int value) { bracket(append("^[ ]") + 1, value); }

  int length() const { return length_; }
  std::string_view text() const { return {text_.data(), static_cast<std::size_t>(length_)}; }

 private:
  std::array<char, notationWidth> text_;
  int length_;
};

// Columns of the common start "   3: *2 (  1)".
constexpr int orderColumn = 8;
constexpr int firstGroup = 10;
constexpr int startLength = 14;

/// The integers of a term as read, X1 to X8; 0 beyond them.
struct Integers {
  const Array<int, maxTermIntegers>& XSIDX;
  int operator()(int j) const { return 1 <= j && j <= maxTermIntegers ? XSIDX[j] : 0; }
};

void order(Notation& text, int n) { text.number(orderColumn, 1, n); }
void order(Notation& text, char letter) { text.put(orderColumn, std::string_view{&letter, 1}); }

/// The sublattice of a species of the phase's run; 0 beyond the last.
int sublatticeOf(int p, int species) { return sections::sublatticeOfSpecies(p, species); }

/// The members after the first: "-( )" for one on the sublattice of the member before, " : ( )" for one
/// on another. Each member's own sublattice is looked up, so members need not ascend.
void membersBySublattice(Notation& text, int p, int first, const auto& members, int n) {
  int current = sublatticeOf(p, first);
  for (int k = 2; k <= n; ++k) {
    const int member = members(k);
    const int sublattice = sublatticeOf(p, member);
    if (sublattice == current && current > 0) {
      text.appendGroup("-(", member);
    } else {
      current = sublattice;
      text.appendGroup(" : (", member);
    }
  }
}

/// The polynomial, aqueous, user and cell models: members are constituents.
void polynomialNotation(Notation& text, int p, const ExcessSlot& term) {
  const ModelCode code = MODELCD[p];
  const Integers X{term.XSIDX};
  const int n = term.order();
  order(text, n);
  text.group(firstGroup, X(1));
  if (code.is("GAYE")) {
    // The first member to the power X3, the second, and the term's part n.
    text.put(15, "^ -(   ) { }");
    text.number(16, 1, X(3));
    text.group(18, X(2));
    text.bracket(24, n);
    text.setLength(26);
  } else if (n > 4) {
    text.put(15, "^[ ]");
    text.bracket(16, n);
    text.setLength(18);
  } else if (n >= 2) {
    for (int k = 2; k <= n; ++k) text.appendGroup("-(", X(k));
    const bool tagged = code.startsWith("US") || code.startsWith("PI") || code.startsWith("HOCH");
    if ((n == 2 || n == 4) && tagged) {
      text.bracket(text.append(" { }") + 1, X(3));
      if ((code.is("PIMZ") || code.is("PICZ")) && (X(3) == 1 || X(3) == 2)) {
        text.append(" alpha =");
        text.append(formatted("F8.4", term.XSEXTRA));
      }
    }
  }
}

/// The codes that begin with Q: members with their exponents.
void pairNotation(Notation& text, int p, const ExcessSlot& term) {
  const ModelCode code = MODELCD[p];
  const Integers X{term.XSIDX};
  const int n = term.order();
  order(text, n);
  if (n == 3 && !code.startsWith("QKTO") && !code.startsWith("QUSL")) {
    text.put(15, "^[ ]-(   )^[ ]-(   )");
    text.group(firstGroup, X(2));
    text.bracket(16, std::max(X(4), X(5)));
    text.group(20, X(3));
    text.bracket(26, X(6));
    text.group(30, X(1));
    text.setLength(34);
    return;
  }
  text.group(firstGroup, X(1));
  if (n == 1) return;
  if (code.startsWith("QGTS")) {
    text.appendGroup("-(", X(2));
    text.appendExponent(X(3));
    return;
  }
  text.appendExponent(X(n + 1));
  for (int k = 2; k <= n; ++k) {
    text.appendGroup("-(", X(k));
    text.appendExponent(X(n + k));
  }
}

/// The general sublattice notation: members in the phase's run of species.
void sublatticeNotation(Notation& text, int p, const ExcessSlot& term) {
  const Integers X{term.XSIDX};
  const int n = term.order();
  const int kind = static_cast<int>(term.kind);
  if (term.kind == TermKind::reciprocal) {
    order(text, 'R');
  } else {
    order(text, kind <= 0 ? n : n - NSUBL[p] + 1);
  }
  text.group(firstGroup, X(1));
  if (n <= 1) return;
  membersBySublattice(text, p, X(1), X, n);
}

/// SUBM and SUBK: n - 1 species of one sublattice with their exponents, on a species of the other; or a
/// reciprocal term of two species on each, with four exponents.
void equivalentFractionNotation(Notation& text, const ExcessSlot& term) {
  const Integers X{term.XSIDX};
  const int n = term.order();
  if (X(2 * n - 1) != 0) {
    order(text, 'R');
    text.put(15, "^[ ]-(   )^[ ] : (   )^[ ]-(   )^[ ]");
    text.group(firstGroup, X(1));
    text.bracket(16, X(5));
    text.group(20, X(2));
    text.bracket(26, X(6));
    text.group(32, X(3));
    text.bracket(38, X(7));
    text.group(42, X(4));
    text.bracket(48, X(8));
    text.setLength(50);
    return;
  }
  order(text, n - 1);
  // The first sublattice is written first either way. Where the members mix tells which one that is;
  // with n = 2 there is one of them, so the integer behind it is an exponent, no member.
  const bool mixingFirst = term.member[1].sublattice == 1;
  if (mixingFirst) {
    text.group(firstGroup, X(1));
    text.put(15, "^[ ]");
    text.bracket(16, X(n));
    text.setLength(18);
  } else {
    text.group(firstGroup, X(2 * n));
    text.put(15, " : (   )^[ ]");
    text.group(18, X(1));
    text.bracket(24, X(n));
    text.setLength(26);
  }
  for (int k = 2; k <= n - 1; ++k) {
    text.appendGroup("-(", X(k));
    text.appendExponent(X(n + k - 1));
  }
  if (mixingFirst) text.appendGroup(" : (", X(2 * n));
}

/// SUBG: the quadruplet A B / X Y of the first four integers, with exponents and a further species
/// where the term's form has them, then the form's name.
void quadrupletNotation(Notation& text, int p, const ExcessSlot& term) {
  const Integers X{term.XSIDX};
  const int n = term.order();
  const QuadrupletTerm& subg = term.subg;
  const int S1 = subg.third[1];
  const int S2 = subg.third[2];
  const auto isThird = [&](int c) { return c == S1 || c == S2; };
  if (subg.XSQLET == 'R') {
    order(text, 'R');
  } else {
    order(text, n - 1);
  }
  text.group(firstGroup, X(1));
  for (int k = 1; k <= 4; ++k) {
    const int c = X(k);
    if (k == 2 || k == 4) {
      if (c <= X(k - 1)) continue;
      text.appendGroup("-(", c);
      if (n == 3) {
        text.appendExponent(X(6));
        const int third = std::max(S1, S2);
        const int first = NSLCON[p][1];
        if (third > 0 && ((k == 2 && third <= first) || (k == 4 && third > first))) {
          text.appendGroup("-(", third);
          text.appendExponent(X(7));
        }
      } else if (isThird(c)) {
        text.appendExponent(X(5));
      }
    } else {
      if (k == 3) text.appendGroup(" : (", c);
      if ((n == 3 && c < X(k + 1)) || isThird(c)) text.appendExponent(X(5));
    }
  }
  switch (subg.XSQLET) {
    case 'B': text.append(" (Bragg-Williams)"); break;
    case 'G': text.append(" (Guts)"); break;
    case 'Q': text.append(" (Quasichemical)"); break;
    default: text.append(" (Reciprocal)"); break;
  }
}

/// The notation of the excess parameter whose first slot is m, behind the start of its text.
void XSNOTE(Notation& text, int p, int m) {
  const ModelCode code = MODELCD[p];
  const ExcessSlot& term = XSTERMS[p][m];
  if (code.startsWith("SUBG")) {
    quadrupletNotation(text, p, term);
  } else if (code.startsWith("SUBM") || code.is("SUBK")) {
    equivalentFractionNotation(text, term);
  } else if (code.startsWith("SUB")) {
    sublatticeNotation(text, p, term);
  } else if (code.startsWith("Q")) {
    pairNotation(text, p, term);
  } else {
    polynomialNotation(text, p, term);
  }
}

/// The notation of a magnetic excess parameter.
void magneticNote(Notation& text, int p, int m) {
  const MagneticSlot& term = XSMAG[p][m];
  const Integers X{term.XSIDX};
  const int n = term.XSTYPE;  // the member count
  text.put(1, " ");
  if (term.kind == TermKind::reciprocal) {
    order(text, 'R');
  } else {
    order(text, n - NSUBL[p] + 1);
  }
  text.group(firstGroup, X(1));
  membersBySublattice(text, p, X(1), X, n);
}

/// The caller's arrays: a text and its significant length per parameter.
struct NotationOut {
  char* texts;
  int32_t textLength;
  int32_t* lengths;
};

template <class Slots, class Note>
void listParameters(int p, const Slots& slots, std::string_view start, Note note, int32_t& count,
                    const NotationOut& out) {
  count = 0;
  for (int m = 1; m <= Slots::size() && slots[m].XSTYPE > 0;) {
    ++count;
    Notation text{start};
    text.setLength(startLength);
    text.number(2, 3, count);
    note(text, p, m);
    textOut(text.text(), out.texts, out.textLength, count);
    out.lengths[count - 1] = text.length();
    if (slots[m].XSCOUNT < 1) break;
    m += slots[m].XSCOUNT;
  }
}

Status listNotations(int phaseIndex, std::string_view optionText, int32_t& count, const NotationOut& out) {
  const auto found = CHKPHCON(phaseIndex, 1);
  if (!found) return Status::failed;
  const int p = found->phase;
  if (!isMixture(p)) return RAISEERR(PHASICA_BAD_PHASE_INDEX, phaseIndex);
  const auto kind = PARSEOPT(keywords::excessKind, optionText);
  if (!kind) return Status::failed;
  count = 0;
  if (*kind == ExcessKind::gibbsEnergy) {
    if (XSTERMS[p][1].XSTYPE < 1) return RAISEERR(PHASICA_NO_EXCESS_DATA);
    listParameters(p, XSTERMS[p], "    : *  (   )", XSNOTE, count, out);
  } else {
    if (!MODELCD[p].magnetic()) return RAISEERR(PHASICA_NO_MAGNETIC_DATA);
    if (XSMAG[p][1].XSTYPE < 1) return RAISEERR(PHASICA_NO_MAGNETIC_EXCESS_DATA);
    listParameters(p, XSMAG[p], "M   : *  (   )", magneticNote, count, out);
  }
  return Status::ok;
}

}  // namespace

extern "C" {

PHASICA_API void PHASICA_CALL QXTQLPAR(const int32_t* phase, const char* option, int32_t optionLength,
                                       int32_t* count, char* texts, int32_t textLength, int32_t* lengths,
                                       int32_t* ierr) {
  *ierr = apiCall("TQLPAR", Needs::data, [&] {
    return listNotations(*phase, textIn(option, optionLength), *count, {texts, textLength, lengths});
  });
}

}  // extern "C"
}  // namespace phasica
