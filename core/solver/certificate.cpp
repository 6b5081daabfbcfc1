// A proof of loss made to measure for one position: a pagoda function found by linear programming.
//
// Weigh every cell that can ever hold a chip (the set Reach of proofs.cpp) with a number q such that
// for every jump that could ever be made, from a over b onto c, q(c) <= q(a) + q(b). Then no jump raises
// the sum of the weights of the chips (it takes away q(a) + q(b) and adds q(c)). Every jump ever made has
// its three cells in Reach: a and b hold chips before it, c holds one after it, and every cell that ever
// holds a chip lies in Reach; so the rule needs to hold only for jumps within Reach. A won end is one chip
// on a cell of Reach that the position's class allows (Final, see proofs.cpp), weighing q(f) there. So
// when the chips weigh less now than the lightest such cell, no end is ever won: the position is lost.
//
// The best weights for a position are those that make its chips the lightest with every possible final
// cell weighing at least 1 and no cell below -Floor: a linear programme (weights may be negative; a chip
// on a possible final cell would leave no proof otherwise). Shifted up by Floor, its weights are at least
// 0 and it is solved by the simplex method, in floating point, on its dual, which starts feasible from
// the all-slack basis (no first phase); the weights are read off the dual's optimal tableau. Floating point
// only proposes: the weights are rounded to integers, repaired until every jump's rule holds, and the proof
// is checked in exact integer arithmetic. Any doubt, and the answer is only "not shown".
#include "search.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace qim::solver {

namespace {

// How far below 0 a weight may go, against the least weight of a final cell, 1. On small generated
// boards a deep floor proves more positions lost than a shallow one (docs/BENCHMARKS.md).
constexpr double Floor = 64;

struct TTriple {
    int A, B, C; // the cells of a jump by their numbers: from A over B onto C
};

// A dense simplex tableau for: maximise Objective . Y subject to Rows x Y <= Bound (>= 0), Y >= 0, with a
// slack column per row. Columns: the structural ones, then the slacks; the last entry of each row is its
// right-hand side.
class TTableau {
public:
    TTableau(int RowCount, int Structural)
        : RowCount(RowCount), Structural(Structural), Width(Structural + RowCount + 1),
          Cells(static_cast<std::size_t>(RowCount + 1) * static_cast<std::size_t>(Width), 0.0),
          Basis(static_cast<std::size_t>(RowCount))
    {
        for (int R = 0; R < RowCount; ++R) {
            At(R, Structural + R) = 1;
            Basis[static_cast<std::size_t>(R)] = Structural + R;
        }
    }

    double& At(int Row, int Column)
    {
        return Cells[static_cast<std::size_t>(Row) * static_cast<std::size_t>(Width) +
                     static_cast<std::size_t>(Column)];
    }
    double& Bound(int Row) { return At(Row, Width - 1); }
    // The objective row holds the reduced costs' negatives: entry j is (what the basis pays for column
    // j) - Objective[j], so a negative entry is a column worth entering.
    double& Cost(int Column) { return At(RowCount, Column); }
    double Value() { return At(RowCount, Width - 1); }
    // Row R's dual value, the weight of cell R, at the optimum.
    double Weight(int Row) { return At(RowCount, Structural + Row); }

    enum class TStep { Moved, Optimal, Stuck };

