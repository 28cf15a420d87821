// Every drawn cover at the phone card's size and at a wide card's size, read
// back at points whose colour the scene's geometry fixes. The points sit inside
// shapes, away from anti-aliased edges, so a moved, resized or recoloured
// shape fails while a smoother edge does not.
#include "app/catalogue/game_art.h"
#include "app/shell/control_looks.h"
#include "app/shell/fonts.h"
#include "app/shell/palette.h"

#include "app/catalogue/cover_test_util.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// What a sample's point and colour are worked out from: the cover's width and height in pixels,
// and the theme it is drawn in.
struct Space {
    double W, H;
    Palette palette;
};

// One check: draw the cover of this kind, read the pixel at where() and compare it with colour().
// Both are functions because the same row runs at two sizes and under two palettes, so neither can
// be a constant.
struct Sample {
    const char *kind;
    const char *what;
    std::function<QPointF(const Space &)> where;
    std::function<QColor(const Space &)> colour; // an invalid colour: nothing painted there
};

// The hex value has no alpha byte, and QColor's QRgb constructor ignores alpha, so 0x2b4855 comes
// out fully opaque.
QColor fixed(unsigned hex)
{
    return QColor(QRgb(hex));
}

// For colours that are the same in both themes. The hex value is captured by copy, since the
// returned function outlives this call.
std::function<QColor(const Space &)> is(unsigned hex)
{
    return [hex](const Space &) { return fixed(hex); };
}

// Read from the palette when a sample runs, not when the table is built, so one static table
// serves both themes.
const auto accent = [](const Space &s) { return s.palette.accent; };
const auto line = [](const Space &s) { return s.palette.line; };
// A default QColor is invalid, which the test takes as a demand for a transparent pixel, not for
// black.
const auto empty = [](const Space &) { return QColor(); };

// Scales each channel towards black: at 65 percent k is 0.35, so a channel of 200 becomes 70.
QColor darker(QColor c, double percent)
{
    const double k = 1 - percent / 100;
    return QColor::fromRgbF(float(c.redF() * k), float(c.greenF() * k), float(c.blueF() * k));
}

// Moves each channel part of the way to white: 12 percent leaves the red of 0xff8d91 at 255, while
// green goes from 141 to about 155 and blue from 145 to about 158.
QColor lighter(QColor c, double percent)
{
    const double t = percent / 100;
    return QColor::fromRgbF(float(c.redF() + (1 - c.redF()) * t), float(c.greenF() + (1 - c.greenF()) * t),
                            float(c.blueF() + (1 - c.blueF()) * t));
}

// The floored top-left corner of a centred board.
QPointF floored(const Space &s, double w, double h)
{
    // Rounding down matters when the space left over is odd: a 135 x 75 maze in 162 x 90 starts at
    // (13, 7), not (13.5, 7.5).
    return {std::floor((s.W - w) / 2), std::floor((s.H - h) / 2)};
}

