// The board as a screen reader reads it: a table of the playable area's cells, each named by its column and
// row and described by its state in words, the notification that carries what the game says, and the events
// that tell a screen reader what changed.
#pragma once

#include "puzzle.h"

#include <QString>
#include <QWidget>

class QAction;

namespace qim {

class TBoardWidget;
class TForm1;

// What the game says to a screen reader, as a notification: a widget never shown on the screen, whose name
// is the window's latest announcement. Screen readers speak a notification when it shows, wherever their
// focus is; a change of the focused object's own texts is spoken only by some, and only while it is new.
class TAnnouncer final : public QWidget {
    Q_OBJECT
public:
    explicit TAnnouncer(TForm1& Form);
    const TForm1& Owner() const { return Form; }

private:
    TForm1& Form;
};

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
// The window's announcement is new: the notification shows again with it.
void NotifyAnnouncement(TAnnouncer* Announcer);
// The focus is back on a menu's item, its submenu closed by Escape: Qt tells of no change, as the item was
// the menu's active one all along.
void NotifyMenuItemFocus(QAction* Item);
// The table now has other rows and columns: a new or opened puzzle.
void NotifyTableReset(TBoardWidget* Board);

} // namespace qim
