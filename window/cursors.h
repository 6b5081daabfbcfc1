// The drop cursors shown while a chip is picked, read from their text pictures in the resources.
#pragma once

#include <QCursor>
#include <QString>
#include <array>
#include <cstdint>
#include <string_view>

namespace qim {

// A cursor picture is plain text: exactly 32 lines of exactly 32 characters, one character per pixel,
// 'X' black, '.' white, '-' transparent. Lines end in "\n" or "\r\n"; the last line may omit its end.
// Inverted pixels are deliberately not expressible: they look different on every platform.
inline constexpr int CursorSize = 32;
inline constexpr int CursorHotX = 15;
inline constexpr int CursorHotY = 15;
inline constexpr int CursorBytes = CursorSize * CursorSize / 8;

// The two planes of a monochrome cursor, row after row, 4 bytes a row, the leftmost pixel in the lowest
// bit (QImage::Format_MonoLSB): a bit set in Bits and Mask is black, in Mask alone white, in neither
// transparent.
struct TCursorBits {
    std::array<std::uint8_t, CursorBytes> Bits{};
    std::array<std::uint8_t, CursorBytes> Mask{};
};

// Throws std::runtime_error naming the first line and column that break the format.
TCursorBits ParseCursorPicture(std::string_view Text);

// ResourcePath is a Qt resource (":/cursors/dropok.cursor") or any file. The hot spot is (15, 15), the
// centre of the picture. Throws std::runtime_error when the file cannot be read or breaks the format.
QCursor LoadDropCursor(const QString& ResourcePath);

} // namespace qim