// Four squares by two with 6 px kept free on each side. At 162 x 90 the width decides, min(37.5,
// 39) floored to 37; at 320 x 90 the height does, giving 39.
double chess_unit(const Space &s) { return std::floor(std::min((s.W - 12) / 4, (s.H - 12) / 2)); }
// With a unit of 37 the board is 148 x 74 and starts at (7, 8), so the left margin sample reads x
// = 6, one pixel outside it.
QPointF chess_origin(const Space &s) { return floored(s, 4 * chess_unit(s), 2 * chess_unit(s)); }
// Three rows make the height the limit at both widths: 78 / 3 = 26, against 37.5 or 77 across.
double checkers_unit(const Space &s) { return std::floor(std::min((s.W - 12) / 4, (s.H - 12) / 3)); }
QPointF checkers_origin(const Space &s) { return floored(s, 4 * checkers_unit(s), 3 * checkers_unit(s)); }
// min(21.4, 19.5) floors to 19 at 162 wide; the height holds it at 19 in the wider cover too.
double sea_unit(const Space &s) { return std::floor(std::min((s.W - 12) / 7, (s.H - 12) / 4)); }
// The half pixel centres a 1-px line on one pixel column. At 162 x 90 the origin is (14.5, 7.5),
// so the line at column 6 lies at 128.5 and pixel_at() reads column 128, which the line covers
// fully.
QPointF sea_origin(const Space &s) { return floored(s, 7 * sea_unit(s), 4 * sea_unit(s)) + QPointF(0.5, 0.5); }
// Neither floored nor given a margin: three rows of 30 px fill the height of 90, and only the
// sides keep space, 21 px each at 162 wide.
double merge_unit(const Space &s) { return std::min(s.W / 4, s.H / 3); }
QPointF merge_origin(const Space &s) { return {(s.W - 4 * merge_unit(s)) / 2, (s.H - 3 * merge_unit(s)) / 2}; }
// Left fractional: 80 / 3 is about 26.67, below the 28.8 that a width of 162 allows.
double mines_unit(const Space &s) { return std::min((s.W - 18) / 5, (s.H - 10) / 3); }
// Column and row may be fractions that name a point within a cell: (4.5, 0.6) is halfway across
// the fifth column and a little below the middle of the top row.
QPointF mines_cell(const Space &s, double col, double row)
{
    const double u = mines_unit(s);
    return {(s.W - 5 * u) / 2 + col * u, (s.H - 3 * u) / 2 + row * u};
}
// 7.3 by 6.3 cells is a 5 x 5 grid plus a clue strip 2.3 wide on the left and 1.3 high on top. The
// height decides at both sizes: 82 / 6.3 = 13.02, floored to 13.
double nono_cell(const Space &s) { return std::floor(std::min((s.W - 12) / 7.3, (s.H - 8) / 6.3)); }
QPointF nono_grid(const Space &s)
{
    const double c = nono_cell(s);
    // The drawing is centred and floored with its clues, and only then is the clue strip added. At
    // 162 x 90 that is (33, 4) + (29.9, 16.9) = (62.9, 20.9).
    return floored(s, 7.3 * c, 6.3 * c) + QPointF(2.3 * c, 1.3 * c);
}
// Serves both Kakuro and the word game, which are three rows high. cols centres the board;
// width_units is a little larger (3.6 for 3, 5.6 for 5) to leave a margin when the width is the
// limit. At the sizes tested the height is: 90 / 3.4 = 26.47.
QPointF block_cell(const Space &s, int cols, double width_units, double col, double row)
{
    const double c = std::min(s.W / width_units, s.H / 3.4);
    return {(s.W - cols * c) / 2 + col * c, (s.H - 3 * c) / 2 + row * c};
}
// min(15.8, 15.2) floors to 15 at 162 x 90. The 20 and 14 px held back leave room for the frame
// outside the cells, which its sample reads 3 px above the top row.
double maze_cell(const Space &s) { return std::floor(std::min((s.W - 20) / 9, (s.H - 14) / 5)); }
QPointF maze_origin(const Space &s) { return floored(s, 9 * maze_cell(s), 5 * maze_cell(s)); }
QRectF rink(const Space &s) { return {6, 6, s.W - 12, s.H - 12}; }
// One factor for both directions, so round shapes stay round when the rink stretches: 78 / 80 =
// 0.975 at both widths.
double rink_unit(const Space &s) { return std::min(rink(s).width() / 150, rink(s).height() / 80); }
// Positions, unlike sizes, follow width and height separately: (0.23, 0.67) is about (40.5, 58.3)
// at 162 x 90.
QPointF in_rink(const Space &s, double a, double b) { return {6 + a * rink(s).width(), 6 + b * rink(s).height()}; }

