/*
 * Turns mouse, touch and wheel input into strokes of painted cells and into panning and zooming of
 * a nonogram grid. geometry_for derives the layout from the widget size, zoom and a wanted pan,
 * and hit testing, scroll bars and zooming all build on it. A stroke runs through begin, drag and
 * finish_stroke, which bracket the owner's paint calls with begin_paint and end_paint. pointer
 * says who holds the stroke: -2 nobody, -1 the mouse, 0 or more a touch point. While it is taken,
 * other pointers cannot start one.
 */
#include "games/nonogram/nonogram_board.h"

#include "app/shell/fonts.h"
#include "app/shell/frame_driver.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using nlohmann::json;

namespace {

const char *const kBarStyle =
    "QScrollBar { background: #102832; border: none; border-radius: 5px; margin: 0; }"
    "QScrollBar::handle { background: #3e8797; border-radius: 5px; margin: 4px; min-width: 12px; min-height: 12px; }"
    "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: #55a9b9; }"
    "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
    "QScrollBar::add-page, QScrollBar::sub-page { background: none; }";

} // namespace

NonogramBoard::NonogramBoard(NonogramBoardOwner *owner, QWidget *parent) : QWidget(parent), game(owner)
{
    setObjectName(QStringLiteral("NonogramBoard"));
    setMinimumSize(280, 190);
    setMouseTracking(true);
    setAttribute(Qt::WA_AcceptTouchEvents);
    setFocusPolicy(Qt::ClickFocus);
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        auto *bar = new QScrollBar(o, this);
        bar->setStyleSheet(QString::fromLatin1(kBarStyle));
        bar->hide();
        // Bar values are the negated pan: value 120 means pan -120. setting_bars_ blocks the way
        // back while update_scrollbars runs; otherwise a pan of -12.4 would return from the bar
        // rounded to -12.
        connect(bar, &QScrollBar::valueChanged, this, [this, o](int value) {
            if (setting_bars_)
                return;
            QPointF wanted = pan;
            (o == Qt::Horizontal ? wanted.rx() : wanted.ry()) = -value;
            pan = geometry_for(wanted).pan;
            update();
        });
        (o == Qt::Horizontal ? hbar : vbar) = bar;
    }
    // Listens to the whole application, because a stroke may end over another widget; eventFilter
    // handles that.
    qApp->installEventFilter(this);
}

NonogramBoard::~NonogramBoard()
{
    qApp->removeEventFilter(this);
}

// Falls back to the square "size", then to 1. The result is at least 1, so the layout never
// divides by an empty grid.
int NonogramBoard::w() const
{
    return game ? std::max(1, int(game->picture.value("width", game->picture.value("size", 1)))) : 1;
}

int NonogramBoard::h() const
{
    return game ? std::max(1, int(game->picture.value("height", game->picture.value("size", 1)))) : 1;
}

// Largest whole-pixel cell at which grid and clues fit at zoom 1. A 10 × 10 picture with 3 clue
// slots each way in a 600 × 500 widget gives min(554, 454) / 13.35, about 34.01, so 34.
double NonogramBoard::base_cell() const
{
    const int n = std::max(w(), h());
    // Matches what geometry_for takes off besides the clues: 12 for margins and 12 next to the
    // grid make 24, and from 10 cells on a ruler of up to 22 makes 46.
    const double reserve = n < 10 ? 24 : 46;
    const QPoint s = game ? game->clue_slots : QPoint(1, 1);
    return std::max(1.0, std::floor(std::min((width() - reserve) / (w() + s.x() + 0.35),
                                             (height() - reserve) / (h() + s.y() + 0.35))));
}

double NonogramBoard::max_zoom() const
{
    return std::max(2.5, 32.0 / base_cell());
}

// Keeps clue numbers readable: the widest one plus 4 pixels has to fit a cell, with 10 as the
// least. A width of 11.2 needs 16, so a base cell of 8 gives zoom 2. The clamp in set_zoom needs
// this to stay at or below max_zoom, which holds up to 32 pixels.
double NonogramBoard::min_zoom() const
{
    double widest = 0;
    if (game) {
        QFont font = Fonts::BOLD(8);
        QFontMetricsF m(font);
        for (const char *key : {"rows", "columns"})
            for (const json &clue : game->clue_data.value(key, json::array()))
                for (const json &n : clue)
                    widest = std::max(widest, m.horizontalAdvance(QString::number(n.get<int>())));
    }
    const double min_clue = std::max(10.0, std::ceil(widest + 4));
    return std::max(1.0, min_clue / base_cell());
}

