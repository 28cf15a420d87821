/*
 * Paints the chess or draughts board with its marks, the strips of taken pieces and the chess
 * clocks, and works out where a flying piece is. draw_board gathers the marks, gives each square a
 * SquareLook and either paints it with draw_square or copies a cached picture from square_tile,
 * which draw_square has filled. While a move runs, the squares come from moving_board, without the
 * mover, and flight() supplies the piece painted over them; otherwise entered_board is shown. The
 * drawing methods use `game` unchecked and rely on draw() having tested it and the state.
 */
#include "app/shell/fonts.h"
#include "table/chess_pieces.h"
#include "table/chess_rules.h"
#include "table/glyph.h"
#include "table/table_board.h"
#include "table/table_board_read.h"
#include "table/table_board_source.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <bitset>
#include <cmath>

using nlohmann::json;

namespace {

const QColor kCyan("#00d9f5");
const QColor kLightSquare("#233d49");
const QColor kDarkSquare("#101f28");
const QColor kLastFill = QColor::fromRgbF(0, 0.851f, 0.961f, 0.09f);
const QColor kLastLine = QColor::fromRgbF(0.25f, 0.86f, 0.95f, 0.32f);
const QColor kHint("#ffd37a");
const QColor kHover = QColor::fromRgbF(0, 0.851f, 0.961f, 0.13f);
const QColor kCheckFill = QColor::fromRgbF(0.9f, 0.3f, 0.35f, 0.25f);
const QColor kCheckLine("#e57e8a");
const QColor kEdge("#557583");

// The cells listed under `key`, entries out of range dropped.
std::bitset<64> cell_set(const json &list)
{
    // Stays empty when the value is not a list, so a state without a last move simply marks
    // nothing.
    std::bitset<64> cells;
    if (!list.is_array())
        return cells;
    for (const json &v : list) {
        int c = 0;
        if (table_board_int(v, 0, 63, c))
            cells.set(c);
    }
    return cells;
}

int seat_to_move(const json &state)
{
    int turn = 0;
    const auto it = state.find("turn");
    // Zero matches neither side, so a missing or odd turn leaves both clocks unlit.
    return it != state.end() && table_board_int(*it, 1, 2, turn) ? turn : 0;
}

QString clock_text(qint64 ms)
{
    // Any part of a second counts as a whole one, so 00:00 means no time at all.
    const qint64 s = ms <= 0 ? 0 : (ms + 999) / 1000;
    // 61001 ms counts as 62 s and reads 01:02. Minutes are not folded into hours, so a full hour
    // reads 60:00.
    return QString::asprintf("%02lld:%02lld", s / 60, s % 60);
}

// The side in device pixels of a piece drawn on a square `unit` wide.
int piece_pixels(double unit, qreal dpr)
{
    return static_cast<int>(std::lround(0.92 * unit * dpr));
}

} // namespace

void TableBoard::draw_piece(QPainter &p, int piece, const QPointF &centre, double unit) const
{
    if (piece == 0)
        return;
    if (game->game_kind() == QLatin1String("checkers")) {
        Glyph::paint_man(p, piece, centre, unit);
        return;
    }
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const int pixels = piece_pixels(unit, dpr);
    const QImage image = ChessPieces::scaled(piece, pixels);
    if (image.isNull())
        return;
    // Set on whole pixels at its own size, the image is copied rather than
    // resampled: sharper, and the cheapest way to draw it.
    const double drawn = pixels / dpr;
    // The corner is rounded in device pixels and then taken back to logical units. With a ratio of
    // 2, 91 pixels are 45.5 units wide; around a centre at 25 the corner falls on 2.25, which is
    // device pixel 4.5, and moves to 5, or 2.5 units.
    const QPointF corner(std::round((centre.x() - drawn / 2) * dpr) / dpr,
                         std::round((centre.y() - drawn / 2) * dpr) / dpr);
    p.drawImage(QRectF(corner, QSizeF(drawn, drawn)), image);
}

