// The puzzle file's bytes: the headerless little-endian layout written and read, every value checked against
// the capacities of the puzzle state, and the moves against the board, before anything in it is replaced.
// No file is touched here, so that any front end can use it on bytes it has.
#include "puzzlecodec.h"

#include "consistency.h"

#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qim {

namespace {

// Why a puzzle cannot be read or written, as a phrase for the player.
struct TFault {
    std::string Reason;
    bool Io = false; // the bytes could not be had, as against bytes that make no sound puzzle
};

void CheckSize(int Width, int Height)
{
    if (Width < 1 || Width > BoardColumns)
        throw TFault{"the board is " + std::to_string(Width) + " columns wide, where 1 to " +
                     std::to_string(BoardColumns) + " are possible"};
    if (Height < 1 || Height > BoardRows)
        throw TFault{"the board is " + std::to_string(Height) + " rows high, where 1 to " +
                     std::to_string(BoardRows) + " are possible"};
}

void CheckCell(int X, int Y, int Code)
{
    if (Code < CellOutside || Code > CellMarkedHole)
        throw TFault{"the cell at " + CellText(X, Y) + " holds the code " + std::to_string(Code) +
                     ", where 0 to 4 are possible"};
}

void CheckSolutionLength(int Length)
{
    if (Length < 0 || Length > MoveCapacity)
        throw TFault{"the solution has " + std::to_string(Length) + " moves, where 0 to " +
                     std::to_string(MoveCapacity) + " are possible"};
}

void CheckMoveCount(int Count, int SolutionLength)
{
    if (Count < 0 || Count > SolutionLength)
        throw TFault{std::to_string(Count) + " moves are recorded as made, where 0 to the solution's " +
                     std::to_string(SolutionLength) + " are possible"};
}

// Every move must stay on the board and be a jump over exactly one cell in a straight line, so that
// playing it or taking it back can only touch cells of the playable area.
void CheckMove(const char* ListName, int Index, TMove Move, int Width, int Height)
{
    const int FromX = UnpackX(Move.From), FromY = UnpackY(Move.From);
    const int ToX = UnpackX(Move.To), ToY = UnpackY(Move.To);
    const auto Inside = [&](int X, int Y) { return X >= 1 && X <= Width && Y >= 1 && Y <= Height; };
    const std::string Name = "move " + std::to_string(Index) + " of " + ListName;
    const std::string Board = " the " + std::to_string(Width) + " x " + std::to_string(Height) + " board";
    if (!Inside(FromX, FromY))
        throw TFault{Name + " starts at " + CellText(FromX, FromY) + ", outside" + Board};
    if (!Inside(ToX, ToY))
        throw TFault{Name + " ends at " + CellText(ToX, ToY) + ", outside" + Board};
    const int DX = ToX - FromX, DY = ToY - FromY;
    if (!((DY == 0 && (DX == 2 || DX == -2)) || (DX == 0 && (DY == 2 || DY == -2))))
        throw TFault{Name + ", from " + CellText(FromX, FromY) + " to " + CellText(ToX, ToY) +
                     ", is not a jump over one cell"};
}

// A puzzle read in full but not yet handed over; cells row by row as in the file.
struct TLoaded {
    int Width = 0;
    int Height = 0;
    std::vector<int16_t> Cells;
    std::vector<TMove> Solution;
    std::vector<TMove> History;
};

class TWordReader {
public:
    explicit TWordReader(std::istream& In) : In(In) {}

    int16_t Next()
    {
        unsigned char B[2];
        if (!In.read(reinterpret_cast<char*>(B), 2))
            throw TFault{In.bad() ? "read error" : "read beyond the end of the file", true};
        return static_cast<int16_t>(static_cast<uint16_t>(B[0] | B[1] << 8));
    }

