// Tests of the program's own resources: the drop cursors and their loader, the icon, the help document.
#include "cursors.h"

#include <QBitmap>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace qim {
namespace {

struct TPixel {
    int X;
    int Y;
    char Colour;
};

// A transparent picture with a few pixels set; Eol ends every line, including the last one.
std::string Picture(const std::vector<TPixel>& Pixels, const std::string& Eol = "\n")
{
    std::vector<std::string> Rows(CursorSize, std::string(CursorSize, '-'));
    for (const TPixel& Pixel : Pixels)
        Rows[Pixel.Y][Pixel.X] = Pixel.Colour;
    std::string Text;
    for (const std::string& Row : Rows)
        Text += Row + Eol;
    return Text;
}

bool IsSet(const std::array<std::uint8_t, CursorBytes>& Plane, int X, int Y)
{
    return (Plane[Y * 4 + X / 8] >> (X % 8)) & 1;
}

TCursorBits ReadShipped(const QString& Path)
{
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly))
        throw std::runtime_error("the resources are not linked in: " + Path.toStdString());
    return ParseCursorPicture(File.readAll().toStdString());
}

// Pixels of each kind at the edges of bytes and rows, where a wrong bit order or row stride shows.
const std::vector<TPixel> Sample = {
    {0, 0, 'X'},  {1, 0, '.'}, {2, 0, '-'},  {7, 0, 'X'},   {8, 0, '.'},
    {31, 0, 'X'}, {0, 1, '.'}, {0, 31, '.'}, {31, 31, 'X'},
};

TEST(CursorPicture, PacksBlackWhiteAndTransparentLeftmostPixelInLowestBit)
{
    TCursorBits Expected;
    Expected.Bits[0] = 0x81; // columns 0 and 7 black
    Expected.Mask[0] = 0x83; // ... and column 1 white
    Expected.Mask[1] = 0x01; // column 8 white
    Expected.Bits[3] = 0x80; // column 31 black
    Expected.Mask[3] = 0x80;
    Expected.Mask[4] = 0x01;   // row 1 starts 4 bytes on
    Expected.Mask[124] = 0x01; // last row: column 0 white, column 31 black
    Expected.Bits[127] = 0x80;
    Expected.Mask[127] = 0x80;

    const TCursorBits Parsed = ParseCursorPicture(Picture(Sample));
    EXPECT_EQ(Parsed.Bits, Expected.Bits);
    EXPECT_EQ(Parsed.Mask, Expected.Mask);
}

TEST(CursorPicture, LineEndingsDoNotMatter)
{
    const TCursorBits Reference = ParseCursorPicture(Picture(Sample));
    std::string NoFinalEnd = Picture(Sample);
    NoFinalEnd.pop_back();
    std::string Crlf = Picture(Sample, "\r\n");
    std::string CrlfNoFinalEnd = Crlf.substr(0, Crlf.size() - 2);
    for (const std::string& Text : {NoFinalEnd, Crlf, CrlfNoFinalEnd}) {
        const TCursorBits Parsed = ParseCursorPicture(Text);
        EXPECT_EQ(Parsed.Bits, Reference.Bits);
        EXPECT_EQ(Parsed.Mask, Reference.Mask);
    }
}

