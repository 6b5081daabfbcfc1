// The solver's board words: a 64-bit word per row (a bit per column), the jumps on them and position keys.
#pragma once

#include "puzzle.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace qim::solver {

// Two empty words above and below the board, so that a jump's cells two rows away need no bounds check.
constexpr int Pad = 2;
constexpr int RowSlots = BoardRows + 2 * Pad;
using TRows = std::array<uint64_t, RowSlots>;

// A jump's direction, Dir, counts right, left, down, up: the order in which the open jumps of a row's
// word are found.
constexpr TStep JumpSteps[4] = {StepRight, StepLeft, StepDown, StepUp};
constexpr int StepX[4] = {JumpSteps[0].DX, JumpSteps[1].DX, JumpSteps[2].DX, JumpSteps[3].DX};
constexpr int StepY[4] = {JumpSteps[0].DY, JumpSteps[1].DY, JumpSteps[2].DY, JumpSteps[3].DY};

struct TJump {
    uint8_t X; // the jumping chip's cell, counted from 0
    uint8_t Y;
    uint8_t Dir;
    bool operator==(const TJump&) const = default;
};

enum class TOutcome { Won, Lost, Stopped };

inline uint64_t SplitMix(uint64_t& State)
{
    State += 0x9E3779B97F4A7C15ULL;
    uint64_t Z = State;
    Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBULL;
    return Z ^ (Z >> 31);
}

// Fixed keys, so that a search is the same on every run. A position's key is the XOR of its chips' keys;
// the check is a second, independent 32 bits, so that two positions are confused only with odds of about
// 2^-96.
struct TZobrist {
    uint64_t Key[BoardRows][64];
    uint32_t Check[BoardRows][64];

    TZobrist()
    {
        uint64_t State = 0x51A7E5C0FFEEULL;
        for (int Y = 0; Y < BoardRows; ++Y)
            for (int X = 0; X < 64; ++X) {
                Key[Y][X] = SplitMix(State);
                Check[Y][X] = static_cast<uint32_t>(SplitMix(State) >> 32);
            }
    }
};

inline const TZobrist& Zobrist()
{
    static const TZobrist Z;
    return Z;
}

// Weight[d]: sigma^(d - 1) in units of 1/One, rounded up so that a sum never comes out below the true
// one, for a chip d steps from a lone chip (d - 1 from the nearest cell next to it); sigma = (sqrt(5) - 1)
// / 2. Weight[0] bounds every distance from 1 on, and Weight[Far] every distance from Far on.
struct TPagoda {
    static constexpr int Far = 120;
    static constexpr uint64_t One = uint64_t{1} << 32;
    uint64_t Weight[Far + 1];

    TPagoda()
    {
        const long double Sigma = (std::sqrt(5.0L) - 1) / 2;
        long double Power = 1;
        for (int D = 1; D <= Far; ++D) {
            Weight[D] = static_cast<uint64_t>(std::ceil(Power * One)) + 1;
            Power *= Sigma;
        }
        Weight[0] = Weight[1];
    }
};

inline const TPagoda& Pagoda()
{
    static const TPagoda P;
    return P;
}

// The bits of Board reachable from Seeds along runs of set bits, in both directions within the word.
inline uint64_t FillRuns(uint64_t Seeds, uint64_t Board)
{
    uint64_t Up = Seeds & Board, Prop = Board;
    Up |= Prop & (Up << 1);
    Prop &= Prop << 1;
    Up |= Prop & (Up << 2);
    Prop &= Prop << 2;
    Up |= Prop & (Up << 4);
    Prop &= Prop << 4;
    Up |= Prop & (Up << 8);
    Prop &= Prop << 8;
    Up |= Prop & (Up << 16);
    Prop &= Prop << 16;
    Up |= Prop & (Up << 32);
    uint64_t Down = Seeds & Board;
    Prop = Board;
    Down |= Prop & (Down >> 1);
    Prop &= Prop >> 1;
    Down |= Prop & (Down >> 2);
    Prop &= Prop >> 2;
    Down |= Prop & (Down >> 4);
    Prop &= Prop >> 4;
    Down |= Prop & (Down >> 8);
    Prop &= Prop >> 8;
    Down |= Prop & (Down >> 16);
    Prop &= Prop >> 16;
    Down |= Prop & (Down >> 32);
    return Up | Down;
}

// A stored move as the solver's jump, and back. FromMove is false when the move is no straight jump of
// two cells starting inside a board of that size.
TMove ToMove(const TJump& J);
bool FromMove(const TMove& M, int Width, int Height, TJump& J);

} // namespace qim::solver
