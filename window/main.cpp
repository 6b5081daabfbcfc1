// The program's entry point.
#include "mainwindow.h"
#include "qtplatform.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace {

QtMessageHandler DefaultHandler = nullptr;

// Without a display Qt would abort with a long explanation; one clear line and status 1 serve better.
void MessageHandler(QtMsgType Type, const QMessageLogContext& Context, const QString& Message)
{
    if (Type == QtFatalMsg &&
        (Message.contains(QLatin1String("platform plugin")) || Message.contains(QLatin1String("display")))) {
        std::fprintf(stderr, "qim: cannot open a display; start the game from a graphical desktop.\n");
        std::_Exit(1);
    }
    if (DefaultHandler)
        DefaultHandler(Type, Context, Message);
}

} // namespace

int main(int argc, char* argv[])
{
    DefaultHandler = qInstallMessageHandler(MessageHandler);
    QApplication App(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QIM for Windows95"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0"));
    QGuiApplication::setDesktopFileName(QStringLiteral("qim"));

    qim::TQtPlatform Platform;
    qim::TForm1 Form1(Platform);
    Form1.show();
    return App.exec();
}