    TMove NextMove()
    {
        TMove Move;
        Move.From = Next();
        Move.To = Next();
        return Move;
    }

private:
    std::istream& In;
};

// Reads exactly the integers the layout calls for, checking each as soon as it is known, so that a bad
// count is refused before it can drive a loop.
TLoaded ReadPuzzle(std::istream& In)
{
    TWordReader Reader(In);
    TLoaded L;
    L.Width = Reader.Next();
    L.Height = Reader.Next();
    CheckSize(L.Width, L.Height);
    L.Cells.reserve(static_cast<std::size_t>(L.Width) * L.Height);
    for (int Y = 1; Y <= L.Height; ++Y)
        for (int X = 1; X <= L.Width; ++X) {
            const int16_t Code = Reader.Next();
            CheckCell(X, Y, Code);
            L.Cells.push_back(Code);
        }

    const int SolutionLength = Reader.Next();
    CheckSolutionLength(SolutionLength);
    for (int I = 1; I <= SolutionLength; ++I) {
        L.Solution.push_back(Reader.NextMove());
        CheckMove("the solution", I, L.Solution.back(), L.Width, L.Height);
    }

    const int MoveCount = Reader.Next();
    CheckMoveCount(MoveCount, SolutionLength);
    for (int I = 1; I <= MoveCount; ++I) {
        L.History.push_back(Reader.NextMove());
        CheckMove("the moves made", I, L.History.back(), L.Width, L.Height);
    }
    return L;
}

// A puzzle at rest holds no marks, so a marked chip or landing cell comes back as a plain one. Cells
// outside the new playable area keep what they held.
void HandOver(const TLoaded& L, TPuzzle& P)
{
    P.BoardWidth = static_cast<int16_t>(L.Width);
    P.BoardHeight = static_cast<int16_t>(L.Height);
    auto Cell = L.Cells.begin();
    for (int Y = 1; Y <= L.Height; ++Y)
        for (int X = 1; X <= L.Width; ++X, ++Cell)
            P.Board[X][Y] = PlainCode(*Cell);
    P.SolutionLength = static_cast<int16_t>(L.Solution.size());
    for (int I = 1; I <= P.SolutionLength; ++I)
        P.Solution[I] = L.Solution[I - 1];
    P.MoveCount = static_cast<int16_t>(L.History.size());
    for (int I = 1; I <= P.MoveCount; ++I)
        P.History[I] = L.History[I - 1];
    P.RedoLimit = P.MoveCount; // the file keeps no moves taken back
}

// The moves made and the solution must fit the board before anything is replaced. The check sees the
// board as it will be held, marks turned into chip and hole, in a scratch puzzle of its own.
void CheckAndHandOver(const TLoaded& L, TPuzzle& P)
{
    const auto Scratch = std::make_unique<TPuzzle>();
    HandOver(L, *Scratch);
    if (auto Fault = FindInconsistency(*Scratch))
        throw TFault{std::move(*Fault)};
    HandOver(L, P);
}

void PutWord(std::string& Bytes, int16_t Value)
{
    const auto U = static_cast<uint16_t>(Value);
    Bytes += static_cast<char>(U & 0xFF);
    Bytes += static_cast<char>(U >> 8);
}

// The writer holds the state to the same limits as the reader, so that it never reads past an array
// and never writes a file that could not be opened again.
std::string EncodePuzzle(const TPuzzle& P)
{
    CheckSize(P.BoardWidth, P.BoardHeight);
    CheckSolutionLength(P.SolutionLength);
    CheckMoveCount(P.MoveCount, P.SolutionLength);

    std::string Bytes;
    Bytes.reserve(std::size_t{2} *
                  (4 + P.BoardWidth * P.BoardHeight + 2 * P.SolutionLength + 2 * P.MoveCount));
    PutWord(Bytes, P.BoardWidth);
    PutWord(Bytes, P.BoardHeight);
    for (int Y = 1; Y <= P.BoardHeight; ++Y)
        for (int X = 1; X <= P.BoardWidth; ++X) {
            CheckCell(X, Y, P.Board[X][Y]);
            PutWord(Bytes, P.Board[X][Y]);
        }
    PutWord(Bytes, P.SolutionLength);
    for (int I = 1; I <= P.SolutionLength; ++I) {
        CheckMove("the solution", I, P.Solution[I], P.BoardWidth, P.BoardHeight);
        PutWord(Bytes, P.Solution[I].From);
        PutWord(Bytes, P.Solution[I].To);
    }
    PutWord(Bytes, P.MoveCount);
    for (int I = 1; I <= P.MoveCount; ++I) {
        CheckMove("the moves made", I, P.History[I], P.BoardWidth, P.BoardHeight);
        PutWord(Bytes, P.History[I].From);
        PutWord(Bytes, P.History[I].To);
    }
    return Bytes;
}

TLoaded ReadPuzzleGuarded(std::istream& In)
{
    try {
        return ReadPuzzle(In);
    } catch (const std::ios_base::failure&) {
        // A stream the caller set to throw reports a short read this way.
        throw TFault{In.eof() ? "read beyond the end of the file" : "read error", true};
    }
}

std::string NotValid(const TFault& Fault, bool Reading)
{
    if (Fault.Io)
        return Fault.Reason;
    return (Reading ? "not a valid puzzle file: " : "the puzzle in play cannot be stored: ") + Fault.Reason;
}

} // namespace

void SavePuzzle(const TPuzzle& P, std::ostream& Out)
{
    std::string Bytes;
    try {
        Bytes = EncodePuzzle(P);
    } catch (const TFault& Fault) {
        throw TPuzzleFileError("Cannot write the puzzle: " + NotValid(Fault, false) + ".");
    }
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    Out.flush();
    if (!Out)
        throw TPuzzleFileError("Cannot write the puzzle: write error.");
}

void LoadPuzzle(TPuzzle& P, std::istream& In)
{
    try {
        CheckAndHandOver(ReadPuzzleGuarded(In), P);
    } catch (const TFault& Fault) {
        throw TPuzzleFileError("Cannot read the puzzle: " + NotValid(Fault, true) + ".");
    }
}

std::optional<std::string> EncodePuzzleBytes(const TPuzzle& P, std::string& Bytes)
{
    try {
        Bytes = EncodePuzzle(P);
    } catch (const TFault& Fault) {
        Bytes.clear();
        return NotValid(Fault, false);
    }
    return std::nullopt;
}

std::optional<std::string> DecodePuzzleBytes(TPuzzle& P, std::string_view Bytes)
{
    std::istringstream In{std::string(Bytes)};
    try {
        CheckAndHandOver(ReadPuzzleGuarded(In), P);
    } catch (const TFault& Fault) {
        return NotValid(Fault, true);
    }
    return std::nullopt;
}

std::string PuzzleFileMessage(std::string_view Verb, std::string_view ShownName, std::string_view Reason)
{
    return "Cannot " + std::string(Verb) + " the puzzle file \"" + std::string(ShownName) +
           "\": " + std::string(Reason) + ".";
}

} // namespace qim
