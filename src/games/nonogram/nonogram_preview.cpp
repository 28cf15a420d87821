/*
 * Draws a small thumbnail of a picture: its solution when revealed, otherwise a blank grid with a
 * question mark. The cells are scaled to fit the widget and centred in it.
 */
#include "games/nonogram/nonogram_preview.h"

#include "games/nonogram/nonogram_rules.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

NonogramPreview::NonogramPreview(QWidget *parent) : QWidget(parent)
{
    // Clicks pass through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NonogramPreview::paintEvent(QPaintEvent *)
{
    if (!picture.is_object() || picture.empty())
        return;
    QPainter p(this);
    // An unrevealed picture gets a 5 by 5 grid whatever its real size.
    const int w = revealed ? NonogramRules::width(picture) : 5;
    const int h = revealed ? NonogramRules::height(picture) : 5;
    if (w <= 0 || h <= 0)
        return;
    // Keeps 8 px free in each direction: a 108 px square showing 5 by 5 gets 20 px cells starting
    // at 4.
    const double unit = std::min((width() - 8.0) / w, (height() - 8.0) / h);
    if (unit <= 0)
        return;
    const QPointF origin(std::floor((width() - w * unit) / 2), std::floor((height() - h * unit) / 2));
    const QColor empty(0x29414d);
    const std::vector<int> cells = revealed ? NonogramRules::solution(picture) : std::vector<int>();
    // Above 15 cells a side the gaps between cells are dropped and neighbouring filled cells are
    // drawn as one strip. In a row 0 1 1 1 0 the strip runs from x = 1 to end = 4.
    if (revealed && std::max(w, h) > 15) {
        p.fillRect(QRectF(origin, QSizeF(w * unit, h * unit)), empty);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w;) {
                if (size_t(y * w + x) >= cells.size() || cells[y * w + x] != 1) {
                    ++x;
                    continue;
                }
                int end = x;
                while (end < w && size_t(y * w + end) < cells.size() && cells[y * w + end] == 1)
                    ++end;
                p.fillRect(QRectF(origin.x() + x * unit, origin.y() + y * unit, (end - x) * unit, unit), color);
                x = end;
            }
        return;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool on = revealed && size_t(y * w + x) < cells.size() && cells[y * w + x] == 1;
            // The one pixel left out at the top and left of each cell forms the grid lines.
            p.fillRect(QRectF(origin + QPointF(x * unit + 1, y * unit + 1), QSizeF(unit - 1, unit - 1)), on ? color : empty);
        }
    if (!revealed) {
        QFont font = p.font();
        // The lower bound matters because a font's pixel size must be above zero.
        font.setPixelSize(std::max(1, int(std::min(height() * 0.65, 36.0))));
        p.setFont(font);
        p.setPen(QColor(0xa0bdc9));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("?"));
    }
}
