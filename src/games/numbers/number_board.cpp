/*
 * Paints the cells of the game's state that fall in view and turns mouse input into taps or
 * scrolling. Painting and hit testing share one cell size derived from the widget's width, so a
 * tap lands on the cell that was drawn under it. Selection, hints and errors belong to the game
 * and are matched here by cell id. A change of size goes back to the game, which sets the height
 * this widget needs.
 */
#include "games/numbers/number_board.h"

#include "app/shell/fonts.h"
#include "games/numbers/number_game.h"
#include "games/numbers/number_rules.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

using nlohmann::json;

namespace {

const QColor kCell(0x192a34);
const QColor kHover(0x244553);
const QColor kSelected(0x176577);
const QColor kHinted(0x4a4631);
const QColor kError(0x703d49);
const QColor kInk(0xf4f8fc);
const QColor kGold(0xffd37a);
const QColor kCyan(0x00d9f5);
const QColor kGrid(0x3c5562);

bool holds(const std::vector<int64_t> &ids, int64_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

NumberBoard::NumberBoard(NumberGame *screen, QWidget *parent) : QWidget(parent), game(screen)
{
    setObjectName(QStringLiteral("NumberBoard"));
    // Without tracking, move events arrive only while a button is held, and hovering would show
    // nothing.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

// Two pixels are kept for the margins: a width of 362 gives cells of 40. The floor of 1 keeps the
// divisions by this value valid before the widget has a real width.
double NumberBoard::cell_size() const
{
    return std::max(1.0, (width() - 2) / double(NumberRules::WIDTH));
}

int NumberBoard::cell_at(QPoint point) const
{
    const double unit = cell_size();
    // The cast to int rounds towards zero, so a point just outside the grid would otherwise land
    // in row or column 0.
    if (point.x() < 1 || point.y() < 1)
        return -1;
    const int column = int((point.x() - 1) / unit);
    if (column >= NumberRules::WIDTH)
        return -1;
    // With cells of 40, the point (85, 45) is column 2, row 1, cell 11. The row has no upper bound
    // here, so a point below the last row gives an index past the field, which `choose_cell`
    // refuses.
    const int row = int((point.y() - 1) / unit);
    return row * NumberRules::WIDTH + column;
}

// Gives 0 while there is no field, which makes the drawing loop empty.
int NumberBoard::rows() const
{
    if (!game || !game->state.is_object() || !game->state.contains("board") || !game->state["board"].is_array())
        return 0;
    return int(game->state["board"].size()) / NumberRules::WIDTH;
}

// Adds spare rows around the view so that partly visible ones are drawn. With cells of 40, offset
// 100 and height 400, rows 2 to 12 show and [1, 14) is returned. With no rows `last` can fall to
// or below `first`, so callers must allow for an empty range.
std::pair<int, int> NumberBoard::visible_rows(int offset, int height) const
{
    const double unit = cell_size();
    const int first = std::max(0, int(offset / unit) - 1);
    const int last = std::min(rows(), first + int(height / unit) + 3);
    return {first, last};
}

std::pair<int, int> NumberBoard::view() const
{
    if (game && game->scroll && game->scroll->widget() == this)
        return {game->scroll->verticalScrollBar()->value(), game->scroll->viewport()->height()};
    return {0, height()};
}

void NumberBoard::paintEvent(QPaintEvent *)
{
    if (!game || !game->state.is_object())
        return;
    // Both arrays are read at the same index, so `ids` must be as long as `board`.
    const json &board = game->state["board"];
    const json &ids = game->state["ids"];
    const double unit = cell_size();
    const auto [offset, height] = view();
    const auto [first, last] = visible_rows(offset, height);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    QFont font = Fonts::BOLD(std::max(16, int(unit * 0.56)));
    p.setFont(font);
    // The selected id is turned into a position once for each paint, not once for each cell.
    const int selected_cell = game->selected >= 0 ? NumberRules::position_of(game->state, game->selected) : -1;
    for (int row = first; row < last; ++row)
        for (int column = 0; column < NumberRules::WIDTH; ++column) {
            const size_t i = size_t(row * NumberRules::WIDTH + column);
            const QRectF cell(1 + column * unit, 1 + row * unit, unit, unit);
            const int value = board[i].is_number_integer() ? board[i].get<int>() : 0;
            const int64_t id = ids[i].is_number_integer() ? ids[i].get<int64_t>() : -1;
            const bool hinted = value != 0 && holds(game->hint_ids, id);
            const bool chosen = value != 0 && int(i) == selected_cell;
            // Later tests override earlier ones: error beats hint, hint beats selection, selection
            // beats hover. A cleared cell holds 0 and keeps the plain fill whatever the marks say.
            QColor fill = kCell;
            if (value != 0) {
                if (int(i) == hovered)
                    fill = kHover;
                if (chosen)
                    fill = kSelected;
                if (hinted)
                    fill = kHinted;
                if (holds(game->errors, id))
                    fill = kError;
            }
            p.fillRect(cell, fill);
            if (value == 0)
                continue;
            p.setPen(hinted ? kGold : kInk);
            p.drawText(cell, Qt::AlignCenter, QString::number(value));
            if (chosen || hinted) {
                p.setPen(QPen(hinted ? kGold : kCyan, 1.5));
                p.setBrush(Qt::NoBrush);
                p.drawRect(cell.adjusted(2, 2, -2, -2));
            }
        }
    if (last <= first)
        return;
    // Drawn after the fills so they do not cover it. Without antialiasing, and with coordinates
    // floored and moved by half a pixel, each line stays one pixel wide even when the cell size is
    // fractional.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(kGrid, 1));
    const double top = std::floor(1 + first * unit) + 0.5;
    const double bottom = std::floor(1 + last * unit) + 0.5;
    for (int column = 0; column <= NumberRules::WIDTH; ++column) {
        const double x = std::floor(1 + column * unit) + 0.5;
        p.drawLine(QPointF(x, top), QPointF(x, bottom));
    }
    const double left = std::floor(1.0) + 0.5;
    const double right = std::floor(1 + NumberRules::WIDTH * unit) + 0.5;
    for (int row = first; row <= last; ++row) {
        const double y = std::floor(1 + row * unit) + 0.5;
        p.drawLine(QPointF(left, y), QPointF(right, y));
    }
}

void NumberBoard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    press_point = event->position().toPoint();
    pressed = true;
    dragging = false;
}

void NumberBoard::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const bool usable = game && game->available();
    hovered = usable ? cell_at(at) : -1;
    if (pressed && (event->buttons() & Qt::LeftButton)) {
        const QPoint moved = at - press_point;
        // Stays set until the release, so returning to the press point does not turn a drag back
        // into a tap.
        if (!dragging && std::hypot(moved.x(), moved.y()) > TAP_SLOP)
            dragging = true;
        // The field scrolls under the finger: the board moves with the pointer, so
        // the point under it stays where the press began.
        if (dragging && game && game->scroll) {
            QScrollBar *bar = game->scroll->verticalScrollBar();
            // `press_point` is in board coordinates and is not updated: after moving 20 px down
            // the bar drops by 20, the board follows, and the next offset starts from 0 again.
            bar->setValue(bar->value() - moved.y());
        }
    }
    update();
}

void NumberBoard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    const QPoint moved = at - press_point;
    // The distance is measured again because a quick flick can end without a move event that would
    // have set `dragging`.
    const bool tap = pressed && !dragging && std::hypot(moved.x(), moved.y()) <= TAP_SLOP;
    pressed = false;
    dragging = false;
    // Asked at the release, since the game may have changed while the button was down.
    if (tap && game && game->available())
        game->choose_cell(cell_at(at));
}

void NumberBoard::leaveEvent(QEvent *event)
{
    hovered = -1;
    update();
    QWidget::leaveEvent(event);
}

void NumberBoard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The width sets the cell size and so the height needed. The game sets a new minimum height
    // only when it differs, which ends the chain of resizes.
    if (game)
        game->_fit_board();
}
