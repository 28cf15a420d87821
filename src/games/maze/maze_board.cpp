/*
 * Paints the maze held by its screen and turns pointer and key input into direction numbers: 0 up,
 * 1 right, 2 down, 3 left, with -1 for no step. Mouse events go through press, motion and release,
 * which share the swipe's start point and the dragging flag; what they answer goes to the screen's
 * step. Painting works from the screen's JSON state: the static helpers choose the shown cells,
 * their size and which are lit, then fills, walls, light and token are drawn in that order.
 */
#include "games/maze/maze_board.h"

#include "games/maze/maze_game.h"
#include "games/maze/maze_rules.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using nlohmann::json;

namespace {

const QColor kPlate(0x102631);
const QColor kDark(0x0b1a22);
const QColor kVisited(0x1d4650);
const QColor kEven(0x17333d);
const QColor kOdd(0x193843);
const QColor kWall(0x80ac9c);
const QColor kLight(0xffd56a);
const QColor kLightRing(0xfff0b0);

QPoint point_of(const json &p)
{
    return QPoint(p.at(0).get<int>(), p.at(1).get<int>());
}

bool was_visited(const json &state, int index)
{
    const json &visited = state.at("visited");
    return std::find(visited.begin(), visited.end(), json(index)) != visited.end();
}

// A state without a difficulty counts as 1, so it is drawn whole and fully lit.
bool hard(const json &state)
{
    return state.value("difficulty", 1) == 2;
}

// The little nuf: body, two head lobes with eyes, and a beak.
void draw_token(QPainter &p, QPointF c, double cell)
{
    // Every measure below is a share of this radius, so the figure scales with the cell: a cell of
    // 40 gives 10.
    const double r = 0.25 * cell;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd9a15d));
    p.drawEllipse(QPointF(c.x(), c.y() + 0.15 * r), r, r);
    p.setBrush(QColor(0xe8bd7b));
    for (double side : {-1.0, 1.0})
        p.drawEllipse(QPointF(c.x() + side * 0.48 * r, c.y() - 0.35 * r), 0.58 * r, 0.58 * r);
    for (double side : {-1.0, 1.0}) {
        const QPointF eye(c.x() + side * 0.43 * r, c.y() - 0.34 * r);
        p.setBrush(QColor(0xf8f0d4));
        p.drawEllipse(eye, 0.24 * r, 0.24 * r);
        p.setBrush(QColor(0x14242b));
        p.drawEllipse(eye, 0.1 * r, 0.1 * r);
    }
    p.setBrush(QColor(0xf3c64e));
    const QPointF beak[3] = {{c.x() - 0.14 * r, c.y() - 0.05 * r},
                             {c.x() + 0.14 * r, c.y() - 0.05 * r},
                             {c.x(), c.y() + 0.18 * r}};
    p.drawPolygon(beak, 3);
}

void draw_light(QPainter &p, QPointF c, double cell)
{
    p.setPen(Qt::NoPen);
    QColor glow = kLight;
    glow.setAlphaF(0.22f);
    p.setBrush(glow);
    p.drawEllipse(c, 0.28 * cell, 0.28 * cell);
    p.setBrush(kLight);
    p.drawEllipse(c, 0.14 * cell, 0.14 * cell);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kLightRing, 1.4));
    p.drawEllipse(c, 0.23 * cell, 0.23 * cell);
}

} // namespace

MazeBoard::MazeBoard(MazeGame *screen, QWidget *parent) : QWidget(parent), game(screen)
{
    setObjectName(QStringLiteral("MazeBoard"));
    setMinimumSize(280, 280);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::StrongFocus);
}

int MazeBoard::swipe_direction(QPointF delta)
{
    const double dx = delta.x(), dy = delta.y();
    if (std::hypot(dx, dy) < MIN_SWIPE)
        return -1;
    // Screen y grows downward, so a negative dy is up: (20, -5) is about 20.6 long and gives 1,
    // (3, -15) gives 0.
    if (std::abs(dx) > std::abs(dy))
        return dx > 0 ? 1 : 3;
    return dy > 0 ? 2 : 0;
}

int MazeBoard::key_direction(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_W:
        return 0;
    case Qt::Key_Right:
    case Qt::Key_D:
        return 1;
    case Qt::Key_Down:
    case Qt::Key_S:
        return 2;
    case Qt::Key_Left:
    case Qt::Key_A:
        return 3;
    default:
        return -1;
    }
}

int MazeBoard::press(QPointF at)
{
    press_position = at;
    dragging = true;
    return -1;
}

int MazeBoard::motion(QPointF at)
{
    if (!dragging)
        return -1;
    const QPointF delta = at - press_position;
    // With a press at x = 100, a move to 130 is too short, and one to 136 steps right and moves
    // the start to 136. A release at 140 is then a 4-pixel swipe and adds nothing, while one at
    // 150 is 14 pixels long and steps again.
    if (std::hypot(delta.x(), delta.y()) <= DRAG_STEP)
        return -1;
    // The next step is measured from here, so a long drag walks cell by cell.
    press_position = at;
    return swipe_direction(delta);
}

int MazeBoard::release(QPointF at)
{
    if (!dragging)
        return -1;
    dragging = false;
    return swipe_direction(at - press_position);
}

QSize MazeBoard::shown(const json &state)
{
    if (hard(state))
        return QSize(WINDOW, WINDOW);
    return QSize(state.value("width", 1), state.value("height", 1));
}