const std::vector<Sample> &samples()
{
    // Built once, on first use. Rows of one kind stand together because the test draws a new image
    // whenever the kind changes; a stray row would still be checked, at the cost of another
    // render.
    static const std::vector<Sample> all = {
        // Tic-tac-toe: crosses where column + row is even, noughts between.
        {"tic", "cross centre", [](const Space &s) { return QPointF(13 + (s.W - 26) / 6, 7 + (s.H - 14) / 6); }, accent},
        {"tic", "nought ring",
         [](const Space &s) {
             // Column 1 of row 0 has an odd sum and so holds a nought. At 162 x 90 the cell is
             // 45.3 x 25.3; the smaller side sets the ring's radius, which puts the point 6.6 px
             // right of the centre at (81, 19.7).
             const double cw = (s.W - 26) / 3, ch = (s.H - 14) / 3;
             return QPointF(13 + 1.5 * cw + 0.26 * std::min(cw, ch), 7 + 0.5 * ch);
         },
         // Light on the dark cover, the page's muted ink on the light one.
         [](const Space &s) { return ControlLooks::of(s.palette).cover_nought; }},
        {"tic", "inside a nought", [](const Space &s) { return QPointF(13 + (s.W - 26) / 2, 7 + (s.H - 14) / 6); }, empty},
        // Sudoku: a square grid of 2-px lines centred on the control.
        {"sudoku", "first inner column line",
         [](const Space &s) {
             // The shorter side holds three cells and 0.7 of a cell to spare, so u is 24.3 at a
             // height of 90. The line between columns 0 and 1 is half a cell left of the middle,
             // at x = 68.8, and 0.3 u down stays clear of the row line at 0.5 u.
             const double u = std::min(s.W, s.H) / 3.7;
             return QPointF(s.W / 2 - 0.5 * u, s.H / 2 + 0.3 * u);
         },
         line},
        {"sudoku", "empty cell", [](const Space &s) { return QPointF(s.W / 2, s.H / 2 - std::min(s.W, s.H) / 3.7); }, empty},
        // Chess: the corner of each square, clear of the pieces.
        {"chess", "square 0", [](const Space &s) { return chess_origin(s) + QPointF(3, 0.5 * chess_unit(s)); }, is(0x2b4855)},
        {"chess", "square 1 edge", [](const Space &s) { return chess_origin(s) + QPointF(chess_unit(s) + 1, 0.5 * chess_unit(s)); }, is(0x142731)},
        {"chess", "square 6 edge", [](const Space &s) { return chess_origin(s) + QPointF(2 * chess_unit(s) + 1, 1.95 * chess_unit(s)); }, is(0x142731)},
        {"chess", "rounded board corner", [](const Space &s) { return chess_origin(s); }, empty},
        {"chess", "left margin", [](const Space &s) { return chess_origin(s) - QPointF(1, -10); }, empty},
        // Draughts: light and dark men on the dark squares.
        {"checkers", "light man (0, 1)", [](const Space &s) { return checkers_origin(s) + QPointF(0.5, 1.5) * checkers_unit(s); }, is(0xf4f8fc)},
        {"checkers", "dark man (2, 1)", [](const Space &s) { return checkers_origin(s) + QPointF(2.5, 1.5) * checkers_unit(s); }, accent},
        {"checkers", "dark man (3, 0)", [](const Space &s) { return checkers_origin(s) + QPointF(3.5, 0.5) * checkers_unit(s); }, accent},
        {"checkers", "free dark square (1, 0)", [](const Space &s) { return checkers_origin(s) + QPointF(1.5, 0.5) * checkers_unit(s); }, is(0x19303c)},
        {"checkers", "light square (0, 0)", [](const Space &s) { return checkers_origin(s) + QPointF(0.5, 0.5) * checkers_unit(s); }, is(0x304956)},
        // Battleship on its half-pixel grid.
        {"battleship", "grid line", [](const Space &s) { return sea_origin(s) + QPointF(6 * sea_unit(s), 0.5 * sea_unit(s)); }, line},
        {"battleship", "three-cell ship", [](const Space &s) { return sea_origin(s) + QPointF(1.5, 0.5) * sea_unit(s); }, is(0x247b91)},
        {"battleship", "one-cell ship", [](const Space &s) { return sea_origin(s) + QPointF(1.5, 3.5) * sea_unit(s); }, is(0x247b91)},
        {"battleship", "hit", [](const Space &s) { return sea_origin(s) + QPointF(5.5, 2.5) * sea_unit(s); }, is(0xff8f99)},
        {"battleship", "miss", [](const Space &s) { return sea_origin(s) + QPointF(3.5, 1.5) * sea_unit(s); }, is(0xa9becb)},
        {"battleship", "open water", [](const Space &s) { return sea_origin(s) + QPointF(6.5, 1.5) * sea_unit(s); }, empty},
        // Merge: tiles of 8 stand out.
        {"merge", "tile 8 at (2, 2)", [](const Space &s) { return merge_origin(s) + QPointF(2 * merge_unit(s) + 4, 2 * merge_unit(s) + 4); }, is(0x247b88)},
        {"merge", "tile 2 at (0, 2)", [](const Space &s) { return merge_origin(s) + QPointF(4, 2 * merge_unit(s) + 4); }, is(0x245362)},
        {"merge", "tile 4 at (3, 1)", [](const Space &s) { return merge_origin(s) + QPointF(4 * merge_unit(s) - 5, merge_unit(s) + 4); }, is(0x245362)},
        {"merge", "empty (0, 0)", [](const Space &s) { return merge_origin(s) + QPointF(0.5, 0.5) * merge_unit(s); }, empty},
        // Number matches: cells stretch with the control.
        {"numbers", "cell 0", [](const Space &) { return QPointF(12, 8); }, is(0x19303c)},
        {"numbers", "cell 11", [](const Space &s) { return QPointF(s.W - 12, s.H - 8); }, is(0x19303c)},
        {"numbers", "gap between cells 0 and 1", [](const Space &s) { return QPointF(10 + (s.W - 20) / 4, 20); }, empty},
        // Minesweeper.
        {"mines", "closed (4, 0)", [](const Space &s) { return mines_cell(s, 4.5, 0.6); }, is(0x344e5c)},
        {"mines", "open blank (0, 2)", [](const Space &s) { return mines_cell(s, 0.5, 2.5); }, is(0x192e39)},
        {"mines", "mine body", [](const Space &s) { return mines_cell(s, 3.5, 1.5); }, is(0xe4f2f7)},
        {"mines", "flag pennant",
         [](const Space &s) {
             // Measured from a cell inset by 1 px on each side, so the fractions are of a side of
             // 24.7 px, not of the full 26.7. At 162 x 90 the point is about (54.5, 14.9).
             const QPointF c = mines_cell(s, 1, 0) + QPointF(1, 1);
             const double side = mines_unit(s) - 2;
             return c + QPointF(0.507, 0.36) * side;
         },
         accent},
        // The nonogram heart: a gap at the top middle, the point at the bottom.
        {"nonogram", "filled (1, 0)", [](const Space &s) { return nono_grid(s) + QPointF(1.5, 0.5) * nono_cell(s); }, is(0x4bbac4)},
        {"nonogram", "notch (2, 0)", [](const Space &s) { return nono_grid(s) + QPointF(2.5, 0.5) * nono_cell(s); }, is(0xe0edf0)},
        {"nonogram", "point (2, 4)", [](const Space &s) { return nono_grid(s) + QPointF(2.5, 4.5) * nono_cell(s); }, is(0x4bbac4)},
        {"nonogram", "corner (0, 4)", [](const Space &s) { return nono_grid(s) + QPointF(0.5, 4.5) * nono_cell(s); }, is(0xe0edf0)},
        // Kakuro and the word game.
        {"kakuro", "blank corner clue cell", [](const Space &s) { return block_cell(s, 3, 3.6, 0.5, 0.5); }, is(0x38515e)},
        {"kakuro", "answer cell", [](const Space &s) { return block_cell(s, 3, 3.6, 1.15, 1.15); }, is(0x213b48)},
        {"word", "band 0 at (0, 0)", [](const Space &s) { return block_cell(s, 5, 5.6, 0.15, 0.15); }, is(0x2f766d)},
        {"word", "band 1 at (1, 0)", [](const Space &s) { return block_cell(s, 5, 5.6, 1.15, 0.15); }, is(0x927b42)},
        {"word", "band 2 at (2, 0)", [](const Space &s) { return block_cell(s, 5, 5.6, 2.15, 0.15); }, is(0x354957)},
        {"word", "band 0 again at (1, 2)", [](const Space &s) { return block_cell(s, 5, 5.6, 1.15, 2.15); }, is(0x2f766d)},
        // The maze.
        {"maze", "goal", [](const Space &s) { return maze_origin(s) + QPointF(8.5, 0.5) * maze_cell(s); }, is(0xffd56a)},
        {"maze", "token", [](const Space &s) { return maze_origin(s) + QPointF(0.5 * maze_cell(s), 4.5 * maze_cell(s) + 2); }, is(0xc79755)},
        {"maze", "even floor (4, 2)", [](const Space &s) { return maze_origin(s) + QPointF(4.5, 2.5) * maze_cell(s); }, is(0x163541)},
        {"maze", "odd floor (5, 2)", [](const Space &s) { return maze_origin(s) + QPointF(5.5, 2.5) * maze_cell(s); }, is(0x183b47)},
        {"maze", "frame", [](const Space &s) { return maze_origin(s) + QPointF(4.5 * maze_cell(s), -3); }, is(0x142f3a)},
        // Air hockey.
        {"hockey", "left knob", [](const Space &s) { return in_rink(s, 0.23, 0.67) - QPointF(0, 7 * rink_unit(s)); },
         [](const Space &s) { return lighter(s.palette.accent, 12); }},
        {"hockey", "left base", [](const Space &s) { return in_rink(s, 0.23, 0.67) + QPointF(0, 15.5 * rink_unit(s)); },
         [](const Space &s) { return darker(s.palette.accent, 65); }},
        {"hockey", "right knob", [](const Space &s) { return in_rink(s, 0.77, 0.3) - QPointF(0, 7 * rink_unit(s)); },
         [](const Space &) { return lighter(fixed(0xff8d91), 12); }},
        {"hockey", "left goal mark", [](const Space &s) { return QPointF(7.5, s.H / 2); }, accent},
        {"hockey", "right goal mark", [](const Space &s) { return QPointF(s.W - 8.5, s.H / 2); }, is(0xff8d91)},
        {"hockey", "puck", [](const Space &s) { return in_rink(s, 0.55, 0.58); }, is(0xe7f7fc)},
        {"hockey", "ice", [](const Space &s) { return in_rink(s, 0.1, 0.15); }, is(0x16313d)},
    };
    return all;
}