NonogramBoard::Geometry NonogramBoard::geometry_for(QPointF wanted) const
{
    Geometry g;
    const QPoint s = game ? game->clue_slots : QPoint(1, 1);
    const QSizeF S = size();
    g.cell = base_cell() * zoom;
    g.clue = std::min({g.cell, 22.0, S.width() * 0.36 / std::max(1, s.x()), S.height() * 0.36 / std::max(1, s.y())});
    const QPointF header((s.x() + 0.35) * g.clue, (s.y() + 0.35) * g.clue);
    g.ruler = std::max(w(), h()) < 10 ? 0 : std::clamp(g.clue, 14.0, 22.0);
    g.view = QRectF(QPointF(6, 6) + header,
                    QSizeF(S.width() - 12 - header.x() - (g.ruler + 12), S.height() - 12 - header.y() - (g.ruler + 12)));
    const QSizeF extent(w() * g.cell, h() * g.cell);
    // Pan runs from minus the overflow to 0. A grid 640 wide in a view of 400 overflows by 240, so
    // a wanted -300 becomes -240. A grid that fits has pan 0 and is centred instead.
    const double over_x = std::max(0.0, extent.width() - g.view.width());
    const double over_y = std::max(0.0, extent.height() - g.view.height());
    g.pan = QPointF(std::clamp(wanted.x(), -over_x, 0.0), std::clamp(wanted.y(), -over_y, 0.0));
    const double gx = over_x > 0 ? g.view.left() + g.pan.x() : g.view.left() + (g.view.width() - extent.width()) / 2;
    const double gy = over_y > 0 ? g.view.top() + g.pan.y() : g.view.top() + (g.view.height() - extent.height()) / 2;
    g.grid = QRectF(QPointF(gx, gy), extent);
    return g;
}

NonogramBoard::Geometry NonogramBoard::geometry() const
{
    return geometry_for(pan);
}

QPoint NonogramBoard::cell_at(QPointF point) const
{
    const Geometry g = geometry();
    if (!g.view.contains(point) || !g.grid.contains(point) || g.cell <= 0)
        return {-1, -1};
    const int x = int(std::floor((point.x() - g.grid.left()) / g.cell));
    const int y = int(std::floor((point.y() - g.grid.top()) / g.cell));
    // QRectF::contains accepts the right and bottom edges too, where the division gives x == w()
    // or y == h().
    if (x < 0 || y < 0 || x >= w() || y >= h())
        return {-1, -1};
    return {x, y};
}

void NonogramBoard::set_zoom(double value)
{
    finish_stroke();
    const Geometry before = geometry();
    // The view's middle is kept in cell units so that it stays in place. With a view of 400, cell
    // 20 and pan -100 it is (200 + 100) / 20 = 15; at cell 40 the new pan is 200 - 15 * 40 = -400.
    // The view is measured again because clue size can change with zoom.
    const QPointF centre = (before.view.center() - before.grid.topLeft()) / before.cell;
    zoom = std::clamp(value, min_zoom(), max_zoom());
    const Geometry after = geometry();
    pan = geometry_for(QPointF(after.view.width() / 2, after.view.height() / 2) - centre * after.cell).pan;
    update_scrollbars();
    update();
}

void NonogramBoard::pan_by(QPointF delta)
{
    pan = geometry_for(pan + delta).pan;
    update_scrollbars();
    update();
}

void NonogramBoard::update_scrollbars()
{
    if (!hbar || !vbar || !parentWidget())
        return;
    const Geometry g = geometry();
    setting_bars_ = true;
    const int bar = int(g.bar);
    hbar->setGeometry(QRectF(g.view.left(), g.view.bottom() + g.ruler + 2, g.view.width(), bar).toRect());
    vbar->setGeometry(QRectF(g.view.right() + g.ruler + 2, g.view.top(), bar, g.view.height()).toRect());
    const struct { QScrollBar *bar; double extent, view, pan; } axes[] = {
        {hbar, g.grid.width(), g.view.width(), g.pan.x()}, {vbar, g.grid.height(), g.view.height(), g.pan.y()}};
    for (const auto &a : axes) {
        // Rounding the page and the extent separately keeps the range in whole pixels: extent
        // 640.4 and view 400 give 0 to 240.
        const int page = int(std::lround(a.view));
        a.bar->setRange(0, std::max(0, int(std::lround(std::max(a.extent, a.view))) - page));
        a.bar->setPageStep(page);
        a.bar->setSingleStep(1);
        a.bar->setValue(int(std::lround(-a.pan)));
        a.bar->setVisible(a.extent - a.view > 0.5);
    }
    setting_bars_ = false;
}

