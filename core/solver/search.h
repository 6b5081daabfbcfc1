// The searches over one board shape: a depth-first search and a beam search sharing one position, the
// caller's budget, the table of lost positions and the positions known to be won.
//
// The search alternates, with limits that grow fourfold each round, a depth-first search (which proves
// positions lost, and wins small ones) and a beam search: for each number of jumps made it keeps only
// the most promising positions, those with few chips alone and many chips side by side, and plays on
// from all of them. On the large crowded positions of the generator, where a depth-first search spends
// its time proving lost what an early jump spoilt, the beam finds a solution in a fraction of the time;
// it also proves a position lost when it never had to leave a position out. Where the stored solution is
// known, a second beam ranks positions first by how near they are to the solution's own, which gets a
// position a few jumps off it back onto it, on large boards too. All finish at once from a
// position known to be won (one of the stored solution, or of an earlier win). Nothing is random: the
// same position gets the same answer every time.
#pragma once

#include "losttable.h"
#include "solver.h"
#include "watch.h"
#include "wonmap.h"
#include "words.h"

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

namespace qim::solver {

class TLayerSeen;

class TSearch {
public:
    TSearch(TLostTable& Lost, const TWonMap& Won, const TSolveBudget& Budget,
            const std::atomic<bool>* Finished = nullptr)
        : Lost(Lost), Won(Won), Budget(Budget), Watch(Budget, Finished)
    {
    }
    // Stops also when Finished is set: another thread's search has the answer.
    void StopWhen(const std::atomic<bool>* Finished) { Watch = TWatch(Budget, Finished); }

    // A position by its key alone.
    struct TPlace {
        uint64_t Key;
        uint32_t Check;
    };

    int Width = 0;
    int Height = 0;
    TRows Board{};
    TRows Chips{};
    TRows Final{}; // the cells where the last chip may stand, by its class
    int ChipCount = 0;
    uint64_t Key = 0;
    uint32_t Check = 0;
    uint64_t Nodes = 0;
    std::vector<TJump> Path; // after a win: the jumps, in playing order
    // The positions of the stored solution by their number of chips, when it plays, or of the latest win
    // found when that is nearer; empty otherwise. A position a few jumps off the solution differs from one
    // on it in a few cells, so jumps that bring the position nearer to it are tried first: they find the
    // way back onto it soonest.
    const std::vector<TRows>* Guide = nullptr;
    // 0: the main search; otherwise a helper on another thread, which searches in another order (the
    // beam first and wider, equal jumps the other way round, the first jumps of its depth-first search
    // worst first) so that the two seldom do the same work.
    int Variant = 0;

    void SetCell(int X, int Y) // a chip on an empty cell
    {
        Chips[Y + Pad] |= uint64_t{1} << X;
        Key ^= Zobrist().Key[Y][X];
        Check ^= Zobrist().Check[Y][X];
        ++ChipCount;
    }

    bool IsChip(int X, int Y) const
    {
        return X >= 0 && X < Width && Y >= 0 && Y < Height && (Chips[Y + Pad] >> X & 1);
    }
    bool IsBoard(int X, int Y) const
    {
        return X >= 0 && X < Width && Y >= 0 && Y < Height && (Board[Y + Pad] >> X & 1);
    }
    bool IsLegal(const TJump& J) const
    {
        const int MX = J.X + StepX[J.Dir], MY = J.Y + StepY[J.Dir];
        const int TX = J.X + 2 * StepX[J.Dir], TY = J.Y + 2 * StepY[J.Dir];
        return IsChip(J.X, J.Y) && IsChip(MX, MY) && IsBoard(TX, TY) && !IsChip(TX, TY);
    }
    // The jump taken back is legal: its landing cell holds a chip, the two others are empty board cells.
    bool CanTakeBack(const TJump& J) const
    {
        const int MX = J.X + StepX[J.Dir], MY = J.Y + StepY[J.Dir];
        const int TX = J.X + 2 * StepX[J.Dir], TY = J.Y + 2 * StepY[J.Dir];
        return IsBoard(J.X, J.Y) && !IsChip(J.X, J.Y) && IsBoard(MX, MY) && !IsChip(MX, MY) && IsChip(TX, TY);
    }

    // A jump and its reversal are the same three flips.
    void Flip(const TJump& J)
    {
        FlipKey(J, Key, Check);
        int X = J.X, Y = J.Y;
        for (int I = 0; I < 3; ++I) {
            Chips[Y + Pad] ^= uint64_t{1} << X;
            X += StepX[J.Dir];
            Y += StepY[J.Dir];
        }
    }
    // What the jump's flips do to a position's key and check.
    static void FlipKey(const TJump& J, uint64_t& K, uint32_t& C)
    {
        const TZobrist& Z = Zobrist();
        int X = J.X, Y = J.Y;
        for (int I = 0; I < 3; ++I) {
            K ^= Z.Key[Y][X];
            C ^= Z.Check[Y][X];
            X += StepX[J.Dir];
            Y += StepY[J.Dir];
        }
    }
    void Jump(const TJump& J)
    {
        Flip(J);
        --ChipCount;
    }
    void TakeBack(const TJump& J)
    {
        Flip(J);
        ++ChipCount;
    }

