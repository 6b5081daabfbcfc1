// The board's key map by key names, as a browser gives them and the window names Qt's keys.
#include "keys.h"

#include <gtest/gtest.h>
#include <string>

namespace qim {
namespace {

TEST(KeyMap, NamesAndModifiersGiveTheBoardsActions)
{
    const struct {
        std::string Key;
        unsigned Modifiers;
        TBoardKey Action;
    } Cases[] = {
        {"ArrowLeft", 0, TBoardKey::Left},
        {"ArrowRight", 0, TBoardKey::Right},
        {"ArrowUp", 0, TBoardKey::Up},
        {"ArrowDown", 0, TBoardKey::Down},
        {" ", 0, TBoardKey::Press},
        {"Enter", 0, TBoardKey::Press},
        {"Escape", 0, TBoardKey::Cancel},
        {"Backspace", 0, TBoardKey::TakeBack},
        {"z", KeyControl, TBoardKey::TakeBack},
        {"Z", KeyControl, TBoardKey::TakeBack},
        {"y", KeyControl, TBoardKey::Redo},
        {"Z", KeyControl | KeyShift, TBoardKey::Redo},
        {"h", 0, TBoardKey::Hint},
        {"H", KeyShift, TBoardKey::Hint},
        // Not the board's: other keys, other modifiers, and anything with Alt or Meta, which the menus own.
        {"z", 0, TBoardKey::None},
        {"y", 0, TBoardKey::None},
        {"ArrowLeft", KeyShift, TBoardKey::None},
        {"ArrowLeft", KeyControl, TBoardKey::None},
        {"h", KeyControl, TBoardKey::None},
        {"h", KeyAlt, TBoardKey::None},
        {"Enter", KeyMeta, TBoardKey::None},
        {"z", KeyControl | KeyAlt, TBoardKey::None},
        {"Tab", 0, TBoardKey::None},
        {"", 0, TBoardKey::None},
        {"Space", 0, TBoardKey::None}, // the key's value is " ", never its code's name
    };
    for (const auto& C : Cases)
        EXPECT_EQ(BoardKeyFor(C.Key, C.Modifiers), C.Action)
            << '"' << C.Key << "\" with modifiers " << C.Modifiers;
}

TEST(KeyMap, EveryActionHasItsName)
{
    const struct {
        TBoardKey Action;
        std::string Name;
    } Cases[] = {
        {TBoardKey::None, "None"},     {TBoardKey::Left, "Left"},         {TBoardKey::Right, "Right"},
        {TBoardKey::Up, "Up"},         {TBoardKey::Down, "Down"},         {TBoardKey::Press, "Press"},
        {TBoardKey::Cancel, "Cancel"}, {TBoardKey::TakeBack, "TakeBack"}, {TBoardKey::Redo, "Redo"},
        {TBoardKey::Hint, "Hint"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(BoardKeyName(C.Action), C.Name);
}

} // namespace
} // namespace qim
