// Tests of the pagoda certificate: on small generated boards, every position it shows lost is lost by a
// plain exhaustive search, and it shows lost some that the cheap proofs of loss leave open.
#include "boardtext.h"
#include "play.h"
#include "solver.h"
#include "solver/search.h"
#include "views.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace qim::test {
namespace {

constexpr int DX[4] = {-1, 0, 1, 0};
constexpr int DY[4] = {0, -1, 0, 1};

std::vector<TMove> Jumps(const TPuzzle& P)
{
    std::vector<TMove> Open;
    for (int Y = 1; Y <= P.BoardHeight; ++Y)
        for (int X = 1; X <= P.BoardWidth; ++X)
            for (int D = 0; D < 4; ++D) {
                const int MX = X + DX[D], MY = Y + DY[D], TX = X + 2 * DX[D], TY = Y + 2 * DY[D];
                if (HoldsChip(P.Board[X][Y]) && InsidePlayableArea(P, TX, TY) && HoldsChip(P.Board[MX][MY]) &&
                    HoldsHole(P.Board[TX][TY]))
                    Open.push_back({PackPos(X, Y), PackPos(TX, TY)});
            }
    return Open;
}

// Every jump tried, lost positions remembered.
class TExhaustive {
public:
    bool Solvable(const TPuzzle& P)
    {
        if (CountChips(P) == 1)
            return true;
        std::string Key;
        for (int Y = 1; Y <= P.BoardHeight; ++Y)
            for (int X = 1; X <= P.BoardWidth; ++X)
                Key += HoldsChip(P.Board[X][Y]) ? 'o' : '.';
        if (Lost.count(Key))
            return false;
        for (const TMove& M : Jumps(P)) {
            auto Next = std::make_unique<TPuzzle>(P);
            MakeMove(*Next, M);
            if (Solvable(*Next))
                return true;
        }
        Lost.insert(Key);
        return false;
    }

private:
    std::unordered_set<std::string> Lost;
};

// What the certificate and the cheap proofs say of P's position.
struct TSaid {
    bool Certified = false;
    bool CheapProofs = false; // the class or MayBeWon shows it lost
};

TSaid Ask(const TPuzzle& P)
{
    solver::TLostTable Lost;
    Lost.Allocate(64);
    solver::TWonMap Won;
    const TSolveBudget Budget;
    solver::TSearch S(Lost, Won, Budget);
    S.Width = P.BoardWidth;
    S.Height = P.BoardHeight;
    for (int Y = 0; Y < S.Height; ++Y)
        for (int X = 0; X < S.Width; ++X) {
            if (HoldsChip(P.Board[X + 1][Y + 1]) || HoldsHole(P.Board[X + 1][Y + 1]))
                S.Board[Y + solver::Pad] |= uint64_t{1} << X;
            if (HoldsChip(P.Board[X + 1][Y + 1]))
                S.SetCell(X, Y);
        }
    S.StudyBoard();
    TSaid Said;
    if (!S.SetFinalCells())
        Said.CheapProofs = true;
    else
        Said.CheapProofs = !S.MayBeWon();
    // The final cells are set whatever the class says, so the certificate is asked in every case.
    Said.Certified = S.PagodaShowsLost();
    return Said;
}

TEST(PagodaCertificate, ShowsLostOnlyWhatIsLostAndMoreThanTheCheapProofs)
{
    TQuietView View;
    int Certified = 0, BeyondCheap = 0, Positions = 0;
    for (int Difficulty = 2; Difficulty <= 5; ++Difficulty)
        for (int Seed = 1; Seed <= 40; ++Seed) {
            TRandom Rng(static_cast<uint64_t>(Seed) * 6151 + static_cast<uint64_t>(Difficulty));
            auto P = std::make_unique<TPuzzle>();
            GeneratePuzzle(*P, Rng, View, {31, 21}, Difficulty);
            TExhaustive Check; // one board: what it proves lost holds for the whole game
            // Every position of a random game, from the start to its dead end.
            for (std::vector<TMove> Open = Jumps(*P);; Open = Jumps(*P)) {
                SCOPED_TRACE("difficulty " + std::to_string(Difficulty) + ", seed " + std::to_string(Seed) +
                             ", move " + std::to_string(P->MoveCount));
                const TSaid Said = Ask(*P);
                ++Positions;
                if (Said.Certified) {
                    ++Certified;
                    BeyondCheap += Said.CheapProofs ? 0 : 1;
                    EXPECT_FALSE(Check.Solvable(*P));
                }
                if (Open.empty())
                    break;
                MakeMove(*P, Open[static_cast<std::size_t>(Rng.Random(static_cast<int32_t>(Open.size())))]);
            }
        }
    EXPECT_GT(Positions, 1000);
    EXPECT_GT(BeyondCheap, 150);
    EXPECT_GT(Certified, BeyondCheap + 150);
}

// A lost position whose best weights, once rounded, broke a jump's rule by a unit beside weights below
// 0: the repair ran away and the proof was given up.
TEST(PagodaCertificate, ShowsLostWhereRoundingBreaksAJumpsRuleBesideNegativeWeights)
{
    auto P = std::make_unique<TPuzzle>();
    SetBoard(*P, {
                     "..o---",
                     "..o---",
                     "....--",
                     "-.o.--",
                     "-.....",
                     "-o.o..",
                     "-.....",
                     "-...--",
                 });
    const TSaid Said = Ask(*P);
    EXPECT_FALSE(Said.CheapProofs);
    EXPECT_TRUE(Said.Certified);
    TExhaustive Check;
    EXPECT_FALSE(Check.Solvable(*P));
}

} // namespace
} // namespace qim::test
