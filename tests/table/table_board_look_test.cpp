#include "app/shell/fonts.h"
#include "app/shell/frame_driver.h"
#include "table/chess_pieces.h"
#include "table/glyph.h"
#include "table/sudoku_rules.h"
#include "table/table_board.h"
#include "table/table_board_samples.h"

#include <QPainter>
#include <QSvgRenderer>
#include <gtest/gtest.h>

#include <functional>

using nlohmann::json;

namespace {

// Boards drawn on 400 x 480: the square is (2, 42) with a side of 396.
const QSize kSize(400, 480);
const QRect kSquare(2, 42, 396, 396);

QRgb at(const QImage &image, double x, double y)
{
    return image.pixel(int(x), int(y)) & 0xffffff;
}

QPointF square_centre(int d)
{
    const double u = kSquare.width() / 8.0;
    return {kSquare.left() + (d % 8 + 0.5) * u, kSquare.top() + (d / 8 + 0.5) * u};
}

double lightness(const QImage &image, const QRectF &area)
{
    double sum = 0;
    int n = 0;
    for (int y = int(area.top()); y < int(area.bottom()); ++y)
        for (int x = int(area.left()); x < int(area.right()); ++x, ++n)
            sum += qGray(image.pixel(x, y));
    return sum / std::max(1, n);
}

// How many pixels of `area` are within a few steps of `colour`.
int count_near(const QImage &image, const QRectF &area, const QColor &colour)
{
    int n = 0;
    for (int y = int(area.top()); y < int(area.bottom()); ++y)
        for (int x = int(area.left()); x < int(area.right()); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 12 && std::abs(c.green() - colour.green()) < 12
                && std::abs(c.blue() - colour.blue()) < 12)
                ++n;
        }
    return n;
}

} // namespace

TEST(TableBoardLook, SquaresPiecesDotsAndClocks)
{
    Fonts::register_fonts();
    TableBoardSample start = TableBoardSample::chess_start();
    const QImage board = start.render(kSize, Qt::black);
    const double u = kSquare.width() / 8.0;
    EXPECT_EQ(at(board, kSquare.left() + 4, kSquare.top() + 4), QColor("#233d49").rgb() & 0xffffff);
    EXPECT_EQ(at(board, kSquare.left() + u + 4, kSquare.top() + 4), QColor("#101f28").rgb() & 0xffffff);
    // The white king reads lighter than the black one.
    const QPointF wk = square_centre(60), bk = square_centre(4);
    const double half = 0.3 * u;
    EXPECT_GT(lightness(board, QRectF(wk.x() - half, wk.y() - half, 2 * half, 2 * half)),
              lightness(board, QRectF(bk.x() - half, bk.y() - half, 2 * half, 2 * half)) + 30);

    TableBoardSample middle = TableBoardSample::chess_middle_game();
    const QImage mid = middle.render(kSize, Qt::black);
    const QPointF dot = square_centre(52);
    EXPECT_EQ(at(mid, dot.x(), dot.y()), QColor("#00d9f5").rgb() & 0xffffff);
    // The king in check sits on a red tint.
    const QColor check = mid.pixelColor(int(kSquare.left() + 4 * u + 4), int(kSquare.top() + 7 * u + 4));
    EXPECT_GT(check.red(), check.blue());

    // The top strip is black's (the board is not flipped): its clock box.
    const QRectF top_box(kSquare.right() + 1 - 80, kSquare.top() - 37, 80, 32);
    const QRectF bottom_box(kSquare.right() + 1 - 80, kSquare.bottom() + 6, 80, 32);
    middle.state["clock"]["remaining"] = {183000, 19999};
    const QImage low = middle.render(kSize, Qt::black);
    EXPECT_GT(count_near(low, top_box, QColor("#ff897f")), 10);
    EXPECT_EQ(count_near(low, bottom_box, QColor("#ff897f")), 0);
    middle.state["clock"]["remaining"] = {183000, 20000};
    EXPECT_EQ(count_near(middle.render(kSize, Qt::black), top_box, QColor("#ff897f")), 0);
    // White is to move: its box is the active one.
    EXPECT_GT(count_near(low, bottom_box, QColor("#174653")), 100);
    EXPECT_GT(count_near(low, top_box, QColor("#192e39")), 100);
    // Untimed: no box at all.
    middle.state["clock"] = json::object();
    EXPECT_EQ(count_near(middle.render(kSize, Qt::black), bottom_box, QColor("#174653")), 0);
}

