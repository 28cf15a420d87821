// How long one frame of the table board takes to draw at 1080 x 1080: a chess
// middle game (pieces, clocks, strips, check) and a sudoku mid-game (digits,
// notes, lines). Aim: under 4 ms each. The chess board is also timed with the
// pointer over another square in every frame, and with a piece in flight; and
// its very first frame, which draws every square's picture, apart. With a folder as the argument it also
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

// `change` runs before each frame: what moves on the board between frames.
void measure(const char *what, TableBoardSample sample, void (*change)(TableBoard &, int) = nullptr)
{
    QImage image(1080, 1080, QImage::Format_ARGB32_Premultiplied);
    TableBoard board;
    board.resize(1080, 1080);
    board.game = &sample;
    // The first frame rasterises and caches the piece images.
    QElapsedTimer first;
    first.start();
    {
        QPainter p(&image);
        board.draw(p);
    }
    const double first_ms = double(first.nsecsElapsed()) / 1e6;
    const int rounds = 100;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        if (change)
            change(board, i);
        image.fill(Qt::black);
        QPainter p(&image);
        board.draw(p);
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6 / rounds;
    std::printf("%-48s %8.2f ms   (aim: under 4 ms)", what, ms);
    if (!change)
        std::printf("   first frame %.2f ms", first_ms);
    std::printf("\n");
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
    measure("  the pointer over another square each frame", TableBoardSample::chess_middle_game(),
            [](TableBoard &board, int i) { board.hovered = (i * 7) % 64; });
    measure("  the bishop in flight", TableBoardSample::chess_middle_game(), [](TableBoard &board, int i) {
        if (i == 0) {
            const auto cells = board.entered_board();
            board.moving_board.assign(cells->begin(), cells->end());
            board.moving_piece = board.moving_board[61];
            board.moving_board[61] = 0;
            board.moving_path = {61, 52};
        }
        board.move_time = (i % 20) * 0.01;
    });
    measure("sudoku mid-game frame, 1080 px", TableBoardSample::sudoku_mid_game());
    if (argc > 1)
        capture(QString::fromLocal8Bit(argv[1]));
    return 0;
}
