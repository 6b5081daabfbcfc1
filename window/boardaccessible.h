// The board as a screen reader reads it: a table of the playable area's cells, each named by its column and
// row and described by its state in words, and the events that tell a screen reader what changed.
#pragma once

#include "puzzle.h"

#include <QString>

namespace qim {

class TBoardWidget;

// "column 3, row 5".
QString CellName(int X, int Y);

// The cell's state in words: "outside", "hole", "chip", "picked chip", "chip that can be jumped" or
// "landing cell".
QString CellStateName(const TPuzzle& P, int X, int Y);

// The index of cell (X, Y) among the table's children: row by row, each row from the left, from 0.
int CellIndex(const TPuzzle& P, int X, int Y);

// Makes the board an accessible table; called once it is built.
void InstallBoardAccessibility(TBoardWidget* Board);

// What the board tells a screen reader. Each does nothing while no screen reader (nor test) listens.
void NotifyCellFocus(TBoardWidget* Board, int X, int Y);
void NotifyBoardFocus(TBoardWidget* Board);
// The board's description has become a new announcement.
void NotifyAnnouncement(TBoardWidget* Board);
// The table now has other rows and columns: a new or opened puzzle.
void NotifyTableReset(TBoardWidget* Board);

} // namespace qim
