// The board's drawing: only what lies in the view, with the clue strips pinned
// to the view's edges so they stay readable while a large grid is scrolled.
#include "games/nonogram/nonogram_board.h"

#include "app/shell/fonts.h"
#include "app/shell/palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <map>
#include <cmath>

using nlohmann::json;

namespace {

// Progress outside 0 to 1 is pinned to the nearer end before the blend, so callers may pass a raw
// animation value.
QColor mix(const QColor &a, const QColor &b, double t)
{
    return mixColors(a, b, std::clamp(t, 0.0, 1.0));
}

// Font size stepped down until `text` fits `room` less 5 px.
QFont fitted(const QString &text, int size, double room)
{
    // Size 6 is the floor: text still too wide there is returned at 6 and overflows, so the loop
    // always ends.
    QFont font = Fonts::BOLD(size);
    while (size > 6 && QFontMetricsF(font).horizontalAdvance(text) > room - 5)
        font = Fonts::BOLD(--size);
    return font;
}

} // namespace

// Paints back to front: panel, clue strips, cells, crosses, grid lines, clue numbers, rulers and
// finally the stroke badge. The order matters because later layers cover earlier ones; the
// numbers, for instance, need the strips already filled beneath them.
void NonogramBoard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(rect());
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 12, 12);
    p.fillPath(frame, QColor(0x152d38));
    // The panel is already filled here, so a board without a loaded picture shows as an empty
    // frame. Everything below relies on the state being an object.
    if (!game || !game->state.is_object())
        return;
    const Geometry g = geometry();
    const int W = w(), H = h();
    const bool solved = game->state.value("outcome", std::string()) == "solved";
    // The two lambdas give a half-open range of cells touching the view, held within 0 to n. With
    // 20 px cells, a grid starting at 100 and a view from 150 to 250, they give floor(2.5) = 2 and
    // ceil(7.5) = 8, so cells 2 to 7 are visited.
    auto first = [&](double view0, double grid0, int n) { return std::clamp(int(std::floor((view0 - grid0) / g.cell)), 0, n); };
    auto end = [&](double view1, double grid0, int n) { return std::clamp(int(std::ceil((view1 - grid0) / g.cell)), 0, n); };
    const int x0 = first(g.view.left(), g.grid.left(), W), x1 = end(g.view.right(), g.grid.left(), W);
    const int y0 = first(g.view.top(), g.grid.top(), H), y1 = end(g.view.bottom(), g.grid.top(), H);

    paint_clues(p, g, x0, x1, y0, y1);

    // The cells are a flat array stored row by row. It must hold an integer for each of the W * H
    // positions, as the lookups below do no range check.
    const json &cells = game->state["cells"];
    // Once solved, the filled cells move from the playing colour to the picture's ink as reveal
    // goes from 0 to 1.
    const QColor fill = solved ? mix(QColor(0x235968), game->ink, reveal) : QColor(0x235968);
    p.save();
    // Cells at the rim may lie partly outside the view, so the clip cuts them there. The matching
    // restore brings back both the wider clip and antialiasing.
    p.setClipRect(g.view);
    // With antialiasing on, neighbouring cells at fractional positions would blend along their
    // shared edge and show seams.
    p.setRenderHint(QPainter::Antialiasing, false);
    // The margin around a filled cell is 1 px, shrinking below 12.5 px cells: at 5 px it is 0.4,
    // so small cells stay mostly filled.
    const double inset = std::min(1.0, g.cell * 0.08);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const int index = y * W + x;
            const bool error = game->error_cells.count(index) > 0;
            const QRectF r(g.grid.left() + x * g.cell, g.grid.top() + y * g.cell, g.cell, g.cell);
            QColor back(0xe6eff0);
            // The error tint wins over the hover tint, and a solved board shows no hover at all.
            if (error)
                back = QColor(0xf9c6c9);
            else if (!solved && hover == QPoint(x, y))
                back = QColor(0xc8e7eb);
            p.fillRect(r, back);
            const int v = cells[index].get<int>();
            if (v == 1)
                p.fillRect(r.adjusted(inset, inset, -inset, -inset), error ? QColor(0xba4e61) : fill);
        }
    p.restore();
    if (!solved && g.cell >= 7) {
        // The crosses of one colour go out in one call, with one pen.
        QVector<QLineF> plain, wrong;
        // Each arm reaches 16% of the cell from its centre, so a 20 px cell gets a cross spanning
        // 6.4 px.
        const double d = g.cell * 0.16;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const int index = y * W + x;
                const QRectF r(g.grid.left() + x * g.cell, g.grid.top() + y * g.cell, g.cell, g.cell);
                // Value 0 is a crossed cell. The view clip is no longer active, so a cell that is
                // partly outside is skipped whole; otherwise its cross could run over the clue
                // strips.
                if (cells[index].get<int>() != 0 || !g.view.contains(r))
                    continue;
                QVector<QLineF> &lines = game->error_cells.count(index) ? wrong : plain;
                const QPointF c = r.center();
                lines.append(QLineF(c + QPointF(-d, -d), c + QPointF(d, d)));
                lines.append(QLineF(c + QPointF(-d, d), c + QPointF(d, -d)));
            }
        p.setPen(QPen(QColor(0x718e99), 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLines(plain);
        p.setPen(QPen(QColor(0xba4e61), 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLines(wrong);
    }

    // Grid lines: heavy every five cells and at the far border.
    const double fade = solved ? reveal * 0.8 : 0.0;
    // On a solved board both line colours drift towards the same pale tone, up to 80% at full
    // reveal, so the grid recedes behind the picture. During play fade is 0 and the base colours
    // stay.
    const QPen heavy(mix(QColor(0x628c98), QColor(0xd8e6e7), fade), 1.6);
    const QPen light(mix(QColor(0xb5cbcf), QColor(0xd8e6e7), fade), 1.0);
    // The lines are cut by hand to the part of the grid inside the view, since the painter itself
    // is no longer clipped to it.
    const double left = std::max(g.grid.left(), g.view.left()), right = std::min(g.grid.right(), g.view.right());
    const double top = std::max(g.grid.top(), g.view.top()), bottom = std::min(g.grid.bottom(), g.view.bottom());
    p.setRenderHint(QPainter::Antialiasing, false);
    // The bound is inclusive here, unlike the cell loops, because n cells have n + 1 edges.
    for (int y = y0; y <= y1; ++y) {
        // For a height of 12 the heavy lines are 0, 5, 10 and 12.
        const bool strong = y % 5 == 0 || y == H;
        const double at = g.grid.top() + y * g.cell;
        // Light lines are dropped below 5 px cells, where they would crowd out the fills. The 0.01
        // slack keeps a line that rounding places just past the view's edge.
        if ((!strong && g.cell < 5) || at < g.view.top() - 0.01 || at > g.view.bottom() + 0.01)
            continue;
        p.setPen(strong ? heavy : light);
        p.drawLine(QPointF(left, at), QPointF(right, at));
    }
    for (int x = x0; x <= x1; ++x) {
        const bool strong = x % 5 == 0 || x == W;
        const double at = g.grid.left() + x * g.cell;
        if ((!strong && g.cell < 5) || at < g.view.left() - 0.01 || at > g.view.right() + 0.01)
            continue;
        p.setPen(strong ? heavy : light);
        p.drawLine(QPointF(at, top), QPointF(at, bottom));
    }
    p.setRenderHint(QPainter::Antialiasing);

    // Clue numbers, last number next to the grid.
    if (g.cell >= 7) {
        // The smaller of cell and clue slot sets the size: 40 px cells with 30 px slots give
        // int(16.2) = 16.
        const int size = std::clamp(int(std::min(g.cell, g.clue) * 0.54), 8, 19);
        // Fonts fitted once per frame for each count of digits and strip: making
        // a font and measuring it per number costs more than all the cells.
        std::map<std::pair<int, int>, QFont> fonts;
        // Returning a reference is sound because std::map never moves its entries when others are
        // added.
        auto font_for = [&](const QString &text, int column) -> const QFont & {
            const auto key = std::make_pair(int(text.size()), column);
            auto it = fonts.find(key);
            // A run of eights stands in for any number with as many digits, so all numbers of that
            // length in a strip share one size. A column number must fit the cell's width, a row
            // number the width of its slot.
            if (it == fonts.end())
                it = fonts.emplace(key, fitted(QString(text.size(), QLatin1Char('8')), size, column ? g.cell : g.clue)).first;
            return it->second;
        };
        for (int column = 0; column < 2; ++column) {
            // value() returns a temporary, which this const reference keeps alive for the loop. A
            // missing key yields an empty array and no numbers.
            const json &list = game->clue_data.value(column ? "columns" : "rows", json::array());
            const int from = column ? x0 : y0, to = column ? x1 : y1;
            for (int i = from; i < to && i < int(list.size()); ++i) {
                const double centre = column ? g.grid.left() + (i + 0.5) * g.cell : g.grid.top() + (i + 0.5) * g.cell;
                // Numbers are not clipped to the view, so a line's clue is left out unless its
                // whole row or column is visible.
                if (column ? (centre - g.cell / 2 < g.view.left() - 0.01 || centre + g.cell / 2 > g.view.right() + 0.01)
                           : (centre - g.cell / 2 < g.view.top() - 0.01 || centre + g.cell / 2 > g.view.bottom() + 0.01))
                    continue;
                const json &clue = list[i];
                const int k = int(clue.size());
                const bool lit = !solved && (column ? hover.x() == i : hover.y() == i) && hover.x() >= 0;
                const QColor ink = game->line_matched(i, column) ? QColor(0x6f9b9f) : QColor(0xedf6f5);
                for (int j = 0; j < k; ++j) {
                    // Offsets count back from the grid's visible edge: three numbers in 20 px
                    // slots sit at 50, 30 and 10 px, which right-aligns short clues.
                    const double offset = (k - j - 0.5) * g.clue;
                    const QPointF at = column ? QPointF(centre, top - offset) : QPointF(left - offset, centre);
                    if (lit) {
                        const double s = g.clue * 0.92;
                        p.fillRect(QRectF(at - QPointF(s / 2, s / 2), QSizeF(s, s)), QColor(0x284b58));
                    }
                    const QString text = QString::number(clue[j].get<int>());
                    p.setFont(font_for(text, column));
                    p.setPen(ink);
                    const double room = std::max(g.cell, g.clue);
                    p.drawText(QRectF(at.x() - room / 2, at.y() - room / 2, room, room), Qt::AlignCenter, text);
                }
            }
        }
    }
    paint_rulers(p, g);
    if (dragging)
        paint_badge(p);
}

void NonogramBoard::paint_clues(QPainter &p, const Geometry &g, int x0, int x1, int y0, int y1) const
{
    if (x0 >= x1 || y0 >= y1)
        return;
    const QPoint s = game->clue_slots;
    // The strips hug the grid while its corner is visible and stick to the view's edge once it
    // scrolls past. With the grid's left at -80 and the view's at 100, the anchor is at 100.
    const QPointF anchor(std::max(g.grid.left(), g.view.left()), std::max(g.grid.top(), g.view.top()));
    const double right = std::min(g.grid.right(), g.view.right()), bottom = std::min(g.grid.bottom(), g.view.bottom());
    const QRectF left_strip(anchor.x() - s.x() * g.clue, anchor.y(), s.x() * g.clue, bottom - anchor.y());
    const QRectF top_strip(anchor.x(), anchor.y() - s.y() * g.clue, right - anchor.x(), s.y() * g.clue);
    const QRectF corner(left_strip.left(), top_strip.top(), left_strip.width(), top_strip.height());
    p.fillRect(corner, QColor(0x142f39));
    p.fillRect(left_strip, QColor(0x17343f));
    p.fillRect(top_strip, QColor(0x17343f));
    p.setPen(QPen(QColor(0x426672), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(corner);
    for (int i = 0; i <= s.x(); ++i) {
        const double x = anchor.x() - i * g.clue;
        p.drawLine(QPointF(x, left_strip.top()), QPointF(x, left_strip.bottom()));
    }
    for (int i = 0; i <= s.y(); ++i) {
        const double y = anchor.y() - i * g.clue;
        p.drawLine(QPointF(top_strip.left(), y), QPointF(top_strip.right(), y));
    }
    // These carry the grid's row edges through the left strip, so they must use the same positions
    // and tolerance as the grid lines in paintEvent.
    for (int y = y0; y <= y1; ++y) {
        const double at = g.grid.top() + y * g.cell;
        if (at >= g.view.top() - 0.01 && at <= g.view.bottom() + 0.01)
            p.drawLine(QPointF(left_strip.left(), at), QPointF(left_strip.right(), at));
    }
    for (int x = x0; x <= x1; ++x) {
        const double at = g.grid.left() + x * g.cell;
        if (at >= g.view.left() - 0.01 && at <= g.view.right() + 0.01)
            p.drawLine(QPointF(at, top_strip.top()), QPointF(at, top_strip.bottom()));
    }
    // The picture's size is written in the corner only where there is room; a corner of 100 by 40
    // px gets size min(10, 13) = 10.
    if (corner.width() >= 30 && corner.height() >= 18) {
        p.setFont(Fonts::BOLD(std::clamp(int(std::min(corner.height() * 0.25, corner.width() * 0.13)), 8, 13)));
        p.setPen(QColor(0x8fb0b9));
        p.drawText(corner, Qt::AlignCenter, QStringLiteral("%1 × %2").arg(w()).arg(h()));
    }
}

void NonogramBoard::paint_rulers(QPainter &p, const Geometry &g) const
{
    if (g.ruler <= 0)
        return;
    const double left = std::max(g.grid.left(), g.view.left()), right = std::min(g.grid.right(), g.view.right());
    const double top = std::max(g.grid.top(), g.view.top()), bottom = std::min(g.grid.bottom(), g.view.bottom());
    if (left >= right || top >= bottom)
        return;
    const QRectF side(right, top, g.ruler, bottom - top), below(left, bottom, right - left, g.ruler);
    for (const QRectF &r : {side, below}) {
        p.fillRect(r, QColor(0x183641));
        p.setPen(QPen(QColor(0x426672), 1));
        p.drawRect(r);
    }
    p.setPen(QPen(QColor(0x527985), 1));
    p.drawLine(side.topLeft(), side.bottomLeft());
    p.drawLine(below.topLeft(), below.topRight());
    // The step is a multiple of five that keeps ticks at least 30 px apart: 20 px cells give 5,
    // while 4 px cells give ceil(1.5) * 5 = 10.
    const int step = std::max(5, int(std::ceil(30.0 / g.cell / 5)) * 5);
    QFont font = Fonts::BOLD(std::clamp(int(g.ruler * 0.48), 8, 11));
    p.setFont(font);
    const QFontMetricsF m(font);
    const int W = w(), H = h();
    // Each tick carries two counts, the rows above it and the rows left below it. For 20 rows the
    // tick at 5 shows 5 above and 15 below; a zero count is omitted.
    for (int k = 0; k <= H; k += step) {
        const double y = g.grid.top() + k * g.cell;
        if (y < g.view.top() - 1 || y > g.view.bottom() + 1)
            continue;
        p.setPen(QPen(QColor(0x6e98a3), 1));
        p.drawLine(QPointF(side.left(), y), QPointF(side.left() + 4, y));
        p.setPen(QColor(0xb9d0d6));
        const QRectF across(side.left() + 4, 0, g.ruler - 5, m.height());
        if (k > 0)
            p.drawText(across.translated(0, y - 2 - m.height()), Qt::AlignHCenter | Qt::AlignBottom, QString::number(k));
        if (H - k > 0)
            p.drawText(across.translated(0, y + 2), Qt::AlignHCenter | Qt::AlignTop, QString::number(H - k));
    }
    for (int k = 0; k <= W; k += step) {
        const double x = g.grid.left() + k * g.cell;
        if (x < g.view.left() - 1 || x > g.view.right() + 1)
            continue;
        p.setPen(QPen(QColor(0x6e98a3), 1));
        p.drawLine(QPointF(x, below.top()), QPointF(x, below.top() + 4));
        p.setPen(QColor(0xb9d0d6));
        if (k > 0) {
            const QString t = QString::number(k);
            // drawText with a point takes the baseline, hence the added ascent. The number before
            // the tick is shifted left by its own width so that it ends 2 px short of it.
            p.drawText(QPointF(x - 2 - m.horizontalAdvance(t), below.top() + 4 + m.ascent()), t);
        }
        if (W - k > 0)
            p.drawText(QPointF(x + 2, below.top() + 4 + m.ascent()), QString::number(W - k));
    }
}

void NonogramBoard::paint_badge(QPainter &p) const
{
    const QString text = QString::number(game->stroke_count);
    const QFont font = Fonts::BOLD(15);
    const double bw = std::max(38.0, QFontMetricsF(font).horizontalAdvance(text) + 20), bh = 30;
    // A touch point lifts the badge further, leaving its 30 px box 40 px above the finger instead
    // of 8 px above the mouse, so the hand does not cover it.
    QPointF at = cursor_position + QPointF(14, pointer >= 0 ? -70 : -38);
    // The lower bound is applied last, so on a widget too narrow for the badge the left margin
    // wins. std::clamp would be undefined there, with its bounds crossed.
    at.setX(std::max(4.0, std::min(at.x(), width() - bw - 4)));
    at.setY(std::max(4.0, std::min(at.y(), height() - 34.0)));
    QPainterPath path;
    path.addRoundedRect(QRectF(at, QSizeF(bw, bh)), 9, 9);
    p.fillPath(path, QColor(0x153844));
    p.setPen(QPen(QColor(0x36d4e5), 1));
    p.drawPath(path);
    p.setFont(font);
    p.setPen(QColor(0xf0fbff));
    p.drawText(QRectF(at, QSizeF(bw, bh)), Qt::AlignCenter, text);
}