void NonogramBoard::finish_stroke()
{
    // The state is reset before end_paint, so a call back into this method from the owner does not
    // end the same stroke twice. Calling it without a stroke only resets and repaints.
    const bool painting = dragging;
    dragging = false;
    panning = false;
    pointer = -2;
    axis = -1;
    if (painting && game)
        game->end_paint();
    update();
}

void NonogramBoard::celebrate()
{
    FrameDriver *frames = game ? game->frame_driver() : nullptr;
    if (!frames || (game && game->reduced_motion())) {
        reveal = 1.0;
        update();
        return;
    }
    reveal = 0.0;
    if (reveal_tick_)
        frames->unsubscribe(reveal_tick_);
    QPointer<FrameDriver> driver(frames);
    reveal_tick_ = frames->subscribe(this, [this, driver](double dt) {
        // Runs from 0 to 1 in about 0.43 seconds (1 / 2.3), whatever the frame rate.
        reveal = std::min(1.0, reveal + dt * 2.3);
        update();
        if (reveal >= 1.0 && driver) {
            const int id = reveal_tick_;
            // Cleared at once so that stop_reveal does not cancel the same id again. The
            // unsubscribe itself waits for the event loop, so it does not happen inside the
            // driver's own callback.
            reveal_tick_ = 0;
            QTimer::singleShot(0, driver, [driver, id] { if (driver) driver->unsubscribe(id); });
        }
    });
}

void NonogramBoard::stop_reveal(double value)
{
    FrameDriver *frames = game ? game->frame_driver() : nullptr;
    if (frames && reveal_tick_)
        frames->unsubscribe(reveal_tick_);
    reveal_tick_ = 0;
    reveal = value;
    update();
}

void NonogramBoard::begin(QPointF at, int who, bool right, bool middle)
{
    if (!game || pointer != -2 || game->help_open || !game->state.is_object())
        return;
    setFocus(Qt::MouseFocusReason);
    pointer = who;
    cursor_position = at;
    last_position_ = at;
    axis = -1;
    // Middle-button panning returns before the check for a solved picture, so a finished board can
    // still be moved.
    panning = middle;
    if (middle)
        return;
    if (game->state.value("outcome", std::string()) == "solved") {
        pointer = -2;
        return;
    }
    start_cell = cell_at(at);
    last_cell = start_cell;
    hover = start_cell;
    if (start_cell.x() < 0) {
        pointer = -2;
        return;
    }
    const int tool_value = right ? 0 : (game->tool == 0 ? 1 : game->tool == 1 ? 0 : -1);
    const int index = start_cell.y() * w() + start_cell.x();
    const int current = game->state["cells"][index].get<int>();
    // Starting on a cell that already holds the tool's value clears it with -1. The value is fixed
    // for the whole stroke: tool 0 on a cell of 1 paints -1 over all cells it crosses, instead of
    // toggling each one.
    paint_value = current == tool_value ? -1 : tool_value;
    dragging = true;
    game->begin_paint();
    game->paint(index, paint_value);
    update();
}