class CoverScenes : public ::testing::Test {
protected:
    // Runs once, before the suite's first test, so the fonts are registered before any cover with
    // text is drawn.
    static void SetUpTestSuite() { Fonts::register_fonts(); }
};

} // namespace

TEST_F(CoverScenes, ColoursAtFixedPointsInBothThemesAndSizes)
{
    for (const Palette &palette : {Palette::dark(), Palette::light()}) {
        // Same height, two widths: the chess unit grows from 37 to 39, while boards limited by
        // their height keep their cell size and only move sideways.
        for (const QSize size : {QSize(162, 90), QSize(320, 90)}) {
            const Space space{double(size.width()), double(size.height()), palette};
            QString current;
            QImage image;
            for (const Sample &sample : samples()) {
                // The kind starts empty for each palette and size, so the first row always
                // renders; later rows of the same kind reuse that image.
                if (current != sample.kind) {
                    current = sample.kind;
                    image = GameArt::render(current, size, palette.accent, palette.line);
                }
                const QPointF at = sample.where(space);
                const QColor got = pixel_at(image, at.x(), at.y());
                const QColor want = sample.colour(space);
                const std::string label = std::string(sample.kind) + " " + sample.what + " at " +
                                          std::to_string(size.width()) + "x90, " +
                                          (palette.isDark() ? "dark" : "light");
                // A painted point must be at least 250 opaque and within 3 on each channel; an
                // empty one must have no opacity at all.
                if (want.isValid())
                    EXPECT_TRUE(near_colour(got, want)) << label << ": got " << describe(got) << ", want "
                                                        << describe(want);
                else
                    EXPECT_EQ(got.alpha(), 0) << label << ": got " << describe(got);
            }
        }
    }
}

