// Tests of what the help window lays out: a help file that would take the viewer seconds or minutes is
// shown as its text alone, or refused, and a link leads within the document only.
#include "files.h"
#include "helpwindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>
#include <string>

namespace qim::test {
namespace {

using TKind = THelpContent::TKind;

// Joins copies of a text, counted in bytes and not in letters: the six-byte pair below, 1000
// times, makes 6000 bytes but 2000 characters. A count of zero gives an empty string; a negative
// one would turn into a huge size in the reserve, so callers pass none.
std::string Repeat(const std::string& Text, int Times)
{
    std::string Result;
    Result.reserve(Text.size() * Times);
    for (int I = 0; I < Times; ++I)
        Result += Text;
    return Result;
}

// Gives a failed comparison a word to print instead of a bare enum value. Whatever is neither Html
// nor PlainText reads as "refused", so a new kind needs its own branch here.
const char* KindName(TKind Kind)
{
    return Kind == TKind::Html ? "HTML" : Kind == TKind::PlainText ? "plain text" : "refused";
}

// The two files that froze the game: 1 MiB of one word (45 s) and 600 KB of nested bold (over 100 s).
// The first is refused before it is shown, the second shown as its text alone, without the tags.
TEST(HelpContent, TheFilesThatFrozeTheViewerAreRefusedOrShownAsText)
{
    QTemporaryDir Dir;
    const QString HelpFile = Dir.filePath("RARURI.HLP");
    // The file is exactly as long as the size limit, so the word's length, and not the file's
    // size, has to be what refuses it.
    WriteBytes(HelpFile, std::string(MaxHelpFileBytes, 'x'));
    // A marker value: if a refused read wrote to its output, the check after it would see the
    // marker gone.
    QString Html = "untouched";
    EXPECT_EQ(ReadHelpFile(HelpFile, Html),
              "The help file " + QDir::toNativeSeparators(HelpFile) +
                  " cannot be opened: it holds a word of more than 256 characters.");
    EXPECT_EQ(Html, "untouched");

    // The 200,000 tags of three bytes make 600,000 bytes, and none is closed, so each nests inside
    // the one before.
    const std::string Nested =
        "<html><body><p>Bold " + Repeat("<b>", 200'000) + "and bolder</p></body></html>";
    ASSERT_GE(Nested.size(), 600'000u);
    WriteBytes(HelpFile, Nested);
    // No value means no error. The test stops here otherwise, since everything below works on the
    // text just read.
    ASSERT_EQ(ReadHelpFile(HelpFile, Html), std::nullopt);
    const THelpContent Content = HelpContentFor(Html);
    EXPECT_EQ(Content.Kind, TKind::PlainText);
    EXPECT_EQ(Content.Text, "Bold and bolder\n");

    THelpWindow Window;
    // The document has no anchor of this name; its text has to appear all the same.
    Window.ShowTopic(Html, "HID00000003");
    EXPECT_EQ(Window.Browser->toPlainText(), "Bold and bolder\n");
    // The newline that ends the text opens a second, empty block.
    EXPECT_EQ(Window.Browser->document()->blockCount(), 2);
    // Normal weight shows that the tags were dropped before the text reached the browser, not laid
    // out as bold.
    EXPECT_EQ(Window.Browser->document()->begin().charFormat().fontWeight(), QFont::Normal);
}

TEST(HelpContent, OnlyAHelpTextOfTheFewElementsItNeedsIsLaidOutAsHtml)
{
    struct TCase {
        const char* Name;
        std::string Html;
        TKind Kind;
    };
    // The word cases turn on this length. With 256 letters, the one across bold has 156 before the
    // tag and 101 after it, 257 together: a tag does not end a word.
    const std::string Word256(MaxHelpWordLength, 'w');
    const std::string Cjk = Repeat("\xE6\xBC\xA2\xE5\xAD\x97", 1000); // 2000 characters without a space
    // Most limits are tested one step beyond, with the count taken from the constant so that the
    // case follows a changed limit. Markup that is too much or not allowed falls back to
    // PlainText; what would remain in the bare text, such as a long word, too many lines or
    // piled-up accents, is Refused. Depth counts the innermost element too: 31 div and one b are
    // 32 levels.
    const TCase Cases[] = {
        {"headings, lists, a table, links within",
         "<h1><a name=\"t\"></a>T</h1><ul><li><a href=\"#t\">up</a></li>"
         "</ul><table border=\"1\" cellpadding=\"4\"><tr><th>k</th><td>v</td>"
         "</tr></table><dl><dt>d</dt><dd><b>x</b> <i>y</i></dd></dl>",
         TKind::Html},
        {"a word of the longest laid out", "<p>" + Word256 + "</p>", TKind::Html},
        {"a word one longer", "<p>" + Word256 + "w</p>", TKind::Refused},
        {"a word across bold", "<p>" + Word256.substr(100) + "<b>" + Word256.substr(0, 101) + "</b></p>",
         TKind::Refused},
        {"a word joined by no-break spaces", "<p>" + Repeat("abcdefgh&nbsp;", 40) + "</p>", TKind::Refused},
        {"a word in a comment, never laid out", "<!-- " + std::string(100000, 'c') + " --><p>ok</p>",
         TKind::Html},
        {"a long line of a script written without spaces", "<p>" + Cjk + "</p>", TKind::Html},
        {"32 levels", Repeat("<div>", 31) + "<b>x</b>" + Repeat("</div>", 31), TKind::Html},
        {"33 levels", Repeat("<div>", 32) + "<b>x</b>" + Repeat("</div>", 32), TKind::PlainText},
        {"paragraphs left open", Repeat("<p>a", 3000), TKind::Html},
        {"too many elements", Repeat("<b>a</b> ", MaxHelpElements + 1), TKind::PlainText},
        {"too many list items", "<ul>" + Repeat("<li>a</li>", MaxHelpListItems + 1) + "</ul>",
         TKind::PlainText},
        {"too many cells", "<table><tr>" + Repeat("<td>a</td>", MaxHelpTableCells + 1) + "</tr></table>",
         TKind::PlainText},
        {"too much text in a table",
         "<table><tr><td>" + Repeat("abcdefg ", MaxHelpTableText / 8 + 1) + "</td></tr></table>",
         TKind::PlainText},
        {"a table in a table", "<table><tr><td><table><tr><td>x</td></tr></table></td></tr></table>",
         TKind::PlainText},
        {"a cell across columns", "<table><tr><td colspan=\"2\">x</td></tr></table>", TKind::PlainText},
        {"an image", "<p>see <img src=\"/dev/zero\"></p>", TKind::PlainText},
        {"a link to a file", "<p><a href=\"/dev/zero\">zero</a></p>", TKind::PlainText},
        {"a style attribute", "<p style=\"font-size: 30000px\">big</p>", TKind::PlainText},
        {"a style sheet", "<style>p { letter-spacing: 1000px }</style><p>x</p>", TKind::PlainText},
        {"a font", "<font size=\"7\">x</font>", TKind::PlainText},
        {"a tag without its end", "<p>x</p><b", TKind::PlainText},
        {"lines beyond the limit", Repeat("a<br>", MaxHelpLines + 1), TKind::Refused},
        {"a letter with as many accents as are shown",
         "<p>a" + Repeat("\xCC\x81", MaxHelpMarksInARow) + " b</p>", TKind::Html},
        {"a letter with one accent more", "<p>a<b>" + Repeat("\xCC\x81", MaxHelpMarksInARow + 1) + "</b></p>",
         TKind::Refused},
        {"too many accents in all", "<p>" + Repeat("e\xCC\x81 ", MaxHelpMarks + 1) + "</p>", TKind::Refused},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const THelpContent Content = HelpContentFor(QString::fromStdString(Case.Html));
        // One side is made a std::string so that the letters are compared and not two pointers.
        EXPECT_EQ(KindName(Content.Kind), std::string(KindName(Case.Kind))) << Content.Reason.toStdString();
        // Checks both directions: a refusal has to give its reason, and the fallback to plain text
        // has to leave it empty.
        EXPECT_EQ(Content.Reason.isEmpty(), Case.Kind != TKind::Refused);
    }

    // The text alone: a line for each block, spaces run together, entities read, what a head, a style
    // sheet or a script holds left out.
    const THelpContent Text = HelpContentFor(QStringLiteral(
        "<html><head><title>T</title><style>p{}</style></head><body><h1>Top</h1>\n<p>one   &amp;\n two</p>"
        "<p><img src=x>three&#x41;&#66;</p><script>x()</script></body></html>"));
    EXPECT_EQ(Text.Kind, TKind::PlainText);
    // Hexadecimal 41 is A and decimal 66 is B, hence "threeAB". The image leaves nothing behind,
    // and the newline between the heading and the paragraph adds no line of its own.
    EXPECT_EQ(Text.Text, "Top\none & two\nthreeAB\n");
}

TEST(HelpContent, TheShippedHelpIsLaidOutAsHtml)
{
    QFile File(QStringLiteral(QIM_SOURCE_DIR "/resources/help.html"));
    // A file that did not open would read as empty, and the check below would then judge an empty
    // text.
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    const THelpContent Content = HelpContentFor(QString::fromUtf8(File.readAll()));
    // Holds the shipped help to the same limits as the cases above: an image or a style attribute
    // added to it would fail here.
    EXPECT_EQ(Content.Kind, TKind::Html) << Content.Reason.toStdString();
}

// A link leads within the document; one to a file, which the browser would open and read, a device or a
// FIFO included, is not followed.
TEST(HelpContent, ALinkLeadsWithinTheDocumentOnly)
{
    std::string Html = "<p><a href=\"#end\">to the end</a></p>";
    // The paragraphs make the page taller than the window; without them the scroll bar would have
    // no room to move and the last check could not pass.
    for (int I = 0; I < 300; ++I)
        Html += "<p>line " + std::to_string(I) + "</p>";
    Html += "<p><a name=\"end\"></a>the end</p>";
    THelpWindow Window;
    Window.ShowTopic(QString::fromStdString(Html), QString());
    QCoreApplication::processEvents();
    QScrollBar* Bar = Window.Browser->verticalScrollBar();
    ASSERT_EQ(Bar->value(), 0);
    // The signal is emitted directly, with no mouse involved. The target comes once with a scheme
    // and once as a bare path, as both forms can stand in a link.
    emit Window.Browser->anchorClicked(QUrl(QStringLiteral("file:///dev/zero")));
    emit Window.Browser->anchorClicked(QUrl(QStringLiteral("/dev/zero")));
    // The page was set as text, so its source is empty; a browser that had followed either link
    // would have a source now.
    EXPECT_TRUE(Window.Browser->source().isEmpty());
    EXPECT_EQ(Bar->value(), 0);
    EXPECT_TRUE(Window.Browser->toPlainText().startsWith("to the end"));
    emit Window.Browser->anchorClicked(QUrl(QStringLiteral("#end")));
    // Also proves that the window listens to the signal, without which the two links above would
    // pass for ignored.
    EXPECT_GT(Bar->value(), 0);
}

} // namespace
} // namespace qim::test