void NonogramBoard::drag(QPointF at, QPointF motion)
{
    cursor_position = at;
    if (panning) {
        pan_by(motion);
        return;
    }
    if (!dragging || !game)
        return;
    QPoint cell = cell_at(at);
    // Outside the grid nothing is painted and last_cell stays, so coming back joins up from there.
    if (cell.x() < 0) {
        update();
        return;
    }
    if (axis < 0 && cell != start_cell) {
        const QPoint d = cell - start_cell;
        // The first other cell locks the stroke to a row or column, and a tie picks the row. From
        // (3, 3) to (5, 4) the row wins, so the cell becomes (5, 3).
        axis = std::abs(d.x()) >= std::abs(d.y()) ? 0 : 1;
    }
    if (axis == 0)
        cell.setY(start_cell.y());
    else if (axis == 1)
        cell.setX(start_cell.x());
    const QPoint d = cell - last_cell;
    // Fills the cells that a fast pointer skipped: from x = 3 to 7 it takes 4 steps and paints 3,
    // 4, 5, 6 and 7. With 0 steps the same cell is painted again, without a division by zero.
    const int steps = std::max(std::abs(d.x()), std::abs(d.y()));
    for (int i = 0; i <= steps; ++i) {
        const int x = last_cell.x() + (steps ? int(std::lround(double(d.x()) * i / steps)) : 0);
        const int y = last_cell.y() + (steps ? int(std::lround(double(d.y()) * i / steps)) : 0);
        game->paint(y * w() + x, paint_value);
    }
    last_cell = cell;
    hover = cell;
    update();
}

void NonogramBoard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    pan = QPointF(0, 0);
    QPointer<NonogramBoard> self(this);
    QTimer::singleShot(0, this, [self] { if (self) self->update_scrollbars(); });
    update();
}

void NonogramBoard::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // Mouse events synthesized from touch are ignored, since event handles the touch itself and
    // the stroke would otherwise run twice.
    if (event->source() != Qt::MouseEventNotSynthesized)
        return;
    const Qt::MouseButton b = event->button();
    if (b == Qt::LeftButton || b == Qt::RightButton || b == Qt::MiddleButton)
        begin(event->position(), -1, b == Qt::RightButton, b == Qt::MiddleButton);
}

void NonogramBoard::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (event->source() != Qt::MouseEventNotSynthesized)
        return;
    const QPointF at = event->position();
    if (!dragging) {
        const QPoint cell = cell_at(at);
        if (cell != hover) {
            hover = cell;
            update();
        }
    }
    if (pointer == -1) {
        const QPointF motion = at - last_position_;
        last_position_ = at;
        drag(at, motion);
    }
}

void NonogramBoard::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->source() == Qt::MouseEventNotSynthesized && pointer == -1)
        finish_stroke();
}

void NonogramBoard::wheelEvent(QWheelEvent *event)
{
    event->accept();
    if (!game || event->angleDelta().y() == 0)
        return;
    // The two amounts undo each other: 1.5 + 0.3 = 1.8, and 1.8 - 1.8 / 6 = 1.5.
    game->change_zoom(event->angleDelta().y() > 0 ? zoom * 0.2 : -zoom / 6);
}

void NonogramBoard::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (hover != QPoint(-1, -1) && !dragging) {
        hover = QPoint(-1, -1);
        update();
    }
}

bool NonogramBoard::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto *touch = static_cast<QTouchEvent *>(event);
        // Only the point that began the stroke moves or ends it; further fingers are passed over.
        for (const QEventPoint &pt : touch->points()) {
            if (pt.state() == QEventPoint::Pressed && pointer == -2)
                begin(pt.position(), pt.id());
            else if (pt.id() == pointer && pt.state() == QEventPoint::Updated) {
                const QPointF motion = pt.position() - last_position_;
                last_position_ = pt.position();
                drag(pt.position(), motion);
            } else if (pt.id() == pointer && pt.state() == QEventPoint::Released)
                finish_stroke();
        }
        // A cancelled touch may bring no released point, so the stroke is closed here.
        if (event->type() == QEvent::TouchCancel && pointer >= 0)
            finish_stroke();
        event->accept();
        return true;
    }
    default:
        return QWidget::event(event);
    }
}

// Only observes: it returns false throughout, so events still reach their targets. Events for the
// board itself are left to its own handlers.
bool NonogramBoard::eventFilter(QObject *watched, QEvent *event)
{
    // A release anywhere in the window ends the stroke that began on the board.
    if (pointer == -2 || watched == this)
        return false;
    if (event->type() == QEvent::MouseButtonRelease && pointer == -1) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton || mouse->button() == Qt::RightButton || mouse->button() == Qt::MiddleButton)
            finish_stroke();
    } else if (event->type() == QEvent::TouchEnd && pointer >= 0) {
        finish_stroke();
    } else if (event->type() == QEvent::ApplicationDeactivate) {
        // After the application loses focus the release may never arrive, so the stroke ends now.
        finish_stroke();
    }
    return false;
}
