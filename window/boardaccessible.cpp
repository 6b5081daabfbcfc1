// The board as a screen reader reads it: a table of cells with names and states in words, and its events.
#include "boardaccessible.h"

#include "drawing.h"
#include "mainwindow.h"
#include "texts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace qim {

QString CellName(int X, int Y)
{
    return QString::fromStdString(CellText(X, Y));
}

QString CellStateName(const TPuzzle& P, int X, int Y)
{
    return QString::fromStdString(CellStateText(P, X, Y));
}

int CellIndex(const TPuzzle& P, int X, int Y)
{
    return (Y - 1) * P.BoardWidth + (X - 1);
}

namespace {

// Cells are known by their column and row alone, so one interface serves a cell across puzzles; it is
// invalid while the cell lies outside the playable area.
class TCellAccessible final : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    TCellAccessible(TBoardWidget* Board, int X, int Y) : Board(Board), X(X), Y(Y) {}

    bool isValid() const override { return Board && InsidePlayableArea(Puzzle(), X, Y); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return Board ? Board->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(Board); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text Kind) const override
    {
        if (!isValid())
            return QString();
        switch (Kind) {
        case QAccessible::Name:
            return CellName(X, Y);
        case QAccessible::Description:
            return CellStateName(Puzzle(), X, Y);
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect Square = CellRect(X, Y, Board->Owner().EffectiveCellSize());
        return QRect(Board->mapToGlobal(Square.topLeft()), Square.size());
    }

    QAccessible::Role role() const override { return QAccessible::Cell; }

    QAccessible::State state() const override
    {
        QAccessible::State S;
        if (!isValid()) {
            S.invalid = true;
            return S;
        }
        const TForm1& Form = Board->Owner();
        S.focusable = true;
        S.selectable = true;
        S.selected = Puzzle().Selected && Puzzle().SelX == X && Puzzle().SelY == Y;
        S.focused = Board->hasFocus() && Form.KeyCursorVisible() && Form.KeyCursor == QPoint(X, Y);
        return S;
    }

    void* interface_cast(QAccessible::InterfaceType Type) override
    {
        if (Type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return X - 1; }
    int rowIndex() const override { return Y - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    int Column() const { return X; }
    int Row() const { return Y; }

private:
    const TPuzzle& Puzzle() const { return Board->Owner().Puzzle; }

    QPointer<TBoardWidget> Board;
    const int X, Y;
};

class TBoardAccessible final : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TBoardAccessible(TBoardWidget* Board)
        : QAccessibleWidget(Board, QAccessible::Table), Board(Board)
    {
    }

    ~TBoardAccessible() override
    {
        for (const QAccessible::Id Id : std::as_const(Cells))
            QAccessible::deleteAccessibleInterface(Id);
    }

    void* interface_cast(QAccessible::InterfaceType Type) override
    {
        if (Type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(Type);
    }

    QString text(QAccessible::Text Kind) const override
    {
        if (Kind == QAccessible::Description && isValid())
            return Board->Owner().Announcement;
        return QAccessibleWidget::text(Kind);
    }

    int childCount() const override { return rowCount() * columnCount(); }

    QAccessibleInterface* child(int Index) const override
    {
        const int Columns = columnCount();
        if (Index < 0 || Index >= childCount() || Columns < 1)
            return nullptr;
        return Cell(Index % Columns + 1, Index / Columns + 1);
    }

    int indexOfChild(const QAccessibleInterface* Child) const override
    {
        const auto* C = dynamic_cast<const TCellAccessible*>(Child);
        if (!C || !C->isValid())
            return -1;
        return CellIndex(Puzzle(), C->Column(), C->Row());
    }

    QAccessibleInterface* childAt(int ScreenX, int ScreenY) const override
    {
        if (!isValid())
            return nullptr;
        const QPoint At = Board->mapFromGlobal(QPoint(ScreenX, ScreenY));
        const int Size = Board->Owner().EffectiveCellSize();
        if (At.x() < 0 || At.y() < 0)
            return nullptr;
        const int X = At.x() / Size + 1, Y = At.y() / Size + 1;
        return InsidePlayableArea(Puzzle(), X, Y) ? Cell(X, Y) : nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        const TForm1& Form = Board->Owner();
        if (!isValid() || !Form.KeyCursorVisible())
            return nullptr;
        return Cell(Form.KeyCursor.x(), Form.KeyCursor.y());
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }

    QAccessibleInterface* cellAt(int Row, int Column) const override
    {
        if (!isValid() || !InsidePlayableArea(Puzzle(), Column + 1, Row + 1))
            return nullptr;
        return Cell(Column + 1, Row + 1);
    }

    // The picked chip is the table's one selected cell.
    int selectedCellCount() const override { return Picked() ? 1 : 0; }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        if (!Picked())
            return {};
        return {Cell(Puzzle().SelX, Puzzle().SelY)};
    }

    QString columnDescription(int Column) const override
    {
        return QStringLiteral("column %1").arg(Column + 1);
    }
    QString rowDescription(int Row) const override { return QStringLiteral("row %1").arg(Row + 1); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return isValid() ? Puzzle().BoardWidth : 0; }
    int rowCount() const override { return isValid() ? Puzzle().BoardHeight : 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    // Selection belongs to the game's rules (a pick), not to the screen reader.
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // The cells follow their column and row, so a new puzzle leaves nothing to renew.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    const TPuzzle& Puzzle() const { return Board->Owner().Puzzle; }
    bool Picked() const
    {
        return Puzzle().Selected && InsidePlayableArea(Puzzle(), Puzzle().SelX, Puzzle().SelY);
    }

    QAccessibleInterface* Cell(int X, int Y) const
    {
        const int Key = PackPos(X, Y);
        if (const auto Found = Cells.constFind(Key); Found != Cells.cend())
            return QAccessible::accessibleInterface(*Found);
        auto* Made = new TCellAccessible(Board, X, Y);
        Cells.insert(Key, QAccessible::registerAccessibleInterface(Made));
        return Made;
    }

    QPointer<TBoardWidget> Board;
    // Owned by Qt's registry of interfaces, which hands them out by these ids; given back on destruction.
    mutable QHash<int, QAccessible::Id> Cells;
};

QAccessibleInterface* BoardFactory(const QString& ClassName, QObject* Object)
{
    if (ClassName == QLatin1String(TBoardWidget::staticMetaObject.className()))
        if (auto* Board = qobject_cast<TBoardWidget*>(Object))
            return new TBoardAccessible(Board);
    return nullptr;
}

void Send(QAccessibleEvent& Event)
{
    QAccessible::updateAccessibility(&Event);
}

} // namespace

void InstallBoardAccessibility(TBoardWidget* Board)
{
    static const bool Installed = [] {
        QAccessible::installFactory(BoardFactory);
        return true;
    }();
    (void)Installed;
    // With a screen reader listening, Qt describes a widget while its base class is being built, when it is
    // still a plain widget to the factories; that interface gives way to the table.
    QAccessibleInterface* Iface = QAccessible::queryAccessibleInterface(Board);
    if (Iface && !Iface->tableInterface())
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(Iface));
}

// Qt resolves an event's interface even when nobody listens; the tests of isActive() spare that work.
void NotifyCellFocus(TBoardWidget* Board, int X, int Y)
{
    const TPuzzle& P = Board->Owner().Puzzle;
    if (!QAccessible::isActive() || !InsidePlayableArea(P, X, Y))
        return;
    QAccessibleEvent Event(Board, QAccessible::Focus);
    Event.setChild(CellIndex(P, X, Y));
    Send(Event);
}

void NotifyBoardFocus(TBoardWidget* Board)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent Event(Board, QAccessible::Focus);
    Send(Event);
}

void NotifyAnnouncement(TBoardWidget* Board)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent Event(Board, QAccessible::DescriptionChanged);
    Send(Event);
}

void NotifyTableReset(TBoardWidget* Board)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTableModelChangeEvent Event(Board, QAccessibleTableModelChangeEvent::ModelReset);
    Send(Event);
}

} // namespace qim
