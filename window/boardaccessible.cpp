// The board as a screen reader reads it: a table of cells with names and states in words, and its events.
#include "boardaccessible.h"

#include "drawing.h"
#include "mainwindow.h"
#include "texts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QHash>
#include <QMenu>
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

// A grouping of cells rather than a table to screen readers, though it offers the table's interface: a screen
// reader that finds a table reads the whole row whenever the focus moves to another one, every cell of up to
// 64 columns for one key.
constexpr QAccessible::Role BoardRole = QAccessible::Grouping;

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
    explicit TBoardAccessible(TBoardWidget* Board) : QAccessibleWidget(Board, BoardRole), Board(Board) {}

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

class TAnnouncerAccessible final : public QAccessibleWidget {
public:
    explicit TAnnouncerAccessible(TAnnouncer* Announcer)
        : QAccessibleWidget(Announcer, QAccessible::Notification), Announcer(Announcer)
    {
    }

    // The words alone: a description would be spoken after them every time.
    QString text(QAccessible::Text Kind) const override
    {
        if (Kind == QAccessible::Name && isValid())
            return Announcer->Owner().Announcement;
        return QString();
    }

    // Showing to a screen reader once there is something to say, though never on the screen.
    QAccessible::State state() const override
    {
        QAccessible::State S = QAccessibleWidget::state();
        S.invisible = !isValid() || Announcer->Owner().Announcement.isEmpty();
        S.offscreen = false;
        S.focusable = false;
        return S;
    }

private:
    QPointer<TAnnouncer> Announcer;
};

// An item that opens a submenu: a menu item that says so (it can be expanded, and is while its menu shows)
// and offers to show its menu. Qt's own menu items say nothing of a submenu.
class TSubmenuItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TSubmenuItemAccessible(QAction* Item, QMenu* Owner) : Item(Item), Owner(Owner) {}

    bool isValid() const override { return Item && Owner && Item->menu(); }
    QObject* object() const override { return Item; }
    QWindow* window() const override { return Owner ? Owner->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(Owner); }
    int childCount() const override { return isValid() ? 1 : 0; }
    QAccessibleInterface* child(int Index) const override
    {
        return Index == 0 && isValid() ? QAccessible::queryAccessibleInterface(Item->menu()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* Child) const override
    {
        return Child && isValid() && Child->object() == Item->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text Kind) const override
    {
        if (!isValid())
            return QString();
        const QString Caption = Item->text();
        if (Kind == QAccessible::Name)
            return QString(Caption).remove(QLatin1Char('&'));
        const qsizetype Amp = Caption.indexOf(QLatin1Char('&'));
        if (Kind == QAccessible::Accelerator && Amp >= 0 && Amp + 1 < Caption.size())
            return QStringLiteral("Alt+") + Caption.at(Amp + 1).toUpper();
        return QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        const QRect R = Owner->actionGeometry(Item);
        return QRect(Owner->mapToGlobal(R.topLeft()), R.size());
    }

    QAccessible::Role role() const override { return QAccessible::MenuItem; }

    QAccessible::State state() const override
    {
        QAccessible::State S;
        if (!isValid()) {
            S.invalid = true;
            return S;
        }
        S.invisible = !Owner->isVisible() || !Item->isVisible();
        S.focused = Owner->activeAction() == Item;
        S.disabled = !Item->isEnabled();
        S.hasPopup = true;
        S.expandable = true;
        S.expanded = Item->menu()->isVisible();
        S.collapsed = !S.expanded;
        return S;
    }

    void* interface_cast(QAccessible::InterfaceType Type) override
    {
        return Type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override
    {
        return isValid() ? QStringList{showMenuAction()} : QStringList{};
    }
    void doAction(const QString& Name) override
    {
        if (!isValid() || !Item->isEnabled() || Name != showMenuAction())
            return;
        if (Item->menu()->isVisible())
            Item->menu()->hide();
        else
            Owner->setActiveAction(Item);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QAction> Item;
    QPointer<QMenu> Owner;
};

QMenu* MenuHolding(QAction* Item)
{
    for (QObject* Object : Item->associatedObjects())
        if (auto* Menu = qobject_cast<QMenu*>(Object); Menu && Menu->menuAction() != Item)
            return Menu;
    return nullptr;
}

QAccessibleInterface* Factory(const QString& ClassName, QObject* Object)
{
    if (ClassName == QLatin1String("QAction"))
        if (auto* Item = qobject_cast<QAction*>(Object); Item && Item->menu())
            if (QMenu* Owner = MenuHolding(Item))
                return new TSubmenuItemAccessible(Item, Owner);
    if (ClassName == QLatin1String(TBoardWidget::staticMetaObject.className()))
        if (auto* Board = qobject_cast<TBoardWidget*>(Object))
            return new TBoardAccessible(Board);
    if (ClassName == QLatin1String(TAnnouncer::staticMetaObject.className()))
        if (auto* Announcer = qobject_cast<TAnnouncer*>(Object))
            return new TAnnouncerAccessible(Announcer);
    return nullptr;
}

void InstallFactory()
{
    static const bool Installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)Installed;
}

// With a screen reader listening, Qt describes a widget while its base class is being built, when it is still
// a plain widget to the factories; that interface gives way to ours once the widget is whole.
void Renew(QWidget* Widget, QAccessible::Role Role)
{
    InstallFactory();
    QAccessibleInterface* Iface = QAccessible::queryAccessibleInterface(Widget);
    if (Iface && Iface->role() != Role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(Iface));
}

void Send(QAccessibleEvent& Event)
{
    QAccessible::updateAccessibility(&Event);
}

} // namespace

TAnnouncer::TAnnouncer(TForm1& Form) : QWidget(&Form), Form(Form)
{
    setObjectName(QStringLiteral("Announcer"));
    setFocusPolicy(Qt::NoFocus);
    hide();
    Renew(this, QAccessible::Notification);
}

void InstallBoardAccessibility(TBoardWidget* Board)
{
    Renew(Board, BoardRole);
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

void NotifyAnnouncement(TAnnouncer* Announcer)
{
    if (!QAccessible::isActive())
        return;
    // The name first: screen readers keep an object's name until told it changed.
    QAccessibleEvent Renamed(Announcer, QAccessible::NameChanged);
    Send(Renamed);
    QAccessibleEvent Shown(Announcer, QAccessible::ObjectShow);
    Send(Shown);
}

void NotifyMenuItemFocus(QAction* Item)
{
    if (!QAccessible::isActive())
        return;
    if (QAccessibleInterface* Iface = QAccessible::queryAccessibleInterface(Item)) {
        QAccessibleEvent Event(Iface, QAccessible::Focus);
        Send(Event);
    }
}

void NotifyTableReset(TBoardWidget* Board)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTableModelChangeEvent Event(Board, QAccessibleTableModelChangeEvent::ModelReset);
    Send(Event);
}

} // namespace qim
