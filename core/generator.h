// The puzzle generator: a shape grown from 3 x 3 blocks, one chip, jumps played backwards.
#pragma once

#include "puzzle.h"
#include "random.h"

namespace qim {

inline constexpr int16_t LargestAreaWidth = 63;
inline constexpr int16_t LargestAreaHeight = 48;

// What the generator tells the window between its steps: every changed cell (through TPuzzleView) and
// the moment an attempt's shape is final, when the window fits, sizes and redraws itself.
class TGeneratorView : public TPuzzleView {
public:
    virtual void ShapeReady() {}
};

// Direction codes of a unit step (DX, DY): DX + 4 * DY + 5. 0 means none.
enum : int16_t {
    DirectionNone = 0,
    DirectionUp = 1,
    DirectionLeft = 4,
    DirectionRight = 6,
    DirectionDown = 9
};

constexpr int DirectionDX(int16_t Code)
{
    return Code % 4 - 1;
}
constexpr int DirectionDY(int16_t Code)
{
    return Code / 4 - 1;
}

// Sets the generator area and the column to its right to CellOutside.
void ClearBoard(TPuzzle& P, int MaxBoardWidth, int MaxBoardHeight);

// The first direction, in the cycle left, down, right, up from a random start, in which the chip at
// (X, Y) can move backwards over an empty cell into an empty cell; DirectionNone when there is none.
// Draws exactly one random number.
int16_t PickUnjumpDirection(const TPuzzle& P, TRandomSource& Rng, int X, int Y);

struct TGeneratorArea {
    int MaxBoardWidth;
    int MaxBoardHeight;
};

// Replaces the whole puzzle with a new random one grown from Difficulty blocks in the given area.
// An area below 3 x 3 is raised to 3 x 3 and one above 63 x 48 lowered to it; a Difficulty below 1
// grows one block; growth stops early once the whole area belongs to the shape.
void GeneratePuzzle(TPuzzle& P, TRandomSource& Rng, TGeneratorView& View, TGeneratorArea Area,
                    int Difficulty);

} // namespace qim