TEST(CursorPicture, RejectsMalformedPictures)
{
    const std::string Good = Picture({});
    const std::string Row(CursorSize, '-');
    auto WithCharacter = [&](char Character) {
        std::string Text = Good;
        Text[4 * (CursorSize + 1) + 6] = Character; // line 5, column 7
        return Text;
    };
    struct TCase {
        const char* Name;
        std::string Text;
        const char* Where; // part of the message that locates the fault
    };
    const std::vector<TCase> Cases = {
        {"empty", "", "0 lines"},
        {"31 lines", Good.substr(Row.size() + 1), "31 lines"},
        {"33 lines", Good + Row + "\n", "line 33"},
        {"a blank line after the picture", Good + "\n", "line 33"},
        {"a blank line inside", Row + "\n\n" + Good.substr(2 * (Row.size() + 1)), "line 2"},
        {"a short line", Good.substr(0, Row.size() - 1) + Good.substr(Row.size()), "line 1"},
        {"a long line", "-" + Good, "line 1"},
        {"trailing space", Good.substr(0, Row.size()) + " " + Good.substr(Row.size()), "line 1"},
        {"lower-case x", WithCharacter('x'), "line 5, column 7"},
        {"inverted pixel", WithCharacter('I'), "line 5, column 7"},
        {"space", WithCharacter(' '), "line 5, column 7"},
        {"tab", WithCharacter('\t'), "line 5, column 7"},
        {"stray carriage return", WithCharacter('\r'), "line 5, column 7"},
        {"zero byte", WithCharacter('\0'), "line 5, column 7"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        try {
            ParseCursorPicture(Case.Text);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& Error) {
            EXPECT_NE(std::string(Error.what()).find(Case.Where), std::string::npos) << Error.what();
        }
    }
}

TEST(DropCursor, LoadsBitmapAndMaskWithHotSpotInTheCentre)
{
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    const QString Path = Folder.filePath(QStringLiteral("sample.cursor"));
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(QByteArray::fromStdString(Picture(Sample)));
    File.close();

    const QCursor Cursor = LoadDropCursor(Path);
    EXPECT_EQ(Cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(Cursor.hotSpot(), QPoint(15, 15));
    const QImage Bitmap = Cursor.bitmap().toImage();
    const QImage Mask = Cursor.mask().toImage();
    ASSERT_EQ(Bitmap.size(), QSize(32, 32));
    ASSERT_EQ(Mask.size(), QSize(32, 32));
    // A bitmap shows its set bits as black; an inverted load would turn every pixel around.
    const QRgb Black = qRgb(0, 0, 0);
    for (const TPixel& Pixel : Sample) {
        SCOPED_TRACE(testing::Message() << "pixel " << Pixel.X << "," << Pixel.Y);
        EXPECT_EQ(Bitmap.pixel(Pixel.X, Pixel.Y) == Black, Pixel.Colour == 'X');
        EXPECT_EQ(Mask.pixel(Pixel.X, Pixel.Y) == Black, Pixel.Colour != '-');
    }
    EXPECT_NE(Mask.pixel(5, 5), Black);
}

TEST(DropCursor, ReportsUnreadableAndMalformedFiles)
{
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    const QString Missing = Folder.filePath(QStringLiteral("missing.cursor"));
    const QString Short = Folder.filePath(QStringLiteral("short.cursor"));
    QFile File(Short);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(QByteArray::fromStdString(Picture({}).substr(CursorSize + 1)));
    File.close();

    for (const QString& Path : {Missing, Short}) {
        try {
            LoadDropCursor(Path);
            ADD_FAILURE() << "accepted " << Path.toStdString();
        } catch (const std::runtime_error& Error) {
            EXPECT_NE(std::string(Error.what()).find(Path.toStdString()), std::string::npos) << Error.what();
        }
    }
}

TEST(ShippedCursors, AreWhiteArrowsWithBlackOutlinesPointingUpLeft)
{
    const TCursorBits Ok = ReadShipped(QStringLiteral(":/cursors/dropok.cursor"));
    const TCursorBits Ng = ReadShipped(QStringLiteral(":/cursors/dropng.cursor"));
    EXPECT_NE(Ok.Bits, Ng.Bits) << "the two cursors must be told apart";
    for (const TCursorBits* Planes : {&Ok, &Ng}) {
        SCOPED_TRACE(Planes == &Ok ? "DROPOK" : "DROPNG");
        int BlackCount = 0;
        int WhiteCount = 0;
        for (int Y = 0; Y < CursorSize; ++Y)
            for (int X = 0; X < CursorSize; ++X) {
                BlackCount += IsSet(Planes->Mask, X, Y) && IsSet(Planes->Bits, X, Y);
                WhiteCount += IsSet(Planes->Mask, X, Y) && !IsSet(Planes->Bits, X, Y);
            }
        EXPECT_GT(BlackCount, 100);
        EXPECT_GT(WhiteCount, 100);
        EXPECT_TRUE(IsSet(Planes->Mask, 0, 0) && IsSet(Planes->Bits, 0, 0)) << "the tip is a black pixel";
        EXPECT_TRUE(IsSet(Planes->Mask, CursorHotX, CursorHotY)) << "the hot spot is on the picture";
    }
    for (const QString& Path :
         {QStringLiteral(":/cursors/dropok.cursor"), QStringLiteral(":/cursors/dropng.cursor")}) {
        const QCursor Cursor = LoadDropCursor(Path);
        EXPECT_EQ(Cursor.shape(), Qt::BitmapCursor);
        EXPECT_EQ(Cursor.hotSpot(), QPoint(CursorHotX, CursorHotY));
    }
}

TEST(ShippedIcon, Is32By32InAtMost16ClassicColours)
{
    const QImage Icon(QStringLiteral(":/icons/qim.xpm"));
    ASSERT_FALSE(Icon.isNull()) << "the icon is missing from the resources or is not valid XPM";
    EXPECT_EQ(Icon.size(), QSize(32, 32));
    const QSet<QRgb> Classic = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    QSet<QRgb> Used;
    for (int Y = 0; Y < Icon.height(); ++Y)
        for (int X = 0; X < Icon.width(); ++X)
            Used.insert(Icon.pixel(X, Y) & 0xFFFFFF);
    EXPECT_LE(Used.size(), 16);
    for (QRgb Colour : Used)
        EXPECT_TRUE(Classic.contains(Colour)) << std::hex << Colour;
}

TEST(ShippedHelp, OpensAtItsTopicAndLinksOnlyWithinItself)
{
    QFile File(QStringLiteral(QIM_SOURCE_DIR "/resources/help.html"));
    ASSERT_TRUE(File.open(QIODevice::ReadOnly)) << File.errorString().toStdString();
    const QString Html = QString::fromUtf8(File.readAll());
    QTextDocument Document;
    Document.setHtml(Html);
    QStringList Names;
    QStringList Links;
    for (QTextBlock Block = Document.begin(); Block.isValid(); Block = Block.next())
        for (auto Fragment = Block.begin(); !Fragment.atEnd(); ++Fragment) {
            Names += Fragment.fragment().charFormat().anchorNames();
            if (const QString Href = Fragment.fragment().charFormat().anchorHref(); !Href.isEmpty())
                Links += Href;
        }
    EXPECT_TRUE(Names.contains(QStringLiteral("HID00000003"))) << "Help > Index opens at this topic";
    EXPECT_FALSE(Links.isEmpty());
    for (const QString& Link : Links)
        EXPECT_TRUE(Link.startsWith(u'#') && Names.contains(Link.mid(1))) << Link.toStdString();
    for (const char* Forbidden : {"<img", "<script", "src=", "url("})
        EXPECT_FALSE(Html.contains(QLatin1String(Forbidden), Qt::CaseInsensitive)) << Forbidden;
}

} // namespace
} // namespace qim
