// How long one frame of the table board takes to draw at 1080 x 1080: a chess
// middle game (pieces, clocks, strips, check) and a sudoku mid-game (digits,
// notes, lines). Aim: under 4 ms each. With a folder as the argument it also
// writes the sample boards there as PNG, in both page colours, at phone and
// tablet widths, for looking at the board before the table screen exists.
#include "app/shell/fonts.h"
#include "app/shell/palette.h"
#include "table/table_board.h"
#include "table/table_board_samples.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>

#include <cstdio>

namespace {

void measure(const char *what, TableBoardSample sample)
{
    QImage image(1080, 1080, QImage::Format_ARGB32_Premultiplied);
    TableBoard board;
    board.resize(1080, 1080);
    board.game = &sample;
    // The first frame rasterises and caches the piece images.
    {
        QPainter p(&image);
        board.draw(p);
    }
    const int rounds = 100;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        image.fill(Qt::black);
        QPainter p(&image);
        board.draw(p);
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6 / rounds;
    std::printf("%-40s %8.2f ms   (aim: under 4 ms)\n", what, ms);
}

void capture(const QString &folder)
{
    QDir().mkpath(folder);
    const struct {
        const char *name;
        TableBoardSample (*make)();
    } samples[] = {{"sudoku", TableBoardSample::sudoku_mid_game},
                   {"chess-start", TableBoardSample::chess_start},
                   {"chess-middle", TableBoardSample::chess_middle_game},
                   {"draughts", TableBoardSample::draughts_kings}};
    for (const auto &s : samples)
        for (const bool dark : {true, false})
            for (const QSize size : {QSize(402, 480), QSize(800, 880)}) {
                TableBoardSample sample = s.make();
                const QString file = QStringLiteral("%1/%2-%3-%4.png")
                                         .arg(folder, s.name, dark ? "dark" : "light")
                                         .arg(size.width());
                sample.render(size, dark ? Palette::dark().bg : Palette::light().bg).save(file);
                std::printf("wrote %s\n", qPrintable(file));
            }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::register_fonts();
    measure("chess middle game frame, 1080 px", TableBoardSample::chess_middle_game());
    measure("sudoku mid-game frame, 1080 px", TableBoardSample::sudoku_mid_game());
    if (argc > 1)
        capture(QString::fromLocal8Bit(argv[1]));
    return 0;
}
