// The puzzle file on disk: its bytes read and written whole, the encoding left to the codec.
#include "puzzlefile.h"

#include "fileio.h"

#include <string>

namespace qim {

namespace {

[[noreturn]] void ThrowForFile(const char* Verb, const QString& FileName, const std::string& Reason)
{
    throw TPuzzleFileError(PuzzleFileMessage(Verb, ShownFileName(FileName).toStdString(), Reason));
}

} // namespace

void SavePuzzleFile(const TPuzzle& P, const QString& FileName)
{
    std::string Bytes;
    if (const auto Fault = EncodePuzzleBytes(P, Bytes))
        ThrowForFile("save", FileName, *Fault);
    if (const auto Failure = ReplaceFileBytes(FileName, QByteArray::fromStdString(Bytes)))
        ThrowForFile("save", FileName, Failure->toStdString());
}

void LoadPuzzleFile(TPuzzle& P, const QString& FileName)
{
    QByteArray Bytes;
    if (const auto Failure = ReadFileBytes(FileName, MaxPuzzleFileBytes, Bytes))
        ThrowForFile("open", FileName, Failure->toStdString());
    if (const auto Fault = DecodePuzzleBytes(P, std::string_view(Bytes.constData(), Bytes.size())))
        ThrowForFile("open", FileName, *Fault);
}

} // namespace qim