// The marks are layered from the ground up and the piece comes last, over all of them. No mark may
// leave `r`: in a cached tile it would be cut off, and on the board the next square would paint
// over it.
void TableBoard::draw_square(QPainter &p, const QRectF &r, const SquareLook &look, double u) const
{
    p.fillRect(r, look.dark ? kDarkSquare : kLightSquare);
    if (look.last) {
        p.fillRect(r, kLastFill);
        p.setPen(QPen(kLastLine, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(2.5, 2.5, -2.5, -2.5));
    }
    if (look.hint) {
        p.setPen(QPen(kHint, 2));
        p.setBrush(Qt::NoBrush);
        // This frame covers the band from 3 to 5 units inside the edge, the selection frame the
        // one from 2 to 4. On a square with both, a gold rim stays visible inside the cyan one.
        p.drawRect(r.adjusted(4, 4, -4, -4));
    }
    if (look.hover)
        p.fillRect(r.adjusted(2, 2, -2, -2), kHover);
    if (look.selected) {
        p.setPen(QPen(kCyan, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(3, 3, -3, -3));
    }
    if (look.target) {
        p.setPen(Qt::NoPen);
        p.setBrush(kCyan);
        p.drawEllipse(r.center(), 0.1 * u, 0.1 * u);
    }
    if (look.check) {
        const QRectF in = r.adjusted(2, 2, -2, -2);
        p.fillRect(in, kCheckFill);
        p.setPen(QPen(kCheckLine, 1.5));
        p.setBrush(Qt::NoBrush);
        // Half the pen width further in, the line covers 2 to 3.5 units from the edge and ends
        // flush with the fill.
        p.drawRect(in.adjusted(0.75, 0.75, -0.75, -0.75));
    }
    draw_piece(p, look.piece, r.center(), u);
}

// Returns the finished picture of a square, painting it only when no equal one is kept. The
// reference points into tiles_ and a later call may clear that cache, so it must be used before
// the next call.
const QImage &TableBoard::square_tile(QSize size, const SquareLook &look, double u, qreal dpr)
{
    const bool draughts = game->game_kind() == QLatin1String("checkers");
    // Each yes or no takes one bit: a dark, selected square gives 1 + 16 = 17. The game kind is
    // part of it because the same piece code looks different in chess and draughts. Whatever else
    // comes to change the look of a square must enter the key too, or an outdated picture would be
    // shown.
    const int flags = look.dark | look.last << 1 | look.hint << 2 | look.hover << 3 | look.selected << 4
        | look.target << 5 | look.check << 6 | draughts << 7;
    const QString key = QStringLiteral("%1x%2@%3/%4:%5:%6")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(dpr)
                            .arg(u, 0, 'g', 17)
                            .arg(flags)
                            .arg(look.piece);
    auto it = tiles_.constFind(key);
    if (it != tiles_.constEnd())
        return *it;
    // A board being resized asks for new sizes all the time; a steady one
    // needs a few dozen squares.
    if (tiles_.size() >= 192)
        tiles_.clear();
    // Opaque, so that copying it is a plain copy of its pixels.
    QImage tile((QSizeF(size) * dpr).toSize(), QImage::Format_RGB32);
    tile.setDevicePixelRatio(dpr);
    tile.fill(look.dark ? kDarkSquare : kLightSquare);
    {
        // The inner scope ends this painter before the tile is put into the cache.
        QPainter t(&tile);
        t.setRenderHint(QPainter::Antialiasing);
        t.setRenderHint(QPainter::SmoothPixmapTransform);
        draw_square(t, QRectF(QPointF(0, 0), QSizeF(size)), look, u);
    }
    return *tiles_.insert(key, tile);
}

void TableBoard::draw_board(QPainter &p, const QRect &sq)
{
    draw_captured_strip(p, sq, true);
    draw_captured_strip(p, sq, false);

    const json &state = game->state;
    std::optional<Cells> cells;
    // In flight the position before the move stays up, so a piece about to be taken remains
    // visible until the mover has landed. A board that cannot be read leaves `cells` empty and the
    // squares are drawn without pieces.
    if (animating() && moving_board.size() == 64)
        std::copy(moving_board.begin(), moving_board.end(), cells.emplace().begin());
    else
        cells = entered_board();
    const bool chess = game->game_kind() == QLatin1String("chess");
    const bool flip = game->flipped();
    const double u = sq.width() / 8.0;
    const std::bitset<64> last = cell_set(state.value("last", json()));
    std::bitset<64> hints, targets;
    for (int c : game->hint_cells())
        if (c >= 0 && c < 64)
            hints.set(c);
    for (int c : game->targets())
        if (c >= 0 && c < 64)
            targets.set(c);
    const bool show_hover = game->can_act();
    std::bitset<3> check;
    // Indexed by side, 1 or 2; slot 0 is unused. The test reads the state's own board, not the
    // entered move, and waits for the flight to end so that the mark does not come before the
    // piece.
    if (chess && !animating()) {
        const json board = state.value("board", json());
        check[1] = ChessRules::in_check(board, 1);
        check[2] = ChessRules::in_check(board, 2);
    }

    std::array<int, 9> edge{};
    // Each edge is rounded on its own, so squares may differ by a pixel: a side of 396 gives u =
    // 49.5 and edges 0, 50, 99, 149, so widths of 50, 49 and 50. This is why a tile's size is part
    // of its key.
    for (int k = 0; k <= 8; ++k)
        edge[k] = static_cast<int>(std::lround(u * k));
    // Squares are drawn once into pictures of their own and copied after,
    // when the painter sets them on whole device pixels: each is opaque and
    // nothing of a square reaches past its edges, so the copy is the picture
    // the square would draw there itself.
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Uses the same formula as draw_piece, so the size prepared is the one the squares will ask
    // for.
    if (chess)
        ChessPieces::prepare(piece_pixels(u, dpr));
    const QTransform &m = p.worldTransform();
    // Copying needs a painter that is at most shifted, a whole pixel ratio and a board corner on a
    // device pixel. A ratio of 1.25 fails; a ratio of 2 with the corner at 10.5 passes, as that is
    // pixel 21.
    const bool whole_pixels = m.type() <= QTransform::TxTranslate && dpr == std::round(dpr)
        && (m.dx() + sq.left()) * dpr == std::round((m.dx() + sq.left()) * dpr)
        && (m.dy() + sq.top()) * dpr == std::round((m.dy() + sq.top()) * dpr);
    for (int d = 0; d < 64; ++d) {
        // `d` is the place in the view and `s` the state index shown there. Cells, marks, hover
        // and selection go by `s`, the position and colour by `d`; the half turn keeps row + col
        // even or odd, so a square has the same colour either way.
        const int s = flip ? 63 - d : d;
        const int row = d / 8, col = d % 8;
        // Whole-pixel edges tile the squares without seams.
        const QRectF r(QPointF(sq.left() + edge[col], sq.top() + edge[row]),
                       QPointF(sq.left() + edge[col + 1], sq.top() + edge[row + 1]));
        const int piece = cells ? (*cells)[s] : 0;
        SquareLook look;
        look.dark = (row + col) % 2 != 0;
        look.last = last[s];
        look.hint = hints[s];
        look.hover = s == hovered && show_hover;
        look.selected = s == game->selected;
        look.target = targets[s];
        // Codes above zero belong to side 1 and those below to side 2, so 6 looks up check[1] and
        // -6 check[2].
        look.check = chess && std::abs(piece) == 6 && check[piece > 0 ? 1 : 2];
        look.piece = piece;
        if (!whole_pixels) {
            draw_square(p, r, look, u);
            continue;
        }
        const QImage &tile = square_tile(r.size().toSize(), look, u, dpr);
        p.drawImage(r.topLeft(), tile);
    }

    // Painted after all squares, since a square drawn later would cover the piece on its way
    // across.
    if (const auto flying = flight())
        draw_piece(p, flying->piece, flying->centre, u);

    p.setPen(QPen(kEdge, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(sq).adjusted(0.5, 0.5, -0.5, -0.5));
}

void TableBoard::draw_captured_strip(QPainter &p, const QRect &sq, bool bottom)
{
    const json &state = game->state;
    // The side sitting at this edge of the view.
    const int side = (bottom != game->flipped()) ? 1 : 2;
    // QRect::bottom() is the last row inside, so the 1 reaches the real edge and 5 is the gap.
    // Above, 37 is the height of 32 plus the same gap.
    const QRectF strip(sq.left(), bottom ? sq.bottom() + 1 + 5 : sq.top() - 37, sq.width(), 32);

    std::vector<int> taken;
    const auto list = state.find("captured_pieces");
    if (list != state.end() && list->is_array())
        for (const json &v : *list) {
            int code = 0;
            // The white side's strip shows the black pieces it took, and back.
            if (table_board_int(v, -6, 6, code) && code != 0 && (code < 0) == (side == 1))
                taken.push_back(code);
        }

    const auto clock = state.find("clock");
    const bool timed = game->game_kind() == QLatin1String("chess") && clock != state.end() && !clock->is_null()
        && !clock->empty();
    // The 88 keep the 80 px clock box and a gap of 8 free of pieces.
    const double room = std::max(24.0, timed ? strip.width() - 88 : strip.width());
    // On a timed strip 396 wide, 308 remain: eleven pieces still get 28 each, while fifteen shrink
    // to about 20.5.
    const double unit = std::min(28.0, room / std::max<size_t>(1, taken.size()));
    for (size_t i = 0; i < taken.size(); ++i)
        draw_piece(p, taken[i], QPointF(strip.left() + unit * (i + 0.5), strip.center().y()), unit);

    if (!timed)
        return;
    // The outcome must be present as an empty string; a missing one reads as null and leaves the
    // clock unlit.
    const bool active = seat_to_move(state) == side && state.value("outcome", json()) == json("")
        && !game->colours_pending();
    const QRectF box(strip.right() - 80, strip.top(), 80, 32);
    p.setPen(QPen(active ? kCyan : QColor("#345a69"), 1));
    p.setBrush(active ? QColor("#174653") : QColor("#192e39"));
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const qint64 ms = game->clock_remaining(side);
    p.setFont(Fonts::BOLD(17));
    p.setPen(ms < 20000 ? QColor("#ff897f") : QColor("#f4f8fc"));
    const QString text = clock_text(ms);
    const QFontMetricsF m(p.font());
    // drawText places the baseline at this point, so the ascent is added to the top of the centred
    // line.
    p.drawText(QPointF(box.left() + (box.width() - m.horizontalAdvance(text)) / 2,
                       box.top() + (box.height() - m.height()) / 2 + m.ascent()),
               text);
}

std::optional<TableBoard::Flight> TableBoard::flight() const
{
    if (!animating() || moving_path.size() < 2 || !game)
        return std::nullopt;
    const QRect sq = square();
    const int cells = static_cast<int>(moving_path.size());
    // The cap keeps seg + 1 inside the path. On a three-cell path 0.33 s gives leg 1 with t = 0.5,
    // halfway between the second and third cell.
    const int seg = std::min(static_cast<int>(move_time / STEP_SECONDS), cells - 2);
    const double t = std::fmod(move_time, STEP_SECONDS) / STEP_SECONDS;
    // Smoothstep: the piece starts and stops softly on every landing.
    const double f = 3 * t * t - 2 * t * t * t;
    Flight out;
    out.piece = moving_piece;
    // Only cells already reached count, so a promotion on the last square shows once the settled
    // board takes over.
    for (int i = 0; i <= seg; ++i)
        out.piece = promoted(out.piece, moving_path[i]);
    // Both centres are worked out anew on each call, so a resize or flip during the flight moves
    // the piece along with the board.
    const QPointF a = centre_of(moving_path[seg], sq), b = centre_of(moving_path[seg + 1], sq);
    out.centre = a + (b - a) * f;
    return out;
}
