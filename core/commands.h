// The game's commands, defined once for every front end: their names, menu captions with access keys,
// parameters (the answer's ticks per phase, the size step, the colour's index) and shortcuts.
#pragma once

#include <span>
#include <string_view>

namespace qim {

enum class TCommand {
    // The Game menu.
    New,
    Restart,
    TakeBack,
    Redo,
    Hint,
    Slow,
    Midium,
    Quick,
    Open,
    Save,
    Exit,
    // The Option menu.
    BackGround,
    Board,
    Chip,
    Target,
    Initialize,
    Smaller,
    Bigger,
    Standard,
    Max,
    // The Help menu.
    Index,
    About,
    // The opening of a menu: the Game menu puts a picked chip down and sets Save and Restart.
    GameMenuOpened,
};

struct TCommandSpec {
    TCommand Command;
    std::string_view Name;     // the item's name, as "New1"
    std::string_view Caption;  // with '&' before the access key
    int Tag;                   // the answer's ticks per phase, the size step, the colour's index, else 0
    std::string_view Shortcut; // as "Ctrl+N", "F1" or "H"; empty for none
};

inline constexpr TCommandSpec CommandSpecs[] = {
    {TCommand::New, "New1", "&New", 0, "Ctrl+N"},
    {TCommand::Restart, "Restart1", "&Restart", 0, ""},
    {TCommand::TakeBack, "TakeBack1", "&Take back", 0, "Ctrl+Z"},
    {TCommand::Redo, "Redo1", "Re&do", 0, "Ctrl+Y"},
    {TCommand::Hint, "Hint1", "&Hint", 0, "H"},
    {TCommand::Slow, "Slow1", "&Slow", 12, ""},
    {TCommand::Midium, "Midium1", "&Midium", 6, ""},
    {TCommand::Quick, "Quick1", "&Quick", 1, ""},
    {TCommand::Open, "Open1", "&Open", 0, "Ctrl+O"},
    {TCommand::Save, "Save1", "&Save", 0, "Ctrl+S"},
    {TCommand::Exit, "Exit1", "E&xit", 0, "Ctrl+Q"},
    {TCommand::BackGround, "BackGround1", "Back&Ground", 1, ""},
    {TCommand::Board, "Board1", "&Board", 2, ""},
    {TCommand::Chip, "Chip1", "&Chip", 3, ""},
    {TCommand::Target, "Target1", "&Target", 4, ""},
    {TCommand::Initialize, "Initialize1", "&Initialize", 0, ""},
    {TCommand::Smaller, "Smaller1", "&Smaller", -4, ""},
    {TCommand::Bigger, "Bigger1", "&Bigger", 4, ""},
    {TCommand::Standard, "Standard1", "&Standard", 0, ""},
    {TCommand::Max, "Max1", "&Max", 0, ""},
    {TCommand::Index, "Index1", "&Index", 0, "F1"},
    {TCommand::About, "About1", "&About", 0, ""},
    {TCommand::GameMenuOpened, "Game1", "&Game", 0, ""},
};

constexpr const TCommandSpec& CommandSpec(TCommand Which)
{
    return CommandSpecs[static_cast<int>(Which)];
}

// The command of an item's name ("Quick1"); false when there is none of that name.
bool CommandNamed(std::string_view Name, TCommand& Which);

// The answer's ticks of 100 ms per phase for Slow, Midium or Quick; 0 for any other command.
constexpr int AnswerTicks(TCommand Which)
{
    return Which == TCommand::Slow || Which == TCommand::Midium || Which == TCommand::Quick
               ? CommandSpec(Which).Tag
               : 0;
}

} // namespace qim
