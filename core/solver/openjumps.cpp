// The open jumps of the beam's positions with their weights, found afresh or kept up to date by a jump.
#include "search.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdlib>

namespace qim::solver {

void TSearch::WeighOpenJumps(std::vector<TWeighed>& Out)
{
    FindLoneChips();
    ForEachOpenJump(Pad, Height + Pad, [this, &Out](const TJump& J) {
        Out.push_back({CodeOf(J), static_cast<int16_t>(ShapeChange(J))});
    });
}

// A jump is open on the chips of its three cells alone, and its weight reads the chips next to them and
// whether those have one or no chip beside them: nothing farther than two steps from its cells. So when
// three cells flip, a jump with no cell within two steps of them is open as it was, with the weight it
// had. The others all stand within four rows of the flipped ones and are found by the rows' words; the
// jumps before and after those rows are copied whole.
void TSearch::WeighAfterFlip(const TWeighed* First, const TWeighed* End, const TJump& Flipped,
                             std::vector<TWeighed>& Out)
{
    const int DX = StepX[Flipped.Dir], DY = StepY[Flipped.Dir];
    const int R0 = Flipped.Y + Pad;
    const int Top = std::min(R0, R0 + 2 * DY), Bottom = std::max(R0, R0 + 2 * DY);
    // The cells within two steps of a flipped cell, in the rows Top - 2 to Bottom + 2.
    constexpr int NearRows = 7;
    std::array<uint64_t, NearRows> Near{};
    const int NearTop = Top - 2;
    for (int Step = 0; Step < 3; ++Step) {
        const int X = Flipped.X + Step * DX, R = R0 + Step * DY;
        for (int D = -2; D <= 2; ++D) {
            const int Span = 2 - std::abs(D);
            const int Low = std::max(0, X - Span), High = std::min(63, X + Span);
            Near[static_cast<std::size_t>(R + D - NearTop)] |= ((uint64_t{2} << (High - Low)) - 1) << Low;
        }
    }
    const auto IsNear = [&Near, NearTop](int X, int R) {
        const int I = R - NearTop;
        return I >= 0 && I < NearRows && (Near[static_cast<std::size_t>(I)] >> X & 1) != 0;
    };

    // A jump with a cell in Near has its chip within two rows of it; its weight reads the lone chips
    // within a row of its cells.
    const int FirstRow = std::max(Pad, Top - 4), EndRow = std::min(Height + Pad, Bottom + 5);
    FindLoneChips(std::max(Pad, Top - 5), std::min(Height + Pad, Bottom + 6));
    const auto Before = [](const TWeighed& W, uint16_t Code) { return W.Code < Code; };
    const TWeighed* Old = std::lower_bound(First, End, static_cast<uint16_t>((FirstRow - Pad) << 8), Before);
    Out.insert(Out.end(), First, Old);
    ForEachOpenJump(FirstRow, EndRow, [&](const TJump& J) {
        const int JX = StepX[J.Dir], JY = StepY[J.Dir], R = J.Y + Pad;
        const uint16_t Code = CodeOf(J);
        if (IsNear(J.X, R) || IsNear(J.X + JX, R + JY) || IsNear(J.X + 2 * JX, R + 2 * JY)) {
            Out.push_back({Code, static_cast<int16_t>(ShapeChange(J))});
            return;
        }
        // Open before as well, with the same weight; the jumps passed over were the ones near, now gone.
        while (Old < End && Old->Code < Code)
            ++Old;
        assert(Old < End && Old->Code == Code);
        Out.push_back(*Old++);
    });
    Old = std::lower_bound(Old, End, static_cast<uint16_t>((EndRow - Pad) << 8), Before);
    Out.insert(Out.end(), Old, End);
}

} // namespace qim::solver
