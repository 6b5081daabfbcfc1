// Turns the text pictures of the drop cursors into Qt bitmap cursors.
#include "cursors.h"

#include <QBitmap>
#include <QFile>
#include <algorithm>
#include <stdexcept>
#include <string>

namespace qim {

namespace {

std::runtime_error Malformed(const std::string& Problem, int Line, int Column = 0)
{
    std::string Where = "cursor picture, line " + std::to_string(Line);
    if (Column > 0)
        Where += ", column " + std::to_string(Column);
    return std::runtime_error(Where + ": " + Problem);
}

std::string Quote(char Character)
{
    const auto Code = static_cast<unsigned char>(Character);
    if (Code < 0x20 || Code > 0x7E)
        return "the character of code " + std::to_string(Code);
    return std::string("'") + Character + "'";
}

} // namespace

TCursorBits ParseCursorPicture(std::string_view Text)
{
    TCursorBits Result;
    int Row = 0;
    std::size_t Start = 0;
    while (Start < Text.size()) {
        const std::size_t End = std::min(Text.find('\n', Start), Text.size());
        std::string_view Line = Text.substr(Start, End - Start);
        Start = End + 1;
        if (!Line.empty() && Line.back() == '\r')
            Line.remove_suffix(1);
        if (Row == CursorSize)
            throw Malformed("more than 32 lines", Row + 1);
        if (Line.size() != static_cast<std::size_t>(CursorSize))
            throw Malformed(std::to_string(Line.size()) + " characters, not 32", Row + 1);
        for (int Column = 0; Column < CursorSize; ++Column) {
            const int Byte = Row * (CursorSize / 8) + Column / 8;
            const auto Bit = static_cast<std::uint8_t>(1u << (Column % 8));
            switch (Line[Column]) {
            case 'X':
                Result.Bits[Byte] |= Bit;
                Result.Mask[Byte] |= Bit;
                break;
            case '.':
                Result.Mask[Byte] |= Bit;
                break;
            case '-':
                break;
            default:
                throw Malformed(Quote(Line[Column]) + " where only X . - may stand", Row + 1, Column + 1);
            }
        }
        ++Row;
    }
    if (Row != CursorSize)
        throw std::runtime_error("cursor picture: " + std::to_string(Row) + " lines, not 32");
    return Result;
}

QCursor LoadDropCursor(const QString& ResourcePath)
{
    QFile File(ResourcePath);
    if (!File.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read cursor picture " + ResourcePath.toStdString() + ": " +
                                 File.errorString().toStdString());
    const QByteArray Text = File.readAll();
    TCursorBits Planes;
    try {
        Planes =
            ParseCursorPicture(std::string_view(Text.constData(), static_cast<std::size_t>(Text.size())));
    } catch (const std::runtime_error& Error) {
        throw std::runtime_error(ResourcePath.toStdString() + ": " + Error.what());
    }
    // fromData rather than fromImage: a freshly made mono QImage maps its colour table the other way
    // round, and the cursor would come out inverted.
    const QSize Size(CursorSize, CursorSize);
    return QCursor(QBitmap::fromData(Size, Planes.Bits.data(), QImage::Format_MonoLSB),
                   QBitmap::fromData(Size, Planes.Mask.data(), QImage::Format_MonoLSB), CursorHotX,
                   CursorHotY);
}

} // namespace qim
