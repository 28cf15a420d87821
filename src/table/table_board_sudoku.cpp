#include "app/shell/fonts.h"
#include "foundation/app_paths.h"
#include "table/sudoku_rules.h"
#include "table/table_board.h"
#include "table/table_board_read.h"
#include "table/table_board_source.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

using nlohmann::json;

namespace {

// What the grid needs of a sudoku state, read once per paint. Entries of any
// wrong type or range are dropped here, so the drawing never indexes past
// the grid whatever a state holds.
struct SudokuView {
    Sudoku::Grid board{};
    std::array<bool, 81> given{};
    std::array<int, 81> owner{};
    std::array<bool, 81> error{};
    std::array<uint16_t, 81> notes{}; // bit n for note n
};

// A list of 81 entries read cell by cell; a list of another length gives nothing.
template <typename F>
void each_cell(const json &state, const char *key, F f)
{
    const auto it = state.find(key);
    if (it == state.end() || !it->is_array() || it->size() != 81)
        return;
    for (int i = 0; i < 81; ++i)
        f(i, (*it)[i]);
}

SudokuView read_sudoku(const json &state)
{
    SudokuView v;
    each_cell(state, "board", [&](int i, const json &x) {
        int d = 0;
        if (table_board_int(x, 0, 9, d))
            v.board[i] = static_cast<int8_t>(d);
    });
    each_cell(state, "givens", [&](int i, const json &x) {
        int d = 0;
        v.given[i] = table_board_int(x, 1, 9, d) && d == v.board[i];
    });
    each_cell(state, "owners", [&](int i, const json &x) {
        int d = 0;
        if (table_board_int(x, 0, 2, d))
            v.owner[i] = d;
    });
    each_cell(state, "notes", [&](int i, const json &x) {
        if (!x.is_array())
            return;
        for (const json &n : x) {
            int d = 0;
            if (table_board_int(n, 1, 9, d))
                v.notes[i] |= static_cast<uint16_t>(1u << d);
        }
    });
    const auto errors = state.find("errors");
    if (errors != state.end() && errors->is_array())
        for (const json &e : *errors) {
            int c = 0;
            if (table_board_int(e, 0, 80, c))
                v.error[c] = true;
        }
    return v;
}

bool same_unit(int a, int b)
{
    const int ra = a / 9, ca = a % 9, rb = b / 9, cb = b % 9;
    return ra == rb || ca == cb || (ra / 3 == rb / 3 && ca / 3 == cb / 3);
}

} // namespace

// Texts are centred by the font's height rather than by the glyphs' ink, so
// that every digit sits on the same baseline.
static void centred_text(QPainter &p, const QFontMetricsF &m, const QRectF &box, const QString &text)
{
    const double x = box.left() + (box.width() - m.horizontalAdvance(text)) / 2;
    const double baseline = box.top() + (box.height() - m.height()) / 2 + m.ascent();
    p.drawText(QPointF(x, baseline), text);
}