    // False when the class of the position leaves no board cell for the last chip.
    bool SetFinalCells();
    // What the board's shape settles once for all positions: the cells a chip could never leave, and
    // whether the board is one piece.
    void StudyBoard();
    // False when one of the proofs of loss shows the position lost. SeekReach: whether to seek the cells
    // that no chip can ever reach (see proofs.cpp), the dearest of the proofs. The searches seek them at
    // their start only: at every position of a depth-first proof of loss they cut the positions searched
    // less than they cost in time, and in the beams they decided no more (docs/BENCHMARKS.md).
    bool MayBeWon(bool SeekReach = true);
    // The table holds the position: it was proved lost. The table's most chips spare the look in the
    // early part of a search, where no position of as many chips is in it.
    bool KnownLost() const { return ChipCount <= Lost.MostChips() && Lost.Contains(Key, Check); }
    // True when a pagoda function made for this position by linear programming shows it lost
    // (certificate.cpp). Far dearer than MayBeWon: for the root of a search that a first round left open.
    bool PagodaShowsLost();
    // Larger positions are left to the search: the programme's table grows with the square of the cells.
    static constexpr int MostCertificateCells = 400;

    // Alternates a depth-first search, which proves positions lost, with a beam search, which finds
    // solutions of large positions far sooner; each round allows both four times what the last did. Lost
    // positions found by either serve both.
    TOutcome Run();
    // One round of each: Stopped with RoundOver when the next round should follow.
    TOutcome MainRound(int Round);
    TOutcome HelperRound(int Round);

    // When the position is known to be won: appends the known jumps to Path, replayed and checked, and
    // leaves the position as it was.
    bool FinishFromKnown();

    // An open jump and the change of shape it makes (ShapeChange), as the beam keeps them for each of its
    // positions, in the order AddOpenJumps finds the jumps: by row, direction and column, as Code counts.
    struct TWeighed {
        uint16_t Code;
        int16_t Shape;
        TJump Jump() const
        {
            return {static_cast<uint8_t>(Code & 63), static_cast<uint8_t>(Code >> 8),
                    static_cast<uint8_t>(Code >> 6 & 3)};
        }
    };
    static uint16_t CodeOf(const TJump& J) { return static_cast<uint16_t>(J.Y << 8 | J.Dir << 6 | J.X); }
    // Appends the open jumps of the position, each weighed, to Out.
    void WeighOpenJumps(std::vector<TWeighed>& Out);
    // The same from those of the position before Flipped, [First, End): Flipped (a jump or a take-back)
    // has been made, and only the jumps with a cell within two steps of its three cells can have come,
    // gone or changed weight, as a jump's weight depends on the cells within two steps of its own. Those
    // are found and weighed again, the others copied. Out must not hold [First, End).
    void WeighAfterFlip(const TWeighed* First, const TWeighed* End, const TJump& Flipped,
                        std::vector<TWeighed>& Out);

    // How many cells the position differs in from Target; ApartChange below: how much a jump changes that.
    int ApartFrom(const TRows& Target) const;

    // True once the caller's budget is spent or the question cancelled.
    bool CallerStops() { return Watch.Stop(); }

private:
    TLostTable& Lost;
    const TWonMap& Won;
    const TSolveBudget& Budget;
    TWatch Watch;
    std::vector<TJump> Moves; // the open jumps of every position on the path, one list after another
    std::vector<int> Ranks;
    TRows Reach{}, Piece{}, Scratch{};
    // Board cells a chip could never leave even if every cell could hold a chip.
    TRows Cornered{};
    bool BoardIsOnePiece = true;
    // How many cells apart from the solution a position may be for the guide to order its jumps.
    static constexpr int GuideReach = 40;
    // The levels below a depth-first search's start at which a helper takes the jumps worst first.
    static constexpr std::size_t SplitLevels = 3;
    // On a small board, a position of few chips gets no beam wider than this. Its wins there come from
    // narrower beams, and the lost ones need millions of positions of depth-first search, which both
    // threads then share: lost positions were proved in far less time with the wide beams left out.
    // On larger boards such positions are often won only by a wide beam.
    static constexpr int FewChips = 40;
    static constexpr int SmallBoard = 100; // cells
    static constexpr std::size_t FewChipsWidest = 2048;
    int BoardCells = 0;
    bool BeamPays(std::size_t Width) const
    {
        return ChipCount > FewChips || BoardCells > SmallBoard || Width <= FewChipsWidest;
    }
    uint64_t RoundLimit = 0; // nodes at which the current round gives up
    bool RoundOver = false;  // the round's limit, not the caller's budget, stopped the search

