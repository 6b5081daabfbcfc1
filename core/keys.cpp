// The board's keys: the key map and the keyboard cursor's moves.
#include "keys.h"

#include <algorithm>

namespace qim {

namespace {

struct TKeyEntry {
    std::string_view Key;
    unsigned Modifiers;
    TBoardKey Action;
};

// Letters are given in lower case; the lookup lowers the key's own.
constexpr TKeyEntry KeyMap[] = {
    {"ArrowLeft", 0, TBoardKey::Left},
    {"ArrowRight", 0, TBoardKey::Right},
    {"ArrowUp", 0, TBoardKey::Up},
    {"ArrowDown", 0, TBoardKey::Down},
    {" ", 0, TBoardKey::Press},
    {"Enter", 0, TBoardKey::Press},
    {"Escape", 0, TBoardKey::Cancel},
    {"Backspace", 0, TBoardKey::TakeBack},
    {"h", 0, TBoardKey::Hint},
    {"h", KeyShift, TBoardKey::Hint},
    {"z", KeyControl, TBoardKey::TakeBack},
    {"y", KeyControl, TBoardKey::Redo},
    {"z", KeyControl | KeyShift, TBoardKey::Redo},
};

} // namespace

TBoardKey BoardKeyFor(std::string_view Key, unsigned Modifiers)
{
    if (Modifiers & (KeyAlt | KeyMeta))
        return TBoardKey::None;
    char Lowered[2] = {};
    if (Key.size() == 1 && Key[0] >= 'A' && Key[0] <= 'Z') {
        Lowered[0] = static_cast<char>(Key[0] - 'A' + 'a');
        Key = std::string_view(Lowered, 1);
    }
    for (const TKeyEntry& Entry : KeyMap)
        if (Entry.Key == Key && Entry.Modifiers == Modifiers)
            return Entry.Action;
    return TBoardKey::None;
}

const char* BoardKeyName(TBoardKey Action)
{
    static constexpr const char* Names[] = {"None",  "Left",   "Right",    "Up",   "Down",
                                            "Press", "Cancel", "TakeBack", "Redo", "Hint"};
    return Names[static_cast<int>(Action)];
}

TCell KeyCursorStart(const TPuzzle& P)
{
    if (P.Selected && InsidePlayableArea(P, P.SelX, P.SelY))
        return {P.SelX, P.SelY};
    for (int Y = 1; Y <= P.BoardHeight; ++Y)
        for (int X = 1; X <= P.BoardWidth; ++X)
            if (HoldsChip(P.Board[X][Y]))
                return {X, Y};
    return {1, 1};
}

TCell KeyCursorStep(const TPuzzle& P, TCell From, TBoardKey Arrow)
{
    int X = From.X, Y = From.Y;
    switch (Arrow) {
    case TBoardKey::Left:
        --X;
        break;
    case TBoardKey::Right:
        ++X;
        break;
    case TBoardKey::Up:
        --Y;
        break;
    case TBoardKey::Down:
        ++Y;
        break;
    default:
        break;
    }
    return {std::clamp(X, 1, std::max<int>(1, P.BoardWidth)),
            std::clamp(Y, 1, std::max<int>(1, P.BoardHeight))};
}

} // namespace qim
