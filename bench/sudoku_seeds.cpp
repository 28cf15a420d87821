// Writes the fallback puzzles read when generation fails three times: one puzzle
// per level, made by our own generator, each checked for a unique solution and
// for the grade of its level.
//   bench_sudoku_seeds [output]   (default: assets/sudoku_seeds.json of the tree)

#include "table/sudoku_rules.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cstdio>

using nlohmann::json;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1])
                                 : QStringLiteral(NUFAPLAY_SOURCE_DIR "/assets/sudoku_seeds.json");
    // No fallback while making the fallback: a puzzle only counts when an attempt made it.
    const QString no_seeds = QStringLiteral("/nonexistent/sudoku_seeds.json");
    json seeds = json::object();
    for (const char *level : {"easy", "normal", "hard"}) {
        for (;;) {
            const json st = Sudoku::generate(level, *QRandomGenerator::global(), no_seeds);
            Sudoku::Grid puzzle{}, solution{};
            if (!Sudoku::read_grid(st["givens"], puzzle, 0, 9) || !Sudoku::read_grid(st["solution"], solution, 1, 9))
                return 1;
            Sudoku::Grid probe = puzzle;
            if (Sudoku::grade(puzzle) != level || Sudoku::solutions(probe, 2) != 1)
                continue;
            seeds[level] = {{"puzzle", st["givens"]}, {"solution", st["solution"]}};
            break;
        }
    }
    // One level per line keeps the file readable in a diff.
    std::string text = "{\n";
    bool first = true;
    for (const auto &[level, entry] : seeds.items()) {
        text += (first ? "" : ",\n") + json(level).dump() + ": " + entry.dump();
        first = false;
    }
    text += "\n}\n";
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size()) ||
        !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("wrote %s\n", qPrintable(out));
    return 0;
}
