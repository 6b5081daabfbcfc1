// The hint's thinking box.
#include "thinkingbox.h"

#include "texts.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qim {

// Shows a running time as text and a bar, both worked out afresh at each tick of a repeating
// timer. Begin starts the timer and shows the box; End hides it silently, while reject also tells
// the owner through Stopped. Reaching the limit closes nothing: the bar just stays full.
TThinkingBox::TThinkingBox(QWidget* Parent, std::function<void()> Stopped)
    : QDialog(Parent), Stopped(std::move(Stopped))
{
    setObjectName(QStringLiteral("ThinkingBox"));
    setWindowTitle(QStringLiteral("QIM"));
    setModal(false);
    auto* Layout = new QVBoxLayout(this);
    Label = new QLabel(this);
    Bar = new QProgressBar(this);
    Bar->setTextVisible(false);
    Bar->setAccessibleName(QStringLiteral("Time thought"));
    Stop = new QPushButton(QLatin1String(StopThinkingCaption), this);
    Stop->setAccessibleDescription(QStringLiteral("The best answer found so far, now"));
    Layout->addWidget(Label);
    Layout->addWidget(Bar);
    Layout->addWidget(Stop, 0, Qt::AlignRight);
    connect(Stop, &QPushButton::clicked, this, &TThinkingBox::reject);
    Clock = new QTimer(this);
    Clock->setInterval(200);
    connect(Clock, &QTimer::timeout, this, &TThinkingBox::Update);
}

void TThinkingBox::Begin(std::chrono::milliseconds Until, std::chrono::milliseconds Already)
{
    Limit = Until;
    Before = Already;
    Since.start();
    Bar->setRange(0, static_cast<int>(Limit.count()));
    // Fills the text and bar before the box shows, as the first tick comes 200 ms later.
    Update();
    Clock->start();
    show();
}

void TThinkingBox::End()
{
    Clock->stop();
    // A reject arriving during the hide leaves Stopped uncalled.
    Ending = true;
    hide();
    Ending = false;
}

QString TThinkingBox::Text() const
{
    return Label->text();
}

int TThinkingBox::Progress() const
{
    return Bar->value();
}

void TThinkingBox::Update()
{
    // With 1000 ms before, 2500 since and a limit of 10000 this gives 3500: 3 whole seconds for
    // the text, 3500 for the bar.
    const qint64 Elapsed = std::min<qint64>(Before.count() + Since.elapsed(), Limit.count());
    Label->setText(QString::fromStdString(ThinkingText(static_cast<int>(Elapsed / 1000))));
    Bar->setValue(static_cast<int>(Elapsed));
}

void TThinkingBox::reject()
{
    Clock->stop();
    QDialog::reject();
    // Comes last, so the callback finds the clock stopped and the box hidden.
    if (!Ending && Stopped)
        Stopped();
}

} // namespace qim
