// The words the game says, the same in every front end: its title and caption, its questions and boxes,
// the hint's answers and what it tells a screen reader about the board and each change of it.
#pragma once

#include "hint.h"
#include "puzzle.h"

#include <chrono>
#include <string>
#include <string_view>

namespace qim {

// The program's name, in its title bar, its about box and the desktop's list of programs.
inline constexpr char ProgramTitle[] = "QIM for Windows95";
inline constexpr char AnswerModeCaption[] = "Answer Mode (Click to Exit)";
inline constexpr char SolvedQuestion[] = "Very Good !\nSave this problem ?";
inline constexpr char RestartQuestion[] = "Restart OK ?";
inline constexpr char AboutTitle[] = "About QIM";
inline constexpr char DifficultyDialogTitle[] = "QIM for Win Size Setting";
inline constexpr char OpenDialogTitle[] = "QIM for Windows (OPEN)";
inline constexpr char SaveDialogTitle[] = "QIM for Windows (SAVE)";

// The caption with the progress "(m/n)", shortened for a narrow window: the title in full above 230
// pixels, "QIM" above 150, the progress alone below.
std::string CaptionText(const TPuzzle& P, int WindowWidth);

std::string AboutText();

// The difficulty dialog's label.
std::string DifficultyText(int Difficulty);

// A cell's state in words: "outside", "hole", "chip", "picked chip", "chip that can be jumped" or
// "landing cell".
std::string CellStateText(const TPuzzle& P, int X, int Y);

// "M of N jumps."
std::string ProgressText(const TPuzzle& P);

// "from column X, row Y over ... to ...".
std::string JumpText(TMove M);

// What changed between a position with MovesBefore moves and a pick or none, and P now: a chip put down,
// a jump made or taken back, a chip picked with its landing cells, followed by the progress. Empty when
// nothing a player would notice changed.
std::string ChangeText(const TPuzzle& P, int MovesBefore, bool SelectedBefore);

// After a box's "Take back N": the moves taken back at once, and the progress.
std::string MovesTakenBackText(const TPuzzle& P, int Count);

// After the answer playback, which started at MovesAtStart.
std::string PlaybackEndText(const TPuzzle& P, int MovesAtStart);

// After a new or opened puzzle: What ("New puzzle", "Puzzle opened"), its size and the progress.
std::string BoardReplacedText(const TPuzzle& P, std::string_view What);
inline constexpr char NewPuzzleWhat[] = "New puzzle";
inline constexpr char OpenedPuzzleWhat[] = "Puzzle opened";

// A hint's jump, told when it is shown on the board.
std::string HintJumpText(TMove M);
// The same followed by the progress, as a screen reader is told every change.
std::string HintAnnouncementText(const TPuzzle& P, TMove M);

// The box a hint other than a jump shows; a move that leaves no jump shows the NoJumpLeft box at once.
// Seconds: how long it thought, which a "not known" tells.
std::string HintBoxText(const THint& Hint, int Seconds = 1);
// Added to such a box by a front end that goes on thinking about the position while the box shows.
inline constexpr char ThinkingOnText[] =
    "The game goes on thinking about it: press H again in a few seconds.";

// While the hint goes on thinking, visibly: "Thinking… 4 s", and what a screen reader is told at its start.
std::string ThinkingText(int Seconds);
std::string ThinkingLongText(std::chrono::milliseconds Limit);
inline constexpr char StopThinkingCaption[] = "Stop";

// The caption of the button of a hint's box that takes Moves moves back (HintTakeBack).
std::string TakeBackCaption(int Moves);

// How many moves to take back to a position that can still be won.
std::string WayBackText(const TWayBack& WayBack);

} // namespace qim
