// The proofs of loss: what shows early, without a search, that a position cannot be won.
//
// A position is lost when no sequence of jumps leaves one chip. Every cut-off here declares lost only a
// position that truly is, for these reasons:
//
// - Position class. Colour the cells by (X + Y) mod 3 and, separately, by (X - Y) mod 3. The three cells
//   of any jump have three different colours in both colourings; two of them lose a chip and one gains
//   one, so every jump flips the parity of the chip count on each colour. From the parities now and the
//   number of jumps still to make (chips - 1), the parities of the final one-chip position are fixed, and
//   so are the colours of its cell: the last chip can only stand on one cell in nine (a fixed residue of X
//   and Y mod 3). When no board cell has them, the position is lost. This is checked once per search
//   (the class never changes) and gives the set of possible final cells.
// - A chip that stays for good. The other chips can never touch it, and jumps among them always leave at
//   least one of them (the jumping chip survives), so with two chips or more the position is lost. Two
//   ways to see that a chip stays:
//   * Nothing can ever come next to it. A chip with no chip beside it moves or goes only once another
//     chip has come next to it. Weigh every other chip sigma^(d - 1), where d is its distance to the lone
//     chip (in steps along rows and columns) and sigma = (sqrt(5) - 1) / 2. No jump raises the sum: one
//     straight towards the lone chip keeps it (sigma^2 + sigma = 1), any other lowers it. A chip next to
//     the lone chip weighs 1 by itself, so a sum below 1 now means that no chip ever comes next to it
//     (the solitaire army's pagoda function).
//   * It can never leave its cell. See the next point.
// - Cells that can ever hold a chip. A chip lands on a cell only by jumping from two cells away over a
//   chip next to it, so a cell can ever hold a chip only if it holds one now or, in a straight line of
//   board cells, the next two cells can. The smallest set closed under that rule (a run of board cells
//   holding two such cells next to each other belongs to it whole) contains every cell that will ever
//   hold a chip. Three things follow.
//   * The last chip stands in it: with no possible final cell inside, the position is lost.
//   * Every jump uses three neighbouring cells of the set, so chips in two pieces of it (4-connected
//     components) never meet; each piece keeps a chip to the end, so with two pieces the position is lost.
//   * A chip leaves its cell only by jumping over a neighbour or being jumped over, both of which need a
//     neighbour from the set and the right board cell beyond. A chip for which neither can happen stays.
#include "search.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace qim::solver {

bool TSearch::SetFinalCells()
{
    int SumParity[3] = {}, DiffParity[3] = {};
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
            if (Chips[Y + Pad] >> X & 1) {
                SumParity[(X + Y) % 3] ^= 1;
                DiffParity[(X - Y + 3 * 64) % 3] ^= 1;
            }
    const int Flips = (ChipCount - 1) & 1;
    int Sum = -1, Diff = -1;
    for (int K = 0; K < 3; ++K) {
        if ((SumParity[K] ^ Flips) != 0)
            Sum = Sum == -1 ? K : 3;
        if ((DiffParity[K] ^ Flips) != 0)
            Diff = Diff == -1 ? K : 3;
    }
    if (Sum < 0 || Sum > 2 || Diff < 0 || Diff > 2)
        return false;
    bool Any = false;
    for (int Y = 0; Y < Height; ++Y) {
        uint64_t Row = 0;
        for (int X = 0; X < Width; ++X)
            if ((X + Y) % 3 == Sum && (X - Y + 3 * 64) % 3 == Diff)
                Row |= uint64_t{1} << X;
        Final[Y + Pad] = Row & Board[Y + Pad];
        Any = Any || Final[Y + Pad] != 0;
    }
    return Any;
}

// The cells that can ever hold a chip (see above), into Reach. True when that is the
// whole board, as it is for most crowded positions.
bool TSearch::FindReach()
{
    Reach = Chips;
    const int Last = Height + Pad;
    for (bool Grew = true; Grew;) {
        uint64_t Missing = 0;
        for (int R = Pad; R < Last; ++R)
            Missing |= Board[R] & ~Reach[R];
        if (Missing == 0)
            return true;
        Grew = false;
        for (int R = Pad; R < Last; ++R) {
            const uint64_t F = Reach[R];
            const uint64_t Pairs = F & (F >> 1);
            if (Pairs == 0)
                continue;
            const uint64_t Filled = FillRuns(Pairs | (Pairs << 1), Board[R]);
            if (Filled & ~F) {
                Reach[R] = F | Filled;
                Grew = true;
            }
        }
        uint64_t Down = 0;
        for (int R = Pad; R < Last; ++R) {
            const uint64_t Seeds = Reach[R] & (Reach[R + 1] | Reach[R - 1]);
            Down = Seeds | (Down & Board[R]);
            Scratch[R] = Down;
        }
        uint64_t Up = 0;
        for (int R = Last - 1; R >= Pad; --R) {
            const uint64_t Seeds = Reach[R] & (Reach[R + 1] | Reach[R - 1]);
            Up = Seeds | (Up & Board[R]);
            const uint64_t Filled = Up | Scratch[R];
            if (Filled & ~Reach[R]) {
                Reach[R] |= Filled;
                Grew = true;
            }
        }
    }
    return false;
}