    // One pivot; Bland's rule (the first column worth entering, ties in the ratio test to the lowest
    // basic column) once Bland is set, as it never cycles.
    TStep Pivot(bool Bland)
    {
        constexpr double Eps = 1e-9;
        int Enter = -1;
        double Best = -Eps;
        for (int J = 0; J < Width - 1; ++J)
            if (Cost(J) < Best) {
                Enter = J;
                if (Bland)
                    break;
                Best = Cost(J);
            }
        if (Enter < 0)
            return TStep::Optimal;
        int Leave = -1;
        double Ratio = 0;
        for (int R = 0; R < RowCount; ++R) {
            const double A = At(R, Enter);
            if (A <= Eps)
                continue;
            const double Q = Bound(R) / A;
            if (Leave < 0 || Q < Ratio - Eps ||
                (Q <= Ratio + Eps &&
                 Basis[static_cast<std::size_t>(R)] < Basis[static_cast<std::size_t>(Leave)])) {
                Leave = R;
                Ratio = Q;
            }
        }
        if (Leave < 0)
            return TStep::Stuck; // unbounded, which the weights' programme never is: give up
        const double Scale = 1 / At(Leave, Enter);
        double* PivotRow = &At(Leave, 0);
        for (int J = 0; J < Width; ++J)
            PivotRow[J] *= Scale;
        PivotRow[Enter] = 1;
        for (int R = 0; R <= RowCount; ++R) {
            if (R == Leave)
                continue;
            double* Row = &At(R, 0);
            const double F = Row[Enter];
            if (F == 0)
                continue;
            for (int J = 0; J < Width; ++J)
                Row[J] -= F * PivotRow[J];
            Row[Enter] = 0;
        }
        Basis[static_cast<std::size_t>(Leave)] = Enter;
        return TStep::Moved;
    }

private:
    int RowCount, Structural, Width;
    std::vector<double> Cells;
    std::vector<int> Basis;
};

// The cells of Reach by number, and the jumps among them.
struct TProgramme {
    int Cells = 0;
    std::vector<bool> HasChip, IsFinal;
    std::vector<int> Finals;
    std::vector<TTriple> Jumps;
};

TProgramme ProgrammeOf(const TRows& Reach, const TRows& Chips, const TRows& Final, int Width, int Height)
{
    TProgramme G;
    std::vector<int> Number(static_cast<std::size_t>(RowSlots) * 64, -1);
    const auto NumberOf = [&](int X, int R) {
        return X < 0 || X >= Width || R < Pad || R >= Height + Pad
                   ? -1
                   : Number[static_cast<std::size_t>(R) * 64 + static_cast<std::size_t>(X)];
    };
    for (int R = Pad; R < Height + Pad; ++R)
        for (uint64_t Bits = Reach[R]; Bits; Bits &= Bits - 1) {
            const int X = std::countr_zero(Bits);
            Number[static_cast<std::size_t>(R) * 64 + static_cast<std::size_t>(X)] = G.Cells;
            if (Final[R] >> X & 1)
                G.Finals.push_back(G.Cells);
            G.HasChip.push_back((Chips[R] >> X & 1) != 0);
            G.IsFinal.push_back((Final[R] >> X & 1) != 0);
            ++G.Cells;
        }
    for (int R = Pad; R < Height + Pad; ++R)
        for (uint64_t Bits = Reach[R]; Bits; Bits &= Bits - 1) {
            const int X = std::countr_zero(Bits);
            for (int Dir = 0; Dir < 4; ++Dir) {
                const int B = NumberOf(X + StepX[Dir], R + StepY[Dir]);
                const int C = NumberOf(X + 2 * StepX[Dir], R + 2 * StepY[Dir]);
                if (B >= 0 && C >= 0)
                    G.Jumps.push_back({NumberOf(X, R), B, C});
            }
        }
    return G;
}

// The programme's weights (q, before rounding) into Weights; false when the simplex stops short of the
// optimum, when Stop says so, or when no weights can show the position lost.
template <class TStop>
bool SolveWeights(const TProgramme& G, int ChipCount, TStop&& Stop, std::vector<double>& Weights)
{
    // The weights' programme, in w = q + Floor >= 0: minimise the chips' weight subject to w(a) + w(b) -
    // w(c) >= Floor per jump and w(f) >= 1 + Floor per final cell. Its dual, one column per jump and per
    // final cell, one row per cell: maximise Floor times the jump columns' sum plus 1 + Floor times the
    // final columns' sum subject to, for each cell, (its jumps as a or b) - (its jumps as c) + (its final
    // column) <= 1 for a chip, 0 for an empty cell.
    const int JumpCount = static_cast<int>(G.Jumps.size());
    const int FinalCount = static_cast<int>(G.Finals.size());
    TTableau T(G.Cells, JumpCount + FinalCount);
    for (int J = 0; J < JumpCount; ++J) {
        const TTriple& Tr = G.Jumps[static_cast<std::size_t>(J)];
        T.At(Tr.A, J) += 1;
        T.At(Tr.B, J) += 1;
        T.At(Tr.C, J) -= 1;
        T.Cost(J) = -Floor;
    }
    for (int F = 0; F < FinalCount; ++F) {
        T.At(G.Finals[static_cast<std::size_t>(F)], JumpCount + F) = 1;
        T.Cost(JumpCount + F) = -1 - Floor;
    }
    for (int I = 0; I < G.Cells; ++I)
        T.Bound(I) = G.HasChip[static_cast<std::size_t>(I)] ? 1 : 0;

    // The dual's value only grows, and it bounds the chips' least weight w from below: once that, less
    // Floor per chip, reaches 1, no weights can show the position lost.
    const int MostPivots = 20 * (G.Cells + JumpCount);
    for (int Pivots = 0; Pivots < MostPivots; ++Pivots) {
        if (Stop() || T.Value() - Floor * ChipCount >= 1 - 1e-6)
            return false;
        const TTableau::TStep Step = T.Pivot(Pivots > 4 * G.Cells);
        if (Step == TTableau::TStep::Stuck)
            return false;
        if (Step == TTableau::TStep::Optimal) {
            Weights.resize(static_cast<std::size_t>(G.Cells));
            for (int I = 0; I < G.Cells; ++I)
                Weights[static_cast<std::size_t>(I)] = T.Weight(I) - Floor;
            return true;
        }
    }
    return false;
}

// The exact check: integer weights near the proposed ones, lowered where a jump's rule fails until it
// holds everywhere (or given up after a bounded number of passes); true when the chips then weigh less
// than every final cell.
bool WeightsShowLost(const TProgramme& G, const std::vector<double>& Weights)
{
    constexpr double Scale = double{uint64_t{1} << 24};
    // Lowering a weight to the sum of two others can double its size on each pass: past this bound the
    // check gives up, so that neither a weight nor the chips' total (at most 400 cells) can overflow.
    constexpr int64_t Largest = int64_t{1} << 52;
    // Every weight lifted by the same small amount gives every jump's rule that much room, more than
    // rounding and floating point take away. Without it, rounding broke rules that the optimum meets
    // exactly by a unit, and where the weights beside are below 0, lowering one to their sum broke
    // others in turn: the repair ran away and gave up a proof that was sound.
    constexpr double Lift = 1.0 / (1 << 20);
    std::vector<int64_t> Q(Weights.size());
    for (std::size_t I = 0; I < Weights.size(); ++I) {
        if (!(std::abs(Weights[I]) < 1e6))
            return false;
        Q[I] = std::llround((Weights[I] + Lift) * Scale);
    }
    bool Changed = true;
    for (int Pass = 0; Changed; ++Pass) {
        if (Pass > 4 * G.Cells)
            return false;
        Changed = false;
        for (const TTriple& Tr : G.Jumps) {
            int64_t& C = Q[static_cast<std::size_t>(Tr.C)];
            const int64_t Sum = Q[static_cast<std::size_t>(Tr.A)] + Q[static_cast<std::size_t>(Tr.B)];
            if (C > Sum) {
                if (Sum < -Largest)
                    return false;
                C = Sum;
                Changed = true;
            }
        }
    }
    int64_t ChipWeight = 0, Lightest = INT64_MAX;
    for (std::size_t I = 0; I < Q.size(); ++I) {
        if (G.HasChip[I])
            ChipWeight += Q[I];
        if (G.IsFinal[I])
            Lightest = std::min(Lightest, Q[I]);
    }
    return ChipWeight < Lightest;
}

} // namespace

bool TSearch::PagodaShowsLost()
{
    if (ChipCount <= 1)
        return false;
    FindReach();
    const TProgramme G = ProgrammeOf(Reach, Chips, Final, Width, Height);
    // No final cell: MayBeWon tells that case already.
    if (G.Cells > MostCertificateCells || G.Finals.empty())
        return false;
    std::vector<double> Weights;
    return SolveWeights(
               G, ChipCount, [this] { return CallerStops(); }, Weights) &&
           WeightsShowLost(G, Weights);
}

} // namespace qim::solver