void TableBoard::draw_sudoku(QPainter &p, const QRect &sq)
{
    const SudokuView v = read_sudoku(game->state);
    const double side = sq.width(), u = side / 9.0;
    const int sel = game->selected >= 0 && game->selected < 81 ? game->selected : -1;
    // Whole-pixel edges, the same the lines are drawn on, so fills meet the lines.
    std::array<int, 10> edge{};
    for (int k = 0; k <= 9; ++k)
        edge[k] = static_cast<int>(std::lround(u * k));
    const auto cell_rect = [&](int i) {
        return QRectF(QPointF(sq.left() + edge[i % 9], sq.top() + edge[i / 9]),
                      QPointF(sq.left() + edge[i % 9 + 1], sq.top() + edge[i / 9 + 1]));
    };

    static const QColor kGround("#192a34"), kPeer("#203d49"), kSameDigit("#265665"), kHover("#2a4d5b"),
        kSelected("#176577"), kWrong("#703d49"), kGiven("#f4f8fc"), kSeatTwo("#ffa96b"), kCyan("#00d9f5"),
        kWrongDigit("#ff9eac"), kNoteClash("#ff8d9d"), kNote("#b8cee0"), kThin("#3c5562"), kThick("#9ab8c7");
    p.fillRect(sq, kGround);
    const int sel_digit = sel >= 0 ? v.board[sel] : 0;
    std::array<bool, 81> wrong{};
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < 81; ++i) {
        wrong[i] = v.error[i] || (v.board[i] != 0 && Sudoku::conflicts(v.board, i, v.board[i]));
        const QRectF r = cell_rect(i);
        if (sel >= 0 && same_unit(sel, i))
            p.fillRect(r, kPeer);
        if (sel_digit != 0 && v.board[i] == sel_digit)
            p.fillRect(r, kSameDigit);
        if (i == hovered && i != sel)
            p.fillRect(r, kHover);
        if (i == sel)
            p.fillRect(r, kSelected);
        if (wrong[i])
            p.fillRect(r, kWrong);
    }

    p.setRenderHint(QPainter::Antialiasing, true);
    const QFont given_font = Fonts::BOLD(std::max(16, static_cast<int>(0.68 * u)));
    const QFont digit_font = Fonts::FONT(std::max(16, static_cast<int>(0.68 * u)));
    // Notes stay readable on a phone, where a cell is about 40 px: at least 13 px
    // (digits about 9 px tall), in a cell inset by only 3 px so they keep apart.
    const double inset = 3, inner = u - 2 * inset;
    const QFont note_font = Fonts::FONT(std::max(13, static_cast<int>(0.23 * inner)));
    const QFontMetricsF given_metrics(given_font), digit_metrics(digit_font), note_metrics(note_font);
    for (int i = 0; i < 81; ++i) {
        const QRectF r = cell_rect(i);
        if (v.board[i] != 0) {
            p.setFont(v.given[i] ? given_font : digit_font);
            QColor ink = v.given[i] ? kGiven : v.owner[i] == 2 ? kSeatTwo : kCyan;
            if (wrong[i])
                ink = kWrongDigit;
            p.setPen(ink);
            centred_text(p, v.given[i] ? given_metrics : digit_metrics, r, QString::number(v.board[i]));
            continue;
        }
        if (!v.notes[i])
            continue;
        p.setFont(note_font);
        const double part = inner / 3;
        for (int n = 1; n <= 9; ++n) {
            if (!(v.notes[i] & (1u << n)))
                continue;
            p.setPen(Sudoku::conflicts(v.board, i, n) ? kNoteClash : kNote);
            const QRectF box(r.left() + inset + ((n - 1) % 3) * part, r.top() + inset + ((n - 1) / 3) * part, part,
                             part);
            centred_text(p, note_metrics, box, QString::number(n));
        }
    }

    // Thin lines first, so that the box lines cross over them.
    for (int pass = 0; pass < 2; ++pass) {
        p.setPen(pass == 0 ? QPen(kThin, 1) : QPen(kThick, 2));
        for (int k = 0; k <= 9; ++k) {
            if ((k % 3 == 0) != (pass == 1))
                continue;
            const double at = edge[k];
            p.drawLine(QPointF(sq.left() + at, sq.top()), QPointF(sq.left() + at, sq.top() + side));
            p.drawLine(QPointF(sq.left(), sq.top() + at), QPointF(sq.left() + side, sq.top() + at));
        }
    }

    if (sel >= 0) {
        p.setPen(QPen(kCyan, 2));
        p.setBrush(Qt::NoBrush);
        // A 2-pixel pen is centred on its path: 4 pixels in keeps its outer edge 3 pixels in.
        p.drawRect(cell_rect(sel).adjusted(4, 4, -4, -4));
    }
}

void TableBoard::draw_pause_cover(QPainter &p, const QRect &sq)
{
    if (background_.isNull())
        background_ = QImage(AppPaths::asset(QStringLiteral("background-graphite-v1.png")));
    if (logo_.isNull())
        logo_ = QImage(AppPaths::asset(QStringLiteral("nufaplay-logo-v5-handheld.png")));
    p.fillRect(sq, QColor("#141c23"));
    if (!background_.isNull())
        p.drawImage(QRectF(sq), background_);
    const QPointF centre = QRectF(sq).center();
    if (!logo_.isNull()) {
        const double e = std::min(128.0, 0.4 * sq.width());
        const double ratio = static_cast<double>(logo_.width()) / std::max(1, logo_.height());
        const QSizeF size = ratio >= 1 ? QSizeF(e, e / ratio) : QSizeF(e * ratio, e);
        const QPointF at(centre.x() - size.width() / 2, centre.y() - 14 - size.height() / 2);
        p.drawImage(QRectF(at, size), logo_);
    }
    p.setFont(Fonts::BOLD(20));
    p.setPen(QColor("#f4f8fc"));
    centred_text(p, QFontMetricsF(p.font()), QRectF(sq.left(), centre.y() + 64, sq.width(), 32),
                 QStringLiteral("Пауза"));
}
