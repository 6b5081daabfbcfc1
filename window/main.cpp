// The program's entry point.
#include "mainwindow.h"
#include "qtplatform.h"
#include "signals.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

QtMessageHandler DefaultHandler = nullptr;

// Qt's messages about its platform while the application starts. Without a display they would come before
// the one line below, so they are held until it is known whether a display was found.
struct THeldMessage {
    QtMsgType Type;
    QByteArray Category;
    QString Message;
};
bool Starting = true;
std::vector<THeldMessage> Held;

// Without a display Qt would abort with a long explanation; one clear line and status 1 serve better.
void MessageHandler(QtMsgType Type, const QMessageLogContext& Context, const QString& Message)
{
    if (Type == QtFatalMsg &&
        (Message.contains(QLatin1String("platform plugin")) || Message.contains(QLatin1String("display")))) {
        std::fprintf(stderr, "qim: cannot open a display; start the game from a graphical desktop.\n");
        std::_Exit(1);
    }
    if (Starting && Context.category && std::strncmp(Context.category, "qt.qpa.", 7) == 0) {
        Held.push_back({Type, Context.category, Message});
        return;
    }
    if (DefaultHandler)
        DefaultHandler(Type, Context, Message);
}

} // namespace

int main(int argc, char* argv[])
{
    DefaultHandler = qInstallMessageHandler(MessageHandler);
    QApplication App(argc, argv);
    Starting = false;
    for (const THeldMessage& H : Held)
        MessageHandler(H.Type, QMessageLogContext(nullptr, 0, nullptr, H.Category.constData()), H.Message);
    Held.clear();
    QCoreApplication::setApplicationName(QLatin1String(qim::ProgramTitle));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
    QGuiApplication::setDesktopFileName(QStringLiteral("qim"));

    qim::TQtPlatform Platform;
    qim::TForm1 Form1(Platform);
    // Ended from outside (logout, kill, Ctrl+C), the game still closes its window and saves its settings.
    std::unique_ptr<qim::TExitSignals> ExitSignals;
    try {
        ExitSignals = std::make_unique<qim::TExitSignals>([&Form1] { Form1.EndBySignal(); });
    } catch (const std::runtime_error& Error) {
        std::fprintf(stderr, "qim: %s; a signal will end the game without saving its settings.\n",
                     Error.what());
    }
    Form1.show();
    return App.exec();
}
