// The puzzle file's bytes: headerless signed 16-bit little-endian integers (width, height, the cells row
// by row, the solution, the moves made), encoded and decoded apart from any file.
#pragma once

#include "puzzle.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace qim {

// A puzzle file that could not be read or written; what() is a message for the player, naming the file.
class TPuzzleFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the puzzle in the file layout. Throws TPuzzleFileError when the stream fails. Only the limits of
// the layout are checked here: play by the rules keeps the moves fitting the board, and a save is never
// refused over what only a fault of the program could cause.
void SavePuzzle(const TPuzzle& P, std::ostream& Out);

// Reads and checks a whole puzzle, its moves made and its solution against its board included; only when
// all of it is sound are BoardWidth, BoardHeight, the cells of the playable area, SolutionLength, Solution,
// MoveCount and History of P replaced, in one step.
// Marks (codes 3 and 4) come back as chip and hole. Throws TPuzzleFileError and leaves P as it was.
void LoadPuzzle(TPuzzle& P, std::istream& In);

// The largest file that can fill the puzzle state; reading stops there, as later bytes are never used.
inline constexpr int64_t MaxPuzzleFileBytes = int64_t{2} * (4 + BoardColumns * BoardRows + 4 * MoveCapacity);

// The bytes of the file for P. On failure, Bytes is empty and the reason comes back as a phrase for the
// player ("the puzzle in play cannot be stored: ...").
std::optional<std::string> EncodePuzzleBytes(const TPuzzle& P, std::string& Bytes);

// Reads a whole file's bytes into P as LoadPuzzle does. On failure P is left as it was and the reason
// comes back as a phrase ("not a valid puzzle file: ...", "read beyond the end of the file").
std::optional<std::string> DecodePuzzleBytes(TPuzzle& P, std::string_view Bytes);

// The message for a file that could not be opened or saved: Verb "open" or "save", the file's name as
// the player knows it, and the reason.
std::string PuzzleFileMessage(std::string_view Verb, std::string_view ShownName, std::string_view Reason);

} // namespace qim
