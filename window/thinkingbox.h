// The box that shows the hint thinking on about a position its first second left open: the seconds it has
// taken, a bar up to its limit, and Stop, which has the best answer found so far at once.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <chrono>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace qim {

class TThinkingBox final : public QDialog {
    Q_OBJECT
public:
    // Stopped is called when the player asks for the answer now (Stop, Escape, the box closed).
    TThinkingBox(QWidget* Parent, std::function<void()> Stopped);

    // Shown beside the window, which keeps its keys and pointer: any move there drops the question.
    // Already: how long the hint has thought before the box shows.
    void Begin(std::chrono::milliseconds Limit, std::chrono::milliseconds Already);
    // Hidden without telling Stopped.
    void End();
    QString Text() const;
    int Progress() const;
    QPushButton* StopButton() const { return Stop; }

protected:
    void reject() override;

private:
    void Update();

    std::function<void()> Stopped;
    QLabel* Label;
    QProgressBar* Bar;
    QPushButton* Stop;
    QTimer* Clock;
    QElapsedTimer Since;
    std::chrono::milliseconds Limit{0};
    std::chrono::milliseconds Before{0};
    bool Ending = false;
};

} // namespace qim
