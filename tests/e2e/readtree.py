# Reads the game's accessibility tree from outside its process, as a screen reader does, over AT-SPI.
#
# Usage: readtree.py board   prints the board table's cells in the letters of readboard.awk
#        readtree.py listen  prints each focus change and each announcement, one a line, until killed
# Needs the session bus of the game (DBUS_SESSION_BUS_ADDRESS) and Debian's python3-pyatspi.
#
# "board" prints "size COLUMNS ROWS", then one line per row: - outside, . hole, o chip, O picked chip or chip
# that can be jumped, * landing cell, ? a state not in words; then "# " lines for anything amiss: a cell whose
# name is not "column X, row Y", or a table whose size does not match its children. Exit status 1 when no
# window of the game with a board table is found within 10 s.
import sys
import time

import pyatspi

LETTERS = {
    "outside": "-",
    "hole": ".",
    "chip": "o",
    "picked chip": "O",
    "chip that can be jumped": "O",
    "landing cell": "*",
}


def find(node, test, depth=0):
    if node is None or depth > 6:
        return None
    if test(node):
        return node
    for i in range(node.childCount):
        found = find(node.getChildAtIndex(i), test, depth + 1)
        if found:
            return found
    return None


# The board offers the table interface; its role is not a table's, which screen readers read row by row.
def is_board(node):
    return node.name == "Board" and "Table" in pyatspi.listInterfaces(node)


def game_table():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "QIM for Windows95":
            table = find(app, is_board)
            if table is not None:
                return table
    return None


def board():
    table = None
    for _ in range(100):
        table = game_table()
        if table is not None:
            break
        time.sleep(0.1)
    if table is None:
        print("# no window of the game with a Board offering the table interface on the accessibility bus")
        return 1
    cells = table.queryTable()
    rows, columns = cells.nRows, cells.nColumns
    print("size", columns, rows)
    notes = []
    if table.childCount != rows * columns:
        notes.append(f"# the table has {table.childCount} children for {rows} x {columns} cells")
    for row in range(rows):
        line = ""
        for column in range(columns):
            cell = cells.getAccessibleAt(row, column)
            name = f"column {column + 1}, row {row + 1}"
            if cell.name != name:
                notes.append(f"# cell {column + 1},{row + 1} is named {cell.name!r}")
            if cell.getRole() != pyatspi.ROLE_TABLE_CELL:
                notes.append(f"# cell {column + 1},{row + 1} has the role {cell.getRoleName()}")
            line += LETTERS.get(cell.description, "?")
        print(line)
    for note in notes:
        print(note)
    return 0


def listen():
    def heard(event):
        source = event.source
        app = source.getApplication() if source is not None else None
        if app is None or app.name != "QIM for Windows95":
            return
        if event.type.startswith("focus"):
            print("focus", source.name, "|", source.description, flush=True)
        elif event.type.startswith("object:state-changed:showing") and event.detail1 and \
                source.getRole() == pyatspi.ROLE_NOTIFICATION:
            print("announcement |", source.name, flush=True)

    # Heard like any screen reader, the name changes keep the copies of names fresh that AT-SPI holds here.
    pyatspi.Registry.registerEventListener(
        heard, "focus:", "object:state-changed:showing", "object:property-change:accessible-name"
    )
    print("listening", flush=True)
    pyatspi.Registry.start()
    return 0


if __name__ == "__main__":
    sys.exit({"board": board, "listen": listen}[sys.argv[1]]())
