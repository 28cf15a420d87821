/*
 * Turns pointer positions into cell numbers and game states into a picture, with the short flight
 * of a moved piece between two boards. sync_checkers compares the board to show with shown_board
 * and, on a change it can trace, fills moving_path; advance then carries move_time forward until
 * the flight is over and asks the game to refresh. Painting and pointer input both measure from
 * square(), so what is drawn and what is pressed agree. Cell numbers are state indices: cell_at
 * undoes the flip of the view and centre_of applies it. Without a game or with an empty state
 * nothing is drawn.
 */
#include "table/table_board.h"

#include "app/shell/frame_driver.h"
#include "table/checkers_rules.h"
#include "table/chess_rules.h"
#include "table/table_board_read.h"
#include "table/table_board_source.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

using nlohmann::json;

namespace {

// The cells of a path, or nothing when any of them is not a square.
std::vector<int> read_path(const json &path)
{
    std::vector<int> cells;
    if (!path.is_array())
        return cells;
    for (const json &v : path) {
        int c = 0;
        if (!table_board_int(v, 0, 63, c))
            return {};
        cells.push_back(c);
    }
    return cells;
}

} // namespace

TableBoard::TableBoard(QWidget *parent) : QWidget(parent)
{
    // Without tracking, mouse moves arrive only while a button is down and hovering would not
    // work.
    setMouseTracking(true);
    setAttribute(Qt::WA_NoMousePropagation);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

TableBoard::~TableBoard()
{
    // The subscribed callback holds `this`, so it has to be gone before the widget is.
    stop_frames();
}

bool TableBoard::board_game() const
{
    return game && (game->game_kind() == QLatin1String("chess") || game->game_kind() == QLatin1String("checkers"));
}

QRect TableBoard::square() const
{
    // The 80 px leave room for the strips above and below the board. In a 500 x 480 widget the
    // side is min(500, 400) - 4 = 396 and the top is 42, enough for the upper strip, which starts
    // 37 px above the board.
    const int reserve = board_game() ? 80 : 0;
    const int side = std::max(0, std::min(width(), height() - reserve) - 4);
    return QRect((width() - side) / 2, (height() - side) / 2, side, side);
}

int TableBoard::cell_at(const QPointF &point) const
{
    const QRect sq = square();
    if (!game || sq.width() <= 0)
        return -1;
    const double x = point.x() - sq.left(), y = point.y() - sq.top();
    if (x < 0 || y < 0 || x >= sq.width() || y >= sq.height())
        return -1;
    const int n = board_game() ? 8 : 9;
    // The min keeps a point just short of the far edge from rounding into a column or row that
    // does not exist.
    const int col = std::min(n - 1, static_cast<int>(x / sq.width() * n));
    const int row = std::min(n - 1, static_cast<int>(y / sq.height() * n));
    const int cell = row * n + col;
    // A flipped board is turned by half a circle: the top left cell of the view, 0, is state cell
    // 63. Sudoku is not turned.
    return n == 8 && game->flipped() ? 63 - cell : cell;
}

void TableBoard::set_hovered(int cell)
{
    if (cell == hovered)
        return;
    hovered = cell;
    update();
}

void TableBoard::mouseMoveEvent(QMouseEvent *event)
{
    const bool live = game && !game->paused && !game->help_open;
    set_hovered(live ? cell_at(event->position()) : -1);
}

void TableBoard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !game)
        return;
    // The pause cover hides the grid, so there is nothing under it to press.
    if (!board_game() && game->paused)
        return;
    const int cell = cell_at(event->position());
    if (cell < 0)
        return;
    event->accept();
    emit cell_pressed(cell);
}

void TableBoard::leaveEvent(QEvent *)
{
    set_hovered(-1);
}

void TableBoard::resizeEvent(QResizeEvent *)
{
    // The old cell may no longer lie under the pointer, and the new one is unknown until the next
    // mouse move.
    hovered = -1;
    update();
}

std::optional<TableBoard::Cells> TableBoard::read_board(const json &board)
{
    if (!board.is_array() || board.size() != 64)
        return std::nullopt;
    Cells cells{};
    for (int i = 0; i < 64; ++i)
        if (!table_board_int(board[i], -6, 6, cells[i]))
            return std::nullopt;
    return cells;
}

