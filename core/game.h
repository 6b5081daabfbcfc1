// The game as a front end plays it: pick, move, put down, take back, redo, restart and the answer
// playback, each with its rules inside. The front end turns input into cells and shows what changed.
#pragma once

#include "puzzle.h"

namespace qim {

// True when some chip in the playable area can jump.
bool AnyJumpLeft(const TPuzzle& P);

// True when the jump From -> To can be made on the board as it stands: a straight jump over one cell, a
// chip (marked or not) on the start and middle cells and an empty landing cell, all in the playable area.
bool CanJump(const TPuzzle& P, int FromX, int FromY, int ToX, int ToY);

// True when the chip at (X, Y) has a jump open.
bool ChipCanJump(const TPuzzle& P, int X, int Y);

// Picks the chip at (X, Y) when it has an open jump: its jumps are marked, the chip itself becomes a
// marked chip, and Selected, SelX and SelY name it. False, with nothing changed, for a hole, a cell
// outside the board or the playable area, or a chip that cannot jump. Needs nothing picked.
bool PickChip(TPuzzle& P, TPuzzleView& View, int X, int Y);

// Picks the chip that makes Jump with that one jump marked: the chip it jumps over and its landing cell,
// not the chip's other jumps, so that a hint shows one jump and only its landing cell takes the chip.
// After that the pick is an ordinary one. False, with nothing changed, when Jump cannot be made on the
// board as it stands. Needs nothing picked.
bool PickChipForJump(TPuzzle& P, TPuzzleView& View, TMove Jump);

// Puts the picked chip down: the chip and its marks go back to chips and holes. Needs a chip picked.
void DropChip(TPuzzle& P, TPuzzleView& View);

enum class TMoveOutcome {
    None,   // nothing was moved
    Moved,  // a jump was made and recorded
    Solved, // ... and it brought MoveCount to SolutionLength: one chip is left
};

// Jumps the picked chip to (X, Y) when that is one of its marked landing cells: the move is appended
// to History, made on the board, and the pick ends. Any other cell changes nothing and the chip stays
// picked. Needs a chip picked.
TMoveOutcome MoveTo(TPuzzle& P, TPuzzleView& View, int X, int Y);

// Takes the last move back; false when no move has been made. Needs nothing picked.
bool TakeBack(TPuzzle& P, TPuzzleView& View);

// Makes again the last move taken back, as long as no other move was made since: History still holds
// it above MoveCount, up to RedoLimit. Needs nothing picked.
TMoveOutcome Redo(TPuzzle& P, TPuzzleView& View);

// Number of moves that Redo can make again from here.
int RedoableMoves(const TPuzzle& P);

// Takes every move back, to the puzzle's start position. Needs nothing picked.
void Restart(TPuzzle& P, TPuzzleView& View);

// True when the moves made so far are the first moves of the stored solution (always, with no move made),
// where its rest is the answer at once; false for more moves than the solution has.
bool FollowsSolution(const TPuzzle& P);

// Answer playback: the rest of the solution, all but its last move, each shown in three phases.
enum class TAnswerPlan {
    NothingToShow, // one move short of the end, or the solution's own moves are all made
    RestartFirst,  // the moves made leave the solution: the player must agree to a restart
    Play,
};
TAnswerPlan PlanAnswer(const TPuzzle& P);

// True while playback has a move to show: MoveCount < SolutionLength - 1.
bool PlaybackHasNext(const TPuzzle& P);

// Appends the next move of the solution to History; its phases are then shown in order.
void BeginPlaybackMove(TPuzzle& P);

inline constexpr int PlaybackPhases = 3;

// Shows phase 0 (the jumping chip, the jumped chip and the landing cell highlighted), phase 1 (the
// chip highlighted on its landing cell) or phase 2 (the move made) of the move History[MoveCount].
// Reports the start, landing and middle cell, in that order.
void ShowPlaybackPhase(TPuzzle& P, TPuzzleView& View, int Phase);

// The front end waits after the first two phases; the last one is followed at once by the next move.
constexpr bool PlaybackPhaseWaits(int Phase)
{
    return Phase < PlaybackPhases - 1;
}

} // namespace qim
