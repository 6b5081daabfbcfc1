// The words the game says, the same in every front end.
#include "texts.h"

#include <vector>

namespace qim {

namespace {

std::string Join(const std::vector<std::string>& Parts, std::string_view Between)
{
    std::string Text;
    for (const std::string& Part : Parts) {
        if (!Text.empty())
            Text += Between;
        Text += Part;
    }
    return Text;
}

std::string Jumps(int N)
{
    return std::to_string(N) + (N == 1 ? " jump" : " jumps");
}

std::string MovesText(int Moves)
{
    return std::to_string(Moves) + (Moves == 1 ? " move" : " moves");
}

} // namespace

std::string CaptionText(const TPuzzle& P, int WindowWidth)
{
    std::string Progress = "(" + std::to_string(P.MoveCount) + "/" + std::to_string(P.SolutionLength) + ")";
    if (WindowWidth > 230)
        return std::string(ProgramTitle) + " " + Progress;
    if (WindowWidth > 150)
        return "QIM " + Progress;
    return Progress;
}

std::string AboutText()
{
    return std::string(ProgramTitle) +
           "  Version 1.0\nWritten by the author of QIM, for everyone who likes a good jump puzzle.";
}

std::string DifficultyText(int Difficulty)
{
    return "Difficulty : " + std::to_string(Difficulty);
}

std::string CellStateText(const TPuzzle& P, int X, int Y)
{
    if (!InsideGrid(X, Y))
        return "outside";
    switch (P.Board[X][Y]) {
    case CellHole:
        return "hole";
    case CellChip:
        return "chip";
    case CellMarkedChip:
        return P.Selected && P.SelX == X && P.SelY == Y ? "picked chip" : "chip that can be jumped";
    case CellMarkedHole:
        return "landing cell";
    default:
        return "outside";
    }
}

std::string ProgressText(const TPuzzle& P)
{
    return std::to_string(P.MoveCount) + " of " + Jumps(P.SolutionLength) + ".";
}

std::string JumpText(TMove M)
{
    const int FromX = UnpackX(M.From), FromY = UnpackY(M.From), ToX = UnpackX(M.To), ToY = UnpackY(M.To);
    return "from " + CellText(FromX, FromY) + " over " + CellText((FromX + ToX) / 2, (FromY + ToY) / 2) +
           " to " + CellText(ToX, ToY);
}

std::string ChangeText(const TPuzzle& P, int MovesBefore, bool SelectedBefore)
{
    std::vector<std::string> Parts;
    if (SelectedBefore && !P.Selected && P.MoveCount <= MovesBefore)
        Parts.emplace_back("Chip put down.");
    if (P.MoveCount == MovesBefore + 1)
        Parts.push_back("Jump " + JumpText(P.History[P.MoveCount]) + ".");
    else if (P.MoveCount == MovesBefore - 1 && MovesBefore >= 1)
        Parts.push_back("Jump taken back, " + JumpText(P.History[MovesBefore]) + ".");
    if (P.Selected && !SelectedBefore) {
        std::vector<std::string> Landings;
        static constexpr TStep Steps[4] = {StepRight, StepLeft, StepDown, StepUp};
        for (const TStep D : Steps) {
            const int X = P.SelX + 2 * D.DX, Y = P.SelY + 2 * D.DY;
            if (InsidePlayableArea(P, X, Y) && P.Board[X][Y] == CellMarkedHole)
                Landings.push_back(CellText(X, Y));
        }
        Parts.push_back("Picked the chip at " + CellText(P.SelX, P.SelY) + "; it can land on " +
                        Join(Landings, " or ") + ".");
    }
    if (Parts.empty())
        return {};
    Parts.push_back(ProgressText(P));
    return Join(Parts, " ");
}

std::string PlaybackEndText(const TPuzzle& P, int MovesAtStart)
{
    return "The answer showed " + Jumps(P.MoveCount - MovesAtStart) + ". " + ProgressText(P);
}

std::string BoardReplacedText(const TPuzzle& P, std::string_view What)
{
    return std::string(What) + ": " + std::to_string(P.BoardWidth) + " columns, " +
           std::to_string(P.BoardHeight) + " rows. " + ProgressText(P);
}

std::string HintJumpText(TMove M)
{
    return "Hint: jump " + JumpText(M) + ".";
}

std::string HintAnnouncementText(const TPuzzle& P, TMove M)
{
    return HintJumpText(M) + " " + ProgressText(P);
}

std::string WayBackText(const TWayBack& WayBack)
{
    if (WayBack.MovesBack < 1)
        return "No move can be taken back.";
    const std::string Moves = MovesText(WayBack.MovesBack);
    if (WayBack.Nearest)
        return "Take back " + Moves + " to reach the nearest position that can still be won.";
    return "Take back " + Moves +
           " to reach a position that can still be won; a nearer one may exist, as not every position on the "
           "way could be decided in time.";
}

std::string HintBoxText(const THint& Hint, int Seconds)
{
    switch (Hint.Kind) {
    case THint::TKind::Jump:
        return HintJumpText(Hint.Next);
    case THint::TKind::Solved:
        return "One chip is left: the puzzle is solved.";
    case THint::TKind::NoJumpLeft:
        return "No jump left.\n" + WayBackText(Hint.WayBack);
    case THint::TKind::CannotWin:
        return "This position cannot be won any more.\n" + WayBackText(Hint.WayBack);
    case THint::TKind::NotKnown:
        break;
    }
    std::string NotKnown =
        "Whether this position can still be won is not known: no answer was found within " +
        (Seconds <= 1 ? std::string("one second") : std::to_string(Seconds) + " seconds") + ".";
    if (Hint.WayBack.MovesBack < 1)
        return NotKnown;
    // The position itself may be winnable: the way back names only a position known to be.
    const std::string Back = "\nTake back " + MovesText(Hint.WayBack.MovesBack);
    if (Hint.WayBack.Nearest)
        return NotKnown + Back + " to reach the nearest earlier position known to be winnable.";
    return NotKnown + Back + " to reach an earlier position known to be winnable; a nearer one may exist.";
}

std::string MovesTakenBackText(const TPuzzle& P, int Count)
{
    return MovesText(Count) + " taken back. " + ProgressText(P);
}

std::string TakeBackCaption(int Moves)
{
    return "Take back " + std::to_string(Moves);
}

std::string ThinkingText(int Seconds)
{
    return "Thinking\u2026 " + std::to_string(Seconds) + " s";
}

std::string ThinkingLongText(std::chrono::milliseconds Limit)
{
    const auto Seconds = std::chrono::duration_cast<std::chrono::seconds>(Limit).count();
    return "Thinking about a hint, up to " + std::to_string(Seconds) +
           " seconds. Stop, or Escape, gives the best answer so far.";
}

} // namespace qim