    bool OutOfBudget()
    {
        if (Nodes >= RoundLimit) {
            RoundOver = true;
            return true;
        }
        if (Nodes >= Budget.MaxNodes)
            return true;
        return Watch.Stop();
    }

    // The proofs of loss (proofs.cpp).
    bool FindReach();
    bool ReachIsOnePiece();
    bool LoneChipsCanBeReached() const;
    bool CanBeReached(int X, int R) const;

    // How promising a position looks, lower being better: twice its chips with no chip beside them (hard
    // to clear up) less three times its pairs of chips side by side (what jumps are made of); the weights
    // were chosen on generated puzzles, as they win the most starts with a narrow beam. ShapeChange: what
    // a jump changes of it, from the chips found by FindLoneChips() for the position.
    int ShapeChange(const TJump& J) const;
    void FindLoneChips() { FindLoneChips(Pad, Height + Pad); }
    void FindLoneChips(int FirstRow, int EndRow);
    TRows NoNeighbour{}, OneNeighbour{}; // the chips with no chip beside them, and those with one
    // Appends the open jumps to Moves.
    void AddOpenJumps()
    {
        ForEachOpenJump(Pad, Height + Pad, [this](const TJump& J) { Moves.push_back(J); });
    }
    // Each open jump whose chip stands in the rows [FirstRow, EndRow) (counted with the padding), by row,
    // then direction, then column.
    template <class TEach> void ForEachOpenJump(int FirstRow, int EndRow, TEach&& Each) const
    {
        for (int R = FirstRow; R < EndRow; ++R) {
            const uint64_t C = Chips[R];
            if (C == 0)
                continue;
            const uint64_t E0 = Board[R] & ~C;
            const uint64_t Open[4] = {
                C & (C >> 1) & (E0 >> 2),
                C & (C << 1) & (E0 << 2),
                C & Chips[R + 1] & Board[R + 2] & ~Chips[R + 2],
                C & Chips[R - 1] & Board[R - 2] & ~Chips[R - 2],
            };
            for (uint8_t Dir = 0; Dir < 4; ++Dir)
                for (uint64_t Bits = Open[Dir]; Bits; Bits &= Bits - 1)
                    Each(TJump{static_cast<uint8_t>(std::countr_zero(Bits)), static_cast<uint8_t>(R - Pad),
                               Dir});
        }
    }
    // The jumps in the order to try them, best first.
    void OrderJumps(std::size_t First, std::size_t End);
    // Tries each open jump, best first (in the order found when Ranked is false), asking Next() of the
    // position after it: the first outcome that is not Lost ends the loop, with Path leading to a win when
    // it is Won; Lost when every jump is.
    template <class TNext> TOutcome TryEachJump(TNext&& Next, bool Ranked = true)
    {
        const std::size_t First = Moves.size();
        AddOpenJumps();
        const std::size_t End = Moves.size();
        if (Ranked)
            OrderJumps(First, End);
        // The table's buckets for the positions after the jumps are asked for at once: most of these
        // positions, deep in a proof of loss, are over in less time than a look into the table would
        // otherwise take alone.
        if (ChipCount - 1 <= Lost.MostChips())
            for (std::size_t I = First; I < End; ++I) {
                uint64_t K = Key;
                uint32_t C = Check;
                FlipKey(Moves[I], K, C);
                Lost.Prefetch(K);
            }
        for (std::size_t I = First; I < End; ++I) {
            const TJump J = Moves[I];
            Jump(J);
            Path.push_back(J);
            const TOutcome Outcome = Next();
            TakeBack(J);
            if (Outcome != TOutcome::Lost) {
                Moves.resize(First);
                if (Outcome == TOutcome::Stopped)
                    Path.pop_back();
                return Outcome;
            }
            Path.pop_back();
        }
        Moves.resize(First);
        return TOutcome::Lost;
    }

    // The depth-first search (depthfirst.cpp).
    // Below its first levels, the depth-first search tries the jumps of a position of this many chips or
    // fewer in the order found. Deep in a proof of loss every jump is tried whatever the order, and
    // ranking them took a good part of the proof's time for next to no positions saved
    // (docs/BENCHMARKS.md).
    static constexpr int PlainChips = 20;
    TOutcome DepthFirst(uint64_t Limit);
    TOutcome Search();

