// The help window: a browser over the help document and a Close button.
#include "helpwindow.h"

#include "fileio.h"

#include <QDialogButtonBox>
#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace qim {

std::optional<QString> ReadHelpFile(const QString& HelpFile, QString& Html)
{
    QByteArray Bytes;
    if (const auto Failure = ReadFileBytes(HelpFile, MaxHelpFileBytes, Bytes, TLongFile::Refuse))
        return QStringLiteral("The help file %1 cannot be opened: %2.")
            .arg(ShownFileName(HelpFile), *Failure);
    Html = QString::fromUtf8(Bytes);
    return std::nullopt;
}

THelpWindow::THelpWindow(QWidget* Parent) : QWidget(Parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("QIM Help"));
    resize(560, 480);

    Browser = new QTextBrowser(this);
    Browser->setOpenExternalLinks(false);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QWidget::close);

    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(Browser);
    Layout->addWidget(Buttons);

    // Shortcuts of the whole window rather than a key handler: the browser, which has the focus, would
    // otherwise see the keys first.
    for (const QKeySequence& Key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* Shortcut = new QShortcut(Key, this);
        connect(Shortcut, &QShortcut::activated, this, &QWidget::close);
    }
}

void THelpWindow::ShowTopic(const QString& Html, const QString& Topic)
{
    Browser->setHtml(Html);
    show();
    raise();
    activateWindow();
    Browser->setFocus();
    Browser->scrollToAnchor(Topic);
}

} // namespace qim
