// The code that names the model of a phase, and the families that the codes fall into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/text.h"

namespace phasica {

/// Four letters and a flag character (blank, or M for a magnetic term), held as one integer.
class ModelCode {
 public:
  constexpr ModelCode() = default;
  constexpr explicit ModelCode(std::string_view text) : packed_{pack(text)} {}

  /// All five characters agree: is("SUBI") does not hold for SUBIM.
  constexpr bool is(std::string_view code) const { return packed_ == pack(code); }
  /// The first letters agree, whatever follows: startsWith("SUBG") holds for SUBGM.
  constexpr bool startsWith(std::string_view letters) const {
    const std::uint64_t mask = (std::uint64_t{1} << (8 * letters.size())) - 1;
    return (packed_ & mask) == (pack(letters) & mask);
  }

  /// Character 1 to 5.
  constexpr char letter(int position) const { return static_cast<char>(packed_ >> (8 * (position - 1))); }
  constexpr char flag() const { return letter(length); }
  constexpr bool magnetic() const { return flag() == 'M'; }
  constexpr bool aqueous() const { return letter(4) == 'Z'; }
  constexpr bool hasSublattices() const { return startsWith("SUB") || startsWith("QUSL"); }

  /// The five characters.
  constexpr Text<5> text() const {
    const char letters[] = {letter(1), letter(2), letter(3), letter(4), letter(5)};
    return Text<5>{{letters, length}};
  }
  constexpr bool operator==(const ModelCode&) const = default;

 private:
  static constexpr std::size_t length = 5;

  static constexpr std::uint64_t pack(std::string_view text) {
    const auto at = [text](std::size_t i) {
      return std::uint64_t{static_cast<unsigned char>(i < text.size() ? text[i] : ' ')} << (8 * i);
    };
    return at(0) | at(1) | at(2) | at(3) | at(4);
  }

  std::uint64_t packed_ = 0;
};

/// Which routine gives the excess Gibbs energy of a phase.
enum class ExcessModel {
  none,                     ///< IDMX and every unknown code
  redlichKister,            ///< RKMP
  hochArpshofen,            ///< HOCH
  quadruplet,               ///< SUBG
  kohlerToop,               ///< QKTO
  ionicLiquid,              ///< SUBI
  equivalentFractions,      ///< SUBM, SUBK
  compoundEnergy,           ///< SUBL, SUBE, SUBS, SUBO, SUBP
  quasichemicalSublattice,  ///< QUSL
  pairSum,                  ///< QGTS
  cell,                     ///< GAYE
  quasichemicalPair,        ///< QUAS, QSOL and the other Q codes
  binaryDefect,             ///< BDEF
  wagner,                   ///< WAGN
  helgeson,                 ///< HELZ
  aqueous,                  ///< the other codes that end in Z
  virialGas,                ///< IDVT, USG.
  fluid,                    ///< IDBS
  userPair,                 ///< USP.
  userAqueous,              ///< the other codes that begin with US and end in Z
  userExcess,               ///< USX.
};

/// The tests overlap, so their order matters.
constexpr ExcessModel excessModelOf(ModelCode code) {
  using enum ExcessModel;
  if (code.startsWith("RKMP")) return redlichKister;
  if (code.startsWith("HOCH")) return hochArpshofen;
  if (code.startsWith("SUBG")) return quadruplet;
  if (code.startsWith("QKTO")) return kohlerToop;
  if (code.is("SUBI")) return ionicLiquid;
  if (code.startsWith("SUBM") || code.is("SUBK")) return equivalentFractions;
  if (code.startsWith("SUB")) return compoundEnergy;
  if (code.startsWith("QUSL")) return quasichemicalSublattice;
  if (code.startsWith("QGTS")) return pairSum;
  if (code.is("GAYE")) return cell;
  if (code.startsWith("Q")) return quasichemicalPair;
  if (code.is("BDEF")) return binaryDefect;
  if (code.startsWith("WAGN")) return wagner;
  if (code.aqueous() && !code.startsWith("US")) return code.is("HELZ") ? helgeson : aqueous;
  if (code.startsWith("USG") || code.is("IDVT")) return virialGas;
  if (code.is("IDBS")) return fluid;
  if (code.startsWith("USP")) return userPair;
  if (code.startsWith("US") && code.aqueous()) return userAqueous;
  if (code.startsWith("USX")) return userExcess;
  return none;
}

/// How a phase counts its sites, and with that the form of its excess terms in the data-file.
enum class SublatticeKind {
  none,        ///< one coefficient record per term
  series,      ///< RKMP, SUBP, SUBS, SUBI: a term is a series of coefficient records
  perSite,     ///< SUBL, SUBE, SUBO: series too; inside, amounts and energies are per mole of sites
  perFormula,  ///< the same three with a flag character: per formula unit
};

constexpr SublatticeKind sublatticeKindOf(ModelCode code) {
  if (code.startsWith("SUBL") || code.startsWith("SUBE") || code.startsWith("SUBO")) {
    return code.flag() == ' ' ? SublatticeKind::perSite : SublatticeKind::perFormula;
  }
  const bool series = code.startsWith("RKMP") || code.is("SUBP") || code.is("SUBS") || code.is("SUBI");
  return series ? SublatticeKind::series : SublatticeKind::none;
}

}  // namespace phasica
