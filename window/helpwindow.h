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

// What the viewer lays out. Its time grows with the square of a word's length and of the depth of nested
// elements, and list items and table cells cost far more than text, so a help file beyond these is not
// laid out as HTML: the help's own text has words of at most 24 characters, 7 levels of elements, some
// 300 elements in all and one table of 24 cells.
inline constexpr int MaxHelpWordLength = 256;
inline constexpr int MaxHelpNesting = 32;
inline constexpr int MaxHelpElements = 5000;
inline constexpr int MaxHelpListItems = 1000;
inline constexpr int MaxHelpTableCells = 200;
inline constexpr int MaxHelpTableText = 16384; // characters in tables, whose layout costs the most
inline constexpr int MaxHelpLines = 10000;
// Combining marks (accents and the like) cost the layout more the more of them stand on one character.
inline constexpr int MaxHelpMarksInARow = 8;
inline constexpr int MaxHelpMarks = 100000;

// How a help document is shown: as HTML when it keeps to the few elements and attributes a help text
// needs (headings, paragraphs, lists, a table, emphasis, links within the document) and within the limits
// above; else as its text alone, tags left out; or not at all when even its text has a word longer than
// MaxHelpWordLength, more combining marks than allowed or more than MaxHelpLines lines, with the reason as
// a phrase for the player. Nothing
// that the viewer would load from elsewhere (an image, a style sheet, a link to another file) is shown.
struct THelpContent {
    enum class TKind { Html, PlainText, Refused };
    TKind Kind = TKind::Html;
    QString Text; // what the viewer is given: the document itself, or its text
    QString Reason;
};
THelpContent HelpContentFor(const QString& Html);

// Reads the help document into Html, or returns the message that says why it cannot be shown. As every
// file of the game, only a regular file of a sane size is read, and nothing waits: a FIFO, a device or a
// file larger than MaxHelpFileBytes is refused before it is read; so is a document HelpContentFor refuses.
std::optional<QString> ReadHelpFile(const QString& HelpFile, QString& Html);

class THelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* Parent = nullptr);

    // Shows Html as HelpContentFor says (a refused document as its reason) and scrolls to the anchor named
    // Topic.
    void ShowTopic(const QString& Html, const QString& Topic);

    QTextBrowser* Browser;
    QDialogButtonBox* Buttons;
};

} // namespace qim