    // The way back onto the stored solution (rejoin.cpp).
    TOutcome Rejoin(int Depth, uint64_t Limit);
    TOutcome RejoinFrom(int Left);
    int ApartFromGuide(int Count) const;
    // The solution's position of Count chips, if there is one.
    const TRows* GuideFor(int Count) const
    {
        return Guide && Count >= 0 && Count < static_cast<int>(Guide->size())
                   ? &(*Guide)[static_cast<std::size_t>(Count)]
                   : nullptr;
    }
    int ApartChange(const TJump& J, const TRows& Target) const;

    // The beam search (beam.cpp).
    struct TStep {
        uint32_t Parent;
        TJump Move;
    };
    bool FinishesAtKnown(std::vector<std::vector<TStep>>& Steps, const TStep& Step);
    void TracePath(const std::vector<std::vector<TStep>>& Steps, uint32_t Index);
    struct TBeamLayer;
    void LoadFrom(const TBeamLayer& Layer, std::size_t Index);
    bool RankJumps(TBeamLayer& Layer, const TRows* Target);
    void KeepInLayer(const TBeamLayer& Layer, uint32_t W, TBeamLayer& Next);
    TOutcome MakeLayer(const TBeamLayer& Layer, std::size_t Width, TLayerSeen& Seen,
                       std::vector<std::vector<TStep>>& Steps, TBeamLayer& Next, bool& Complete);
    std::vector<uint32_t> BeamOrder; // the part of a layer's jumps being tried, best first
    // FollowGuide: the positions nearest to the stored solution's with as many chips are kept first, those
    // as near by shape; a position a few jumps off the solution gets back onto it this way far sooner than
    // by shape alone when the way back is long, as it is on large boards.
    TOutcome Beam(std::size_t Width, bool FollowGuide = false);
    // A position of this many open jumps or fewer has its jumps found and weighed afresh rather than from
    // its parent's: on a small board, or with few chips, the rows around a jump are most of those holding
    // chips, and the fresh look costs less than the kept one.
    static constexpr uint32_t FewJumps = 16;
    // A cell nearer to the solution's position counts as much as this much better shape.
    static constexpr int GuideWeight = 8;
};

// The change of shape over the whole board that the jump makes, from the cells around it (inline, as the
// beam weighs every jump of every position it keeps with this and the next): a jump from a over b onto c.
// Pairs: a and b lose all theirs (the pair of a and b once), c gains all of its own but the one with b. Chips
// alone: a and b were never alone (they are side by side) and c is alone afterwards when b was its only
// neighbour; a chip next to a or b (other than these two) becomes alone when a or b was its only neighbour,
// and one next to c stops being alone. No other cell is next to two of a, b and c, so no chip is counted
// twice.
inline int TSearch::ShapeChange(const TJump& J) const
{
    // The chips next to a cell of the board (0 <= X < 64); the one to the right of column 63 is off the
    // word, as the one to the left of column 0.
    const auto Neighbours = [this](int X, int R) {
        const uint64_t Row = Chips[R];
        return static_cast<int>(((Row << 1) >> X & 1) + (Row >> X >> 1 & 1) + (Chips[R - 1] >> X & 1) +
                                (Chips[R + 1] >> X & 1));
    };
    // Whether (X, R), which may lie a cell off the board, is in Cells.
    const auto In = [](const TRows& Cells, int X, int R) {
        return static_cast<int>(Cells[R] >> (X & 63) & 1) & (X >= 0 && X < 64 ? 1 : 0);
    };
    const int DX = StepX[J.Dir], DY = StepY[J.Dir];
    const int PX = DY, PY = DX; // across the jump
    const int AX = J.X, AR = J.Y + Pad;
    const int BX = AX + DX, BR = AR + DY;
    const int CX = BX + DX, CR = BR + DY;
    const int NearC = Neighbours(CX, CR);
    const int Pairs = NearC - Neighbours(AX, AR) - Neighbours(BX, BR);
    const int Alone = (NearC == 1 ? 1 : 0) + In(OneNeighbour, AX - DX, AR - DY) +
                      In(OneNeighbour, AX + PX, AR + PY) + In(OneNeighbour, AX - PX, AR - PY) +
                      In(OneNeighbour, BX + PX, BR + PY) + In(OneNeighbour, BX - PX, BR - PY) -
                      In(NoNeighbour, CX + DX, CR + DY) - In(NoNeighbour, CX + PX, CR + PY) -
                      In(NoNeighbour, CX - PX, CR - PY);
    return 2 * Alone - 3 * Pairs;
}

inline int TSearch::ApartChange(const TJump& J, const TRows& Target) const
{
    int Change = 0;
    for (int Step = 0; Step < 3; ++Step) {
        const int R = J.Y + Step * StepY[J.Dir] + Pad, X = J.X + Step * StepX[J.Dir];
        Change += ((Chips[R] ^ Target[R]) >> X & 1) ? -1 : 1;
    }
    return Change;
}

} // namespace qim::solver
