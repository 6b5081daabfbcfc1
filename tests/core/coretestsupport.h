// Helpers shared by the core tests: boards drawn as text, a view that records what it is told, and a
// random source that hands out written-down draws.
#pragma once

#include "generator.h"
#include "puzzle.h"
#include "random.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace qim::test {

// One character per cell code: '-' outside, '.' hole, 'o' chip, 'O' marked chip, '*' marked hole.
inline constexpr char CellChars[] = "-.oO*";

inline int16_t CellFromChar(char C)
{
    const std::string Chars = CellChars;
    const auto Pos = Chars.find(C);
    if (Pos == std::string::npos)
        throw std::invalid_argument(std::string("no cell code for '") + C + "'");
    return static_cast<int16_t>(Pos);
}

// Sets the playable area to the picture (rows top to bottom) and leaves the rest of the grid alone.
inline void SetBoard(TPuzzle& P, const std::vector<std::string>& Rows)
{
    P.BoardHeight = static_cast<int16_t>(Rows.size());
    P.BoardWidth = static_cast<int16_t>(Rows.front().size());
    for (int Y = 1; Y <= P.BoardHeight; ++Y)
        for (int X = 1; X <= P.BoardWidth; ++X)
            P.Board[X][Y] = CellFromChar(Rows[Y - 1].at(X - 1));
}

// The first Width columns and Height rows of the grid as text, whatever the playable area is.
inline std::vector<std::string> Picture(const TPuzzle& P, int Width, int Height)
{
    std::vector<std::string> Rows;
    for (int Y = 1; Y <= Height; ++Y) {
        std::string Row;
        for (int X = 1; X <= Width; ++X) {
            const int16_t Code = P.Board[X][Y];
            Row += Code >= 0 && Code <= 4 ? CellChars[Code] : '?';
        }
        Rows.push_back(Row);
    }
    return Rows;
}

inline std::vector<std::string> Picture(const TPuzzle& P)
{
    return Picture(P, P.BoardWidth, P.BoardHeight);
}

// Number of board cells (codes 1 to 4) in the playable area.
inline int BoardCells(const TPuzzle& P)
{
    int Count = 0;
    for (int Y = 1; Y <= P.BoardHeight; ++Y)
        for (int X = 1; X <= P.BoardWidth; ++X)
            if (P.Board[X][Y] >= CellHole && P.Board[X][Y] <= CellMarkedHole)
                ++Count;
    return Count;
}

// Everything a view is told, as text: "(X,Y)" for a changed cell, "pick ended", "shape ready".
class TRecorder final : public TGeneratorView {
public:
    std::vector<std::string> Events;

    void CellChanged(int X, int Y) override { Events.push_back(Cell(X, Y)); }
    void PickEnded() override { Events.push_back("pick ended"); }
    void ShapeReady() override { Events.push_back("shape ready"); }

    static std::string Cell(int X, int Y) { return "(" + std::to_string(X) + "," + std::to_string(Y) + ")"; }
};

// Hands out the draws written down by a test, each checked against the range the caller asks for; once
// they run out it carries on with a seeded TRandom if it was given a seed. Every draw is logged. A draw
// that departs from the script throws, so a wrong draw order cannot send the generator into a loop.
class TScriptedRandom final : public TRandomSource {
public:
    struct TDraw {
        int32_t N;
        int32_t Result;
        bool operator==(const TDraw&) const = default;
    };

    explicit TScriptedRandom(std::vector<TDraw> Script, std::optional<uint64_t> ThenSeed = std::nullopt)
        : Script(std::move(Script))
    {
        if (ThenSeed)
            Rest.emplace(*ThenSeed);
    }

    int32_t Random(int32_t N) override
    {
        TDraw Draw{N, 0};
        if (Log.size() < Script.size()) {
            Draw = Script[Log.size()];
            if (Draw.N != N)
                throw std::logic_error("draw " + std::to_string(Log.size() + 1) + " is Random(" +
                                       std::to_string(N) + "), the script has Random(" +
                                       std::to_string(Draw.N) + ")");
        } else if (Rest) {
            Draw.Result = Rest->Random(N);
        } else {
            throw std::logic_error("draw " + std::to_string(Log.size() + 1) + ", Random(" +
                                   std::to_string(N) + "), is beyond the script");
        }
        Log.push_back(Draw);
        return Draw.Result;
    }

    bool ScriptUsedUp() const { return Log.size() >= Script.size(); }

    std::vector<TDraw> Log;

private:
    std::vector<TDraw> Script;
    std::optional<TRandom> Rest;
};

inline std::ostream& operator<<(std::ostream& Out, const TScriptedRandom::TDraw& D)
{
    return Out << "Random(" << D.N << ")=" << D.Result;
}

} // namespace qim::test