// True when Reach is one 4-connected piece.
bool TSearch::ReachIsOnePiece()
{
    const int Last = Height + Pad;
    Piece.fill(0);
    for (int R = Pad; R < Last; ++R)
        if (Reach[R]) {
            Piece[R] = Reach[R] & (0 - Reach[R]);
            break;
        }
    for (bool Grew = true; Grew;) {
        Grew = false;
        for (int R = Pad; R < Last; ++R) {
            const uint64_t G = FillRuns(Piece[R] | (Piece[R - 1] & Reach[R]), Reach[R]);
            if (G != Piece[R]) {
                Piece[R] = G;
                Grew = true;
            }
        }
        for (int R = Last - 1; R >= Pad; --R) {
            const uint64_t G = FillRuns(Piece[R] | (Piece[R + 1] & Reach[R]), Reach[R]);
            if (G != Piece[R]) {
                Piece[R] = G;
                Grew = true;
            }
        }
    }
    for (int R = Pad; R < Last; ++R)
        if (Piece[R] != Reach[R])
            return false;
    return true;
}

bool TSearch::MayBeWon(bool SeekReach)
{
    if (ChipCount <= 1)
        return true;
    if (!LoneChipsCanBeReached())
        return false;
    const int Last = Height + Pad;
    if (!SeekReach || FindReach()) {
        // Every board cell may yet hold a chip (or the cells were not sought): the board's shape answers
        // the rest.
        if (!BoardIsOnePiece)
            return false;
        for (int R = Pad; R < Last; ++R)
            if (Chips[R] & Cornered[R])
                return false;
        return true;
    }
    bool AnyFinal = false;
    for (int R = Pad; R < Last; ++R) {
        const uint64_t F = Reach[R], B = Board[R];
        AnyFinal = AnyFinal || (F & Final[R]) != 0;
        const uint64_t Leaves = ((F >> 1) & ((B << 1) | (B >> 2))) | ((F << 1) & ((B >> 1) | (B << 2))) |
                                (Reach[R + 1] & (Board[R - 1] | Board[R + 2])) |
                                (Reach[R - 1] & (Board[R + 1] | Board[R - 2]));
        if (Chips[R] & ~Leaves)
            return false;
    }
    return AnyFinal && ReachIsOnePiece();
}

// False when some chip with no chip beside it can never have one (see above).
bool TSearch::LoneChipsCanBeReached() const
{
    for (int R = Pad; R < Height + Pad; ++R) {
        const uint64_t C = Chips[R];
        for (uint64_t Alone = C & ~((C << 1) | (C >> 1) | Chips[R - 1] | Chips[R + 1]); Alone;
             Alone &= Alone - 1)
            if (!CanBeReached(std::countr_zero(Alone), R))
                return false;
    }
    return true;
}

// Whether the pagoda sum of the other chips for reaching the cells next to (X, R) is at least 1.
bool TSearch::CanBeReached(int X, int R) const
{
    const TPagoda& W = Pagoda();
    uint64_t Sum = 0;
    int Left = ChipCount - 1; // chips not yet weighed
    for (int Dy = 0; Left > 0 && Dy <= Height; ++Dy) {
        // Even if every chip left stood this near, would they weigh enough?
        if (Sum + static_cast<uint64_t>(Left) * W.Weight[std::min(Dy, TPagoda::Far)] < TPagoda::One)
            return false;
        for (int Side = Dy == 0 ? 1 : 0; Side < 2; ++Side) {
            const int Q = Side == 0 ? R - Dy : R + Dy;
            if (Q < Pad || Q >= Height + Pad)
                continue;
            uint64_t Row = Chips[Q];
            if (Dy == 0)
                Row &= ~(uint64_t{1} << X);
            for (; Row; Row &= Row - 1) {
                const int Distance = std::abs(std::countr_zero(Row) - X) + Dy;
                Sum += W.Weight[std::min(Distance, TPagoda::Far)];
                --Left;
            }
            if (Sum >= TPagoda::One)
                return true;
        }
    }
    return Sum >= TPagoda::One;
}

void TSearch::StudyBoard()
{
    Reach = Board;
    for (int R = Pad; R < Height + Pad; ++R) {
        const uint64_t B = Board[R];
        const uint64_t Leaves = ((B >> 1) & ((B << 1) | (B >> 2))) | ((B << 1) & ((B >> 1) | (B << 2))) |
                                (Board[R + 1] & (Board[R - 1] | Board[R + 2])) |
                                (Board[R - 1] & (Board[R + 1] | Board[R - 2]));
        Cornered[R] = B & ~Leaves;
    }
    BoardIsOnePiece = ReachIsOnePiece();
    BoardCells = 0;
    for (int R = Pad; R < Height + Pad; ++R)
        BoardCells += std::popcount(Board[R]);
}

} // namespace qim::solver
