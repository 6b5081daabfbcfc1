// Tests of the solver: boards whose answers are known by hand, generated puzzles checked against a plain
// exhaustive search, the budget and the cancel flag, the table of lost positions, and the way back.
#include "boardtext.h"
#include "hint.h"
#include "play.h"
#include "solver.h"
#include "solver/losttable.h"
#include "views.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace qim::test {
namespace {

using Rows = std::vector<std::string>;

constexpr int StepX[4] = {-1, 0, 1, 0};
constexpr int StepY[4] = {0, -1, 0, 1};

bool IsChip(const TPuzzle& P, int X, int Y)
{
    return InsidePlayableArea(P, X, Y) && HoldsChip(P.Board[X][Y]);
}

bool IsHole(const TPuzzle& P, int X, int Y)
{
    return InsidePlayableArea(P, X, Y) && HoldsHole(P.Board[X][Y]);
}

std::vector<TMove> OpenJumps(const TPuzzle& P)
{
    std::vector<TMove> Jumps;
    for (int Y = 1; Y <= P.BoardHeight; ++Y)
        for (int X = 1; X <= P.BoardWidth; ++X)
            for (int D = 0; D < 4; ++D)
                if (IsChip(P, X, Y) && IsChip(P, X + StepX[D], Y + StepY[D]) &&
                    IsHole(P, X + 2 * StepX[D], Y + 2 * StepY[D]))
                    Jumps.push_back({PackPos(X, Y), PackPos(X + 2 * StepX[D], Y + 2 * StepY[D])});
    return Jumps;
}

bool IsOpen(const TPuzzle& P, const TMove& M)
{
    for (const TMove& J : OpenJumps(P))
        if (J == M)
            return true;
    return false;
}

// The jumps replayed on a copy with the core's own DoJump: each one open when made, one chip at the end.
testing::AssertionResult JumpsWin(const TPuzzle& P, const std::vector<TMove>& Jumps)
{
    auto Copy = std::make_unique<TPuzzle>(P);
    for (std::size_t I = 0; I < Jumps.size(); ++I) {
        if (!IsOpen(*Copy, Jumps[I]))
            return testing::AssertionFailure() << "jump " << I + 1 << " is not open";
        MakeMove(*Copy, Jumps[I]);
    }
    if (CountChips(*Copy) != 1)
        return testing::AssertionFailure() << CountChips(*Copy) << " chips left";
    return testing::AssertionSuccess();
}

// The plain exhaustive search the solver must agree with: every jump tried, lost positions remembered.
class TExhaustive {
public:
    bool Solvable(TPuzzle& P)
    {
        if (CountChips(P) == 1)
            return true;
        std::string Key;
        for (int Y = 1; Y <= P.BoardHeight; ++Y)
            for (int X = 1; X <= P.BoardWidth; ++X)
                Key += IsChip(P, X, Y) ? 'o' : '.';
        if (Lost.count(Key))
            return false;
        for (const TMove& M : OpenJumps(P)) {
            const int FX = UnpackX(M.From), FY = UnpackY(M.From), TX = UnpackX(M.To), TY = UnpackY(M.To);
            const int16_t Saved[3] = {P.Board[FX][FY], P.Board[(FX + TX) / 2][(FY + TY) / 2],
                                      P.Board[TX][TY]};
            P.Board[FX][FY] = P.Board[(FX + TX) / 2][(FY + TY) / 2] = CellHole;
            P.Board[TX][TY] = CellChip;
            const bool Won = Solvable(P);
            P.Board[FX][FY] = Saved[0];
            P.Board[(FX + TX) / 2][(FY + TY) / 2] = Saved[1];
            P.Board[TX][TY] = Saved[2];
            if (Won)
                return true;
        }
        Lost.insert(Key);
        return false;
    }

private:
    std::unordered_set<std::string> Lost;
};

std::unique_ptr<TPuzzle> BoardOf(const Rows& Picture)
{
    auto P = std::make_unique<TPuzzle>();
    SetBoard(*P, Picture);
    return P;
}

// A small table keeps each solver quick to make; these positions need no more.
constexpr std::size_t TableEntries = 1 << 14;

TSolveBudget Ample()
{
    return {.MaxNodes = 5'000'000};
}

// ---- boards whose answers are known by hand ----

struct THandCase {
    const char* Name;
    Rows Picture;
    TVerdict Verdict;
    std::vector<TMove> Jumps; // the one solution, where there is exactly one
};

void PrintTo(const THandCase& C, std::ostream* Out)
{
    *Out << C.Name;
}

class HandBoards : public testing::TestWithParam<THandCase> {};

TEST_P(HandBoards, VerdictAndJumps)
{
    const THandCase& C = GetParam();
    auto P = BoardOf(C.Picture);
    TSolver Solver{TableEntries};
    const TSolveResult R = Solver.Solve(*P, Ample());
    EXPECT_EQ(R.Verdict, C.Verdict);
    if (R.Verdict == TVerdict::Solvable) {
        EXPECT_TRUE(JumpsWin(*P, R.Jumps));
        if (!C.Jumps.empty() || CountChips(*P) == 1) {
            EXPECT_EQ(R.Jumps, C.Jumps);
        }
    } else {
        EXPECT_TRUE(R.Jumps.empty());
    }
    TExhaustive Check;
    EXPECT_EQ(Check.Solvable(*P), C.Verdict == TVerdict::Solvable);
}

TMove Move(int FX, int FY, int TX, int TY)
{
    return {PackPos(FX, FY), PackPos(TX, TY)};
}

const THandCase HandCases[] = {
    {"LoneChip", {"---", "-o-", "-.-"}, TVerdict::Solvable, {}},
    {"LoneChipOnMarkedCell", {"O*"}, TVerdict::Solvable, {}},
    {"NoChip", {"..", ".."}, TVerdict::NotSolvable, {}},
    // Each chip can only ever stand where it stands: the board has two pieces.
    {"TwoChipsOnTwoPieces", {"oo.-.o"}, TVerdict::NotSolvable, {}},
    // One board piece, but nothing can ever come next to either chip.
    {"TwoChipsThatNeverMeet", {"o...o", ".....", "....."}, TVerdict::NotSolvable, {}},
    // Marked cells count as chip and hole.
    {"MarkedCells", {"oO*"}, TVerdict::Solvable, {Move(1, 1, 3, 1)}},
    // The last chip can only stand where the class allows; a full 3 x 3 square cannot be cleared.
    {"FullSquare", {"ooo", "ooo", "ooo"}, TVerdict::NotSolvable, {}},
    // Only one jump is ever open, and the last chip ends at the far end of the corridor, away from the
    // crowd it started in.
    {"CorridorToTheFarEnd",
     {"oo.o.o.o.........", "-----------------"},
     TVerdict::Solvable,
     {Move(1, 1, 3, 1), Move(3, 1, 5, 1), Move(5, 1, 7, 1), Move(7, 1, 9, 1)}},
    // Three jumps are open at first and the jumps could be made in many orders, but only this one wins.
    {"OnlyOneOrder",
     {"-o.-", "-oo.", ".oo-"},
     TVerdict::Solvable,
     {Move(3, 3, 1, 3), Move(2, 1, 2, 3), Move(1, 3, 3, 3), Move(3, 3, 3, 1)}},
};

INSTANTIATE_TEST_SUITE_P(Solver, HandBoards, testing::ValuesIn(HandCases),
                         [](const testing::TestParamInfo<THandCase>& Info) { return Info.param.Name; });

// ---- generated puzzles, against the exhaustive search ----

struct TGeneratedCase {
    int Difficulty;
    int Seeds;
};

// A generated puzzle, followed along its solution a random number of jumps, then 1 to 3 random open jumps
// that leave it (fewer when none is open). The stored solution is kept.
std::unique_ptr<TPuzzle> OffTheSolution(const TPuzzle& Start, TRandom& Rng)
{
    auto P = std::make_unique<TPuzzle>(Start);
    const int Along = Rng.Random(Start.SolutionLength);
    for (int K = 1; K <= Along; ++K)
        MakeMove(*P, Start.Solution[K]);
    const int Off = 1 + Rng.Random(3);
    for (int K = 0; K < Off; ++K) {
        std::vector<TMove> Jumps = OpenJumps(*P);
        if (K == 0)
            std::erase(Jumps, Start.Solution[Along + 1]);
        if (Jumps.empty())
            break;
        MakeMove(*P, Jumps[static_cast<std::size_t>(Rng.Random(static_cast<int32_t>(Jumps.size())))]);
    }
    return P;
}

// The same position as a puzzle of its own, with no stored solution to lean on.
std::unique_ptr<TPuzzle> WithoutSolution(const TPuzzle& P)
{
    auto Q = std::make_unique<TPuzzle>(P);
    Q->MoveCount = 0;
    Q->SolutionLength = 0;
    return Q;
}

TEST(Solver, GeneratedPositionsAgreeWithTheExhaustiveSearch)
{
    const TGeneratedCase Cases[] = {{1, 30}, {2, 30}, {3, 30}, {4, 20}};
    TQuietView View;
    int Lost = 0, Won = 0;
    for (const TGeneratedCase& C : Cases)
        for (int Seed = 1; Seed <= C.Seeds; ++Seed) {
            SCOPED_TRACE("difficulty " + std::to_string(C.Difficulty) + ", seed " + std::to_string(Seed));
            TRandom Rng(static_cast<uint64_t>(Seed) * 7919 + static_cast<uint64_t>(C.Difficulty));
            auto Start = std::make_unique<TPuzzle>();
            GeneratePuzzle(*Start, Rng, View, {31, 21}, C.Difficulty);
            auto Off = OffTheSolution(*Start, Rng);
            TSolver Solver{TableEntries};
            for (const TPuzzle* Position : {Start.get(), Off.get()}) {
                auto P = WithoutSolution(*Position);
                Solver.Reset();
                const TSolveResult R = Solver.Solve(*P, Ample());
                TExhaustive Check;
                const bool Solvable = Check.Solvable(*P);
                ASSERT_NE(R.Verdict, TVerdict::Unknown);
                EXPECT_EQ(R.Verdict == TVerdict::Solvable, Solvable) << testing::PrintToString(Picture(*P));
                if (R.Verdict == TVerdict::Solvable) {
                    EXPECT_TRUE(JumpsWin(*P, R.Jumps));
                }
                (Solvable ? Won : Lost) += 1;
            }
        }
    // The table is only worth its name if it holds both kinds of answer.
    EXPECT_GT(Lost, 10);
    EXPECT_GT(Won, 100);
}

// The whole 64 x 49 grid as one board: the last column and the last row are board cells like any other.
TEST(Solver, LargestGridToItsLastColumnAndRow)
{
    auto P = std::make_unique<TPuzzle>();
    P->BoardWidth = BoardColumns;
    P->BoardHeight = BoardRows;
    for (int X = 1; X <= BoardColumns; ++X)
        for (int Y = 1; Y <= BoardRows; ++Y)
            P->Board[X][Y] = CellHole;
    // Into the corner along the last row, then up the last column.
    P->Board[62][49] = P->Board[63][49] = P->Board[64][48] = CellChip;
    TSolver Solver{TableEntries};
    const TSolveResult R = Solver.Solve(*P, Ample());
    ASSERT_EQ(R.Verdict, TVerdict::Solvable);
    EXPECT_TRUE(JumpsWin(*P, R.Jumps));
    // Two chips far apart on the open grid never meet.
    P->Board[62][49] = P->Board[63][49] = P->Board[64][48] = CellHole;
    P->Board[64][1] = P->Board[1][49] = CellChip;
    EXPECT_EQ(Solver.Solve(*P, Ample()).Verdict, TVerdict::NotSolvable);
}

// Larger puzzles, beyond the exhaustive search: their starts are won, and every win is replayed.
TEST(Solver, LargerGeneratedStartsAreWonWithJumpsThatPlay)
{
    for (const int Difficulty : {10, 20}) {
        for (int Seed = 1; Seed <= 4; ++Seed) {
            SCOPED_TRACE("difficulty " + std::to_string(Difficulty) + ", seed " + std::to_string(Seed));
            auto Start = GeneratedPuzzle(static_cast<uint64_t>(Seed), {31, 21}, Difficulty);
            auto P = WithoutSolution(*Start);
            TSolver Solver{TableEntries};
            const TSolveResult R = Solver.Solve(*P, {.MaxNodes = 20'000'000});
            ASSERT_EQ(R.Verdict, TVerdict::Solvable);
            EXPECT_TRUE(JumpsWin(*P, R.Jumps));
            EXPECT_GT(R.Nodes, 0u);
        }
    }
}

// ---- the stored solution ----

class StoredSolution : public testing::Test {
protected:
    std::unique_ptr<TPuzzle> P = GeneratedPuzzle(11, {31, 21}, 10);
    TSolver Solver{TableEntries};
};

TEST_F(StoredSolution, MovesThatFollowItGetTheRestAtOnce)
{
    for (const int Made : {0, 1, P->SolutionLength / 2, P->SolutionLength - 1, int{P->SolutionLength}}) {
        SCOPED_TRACE("moves made " + std::to_string(Made));
        auto Q = std::make_unique<TPuzzle>(*P);
        for (int K = 1; K <= Made; ++K)
            MakeMove(*Q, Q->Solution[K]);
        const TSolveResult R = Solver.Solve(*Q, {.MaxNodes = 0});
        ASSERT_EQ(R.Verdict, TVerdict::Solvable);
        EXPECT_EQ(R.Nodes, 0u);
        EXPECT_EQ(R.Jumps, std::vector<TMove>(Q->Solution + Made + 1, Q->Solution + Q->SolutionLength + 1));
    }
}

TEST_F(StoredSolution, MovesOffItAreSearched)
{
    // The same first move as the solution, but taken back and made again off the record: History differs.
    auto Q = std::make_unique<TPuzzle>(*P);
    std::vector<TMove> Jumps = OpenJumps(*Q);
    std::erase(Jumps, Q->Solution[1]);
    ASSERT_FALSE(Jumps.empty());
    MakeMove(*Q, Jumps.front());
    const TSolveResult R = Solver.Solve(*Q, Ample());
    EXPECT_GT(R.Nodes, 0u);
    if (R.Verdict == TVerdict::Solvable) {
        EXPECT_TRUE(JumpsWin(*Q, R.Jumps));
    }
}

TEST_F(StoredSolution, ASolutionThatDoesNotPlayIsNotTrusted)
{
    // A solution that no longer fits the board, as a hand-edited file might hold: the search decides.
    auto Q = std::make_unique<TPuzzle>(*P);
    std::swap(Q->Solution[1], Q->Solution[2]);
    Q->Solution[1] = {PackPos(1, 1), PackPos(1, 1)};
    const TSolveResult R = Solver.Solve(*Q, Ample());
    ASSERT_EQ(R.Verdict, TVerdict::Solvable);
    EXPECT_TRUE(JumpsWin(*Q, R.Jumps));
    EXPECT_GT(R.Nodes, 0u);
}

// Off the solution with the solution kept, as in a game, on one thread and on several sharing the
// tables: the verdicts agree with the exhaustive search, and every win plays.
TEST(Solver, PositionsOffTheKeptSolutionAgreeWithTheExhaustiveSearch)
{
    TQuietView View;
    for (const int Threads : {1, 3}) {
        int Lost = 0, Won = 0;
        for (int Difficulty = 2; Difficulty <= 4; ++Difficulty)
            for (int Seed = 1; Seed <= 20; ++Seed) {
                SCOPED_TRACE("threads " + std::to_string(Threads) + ", difficulty " +
                             std::to_string(Difficulty) + ", seed " + std::to_string(Seed));
                TRandom Rng(static_cast<uint64_t>(Seed) * 104729 + static_cast<uint64_t>(Difficulty));
                auto Start = std::make_unique<TPuzzle>();
                GeneratePuzzle(*Start, Rng, View, {31, 21}, Difficulty);
                auto P = WithoutSolution(*OffTheSolution(*Start, Rng));
                TSolver Solver{TableEntries};
                TSolveBudget Budget = Ample();
                Budget.Threads = Threads;
                const TSolveResult R = Solver.Solve(*P, Budget);
                TExhaustive Check;
                const bool Solvable = Check.Solvable(*WithoutSolution(*P));
                ASSERT_NE(R.Verdict, TVerdict::Unknown);
                EXPECT_EQ(R.Verdict == TVerdict::Solvable, Solvable) << testing::PrintToString(Picture(*P));
                if (R.Verdict == TVerdict::Solvable) {
                    EXPECT_TRUE(JumpsWin(*P, R.Jumps));
                }
                (Solvable ? Won : Lost) += 1;
            }
        EXPECT_GT(Lost, 3);
        EXPECT_GT(Won, 20);
    }
}

// Two jumps of the solution that touch different cells, made the other way round: the position is off
// the stored solution, one jump from getting back onto it. On a crowded board only the way back onto the
// solution answers that within a handful of positions; the answer is that jump and the rest of the
// solution.
TEST_F(StoredSolution, OneJumpOffItFindsTheWayBackOntoIt)
{
    auto Start = GeneratedPuzzle(21, {31, 21}, 108);
    auto Cells = [](const TMove& M) {
        const int FX = UnpackX(M.From), FY = UnpackY(M.From), TX = UnpackX(M.To), TY = UnpackY(M.To);
        return std::vector<int>{FX * 64 + FY, (FX + TX) / 2 * 64 + (FY + TY) / 2, TX * 64 + TY};
    };
    int Along = -1;
    for (int I = 1; I + 1 <= Start->SolutionLength && Along < 0; ++I) {
        auto Q = std::make_unique<TPuzzle>(*Start);
        PlaySolution(*Q, I - 1);
        const std::vector<int> A = Cells(Start->Solution[I]), B = Cells(Start->Solution[I + 1]);
        const bool Apart =
            std::none_of(A.begin(), A.end(), [&](int C) { return std::count(B.begin(), B.end(), C); });
        if (Apart && IsOpen(*Q, Start->Solution[I + 1]) && I > 20)
            Along = I - 1;
    }
    ASSERT_GE(Along, 0);
    auto Off = std::make_unique<TPuzzle>(*Start);
    PlaySolution(*Off, Along);
    MakeMove(*Off, Start->Solution[Along + 2]);
    ASSERT_GT(CountChips(*Off), 60);
    const TSolveResult R = Solver.Solve(*Off, {.MaxNodes = 10});
    ASSERT_EQ(R.Verdict, TVerdict::Solvable);
    ASSERT_FALSE(R.Jumps.empty());
    EXPECT_EQ(R.Jumps.front(), Start->Solution[Along + 1]);
    EXPECT_TRUE(JumpsWin(*Off, R.Jumps));
}

// Four random jumps off the solution of a large puzzle, with 241 chips left: too many for the searches by
// shape within these few positions, while the beam along the stored solution gets back onto it. The
// answer plays, and ends in the solution's own last jumps.
TEST(Solver, FourJumpsOffALargeSolutionTheBeamAlongItGetsBack)
{
    auto P = GeneratedPuzzle(5, {31, 21}, 108);
    TRandom Rng(5 * 77);
    PlaySolution(*P, P->SolutionLength / 4 + Rng.Random(P->SolutionLength / 2));
    for (int K = 0; K < 4; ++K) {
        std::vector<TMove> Open = OpenJumps(*P);
        std::erase(Open, P->Solution[P->MoveCount + 1]);
        MakeMove(*P, Open[static_cast<std::size_t>(Rng.Random(static_cast<int32_t>(Open.size())))]);
    }
    ASSERT_EQ(CountChips(*P), 241);
    TSolver Solver;
    const TSolveResult R = Solver.Solve(*P, {.MaxNodes = 200000});
    ASSERT_EQ(R.Verdict, TVerdict::Solvable);
    EXPECT_TRUE(JumpsWin(*P, R.Jumps));
    // Back on the solution: its last jumps end the answer.
    std::size_t Shared = 0;
    while (Shared < R.Jumps.size() &&
           R.Jumps[R.Jumps.size() - 1 - Shared] == P->Solution[P->SolutionLength - Shared])
        ++Shared;
    EXPECT_GE(Shared, 10u);
}

// A win is remembered along its whole way: asked again one jump further on, the answer costs no search,
// and needs no budget.
TEST(Solver, WinsAreRememberedAlongTheirWay)
{
    auto P = WithoutSolution(*GeneratedPuzzle(4, {31, 21}, 10));
    TSolver Solver{TableEntries};
    const TSolveResult First = Solver.Solve(*P, Ample());
    ASSERT_EQ(First.Verdict, TVerdict::Solvable);
    ASSERT_GT(First.Nodes, 1u);
    MakeMove(*P, First.Jumps.front());
    const TSolveResult Next = Solver.Solve(*P, {.MaxNodes = 0});
    ASSERT_EQ(Next.Verdict, TVerdict::Solvable);
    EXPECT_EQ(Next.Nodes, 0u);
    EXPECT_TRUE(JumpsWin(*P, Next.Jumps));
    EXPECT_EQ(Next.Jumps, std::vector<TMove>(First.Jumps.begin() + 1, First.Jumps.end()));
    // A new puzzle forgets it.
    Solver.Reset();
    EXPECT_GT(Solver.Solve(*P, Ample()).Nodes, 1u);
}

// A player who asks at every jump off the stored solution: each position is a jump off the latest win,
// which guides the next search as the stored solution would. Eight jumps off it on a large board, every
// answer is won within a budget that leaves the last position open to a solver with no such win.
TEST(Solver, EachAnswerOffTheSolutionGuidesTheNext)
{
    auto P = GeneratedPuzzle(2, {31, 21}, 108);
    TRandom Rng(2 * 77);
    PlaySolution(*P, P->SolutionLength / 4 + Rng.Random(P->SolutionLength / 2));
    const TSolveBudget Budget{.MaxNodes = 100000};
    TSolver Asked;
    for (int K = 0; K < 8; ++K) {
        std::vector<TMove> Open = OpenJumps(*P);
        if (K == 0)
            std::erase(Open, P->Solution[P->MoveCount + 1]);
        MakeMove(*P, Open[static_cast<std::size_t>(Rng.Random(static_cast<int32_t>(Open.size())))]);
        const TSolveResult R = Asked.Solve(*P, Budget);
        ASSERT_EQ(R.Verdict, TVerdict::Solvable) << K + 1 << " jumps off";
        EXPECT_TRUE(JumpsWin(*P, R.Jumps));
    }
    TSolver Fresh;
    EXPECT_EQ(Fresh.Solve(*P, Budget).Verdict, TVerdict::Unknown);
}

Rows LostAfterASearch();

// The solver takes no memory until it searches, then as much as the board needs, and gives a larger
// board's memory back when a smaller one comes.
TEST(Solver, MemoryIsTakenAtTheFirstSearchAndSizedToTheBoard)
{
    TSolver Solver;
    EXPECT_EQ(Solver.MemoryInUse(), 0u);
    auto Small = BoardOf(LostAfterASearch());
    ASSERT_EQ(Solver.Solve(*Small, Ample()).Verdict, TVerdict::NotSolvable);
    const std::size_t SmallBytes = Solver.MemoryInUse();
    EXPECT_GT(SmallBytes, 0u);
    EXPECT_LE(SmallBytes, std::size_t{1} << 20);
    auto Large = WithoutSolution(*GeneratedPuzzle(3, {31, 21}, 30));
    Solver.Solve(*Large, {.MaxNodes = 100});
    const std::size_t LargeBytes = Solver.MemoryInUse();
    EXPECT_GT(LargeBytes, 4 * SmallBytes);
    EXPECT_LE(LargeBytes, std::size_t{32} << 20);
    Solver.Solve(*Small, Ample());
    EXPECT_EQ(Solver.MemoryInUse(), SmallBytes);
}

// A lost position on a board of 27 cells or more, where the table of a long thinking is as large as asked,
// one that the depth-first search proves: asked again, the table answers it with no search.
std::unique_ptr<TPuzzle> LostOnABoardOfManyCells()
{
    TQuietView View;
    for (uint64_t Seed = 1;; ++Seed) {
        TRandom Rng(Seed * 104729);
        auto Start = std::make_unique<TPuzzle>();
        GeneratePuzzle(*Start, Rng, View, {31, 21}, 4);
        auto P = OffTheSolution(*Start, Rng);
        int Cells = 0;
        for (int Y = 1; Y <= P->BoardHeight; ++Y)
            for (int X = 1; X <= P->BoardWidth; ++X)
                Cells += P->Board[X][Y] != CellOutside ? 1 : 0;
        TSolver Probe{TableEntries};
        const TSolveResult R = Probe.Solve(*P, Ample());
        if (Cells >= 27 && R.Verdict == TVerdict::NotSolvable && R.Nodes > 100 &&
            Probe.Solve(*P, {.MaxNodes = 0}).Verdict == TVerdict::NotSolvable && !TExhaustive().Solvable(*P))
            return P;
    }
}

// A long thinking's table: taken at its first search, not before, at the size asked; given back at once
// when it ends, keeping what it proved (the position itself answered from the table with no search).
TEST(Solver, ALongThinkingTakesTheLargerTableAndGivesItBack)
{
    const auto P = LostOnABoardOfManyCells();
    constexpr std::size_t LargeBytes = std::size_t{64} << 20;
    constexpr std::size_t UsualBytes = std::size_t{16} << 20;
    for (const bool ByHint : {false, true}) {
        SCOPED_TRACE(ByHint ? "through ThinkLong" : "through TLargeTable");
        TSolver Solver;
        std::size_t During = 0;
        if (ByHint) {
            const THint Hint = ThinkLong(Solver, *P, Ample(), LargeBytes);
            EXPECT_EQ(Hint.Kind, THint::TKind::CannotWin);
        } else {
            const TLargeTable Large(Solver, LargeBytes);
            EXPECT_EQ(Solver.MemoryInUse(), 0u);
            EXPECT_EQ(Solver.Solve(*P, Ample()).Verdict, TVerdict::NotSolvable);
            During = Solver.MemoryInUse();
            EXPECT_GE(During, LargeBytes);
            EXPECT_LT(During, LargeBytes + UsualBytes);
        }
        const std::size_t After = Solver.MemoryInUse();
        EXPECT_GE(After, UsualBytes);
        EXPECT_LT(After, UsualBytes + (std::size_t{1} << 20));
        const TSolveResult Again = Solver.Solve(*P, {.MaxNodes = 0});
        EXPECT_EQ(Again.Verdict, TVerdict::NotSolvable);
        EXPECT_EQ(Again.Nodes, 0u);
    }
}

// A table that already holds positions grows for the long thinking without losing them.
TEST(Solver, TheLargerTableKeepsWhatTheUsualOneHeld)
{
    const auto P = LostOnABoardOfManyCells();
    TSolver Solver;
    ASSERT_EQ(Solver.Solve(*P, Ample()).Verdict, TVerdict::NotSolvable);
    const std::size_t Usual = Solver.MemoryInUse();
    const TLargeTable Large(Solver, std::size_t{64} << 20);
    const TSolveResult Again = Solver.Solve(*P, {.MaxNodes = 0});
    EXPECT_EQ(Again.Verdict, TVerdict::NotSolvable);
    EXPECT_EQ(Again.Nodes, 0u);
    EXPECT_GT(Solver.MemoryInUse(), 3 * Usual);
}

// ---- budget, cancel, and the table of lost positions ----

class Budget : public testing::Test {
protected:
    std::unique_ptr<TPuzzle> P = WithoutSolution(*GeneratedPuzzle(3, {31, 21}, 30));
    TSolver Solver{TableEntries};
};

TEST_F(Budget, NodeLimitIsHonoured)
{
    for (const uint64_t Limit : {uint64_t{0}, uint64_t{1}, uint64_t{50}, uint64_t{500}}) {
        const TSolveResult R = Solver.Solve(*P, {.MaxNodes = Limit});
        EXPECT_EQ(R.Verdict, TVerdict::Unknown) << Limit;
        EXPECT_LE(R.Nodes, Limit);
        EXPECT_TRUE(R.Jumps.empty());
    }
}

TEST_F(Budget, CancelFlagStopsTheSearch)
{
    for (const int Threads : {1, 2}) {
        const std::atomic<bool> Cancel{true};
        const TSolveResult R = Solver.Solve(*P, {.Cancel = &Cancel, .Threads = Threads});
        EXPECT_EQ(R.Verdict, TVerdict::Unknown) << Threads;
        EXPECT_TRUE(R.Jumps.empty());
    }
}

TEST_F(Budget, PassedDeadlineStopsTheSearch)
{
    for (const int Threads : {1, 2}) {
        const TSolveResult R =
            Solver.Solve(*P, {.Deadline = std::chrono::steady_clock::now(), .Threads = Threads});
        EXPECT_EQ(R.Verdict, TVerdict::Unknown) << Threads;
    }
}

// A flag raised while the search runs stops it, from another thread as in the window.
TEST_F(Budget, CancelWhileSearchingStopsTheSearch)
{
    std::atomic<bool> Cancel{false};
    std::atomic<bool> Started{false};
    std::thread Canceller([&] {
        while (!Started)
            std::this_thread::yield();
        Cancel = true;
    });
    Started = true;
    const TSolveResult R = Solver.Solve(*P, {.Cancel = &Cancel, .Threads = 2});
    Canceller.join();
    EXPECT_EQ(R.Verdict, TVerdict::Unknown);
}

// A lost position that only a search shows to be lost.
Rows LostAfterASearch()
{
    return {"oo.oo.o", "oo.oo-.", "oo-..oo"};
}

TEST(LostTable, KeptAcrossSearchesUntilReset)
{
    auto P = BoardOf(LostAfterASearch());
    TExhaustive Check;
    ASSERT_FALSE(Check.Solvable(*P));
    TSolver Solver{TableEntries};
    const TSolveResult First = Solver.Solve(*P, Ample());
    ASSERT_EQ(First.Verdict, TVerdict::NotSolvable);
    ASSERT_GT(First.Nodes, 1u);
    // Asked again, it is answered from the table at once, even with no positions to spend.
    const TSolveResult Again = Solver.Solve(*P, {.MaxNodes = 0});
    EXPECT_EQ(Again.Verdict, TVerdict::NotSolvable);
    EXPECT_EQ(Again.Nodes, 0u);
    Solver.Reset();
    EXPECT_EQ(Solver.Solve(*P, Ample()).Nodes, First.Nodes);
}

TEST(LostTable, ForgottenForAnotherBoardShape)
{
    auto P = BoardOf(LostAfterASearch());
    TSolver Solver{TableEntries};
    const TSolveResult First = Solver.Solve(*P, Ample());
    ASSERT_EQ(First.Verdict, TVerdict::NotSolvable);
    // The same chips on a board with one more cell, where they may do better: nothing is carried over.
    auto Q = BoardOf(LostAfterASearch());
    Q->Board[6][2] = CellHole;
    TExhaustive Check;
    const TSolveResult Second = Solver.Solve(*Q, Ample());
    EXPECT_EQ(Second.Verdict == TVerdict::Solvable, Check.Solvable(*Q));
    EXPECT_GT(Second.Nodes, 1u);
}

// The table itself: a position is known by its key and check alone, a full bucket gives up the entry that
// cost least, and a clear forgets everything, also once the generations have gone round.
TEST(LostTable, KnowsPositionsByKeyAndCheckUntilCleared)
{
    solver::TLostTable Table;
    Table.Allocate(4096);
    const uint64_t Bucket = 0x2a;
    // Keys of one bucket (the same low bits) and other bits that the entry keeps (16 to 31), each with the
    // work its proof took.
    const std::pair<uint64_t, uint16_t> Entries[] = {{Bucket | uint64_t{1} << 16, 5},
                                                     {Bucket | uint64_t{2} << 16, 1},
                                                     {Bucket | uint64_t{3} << 16, 7},
                                                     {Bucket | uint64_t{4} << 16, 3},
                                                     {Bucket | uint64_t{5} << 16, 9}};
    for (const auto& [Key, Work] : Entries)
        Table.Add(Key, 77, Work, 10);
    EXPECT_EQ(Table.MostChips(), 10);
    for (const auto& [Key, Work] : Entries)
        EXPECT_EQ(Table.Contains(Key, 77), Work != 1) << "work " << Work;
    // Another check, or a key that differs only in the bits the entry keeps or in its bucket, is another
    // position.
    EXPECT_FALSE(Table.Contains(Entries[0].first, 78));
    EXPECT_FALSE(Table.Contains(Entries[4].first ^ uint64_t{1} << 31, 77));
    EXPECT_FALSE(Table.Contains(Entries[0].first ^ 1, 77));
    Table.Clear();
    EXPECT_FALSE(Table.Contains(Entries[0].first, 77));
    EXPECT_EQ(Table.MostChips(), 0);
    Table.Add(Entries[0].first, 77, 5, 10);
    for (int I = 0; I < 3000; ++I) {
        Table.Clear();
        ASSERT_FALSE(Table.Contains(Entries[0].first, 77)) << "after " << I + 1 << " clears";
    }
}

// Grown from 2^16 buckets, the table finds each entry's bucket: every position is still known, and no
// other. Shrunk, each bucket keeps the entries that cost most: positions of one small bucket, spread over
// the large table's buckets, meet again in four ways.
TEST(LostTable, GrowsKeepingEveryPositionAndShrinksKeepingTheCostliest)
{
    solver::TLostTable Table;
    Table.Allocate(std::size_t{4} << 16);
    TRandom Rng(2027);
    std::vector<uint64_t> Keys;
    for (int I = 0; I < 5000; ++I) {
        const uint64_t Key = static_cast<uint64_t>(Rng.Random(1 << 30)) << 34 ^
                             static_cast<uint64_t>(Rng.Random(1 << 30)) << 4 ^
                             static_cast<uint64_t>(Rng.Random(16));
        Keys.push_back(Key);
        Table.Add(Key, static_cast<uint32_t>(Key >> 40), 3, 12);
    }
    // A few fell out of full buckets already; the others must stay.
    std::erase_if(Keys,
                  [&Table](uint64_t Key) { return !Table.Contains(Key, static_cast<uint32_t>(Key >> 40)); });
    ASSERT_GT(Keys.size(), 4900u);
    Table.Resize(std::size_t{4} << 20);
    EXPECT_EQ(Table.Entries(), std::size_t{4} << 20);
    EXPECT_EQ(Table.MostChips(), 12);
    for (const uint64_t Key : Keys) {
        ASSERT_TRUE(Table.Contains(Key, static_cast<uint32_t>(Key >> 40))) << Key;
        ASSERT_FALSE(Table.Contains(Key ^ uint64_t{1} << 20, static_cast<uint32_t>(Key >> 40))) << Key;
    }

    solver::TLostTable Small;
    Small.Allocate(std::size_t{4} << 16);
    const uint64_t Bucket = 0x2a;
    // One small bucket's positions in five buckets of the large table (the bits between), other positions
    // by the bits the entries keep, with the work of each; the cheapest comes last.
    const std::pair<uint64_t, uint16_t> Spread[] = {{Bucket | uint64_t{1} << 12 | uint64_t{1} << 20, 5},
                                                    {Bucket | uint64_t{2} << 12 | uint64_t{2} << 20, 7},
                                                    {Bucket | uint64_t{3} << 12 | uint64_t{3} << 20, 3},
                                                    {Bucket | uint64_t{4} << 12 | uint64_t{4} << 20, 9},
                                                    {Bucket | uint64_t{5} << 12 | uint64_t{5} << 20, 1}};
    for (const auto& [Key, Work] : Spread)
        Small.Add(Key, 77, Work, 10);
    Small.Resize(4096);
    for (const auto& [Key, Work] : Spread)
        EXPECT_EQ(Small.Contains(Key, 77), Work != 1) << "work " << Work;
}

// ---- the way back ----

// Takes back moves on a copy and answers with the exhaustive search: the nearest earlier winnable one.
int NearestWinnable(const TPuzzle& P)
{
    auto Copy = std::make_unique<TPuzzle>(P);
    TQuietView View;
    for (int Back = 0;; ++Back) {
        TExhaustive Check;
        if (Check.Solvable(*Copy))
            return Back;
        UndoLastMove(*Copy, View);
    }
}

// Twelve small dead ends: generated puzzles left off their solutions, then played at random until no jump
// is left (and more than one chip is).
std::vector<std::unique_ptr<TPuzzle>> DeadEnds()
{
    TQuietView View;
    std::vector<std::unique_ptr<TPuzzle>> Ends;
    for (int Seed = 1; Seed <= 60 && Ends.size() < 12; ++Seed) {
        TRandom Rng(static_cast<uint64_t>(Seed));
        auto Start = std::make_unique<TPuzzle>();
        GeneratePuzzle(*Start, Rng, View, {31, 21}, 4);
        auto P = OffTheSolution(*Start, Rng);
        for (std::vector<TMove> Jumps = OpenJumps(*P); !Jumps.empty(); Jumps = OpenJumps(*P))
            MakeMove(*P, Jumps[static_cast<std::size_t>(Rng.Random(static_cast<int32_t>(Jumps.size())))]);
        if (CountChips(*P) > 1)
            Ends.push_back(std::move(P));
    }
    return Ends;
}

TEST(WayBack, NearestWinnablePositionAgreesWithTheExhaustiveSearch)
{
    const auto Ends = DeadEnds();
    ASSERT_EQ(Ends.size(), 12u);
    for (std::size_t I = 0; I < Ends.size(); ++I) {
        SCOPED_TRACE("dead end " + std::to_string(I));
        TSolver Solver{TableEntries};
        const TWayBack Back = FindWayBack(Solver, *Ends[I], Ample());
        EXPECT_TRUE(Back.Nearest);
        EXPECT_EQ(Back.MovesBack, NearestWinnable(*Ends[I]));
    }
}

// With a small budget the answer may stay unproved, but only once the budget is spent: positions tried
// with a share of it and left open get what the others did not use.
TEST(WayBack, LeavesTheNearestUnprovedOnlyWithTheBudgetSpent)
{
    const auto Ends = DeadEnds();
    for (const uint64_t Budget : {1000, 3000, 10000})
        for (std::size_t I = 0; I < Ends.size(); ++I) {
            SCOPED_TRACE("dead end " + std::to_string(I) + ", budget " + std::to_string(Budget));
            TSolver Solver{TableEntries};
            const TWayBack Back = FindWayBack(Solver, *Ends[I], {.MaxNodes = Budget});
            if (Back.Nearest)
                EXPECT_EQ(Back.MovesBack, NearestWinnable(*Ends[I]));
            else
                EXPECT_GE(Back.Nodes, Budget);
        }
}

TEST(WayBack, WithNoBudgetTheSolutionsPathIsTheAnswerNotProvedNearest)
{
    auto Start = GeneratedPuzzle(5, {31, 21}, 30);
    auto P = std::make_unique<TPuzzle>(*Start);
    PlaySolution(*P, 3);
    for (int K = 0; K < 4; ++K) {
        std::vector<TMove> Jumps = OpenJumps(*P);
        if (K == 0)
            std::erase(Jumps, Start->Solution[4]);
        ASSERT_FALSE(Jumps.empty());
        MakeMove(*P, Jumps.back());
    }
    TSolver Solver{TableEntries};
    const TWayBack Back = FindWayBack(Solver, *P, {.MaxNodes = 0});
    EXPECT_EQ(Back.MovesBack, 4);
    EXPECT_FALSE(Back.Nearest);
}

TEST(WayBack, NothingToTakeBackOnTheSolutionsPath)
{
    auto P = GeneratedPuzzle(8, {31, 21}, 10, 5);
    TSolver Solver{TableEntries};
    const TWayBack Back = FindWayBack(Solver, *P, {.MaxNodes = 0});
    EXPECT_EQ(Back.MovesBack, 0);
    EXPECT_TRUE(Back.Nearest);
}

} // namespace
} // namespace qim::test