// The squares are drawn once into pictures and copied after. A board kept
// through a game must show what the same position drawn in place shows,
// whatever it drew before: every change of a square brings its own picture.
TEST(TableBoardLook, KeptSquarePicturesMatchTheSquaresDrawnInPlace)
{
    Fonts::register_fonts();
    auto draw = [](TableBoard &board, TableBoardSample &sample, bool in_place) {
        QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        board.game = &sample;
        QPainter p(&image);
        // Off whole pixels by far less than the rasteriser resolves, the
        // squares are drawn in place rather than copied.
        if (in_place)
            p.translate(1e-7, 0);
        board.draw(p);
        return image;
    };
    TableBoard kept;
    kept.resize(kSize);
    TableBoardSample chess = TableBoardSample::chess_middle_game();
    TableBoardSample draughts = TableBoardSample::draughts_kings();
    const struct {
        const char *name;
        TableBoardSample *sample;
        std::function<void(TableBoardSample &, TableBoard &)> change;
    } steps[] = {
        {"the middle game", &chess, [](auto &, auto &) {}},
        {"hover on a light square", &chess, [](auto &, auto &b) { b.hovered = 36; }},
        {"hover on a target", &chess, [](auto &, auto &b) { b.hovered = 52; }},
        {"nothing selected", &chess, [](auto &s, auto &b) { s.selected = -1; s.target.clear(); b.hovered = -1; }},
        {"another bishop chosen", &chess, [](auto &s, auto &) { s.selected = 58; s.target = {49, 40}; }},
        {"a hint elsewhere", &chess, [](auto &s, auto &) { s.hint = {57, 42}; }},
        {"flipped", &chess, [](auto &s, auto &) { s.flip = true; }},
        {"the other side may not act", &chess, [](auto &s, auto &b) { s.acting = false; b.hovered = 20; }},
        {"draughts on the same board", &draughts, [](auto &, auto &b) { b.hovered = 30; }},
        {"a draughts king chosen", &draughts, [](auto &s, auto &) { s.selected = 35; s.target = {28}; }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        step.change(*step.sample, kept);
        const QImage copied = draw(kept, *step.sample, false);
        TableBoard fresh;
        fresh.resize(kSize);
        fresh.hovered = kept.hovered;
        const QImage in_place = draw(fresh, *step.sample, true);
        int differing = 0;
        for (int y = 0; y < kSize.height(); ++y)
            for (int x = 0; x < kSize.width(); ++x)
                differing += copied.pixel(x, y) != in_place.pixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

TEST(TableBoardLook, OutOfRangeEntriesAreSkipped)
{
    TableBoardSample chess = TableBoardSample::chess_middle_game();
    chess.state["last"] = {99, -3, "x", 12};
    chess.state["captured_pieces"] = {7, "q", -1, 1e300, nullptr};
    chess.hint = {64, -1};
    chess.target = {1000};
    chess.selected = 4000;
    const QImage a = chess.render(kSize, Qt::black);
    const double u = kSquare.width() / 8.0;
    // Square 12 is still marked as part of the last move; square 11 is plain.
    EXPECT_NE(a.pixel(int(kSquare.left() + 4 * u + 1), int(kSquare.top() + u + 1)),
              a.pixel(int(kSquare.left() + 3 * u + 1), int(kSquare.top() + u + 1)) );
    chess.state["board"] = {1, 2, 3};
    chess.render(kSize, Qt::black); // squares without pieces, no crash
    chess.state["board"] = json::array();
    for (int i = 0; i < 64; ++i)
        chess.state["board"].push_back(i == 5 ? 99 : 0);
    chess.render(kSize, Qt::black);

    TableBoardSample sudoku = TableBoardSample::sudoku_mid_game();
    sudoku.state["errors"] = {200, -1, "x", 5};
    sudoku.state["owners"][3] = 9;
    sudoku.state["notes"][0] = {12, "x", -4, 3};
    sudoku.state["notes"][1] = "bad";
    sudoku.state["board"][7] = 40;
    sudoku.selected = 81;
    const QImage s = sudoku.render({400, 400}, Qt::black);
    EXPECT_FALSE(s.isNull());
    sudoku.state["notes"] = json::array();
    sudoku.state["board"] = "x";
    sudoku.render({400, 400}, Qt::black);
}

TEST(TableBoardLook, PauseCoverHidesTheDigits)
{
    Fonts::register_fonts();
    TableBoardSample sudoku = TableBoardSample::sudoku_mid_game();
    const QImage open = sudoku.render({400, 400}, Qt::black);
    sudoku.paused = true;
    const QImage covered = sudoku.render({400, 400}, Qt::black);
    EXPECT_NE(open, covered);
    // No cyan player digit anywhere on the cover.
    EXPECT_GT(count_near(open, QRectF(2, 2, 396, 396), QColor("#00d9f5")), 50);
    EXPECT_EQ(count_near(covered, QRectF(2, 2, 396, 396), QColor("#00d9f5")), 0);
}

TEST(ChessPiecesArt, TexturesAreMadeOncePerCode)
{
    const QImage king = ChessPieces::texture(6);
    const QImage black_king = ChessPieces::texture(-6);
    ASSERT_FALSE(king.isNull());
    EXPECT_EQ(king.size(), QSize(256, 256));
    EXPECT_NE(king, black_king);
    EXPECT_EQ(ChessPieces::texture(6).cacheKey(), king.cacheKey());
    EXPECT_EQ(ChessPieces::scaled(-3, 40).cacheKey(), ChessPieces::scaled(-3, 40).cacheKey());
    for (int bad : {0, 7, -7, 100})
        EXPECT_TRUE(ChessPieces::texture(bad).isNull()) << bad;
    // Both crosses are light: the white king's in its body colour, the black king's in its ink.
    const QColor white_cross = king.pixelColor(32 * 4, 12 * 4);
    const QColor black_cross = black_king.pixelColor(32 * 4, 12 * 4);
    EXPECT_GT(white_cross.lightness(), 200);
    EXPECT_GT(black_cross.lightness(), 150);
    // Each of the six shapes is a different picture.
    for (int a = 1; a <= 6; ++a)
        for (int b = a + 1; b <= 6; ++b)
            EXPECT_NE(ChessPieces::texture(a), ChessPieces::texture(b)) << a << " " << b;
}

// The board's pieces are rasterised ahead on worker threads: each must be the
// picture drawing its document here gives, and a code drawn here before the
// workers finish keeps its first image.
TEST(ChessPiecesArt, PiecesMadeAheadOnWorkersAreTheOnesDrawnHere)
{
    const QImage first = ChessPieces::texture(-5);
    ChessPieces::prepare_ahead();
    EXPECT_EQ(ChessPieces::texture(-5).cacheKey(), first.cacheKey());
    for (int type = 1; type <= 6; ++type)
        for (const int piece : {type, -type}) {
            QImage want(ChessPieces::kTextureSide, ChessPieces::kTextureSide, QImage::Format_ARGB32_Premultiplied);
            want.fill(Qt::transparent);
            QSvgRenderer renderer(ChessPieces::svg(piece));
            QPainter painter(&want);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter, QRectF(want.rect()));
            painter.end();
            EXPECT_TRUE(ChessPieces::texture(piece) == want) << piece;
        }
}

// A board's pieces are shrunk to its square size side by side on the pool's
// threads: each is the picture the halving chain gives here, and a piece shrunk
// here before keeps its first image.
TEST(ChessPiecesArt, PiecesShrunkTogetherOnThePoolAreTheOnesShrunkHere)
{
    for (const int side : {23, 41, 97, 127}) {
        const QImage first = ChessPieces::scaled(2, side);
        ChessPieces::prepare(side);
        ChessPieces::prepare(side);   // all there: nothing to do
        EXPECT_EQ(ChessPieces::scaled(2, side).cacheKey(), first.cacheKey()) << side;
        for (int type = 1; type <= 6; ++type)
            for (const int piece : {type, -type}) {
                QImage want = ChessPieces::texture(piece);
                while (want.width() / 2 >= side * 2)
                    want = want.scaled(want.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                want = want.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                const QImage made = ChessPieces::scaled(piece, side);
                EXPECT_EQ(made.size(), QSize(side, side)) << piece << " at " << side;
                EXPECT_TRUE(made == want) << piece << " at " << side;
            }
    }
    // Sizes no smaller than the texture are the texture itself, and none are made for them.
    ChessPieces::prepare(ChessPieces::kTextureSide);
    EXPECT_EQ(ChessPieces::scaled(4, ChessPieces::kTextureSide).cacheKey(), ChessPieces::texture(4).cacheKey());
}

TEST(GlyphArt, OnlyAVisibleSpinnerRuns)
{
    FrameDriver frames;
    QWidget host;
    host.resize(100, 100);
    auto *spinner = new Glyph(&host, &frames);
    spinner->kind = QStringLiteral("spinner");
    auto *man = new Glyph(&host, &frames);
    host.show();
    EXPECT_TRUE(spinner->running());
    EXPECT_FALSE(man->running());
    EXPECT_TRUE(spinner->testAttribute(Qt::WA_TransparentForMouseEvents));
    spinner->advance(0.5);
    EXPECT_NEAR(spinner->angle, 2.5, 1e-9);
    spinner->advance(1.0);
    EXPECT_NEAR(spinner->angle, std::fmod(7.5, 6.283185307179586), 1e-9);
    man->advance(1.0);
    EXPECT_EQ(man->angle, 0);
    spinner->hide();
    EXPECT_FALSE(spinner->running());
    spinner->show();
    EXPECT_TRUE(spinner->running());
}

// Pencil notes are read on a phone too: nine notes in a cell of a phone-sized board
// stand in three rows of digits at least 9 px tall, apart from each other and
// clear of the cell's lines.
TEST(TableBoardLook, NotesAreReadableOnAPhoneSizedBoard)
{
    Fonts::register_fonts();
    for (const int width : {360, 370, 720}) {
        SCOPED_TRACE(width);
        TableBoardSample sudoku;
        sudoku.kind = QStringLiteral("sudoku");
        Sudoku::Grid empty{}, solution{};
        for (int i = 0; i < 81; ++i)
            solution[i] = static_cast<int8_t>((3 * (i / 9) + i / 27 + i % 9) % 9 + 1);
        sudoku.state = Sudoku::state(empty, solution, "normal");
        sudoku.state["notes"][40] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        const QImage image = sudoku.render({width, width}, Qt::black);
        const int side = width - 4;
        const double u = side / 9.0;
        const QPointF corner((width - side) / 2 + std::lround(4 * u), (width - side) / 2 + std::lround(4 * u));
        const QRect cell(corner.toPoint() + QPoint(2, 2), QSize(int(u) - 3, int(u) - 3));
        // Rows of the cell holding ink, and the runs they make.
        std::vector<std::pair<int, int>> runs;
        bool in_run = false;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            bool ink = false;
            for (int x = cell.left(); x <= cell.right() && !ink; ++x)
                ink = qGray(image.pixel(x, y)) > 90;
            if (ink && !in_run)
                runs.push_back({y, y});
            if (ink)
                runs.back().second = y;
            in_run = ink;
        }
        ASSERT_EQ(runs.size(), 3u) << "the rows of notes run together or vanish";
        for (const auto &[top, bottom] : runs)
            EXPECT_GE(bottom - top + 1, 9) << "rows " << top << ".." << bottom;
        EXPECT_GT(runs.front().first, cell.top()) << "a note touches the cell's top line";
        EXPECT_LT(runs.back().second, cell.bottom()) << "a note touches the cell's bottom line";
    }
}
