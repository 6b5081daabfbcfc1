// The puzzle file on disk, read and written whole.
#pragma once

#include "puzzlecodec.h"

#include <QString>

namespace qim {

// The puzzle on a named file, in the bytes of SavePuzzle and LoadPuzzle. A save goes to a temporary file in
// the same folder that replaces the old one only when complete; a failure leaves the old file as it was.
void SavePuzzleFile(const TPuzzle& P, const QString& FileName);
void LoadPuzzleFile(TPuzzle& P, const QString& FileName);

} // namespace qim
