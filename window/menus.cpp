// The window's menus, built from the commands' table, and what they tell a screen reader.
#include "mainwindow.h"

#include "boardaccessible.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

namespace qim {

namespace {

// Builds the window's menu bar from the commands' table and gives the menus their names and
// descriptions for a screen reader. Items get their caption, tag and shortcut in one helper, and
// the two AddItem overloads then connect the item to a handler of the window. BuildMenu fills the
// menu pointers that DescribeForScreenReaders reads, so it has to run first. Menus and items are
// owned by their Qt parents, and the window's fields only point to them.
QString CaptionOf(TCommand Command)
{
    const std::string_view Caption = CommandSpec(Command).Caption;
    return QString::fromUtf8(Caption.data(), static_cast<qsizetype>(Caption.size()));
}

// Leaves the item unconnected: the caller has to connect triggered, or choosing the item does
// nothing.
QAction* NewItem(QMenu* Menu, TCommand Command)
{
    const TCommandSpec& Spec = CommandSpec(Command);
    QAction* Item = Menu->addAction(CaptionOf(Command));
    // The tag travels with the item, so a handler that is given the item can tell which command
    // was chosen.
    Item->setData(Spec.Tag);
    if (!Spec.Shortcut.empty())
        Item->setShortcut(
            QKeySequence(QString::fromUtf8(Spec.Shortcut.data(), qsizetype(Spec.Shortcut.size()))));
    return Item;
}

} // namespace

// The lambda drops the checked flag that triggered carries. With the window as context, the
// connection ends when the window is destroyed.
QAction* TForm1::AddItem(QMenu* Menu, TCommand Command, void (TForm1::*Handler)())
{
    QAction* Item = NewItem(Menu, Command);
    connect(Item, &QAction::triggered, this, [this, Handler] { (this->*Handler)(); });
    return Item;
}

// For a handler shared by several items: Slow, Midium and Quick all reach Answer1Click, which
// tells them apart by the item passed in.
QAction* TForm1::AddItem(QMenu* Menu, TCommand Command, void (TForm1::*Handler)(QAction*))
{
    QAction* Item = NewItem(Menu, Command);
    connect(Item, &QAction::triggered, this, [this, Handler, Item] { (this->*Handler)(Item); });
    return Item;
}

// The order of the calls is the order in which the player sees the menus and items.
void TForm1::BuildMenu()
{
    QMenuBar* Bar = menuBar();
    Game1 = Bar->addMenu(CaptionOf(TCommand::GameMenuOpened));
    New1 = AddItem(Game1, TCommand::New, &TForm1::New1Click);
    Restart1 = AddItem(Game1, TCommand::Restart, &TForm1::Restart1Click);
    Game1->addSeparator();
    TakeBack1 = AddItem(Game1, TCommand::TakeBack, &TForm1::TakeBack1Click);
    Redo1 = AddItem(Game1, TCommand::Redo, &TForm1::Redo1Click);
    Hint1 = AddItem(Game1, TCommand::Hint, &TForm1::Hint1Click);
    Game1->addSeparator();
    Answer1 = Game1->addMenu(QStringLiteral("&Answer"));
    Slow1 = AddItem(Answer1, TCommand::Slow, &TForm1::Answer1Click);
    Midium1 = AddItem(Answer1, TCommand::Midium, &TForm1::Answer1Click);
    Quick1 = AddItem(Answer1, TCommand::Quick, &TForm1::Answer1Click);
    Game1->addSeparator();
    Open1 = AddItem(Game1, TCommand::Open, &TForm1::Open1Click);
    // Save1Click returns bool, which neither AddItem overload accepts, so the item is connected by
    // hand and the result dropped.
    Save1 = NewItem(Game1, TCommand::Save);
    connect(Save1, &QAction::triggered, this, [this] { Save1Click(); });
    Game1->addSeparator();
    Exit1 = AddItem(Game1, TCommand::Exit, &TForm1::Exit1Click);

    Option1 = Bar->addMenu(QStringLiteral("&Option"));
    Color1 = Option1->addMenu(QStringLiteral("&Color"));
    BackGround1 = AddItem(Color1, TCommand::BackGround, &TForm1::ColorOptClick);
    Board1 = AddItem(Color1, TCommand::Board, &TForm1::ColorOptClick);
    Chip1 = AddItem(Color1, TCommand::Chip, &TForm1::ColorOptClick);
    Target1 = AddItem(Color1, TCommand::Target, &TForm1::ColorOptClick);
    Initialize1 = AddItem(Color1, TCommand::Initialize, &TForm1::Initialize1Click);
    Size1 = Option1->addMenu(QStringLiteral("&Size"));
    Smaller1 = AddItem(Size1, TCommand::Smaller, &TForm1::SizeOptClick);
    Bigger1 = AddItem(Size1, TCommand::Bigger, &TForm1::SizeOptClick);
    Standard1 = AddItem(Size1, TCommand::Standard, &TForm1::SizeOptClick);
    Max1 = AddItem(Size1, TCommand::Max, &TForm1::SizeOptClick);

    Help1 = Bar->addMenu(QStringLiteral("&Help"));
    Index1 = AddItem(Help1, TCommand::Index, &TForm1::Index1Click);
    About1 = AddItem(Help1, TCommand::About, &TForm1::About1Click);
}

void TForm1::DescribeForScreenReaders()
{
    setAccessibleDescription(
        QStringLiteral("A jump puzzle: jump chips over each other until one is left. The "
                       "title shows the jumps made and the jumps the solution takes."));
    menuBar()->setAccessibleName(QStringLiteral("Menu bar"));
    const std::pair<QMenu*, const char*> Menus[] = {
        {Game1, "New puzzle, restart, take back, redo, hint, answer, open, save and exit"},
        {Answer1, "Shows the rest of the solution, slow, medium or quick"},
        {Option1, "Colours and cell size"},
        {Color1, "The colours of the background, the board, the chips and highlighted cells"},
        {Size1, "The size of the cells"},
        {Help1, "The help text and the program's version"},
    };
    for (const auto& [Menu, Description] : Menus) {
        // The ampersand only marks the mnemonic letter, so "&Answer" is named "Answer".
        Menu->setAccessibleName(QString(Menu->title()).remove(QLatin1Char('&')));
        Menu->setAccessibleDescription(QLatin1String(Description));
    }
    // A submenu left with Escape gives the focus back to its item, which a screen reader is told of; a
    // command chosen in it closes the menus, and then there is nothing to tell.
    for (QMenu* Submenu : {Answer1, Color1, Size1})
        connect(Submenu, &QMenu::aboutToHide, this, [Submenu, Owner = Submenu->parentWidget()] {
            // aboutToHide comes before the submenu is hidden, so the check waits for the event
            // loop, when the outcome is settled. The owner may be gone by then, hence the
            // QPointer; if the submenu itself is destroyed, the call is dropped.
            QTimer::singleShot(0, Submenu, [Submenu, Owner = QPointer<QWidget>(Owner)] {
                auto* Menu = qobject_cast<QMenu*>(Owner.data());
                // The owner must still be open with the submenu's item active; if the player has
                // moved to another item, nothing is told.
                if (Menu && Menu->isVisible() && Menu->activeAction() == Submenu->menuAction())
                    NotifyMenuItemFocus(Submenu->menuAction());
            });
        });
}

} // namespace qim