namespace {

// A glyph has no point whose colour is certain, so text is checked by counting the pixels of one
// ink inside a rectangle.
struct Ink {
    const char *kind;
    const char *what;
    QRect area;      // at 162 x 90
    QColor colour;   // an invalid colour: the dark theme's accent
    // A lower bound, not an exact count, as the number of inked pixels shifts with how a glyph is
    // smoothed.
    int at_least;    // 0: none at all
};

} // namespace

// Digits, counts, clues and letters are where their scenes put them, in their colours.
TEST_F(CoverScenes, TextLandsInItsCells)
{
    const Palette dark = Palette::dark();
    const QColor accentInk = dark.accent;
    // Cell rectangles at 162 x 90, from the scenes' geometry.
    const double su = 90 / 3.7, sx = 81 - 1.5 * su, sy = 45 - 1.5 * su;
    // toAlignedRect() grows to whole pixels: cell (1, 1) spans 68.8 to 93.2 across and is searched
    // from 68 up to 94. Neighbours can overlap by a pixel or two, so a row that expects none
    // relies on digits staying clear of the cell edges.
    auto sudoku = [&](int c, int r) { return QRectF(sx + c * su, sy + r * su, su, su).toAlignedRect(); };
    // Cell 10 is column 2, row 2, and starts at (81, 58). The 35.5 is (162 - 20) / 4, the same
    // step the gap sample uses.
    auto numbers = [](int i) { return QRectF(10 + (i % 4) * 35.5, 6 + (i / 4) * 26.0, 35.5, 26).toAlignedRect(); };
    // What mines_unit() gives at this size, written out again; a change of layout has to be made
    // in both places.
    const double mu = 80 / 3.0, mx = (162 - 5 * mu) / 2, my = 5;
    auto mines = [&](int c, int r) { return QRectF(mx + c * mu, my + r * mu, mu, mu).toAlignedRect(); };
    const double kc = 90 / 3.4;
    auto kakuro = [&](int c, int r) { return QRectF((162 - 3 * kc) / 2 + c * kc, (90 - 3 * kc) / 2 + r * kc, kc, kc).toAlignedRect(); };
    auto word = [&](int c, int r) { return QRectF((162 - 5 * kc) / 2 + c * kc, (90 - 3 * kc) / 2 + r * kc, kc, kc).toAlignedRect(); };
    // Rows that expect none catch ink of the wrong kind: the plain 2 may hold no accent pixel, and
    // the blank mine cell neither the accent of a 1 nor the colour of a 2.
    const Ink inks[] = {
        {"sudoku", "5 in the centre", sudoku(1, 1), accentInk, 8},
        {"sudoku", "no digit at (1, 0)", sudoku(1, 0), accentInk, 0},
        {"sudoku", "7 at (2, 2)", sudoku(2, 2), accentInk, 8},
        {"numbers", "found 3", numbers(0), accentInk, 8},
        {"numbers", "found 5 below", numbers(10), accentInk, 8},
        {"numbers", "plain 2", numbers(2), QColor(0xeef6fa), 8},
        {"numbers", "plain 2 is not found", numbers(2), accentInk, 0},
        {"mines", "1 at (0, 0)", mines(0, 0), accentInk, 5},
        {"mines", "2 at (2, 0)", mines(2, 0), QColor(0x7addae), 5},
        {"mines", "2 at (3, 2)", mines(3, 2), QColor(0x7addae), 5},
        {"mines", "blank (1, 2)", mines(1, 2), QColor(0x7addae), 0},
        {"mines", "blank (1, 2) has no 1", mines(1, 2), accentInk, 0},
        {"kakuro", "clue 4 over column 1", kakuro(1, 0), QColor(0xedf7fa), 5},
        {"kakuro", "blank corner", kakuro(0, 0), QColor(0xedf7fa), 0},
        {"word", "С at (0, 0)", word(0, 0), QColor(0xedf7fa), 5},
        {"merge", "16 in the bottom-right tile", QRect(21 + 90, 60, 30, 30), QColor(0xf4f8fc), 8},
        {"nonogram", "row clue 5 left of the grid", QRect(33, 4 + 30, 29, 13), QColor(0xb5dce3), 3},
        {"nonogram", "column clues above the grid", QRect(63, 4, 65, 17), QColor(0xb5dce3), 10},
    };
    for (const Ink &ink : inks) {
        const QImage image = GameArt::render(ink.kind, {162, 90}, dark.accent, dark.line);
        // QRect::right() and bottom() name the last pixel inside, while count_colour() leaves its
        // upper bounds out, hence the + 1: a tile at x = 111, 30 wide, has right() 140 and is
        // searched up to 141.
        const int n = count_colour(image, ink.area.left(), ink.area.top(), ink.area.right() + 1, ink.area.bottom() + 1,
                                   ink.colour, 12, 96);
        if (ink.at_least == 0)
            EXPECT_EQ(n, 0) << ink.kind << ": " << ink.what;
        else
            EXPECT_GE(n, ink.at_least) << ink.kind << ": " << ink.what;
    }
    // On the light cover the nonogram's clues take the light theme's cover ink.
    const Palette light = Palette::light();
    const QImage lit = GameArt::render(QStringLiteral("nonogram"), {162, 90}, light.accent, light.line);
    EXPECT_GE(count_colour(lit, 63, 4, 128, 21, ControlLooks::light().cover_clue, 12, 96), 10);
    // The same area as the dark theme's column clues. Without this check a cover that mixed both
    // inks would pass.
    EXPECT_EQ(count_colour(lit, 63, 4, 128, 21, QColor(0xb5dce3), 12, 96), 0);
}

