// The difficulty dialog.
#include "difficultydialog.h"

#include "screen.h"
#include "texts.h"

#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <utility>

namespace qim {

namespace {

// The slider's keys: left and up a step down, right and down a step up, Page Up and Page Down ten steps,
// Home and End to the ends. Qt's scroll bar turns the arrow keys of a horizontal bar the other way.
class TSlider final : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void keyPressEvent(QKeyEvent* Event) override
    {
        static const std::pair<int, SliderAction> Keys[] = {
            {Qt::Key_Left, SliderSingleStepSub},  {Qt::Key_Up, SliderSingleStepSub},
            {Qt::Key_Right, SliderSingleStepAdd}, {Qt::Key_Down, SliderSingleStepAdd},
            {Qt::Key_PageUp, SliderPageStepSub},  {Qt::Key_PageDown, SliderPageStepAdd},
            {Qt::Key_Home, SliderToMinimum},      {Qt::Key_End, SliderToMaximum},
        };
        for (const auto& [Key, Action] : Keys)
            if (Event->key() == Key) {
                triggerAction(Action);
                Event->accept();
                return;
            }
        QScrollBar::keyPressEvent(Event);
    }
};

QFont Arial(int PixelHeight)
{
    QFont Font(QStringLiteral("Arial"));
    Font.setPixelSize(PixelHeight);
    return Font;
}

} // namespace

TForm2::TForm2(QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QLatin1String(DifficultyDialogTitle));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(Arial(15));
    setFixedSize(195, 96);

    ScrollBar1 = new TSlider(Qt::Horizontal, this);
    ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    ScrollBar1->setGeometry(12, 32, 169, 16);
    ScrollBar1->setMinimum(SmallestDifficulty);
    ScrollBar1->setSingleStep(1);
    ScrollBar1->setPageStep(10);
    ScrollBar1->setFocusPolicy(Qt::StrongFocus);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(24, 8, 149, 17);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("Ok"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(12, 60, 77, 29);
    BitBtn1->setFont(Arial(13));
    BitBtn1->setDefault(true);

    BitBtn2 =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Cancel"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(104, 60, 77, 29);
    BitBtn2->setFont(Arial(13));

    setTabOrder(ScrollBar1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    ScrollBar1->setFocus();

    // What a screen reader says beside the title, the label and the buttons' own texts.
    setAccessibleDescription(QStringLiteral("Choose the difficulty of a new puzzle"));
    ScrollBar1->setAccessibleName(QStringLiteral("Difficulty"));
    ScrollBar1->setAccessibleDescription(QStringLiteral(
        "The number of 3 by 3 blocks a new board is grown from; a higher number makes a larger "
        "board with a longer solution"));
    BitBtn1->setAccessibleDescription(QStringLiteral("Makes a new puzzle at this difficulty"));
    BitBtn2->setAccessibleDescription(
        QStringLiteral("Keeps the puzzle in play; the difficulty chosen is kept for the next new puzzle"));

    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TForm2::ScrollBar1Change);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    ScrollBar1Change();
}

void TForm2::ScrollBar1Change()
{
    Label1->setText(QString::fromStdString(DifficultyText(ScrollBar1->value())));
}

} // namespace qim