QPoint MazeBoard::window_origin(const json &state)
{
    if (!hard(state))
        return QPoint(0, 0);
    const QPoint at = point_of(state.at("position"));
    const int w = state.value("width", WINDOW), h = state.value("height", WINDOW);
    // The window is centred on the player until it meets an edge. In a maze 31 wide, x = 3 gives
    // 0, x = 15 gives 10 and x = 29 gives 20, the last start that fits 11 cells. The inner max
    // keeps the upper bound from falling below 0, which std::clamp does not allow.
    return QPoint(std::clamp(at.x() - SIGHT, 0, std::max(0, w - WINDOW)),
                  std::clamp(at.y() - SIGHT, 0, std::max(0, h - WINDOW)));
}

bool MazeBoard::lit(const json &state, int x, int y)
{
    if (!hard(state))
        return true;
    const QPoint at = point_of(state.at("position"));
    // From (10, 10) the cell (13, 12) is 5 steps off and lit; (14, 12) is 6 off and needs an
    // earlier visit.
    if (std::abs(x - at.x()) + std::abs(y - at.y()) <= SIGHT)
        return true;
    return was_visited(state, y * state.value("width", 1) + x);
}

int MazeBoard::cell_size(QSize board, QSize cells)
{
    // The 12 pixels leave room for the plate, which reaches 5 past the cells on each side. A 292 ×
    // 412 board with 11 × 11 cells gives 25 across and 36 down, so cells are 25. The floor of 8
    // wins on a tiny board, even if the maze is then larger than the board.
    const int across = (board.width() - 12) / std::max(1, cells.width());
    const int down = (board.height() - 12) / std::max(1, cells.height());
    return std::max(8, std::min(across, down));
}

void MazeBoard::paintEvent(QPaintEvent *)
{
    if (!game || game->state.is_null() || !game->state.is_object())
        return;
    const json &state = game->state;
    const int width = state.value("width", 1);
    const QSize cells = shown(state);
    const QPoint origin = window_origin(state);
    const int cell = cell_size(size(), cells);
    const QPoint block((this->width() - cells.width() * cell) / 2, (height() - cells.height() * cell) / 2);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kPlate);
    p.drawRoundedRect(QRectF(block.x() - 5, block.y() - 5, cells.width() * cell + 10, cells.height() * cell + 10), 12, 12);

    // One flag per cell spares a search of the visited list for each fill colour. Indexes past the
    // grid are skipped here; a negative one turns into a huge size_t and is skipped as well.
    std::vector<bool> visited(state.at("cells").size(), false);
    for (const json &index : state.at("visited"))
        if (index.get<size_t>() < visited.size())
            visited[index.get<size_t>()] = true;

    // Fills first, walls after: a neighbour's fill must not paint over half a wall.
    const auto each_cell = [&](auto &&draw) {
        for (int row = 0; row < cells.height(); ++row)
            for (int column = 0; column < cells.width(); ++column) {
                const int x = origin.x() + column, y = origin.y() + row;
                draw(x, y, y * width + x, QRectF(block.x() + column * cell, block.y() + row * cell, cell, cell));
            }
    };
    each_cell([&](int x, int y, int index, const QRectF &r) {
        if (!lit(state, x, y))
            p.fillRect(r, kDark);
        else
            p.fillRect(r, visited[size_t(index)] ? kVisited : (x + y) % 2 == 0 ? kEven : kOdd);
    });
    p.setPen(QPen(kWall, 2, Qt::SolidLine, Qt::RoundCap));
    each_cell([&](int x, int y, int index, const QRectF &r) {
        if (!lit(state, x, y))
            return;
        // A set bit means the way is open: 1 up, 2 right, 4 down, 8 left. A mask of 6 therefore
        // draws the top and left walls. Dark cells draw none, but a lit neighbour still draws the
        // walls in its own mask.
        const int mask = state.at("cells").at(size_t(index)).get<int>();
        if (!(mask & 1))
            p.drawLine(r.topLeft(), r.topRight());
        if (!(mask & 2))
            p.drawLine(r.topRight(), r.bottomRight());
        if (!(mask & 4))
            p.drawLine(r.bottomLeft(), r.bottomRight());
        if (!(mask & 8))
            p.drawLine(r.topLeft(), r.bottomLeft());
    });

    const auto centre = [&](QPoint at) {
        return QPointF(block.x() + (at.x() - origin.x() + 0.5) * cell, block.y() + (at.y() - origin.y() + 0.5) * cell);
    };
    const QRect window(origin, cells);
    const QPoint exit = point_of(state.at("exit"));
    // The light shows through the darkness: it is what the player walks toward.
    if (window.contains(exit))
        draw_light(p, centre(exit), cell);
    // No window test is needed: the window is placed around this position.
    draw_token(p, centre(point_of(state.at("position"))), cell);
}

void MazeBoard::step(int direction)
{
    if (direction >= 0 && game)
        game->step(direction);
}

void MazeBoard::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // A finger's press does not pull the keyboard focus; a mouse's does.
    if (event->source() == Qt::MouseEventNotSynthesized)
        setFocus(Qt::MouseFocusReason);
    // The answer is dropped because a press by itself asks for no step.
    press(event->position());
}

void MazeBoard::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    step(motion(event->position()));
}

void MazeBoard::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() == Qt::LeftButton)
        step(release(event->position()));
}

void MazeBoard::keyPressEvent(QKeyEvent *event)
{
    const int direction = key_direction(event->key());
    if (direction < 0 || event->isAutoRepeat()) {
        // A held key repeats nothing, but it is still ours.
        if (direction >= 0)
            event->accept();
        else
            QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    step(direction);
}