TEST_F(CoverScenes, ChessPiecesStandOnTheDarkSquares)
{
    // Stand-in pieces, one flat colour per code, to see where each one lands.
    QList<QPair<int, int>> asked;
    // Notes each request but returns 256 x 256 whatever size is asked for, so the scene must scale
    // the picture into its square.
    auto pieces = [&asked](int code, int size) {
        asked << qMakePair(code, size);
        QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
        // Codes from -6 to 6 give reds from 0x30 to 0xf0 in steps of 16, within a byte and too far
        // apart for near_colour() to confuse two pieces.
        image.fill(QColor::fromRgb(0x30 + 0x10 * (code + 6), 0x80, 0x20));
        return image;
    };
    for (const QSize size : {QSize(162, 90), QSize(320, 90)}) {
        // Otherwise the second size would be compared with the requests of both.
        asked.clear();
        QImage out(size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, so it is cleared before anything is drawn.
        out.fill(Qt::transparent);
        QPainter p(&out);
        GameArt::_draw_chess_preview(p, {double(size.width()), double(size.height()), {}, {}}, pieces);
        p.end();
        const Space s{double(size.width()), double(size.height()), Palette::dark()};
        const double u = chess_unit(s);
        // A piece takes 0.84 of its square, rounded up: 31.08 becomes 32 at unit 37, and 32.76
        // becomes 33 at unit 39. The lists are compared in order, so each piece must be asked for
        // once, square by square.
        const QList<QPair<int, int>> want = {{-1, int(std::ceil(0.84 * u))}, {-6, int(std::ceil(0.84 * u))},
                                             {6, int(std::ceil(0.84 * u))}, {2, int(std::ceil(0.84 * u))}};
        EXPECT_EQ(asked, want);
        // Squares count row by row, four to a row, so 6 is column 2, row 1. In all four, column +
        // row is odd, which marks a dark square.
        const struct { int square, code; } placed[] = {{1, -1}, {3, -6}, {4, 6}, {6, 2}};
        for (const auto &piece : placed) {
            const QPointF centre = chess_origin(s) + QPointF((piece.square % 4 + 0.5) * u, (piece.square / 4 + 0.5) * u);
            EXPECT_TRUE(near_colour(pixel_at(out, centre.x(), centre.y()),
                                    QColor::fromRgb(0x30 + 0x10 * (piece.code + 6), 0x80, 0x20)))
                << "square " << piece.square;
            // Shrunk by 0.08 unit: the square's own colour shows at its edge.
            EXPECT_TRUE(near_colour(pixel_at(out, centre.x() - 0.5 * u + 1, centre.y()), fixed(0x142731)));
        }
        // Square 0 holds no piece, so even its centre shows the light square's own colour.
        const QPointF free0 = chess_origin(s) + QPointF(0.5, 0.5) * u;
        EXPECT_TRUE(near_colour(pixel_at(out, free0.x(), free0.y()), fixed(0x2b4855)));
    }
}