int TableBoard::promoted(int piece, int index) const
{
    if (game && game->game_kind() == QLatin1String("checkers")) {
        const auto rules = game->state.find("rules");
        bool kings = true;
        if (rules != game->state.end() && rules->is_object()) {
            // Kings stay on unless the rules hold a boolean false here; a missing or odd value
            // changes nothing.
            const auto k = rules->find("kings");
            kings = !(k != rules->end() && k->is_boolean() && !k->get<bool>());
        }
        return CheckersRules::promote(piece, index, kings);
    }
    return ChessRules::promote(piece, index);
}

std::optional<TableBoard::Cells> TableBoard::entered_board() const
{
    if (!game)
        return std::nullopt;
    // `value` throws on a state that is not an object, so callers check that first, as draw and
    // sync_checkers do.
    auto cells = read_board(game->state.value("board", json()));
    if (!cells)
        return std::nullopt;
    const std::vector<int> path = read_path(game->path);
    if (path.size() >= 2) {
        // The start is emptied before the end is filled, so a draughts chain that ends where it
        // began keeps its piece.
        int piece = (*cells)[path.front()];
        (*cells)[path.front()] = 0;
        for (int c : path)
            piece = promoted(piece, c);
        (*cells)[path.back()] = piece;
    }
    return cells;
}

void TableBoard::sync_checkers()
{
    if (!board_game() || !game->state.is_object() || game->state.empty())
        return;
    const auto show = entered_board();
    std::vector<int> travel =
        read_path(game->path).size() >= 2 ? read_path(game->path) : read_path(game->state.value("last", json()));
    std::vector<int> to_show = show ? std::vector<int>(show->begin(), show->end()) : std::vector<int>{};
    // A repeated call with the same board neither restarts nor cuts a running flight.
    if (to_show == shown_board)
        return;
    // A different board ends the running flight. The first board shown, or one that cannot be
    // read, appears without a flight.
    moving_path.clear();
    if (shown_board.size() == 64 && to_show.size() == 64 && travel.size() >= 2) {
        // A chain extended by one more landing flies only from where the piece stands.
        while (travel.size() > 2 && shown_board[travel.front()] == 0)
            travel.erase(travel.begin());
        // With {40, 26} already shown, the path {40, 26, 12} has been cut to {26, 12} here. If the
        // start is still empty in shown_board, there is no piece to lift and nothing flies.
        const int source = travel.front(), target = travel.back();
        if (shown_board[source] != 0 && to_show[target] != 0) {
            moving_board = shown_board;
            moving_piece = shown_board[source];
            moving_board[source] = 0;
            moving_path = travel;
            move_time = 0;
        }
    }
    shown_board = to_show;
    if (animating()) {
        if (frames && !frame_subscription_)
            frame_subscription_ = frames->subscribe(this, [this](double dt) { advance(dt); });
    } else {
        stop_frames();
    }
    update();
}

void TableBoard::advance(double seconds)
{
    if (!animating())
        return;
    move_time += std::max(0.0, seconds);
    update();
    // Three cells make two legs, so such a path lasts 0.44 s. The path is cleared before refresh,
    // which therefore finds animating() false.
    if (move_time >= STEP_SECONDS * static_cast<double>(moving_path.size() - 1)) {
        moving_path.clear();
        stop_frames();
        if (game)
            game->refresh();
    }
}

void TableBoard::stop_frames()
{
    if (frames && frame_subscription_)
        frames->unsubscribe(frame_subscription_);
    // Zero means not subscribed; when the ticker has gone first, the number is simply dropped.
    frame_subscription_ = 0;
}

void TableBoard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    draw(p);
}

void TableBoard::draw(QPainter &p)
{
    if (!game || !game->state.is_object() || game->state.empty())
        return;
    const QRect sq = square();
    if (sq.width() <= 0)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (board_game())
        draw_board(p, sq);
    else if (game->paused)
        draw_pause_cover(p, sq);
    else
        draw_sudoku(p, sq);
}

QPointF TableBoard::centre_of(int cell, const QRect &sq) const
{
    // Cell 12 is column 4, row 1, so its centre lies 4.5 and 1.5 units in; flipped it is drawn at
    // 51, column 3, row 6.
    const int d = game && game->flipped() ? 63 - cell : cell;
    const double u = sq.width() / 8.0;
    return {sq.left() + (d % 8 + 0.5) * u, sq.top() + (d / 8 + 0.5) * u};
}
