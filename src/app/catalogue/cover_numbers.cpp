// The number and letter covers: merge, number matches, nonogram, kakuro and the word game.
#include "app/catalogue/game_art.h"

#include "app/catalogue/cover_paint.h"
#include "app/shell/control_looks.h"

#include <cmath>

using namespace CoverPaint;

void GameArt::_draw_merge_preview(QPainter &p, const CoverSpace &s)
{
    // Four square columns by three rows fill the tighter dimension without a margin; the other one
    // is centred.
    const double unit = std::min(s.W / 4, s.H / 3);
    const QPointF o((s.W - 4 * unit) / 2, (s.H - 3 * unit) / 2);
    // Row 0 is the top. Positions that are not listed stay empty, such as the cell between the two
    // 8s in column 2.
    static const struct { int col, row, value; } tiles[] = {{0, 2, 2}, {1, 2, 4}, {2, 2, 8}, {3, 2, 16},
                                                           {1, 1, 8}, {3, 1, 4}, {2, 0, 8}};
    const int size = int(0.55 * unit);
    const TextMetrics m = metrics(size);
    for (const auto &t : tiles) {
        const QRectF cell(o.x() + t.col * unit, o.y() + t.row * unit, unit, unit);
        box(p, cell.adjusted(1, 1, -1, -1), 5, rgb(t.value == 8 ? 0x247b88 : 0x245362));
        // The baseline goes below the centre by half the difference of ascent and descent. With 20
        // and 6 that is 7 px, and the text reaches 13 px both above and below the centre.
        text_centred(p, QString::number(t.value), cell.center().x(), cell.center().y() + (m.ascent - m.descent) / 2,
                     size, rgb(0xf4f8fc));
    }
}

void GameArt::_draw_numbers_preview(QPainter &p, const CoverSpace &s)
{
    // Width and height are divided separately, so these cells stretch with the cover and need not
    // be square.
    const double cw = (s.W - 20) / 4, ch = (s.H - 12) / 3;
    if (cw <= 0 || ch <= 0)
        return;
    // Index i stands for column i % 4 and row i / 4, and `found` uses the same index. The 5s at 6
    // and 10 thus share column 2.
    static const int values[12] = {3, 7, 2, 8, 1, 9, 5, 6, 4, 2, 5, 9};
    // The 3 and 7 side by side make ten; the two 5s stand one above the other.
    static const bool found[12] = {true, true, false, false, false, false, true, false, false, false, true, false};
    const int size = int(0.7 * ch);
    for (int i = 0; i < 12; ++i) {
        const QRectF cell(10 + (i % 4) * cw, 6 + (i / 4) * ch, cw, ch);
        p.fillRect(cell.adjusted(1, 1, -1, -1), rgb(0x19303c));
        text_centred(p, QString::number(values[i]), cell.center().x(), cell.top() + 0.78 * ch, size,
                     found[i] ? s.accent : rgb(0xeef6fa));
    }
}

void GameArt::_draw_nonogram(QPainter &p, const CoverSpace &s)
{
    // The clues are written by hand and must be changed together with the picture. Row "01010" has
    // the runs 1 and 1, and the leftmost column has one run of 2.
    static const char *picture[5] = {"01010", "11111", "11111", "01110", "00100"};
    static const QList<QList<int>> row_clues = {{1, 1}, {5}, {5}, {3}, {1}};
    static const int column_clues[5] = {2, 4, 4, 4, 2};
    // The board is 5 cells plus 2.3 for the row clues on the left, and 5 plus 1.3 for the column
    // clues on top.
    const double cell = std::floor(std::min((s.W - 12) / 7.3, (s.H - 8) / 6.3));
    if (cell < 2)
        return;
    const QPointF block = floored_origin(s.W, s.H, 7.3 * cell, 6.3 * cell);
    const QPointF g = block + QPointF(2.3 * cell, 1.3 * cell);
    p.setPen(Qt::NoPen);
    // Squares are 1 px smaller than their cell, which leaves the board's background visible as
    // grid lines.
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col)
            p.fillRect(QRectF(g.x() + col * cell, g.y() + row * cell, cell - 1, cell - 1),
                       rgb(picture[row][col] == '1' ? 0x4bbac4 : 0xe0edf0));
    const int size = std::max(7, int(0.72 * cell));
    const QColor clue = ControlLooks::of_cover(s.accent).cover_clue;
    for (int row = 0; row < 5; ++row) {
        const QList<int> &clues = row_clues[row];
        // With two clues the centres lie 1.5 and 0.5 cells left of the grid, inside the 2.3 cells
        // kept free there.
        const int k = int(clues.size());
        // The last clue of a row sits nearest the grid.
        for (int j = 0; j < k; ++j)
            text_centred(p, QString::number(clues[j]), g.x() - (k - j - 0.5) * cell, g.y() + (row + 0.76) * cell,
                         size, clue);
    }
    for (int col = 0; col < 5; ++col)
        text_centred(p, QString::number(column_clues[col]), g.x() + (col + 0.5) * cell, g.y() - 0.3 * cell, size,
                     clue);
}

// `width_units` is the cover width in cells, margins included: 3.6 for three columns leaves 0.3 of
// a cell on each side when the width is the limit. The height always counts as 3.4 cells, which
// suits three rows. Both callbacks take the column first, then the row.
void GameArt::_draw_collection(QPainter &p, const CoverSpace &s, int columns, int rows, double width_units,
                               const std::function<QColor(int, int)> &fill,
                               const std::function<QString(int, int)> &text)
{
    const double cell = std::min(s.W / width_units, s.H / 3.4);
    const QPointF o((s.W - columns * cell) / 2, (s.H - rows * cell) / 2);
    const int size = int(0.52 * cell);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            const QRectF r(o.x() + col * cell, o.y() + row * cell, cell, cell);
            box(p, r.adjusted(1, 1, -1, -1), 3, fill(col, row));
            // An empty string leaves the cell with its fill alone.
            const QString t = text(col, row);
            if (!t.isEmpty())
                text_centred(p, t, r.center().x(), r.center().y() + 0.34 * size, size, rgb(0xedf7fa));
        }
    }
}

// Across and down, 1 + 3 makes 4 and 3 + 4 makes 7. The table is indexed row first, the reverse of
// the callback's arguments.
void GameArt::_draw_kakuro(QPainter &p, const CoverSpace &s)
{
    // Clues head the top row and the left column; every line adds up to its clue.
    static const char *cells[3][3] = {{"", "4", "7"}, {"4", "1", "3"}, {"7", "3", "4"}};
    _draw_collection(
        p, s, 3, 3, 3.6, [](int col, int row) { return rgb(col == 0 || row == 0 ? 0x38515e : 0x213b48); },
        [](int col, int row) { return QString::fromLatin1(cells[row][col]); });
}

// Each word has five letters, one for each column, and `mid` picks the letter. The colour depends
// on column plus row, so equal colours form diagonals: (1, 0) and (0, 1) match.
void GameArt::_draw_word(QPainter &p, const CoverSpace &s)
{
    static const QString words[3] = {QStringLiteral("СЛОВО"), QStringLiteral("ВЕТЕР"), QStringLiteral("БЕРЕГ")};
    static const unsigned bands[3] = {0x2f766d, 0x927b42, 0x354957};
    _draw_collection(
        p, s, 5, 3, 5.6, [](int col, int row) { return rgb(bands[(col + row) % 3]); },
        [](int col, int row) { return words[row].mid(col, 1); });
}
