// The difficulty dialog: a slider for the number of blocks a new board is grown from.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QScrollBar;

namespace qim {

class TForm2 : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* Parent = nullptr);

    QScrollBar* ScrollBar1;
    QLabel* Label1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    void ScrollBar1Change();
};

} // namespace qim
