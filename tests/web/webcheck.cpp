// The desktop's side of the web page's tests: a puzzle made from a seed by the native core, and a file the
// page saved read by the desktop's own loader and written again.
//   webcheck generate SEED SCREEN_WIDTH SCREEN_HEIGHT DIFFICULTY OUT.QIM (the generator's area as for that
//   screen); webcheck generate-area SEED AREA_WIDTH AREA_HEIGHT DIFFICULTY OUT.QIM (that area itself, as a
//   puzzle's address gives it); webcheck resave IN.QIM OUT.QIM
#include "generator.h"
#include "puzzlefile.h"
#include "random.h"
#include "screen.h"
#include "views.h"

#include <QString>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

int main(int Argc, char** Argv)
{
    using namespace qim;
    const std::string Command = Argc > 1 ? Argv[1] : "";
    try {
        const auto P = std::make_unique<TPuzzle>();
        if ((Command == "generate" || Command == "generate-area") && Argc == 7) {
            TRandom Rng(std::stoull(Argv[2]));
            test::TQuietView View;
            const int Width = std::stoi(Argv[3]);
            const int Height = std::stoi(Argv[4]);
            const TGeneratorArea Area =
                Command == "generate" ? GeneratorAreaFor({Width, Height}) : TGeneratorArea{Width, Height};
            GeneratePuzzle(*P, Rng, View, Area, std::stoi(Argv[5]));
            SavePuzzleFile(*P, QString::fromLocal8Bit(Argv[6]));
        } else if (Command == "resave" && Argc == 4) {
            LoadPuzzleFile(*P, QString::fromLocal8Bit(Argv[2]));
            SavePuzzleFile(*P, QString::fromLocal8Bit(Argv[3]));
        } else {
            std::cerr
                << "usage: webcheck generate SEED SCREEN_WIDTH SCREEN_HEIGHT DIFFICULTY OUT | generate-area "
                   "SEED AREA_WIDTH AREA_HEIGHT DIFFICULTY OUT | resave IN OUT\n";
            return 2;
        }
        std::cout << P->BoardWidth << " x " << P->BoardHeight << ", " << P->MoveCount << " of "
                  << P->SolutionLength << " moves\n";
    } catch (const std::exception& E) {
        std::cerr << E.what() << '\n';
        return 1;
    }
    return EXIT_SUCCESS;
}
