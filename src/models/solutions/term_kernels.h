// The kernels of the excess terms: each evaluates one term on the fractions of its members and
// leaves its value and slopes in the term cells of the excess work (TRMG, TRMD) or adds its slopes to
// a table by site fraction. Each returns false, and writes nothing, when the product of its members'
// fractions is below 1e-75: the term is skipped.
#pragma once

#include "models/excess_work.h"

namespace phasica {

/// The table that a sublattice kernel adds its slopes to.
enum class SlopeTable {
  excess,            ///< XSDY
  curieTemperature,  ///< TCDY
  magneticMoment,    ///< BETADY
};

/// Which of its slopes a ternary on one sublattice also leaves, times the factor in TRMD(1) and the
/// product of its members, in TRMD(3): the ionic-liquid terms in which the vacancy's fraction scales
/// some of the members.
enum class VacancyFactor { none, all, firstTwo, first, second, third };

/// Binary Redlich-Kister term on two fractions with `count` coefficients from slot m of V:
/// TRMG = xi xj S, TRMD(1) = dTRMG/dxi, TRMD(2) = dTRMG/dxj, S = sum_v V[m+v] (xi - xj)^v.
[[nodiscard]] bool RKBIN(double xi, double xj, SlotValues V, int m, int count);

/// Ternary term xi xj xk (Li vi + Lj vj + Lk vk), v = x + (1 - xi - xj - xk)/3, with its three
/// slopes in TRMD.
[[nodiscard]] bool TERNMUG(double xi, double xj, double xk, double Li, double Lj, double Lk);

/// Quaternary term L xi xj xk xl; the slopes by the first three in TRMD, by the fourth in TRMQ.
[[nodiscard]] bool QUATERN(double xi, double xj, double xk, double xl, double L);

/// Ternary of the species si, sj, sk on sublattice TRMSL(1), fractions in TRMY(1..3), with the
/// parameters L weighted by wi, wj, wk; adds its slopes times TRMQ to the table.
[[nodiscard]] bool SLTERN(int phase, int si, int sj, int sk, double wi, double wj, double wk,
                          const Array<double, 3>& L, SlopeTable table, VacancyFactor factor);

/// Reciprocal term of s1, s2 on sublattice TRMSL(1) with s3, s4 on TRMSL(2), fractions in TRMY(1..4):
/// a series in both differences of fractions over `count` slots from slot m of V.
[[nodiscard]] bool SLRKBIN(int phase, int s1, int s2, int s3, int s4, SlotValues V, int m, int count,
                           SlopeTable table);

/// Four species on sublattice TRMSL(1) with the one parameter V[m].
[[nodiscard]] bool SLRECIP(int phase, int s1, int s2, int s3, int s4, SlotValues V, int m, SlopeTable table);

/// What an ionic term of groups TRMGRP is: the series part of a two-member term, or the whole term
/// in the sums of the two groups' site fractions.
enum class ChargeTerm { series = 1, groups = 2 };

/// Power series in the normalised difference of the site-weighted sums of two charge groups, with the
/// coefficients of term m of the phase; adds to XSDY.
void SLCHARGE(int phase, int m, ChargeTerm kind);

}  // namespace phasica
