// The help window: the help document at a topic, closed by Escape, Ctrl+W or its Close button.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class QDialogButtonBox;
class QTextBrowser;

namespace qim {

// The largest help file that is read: the help text is a few KB, and a larger file is surely not it.
inline constexpr qint64 MaxHelpFileBytes = 1 << 20;

// Reads the help document into Html, or returns the message that says why it cannot be shown. As every
// file of the game, only a regular file of a sane size is read, and nothing waits: a FIFO, a device or a
// file larger than MaxHelpFileBytes is refused before it is read.
std::optional<QString> ReadHelpFile(const QString& HelpFile, QString& Html);

class THelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* Parent = nullptr);

    // Shows Html and scrolls to the anchor named Topic.
    void ShowTopic(const QString& Html, const QString& Topic);

    QTextBrowser* Browser;
    QDialogButtonBox* Buttons;
};

} // namespace qim
