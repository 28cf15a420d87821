/*
 * Draws the chain and turns finger swipes into steering calls on the game screen. Painting reads
 * the screen's state, the body before the last step and the progress between the two, so the
 * screen must ask for repaints as time passes. Grid and overlay placement both rest on field() and
 * cell_size(). Touches pass through event() to the press, move and release methods, which share
 * one remembered point.
 */
#include "games/nuf_snake/nuf_snake_board.h"

#include "app/shell/main_window.h"
#include "games/nuf_snake/nuf_snake_art.h"
#include "games/nuf_snake/nuf_snake_game.h"
#include "games/nuf_snake/nuf_snake_rules.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>

using nlohmann::json;

namespace {

// Maps a JSON cell [x, y] to its centre in board pixels. With 20 px cells, [5, 8] lies 110 px
// right of and 170 px below the grid's top left corner.
QPointF cell_centre(const QRectF &grid, double cell, const json &c)
{
    return grid.topLeft() + QPointF((c[0].get<int>() + 0.5) * cell, (c[1].get<int>() + 0.5) * cell);
}

} // namespace

NufSnakeBoard::NufSnakeBoard(NufSnakeGame *screen, QWidget *parent) : QWidget(parent), game(screen)
{
    setObjectName(QStringLiteral("NufSnakeBoard"));
    setMinimumSize(260, 230);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_AcceptTouchEvents);
}

// The tighter dimension decides, after 16 px are kept back for the frame and margin. At 260 x 230
// the width allows 20 px and the height 13, so cells are 13 px. Sizes under the margin give 0,
// which paintEvent() treats as nothing to draw.
int NufSnakeBoard::cell_size(QSizeF size)
{
    return std::max(0, int(std::floor(std::min((size.width() - 16) / NufSnakeRules::WIDTH,
                                               (size.height() - 16) / NufSnakeRules::HEIGHT))));
}

QRectF NufSnakeBoard::field() const
{
    const int cell = cell_size(size());
    const double w = cell * NufSnakeRules::WIDTH, h = cell * NufSnakeRules::HEIGHT;
    return QRectF(std::floor((width() - w) / 2), std::floor((height() - h) / 2), w, h);
}

void NufSnakeBoard::place_overlay()
{
    if (!overlay)
        return;
    const QRectF grid = field();
    // The bottom edge of the button stays 10 px above the grid's, whatever the cell size.
    overlay->setGeometry((width() - 250) / 2, int(grid.bottom() - 58), 250, 48);
    overlay->raise();
}

void NufSnakeBoard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place_overlay();
}

void NufSnakeBoard::touch_press(QPointF at)
{
    tracking = true;
    remembered = at;
}

void NufSnakeBoard::touch_release(QPointF at)
{
    tracking = false;
    remembered = at;
}

void NufSnakeBoard::touch_move(QPointF at)
{
    if (!tracking || !game)
        return;
    const QPointF d = at - remembered;
    // Short moves leave the remembered point alone, so a slow swipe adds up until it passes the
    // threshold.
    if (std::hypot(d.x(), d.y()) <= SWIPE)
        return;
    // One long swipe may turn several times: each turn measures afresh from here.
    remembered = at;
    if (std::abs(d.x()) > std::abs(d.y()))
        game->steer(d.x() > 0 ? 1 : -1, 0);
    else
        game->steer(0, d.y() > 0 ? 1 : -1);
}

void NufSnakeBoard::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void NufSnakeBoard::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

bool NufSnakeBoard::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto *touch = static_cast<QTouchEvent *>(e);
        if (!touch->points().isEmpty()) {
            const QPointF at = touch->points().first().position();
            if (e->type() == QEvent::TouchBegin)
                touch_press(at);
            else if (e->type() == QEvent::TouchEnd)
                touch_release(at);
            else
                touch_move(at);
        }
        // Qt sends the later updates and the end of a touch only to a widget that accepted its
        // beginning.
        e->accept();
        return true;
    }
    default:
        return QWidget::event(e);
    }
}

void NufSnakeBoard::paintEvent(QPaintEvent *)
{
    if (!game || !game->state.is_object())
        return;
    const json &s = game->state;
    const QRectF grid = field();
    const double cell = cell_size(size());
    if (cell <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x477983), 2));
    p.setBrush(QColor(0x142f39));
    p.drawRoundedRect(grid.adjusted(-3, -3, 3, 3), 12, 12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x193740));
    for (int y = 0; y < NufSnakeRules::HEIGHT; ++y)
        for (int x = 0; x < NufSnakeRules::WIDTH; ++x)
            if ((x + y) % 2 == 0)
                p.drawRect(QRectF(grid.left() + x * cell, grid.top() + y * cell, cell, cell));

    const json &food = s["food"];
    if (food.size() == 2) {
        const QPointF at = cell_centre(grid, cell, food);
        QColor glow(0xd9bd6c);
        glow.setAlphaF(0.15f);
        p.setBrush(glow);
        p.drawEllipse(at, 0.46 * cell, 0.46 * cell);
        NufSnakeArt::body(p, at, cell, NufSnakeArt::GOLDEN, 0, false);
    }

    const double progress = game->progress();
    const json &body = s["body"];
    const json &before = game->previous;
    QVector<QPointF> points;
    for (size_t i = 0; i < body.size(); ++i) {
        const QPointF to = cell_centre(grid, cell, body[i]);
        // After growth the body is one longer than before, so the last bird has no earlier cell
        // and stands still. The others glide: at progress 0.25 a head going from column 5 to 6 is
        // drawn at column 5.25.
        const QPointF from = before.is_array() && i < before.size() ? cell_centre(grid, cell, before[i]) : to;
        points << from + (to - from) * progress;
    }
    NufSnakeArt::flock(p, points, cell, progress * 2 * M_PI, game->running());
}
