/*
 * Shows the merge field and plays the frames of a drop over it. A click becomes a column for the
 * screen's drop. Frames given to animate are played by advance, which the host's frame driver
 * calls while a subscription is held; after the last one the screen is refreshed. paintEvent draws
 * the first frame when there is one and the screen's state otherwise. Painting and mouse handling
 * share the same geometry, so a click hits the column that is drawn there.
 */
#include "games/merge/merge_board.h"

#include "app/shell/fonts.h"
#include "app/shell/frame_driver.h"
#include "app/shell/main_window.h"
#include "games/merge/merge_game.h"
#include "games/merge/merge_rules.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

using nlohmann::json;

namespace {

const QColor kCell(0x172b35);
const QColor kBonus(0x00d9f5);
const QColor kTileInk = QColor::fromRgbF(0.96f, 0.99f, 1.0f);
const QRgb kTiles[8] = {0x3285c5, 0xa25bcc, 0x23a095, 0xcf7840, 0xce5782, 0x729b3f, 0xd25353, 0x6575db};

// Rows are counted with a floored division, so the cells above the field are row -1.
int row_of(int index)
{
    // C++ division rounds towards zero and would put -1 in row 0. With width 5, -1 gives -(5 / 5)
    // = -1, -5 gives -(9 / 5) = -1 and -6 gives -(10 / 5) = -2.
    return index >= 0 ? index / MergeRules::WIDTH : -((-index + MergeRules::WIDTH - 1) / MergeRules::WIDTH);
}

int column_of(int index)
{
    // % keeps the sign of a negative index: with width 5, -1 leaves -1, which becomes column 4,
    // and -5 becomes column 0.
    return ((index % MergeRules::WIDTH) + MergeRules::WIDTH) % MergeRules::WIDTH;
}

// The result has CELLS entries whatever the input, so paintEvent can index it by cell; a missing
// or non-integer entry counts as empty, 0.
std::vector<int> cells_of(const json &board)
{
    std::vector<int> out(size_t(MergeRules::CELLS), 0);
    if (board.is_array())
        for (size_t i = 0; i < out.size() && i < board.size(); ++i)
            out[i] = board[i].is_number_integer() ? board[i].get<int>() : 0;
    return out;
}

double smoothstep(double t)
{
    return t * t * (3 - 2 * t);
}

int level_of(const json &state, const char *key)
{
    const auto it = state.find(key);
    return it != state.end() && it->is_number_integer() ? it->get<int>() : 0;
}

} // namespace

MergeBoard::MergeBoard(MergeGame *screen, QWidget *parent) : QWidget(parent), game(screen), FONT(Fonts::BOLD(26))
{
    setObjectName(QStringLiteral("MergeBoard"));
    setMinimumSize(220, 300);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Without tracking, moves arrive only while a button is held, and hovering would show no
    // preview.
    setMouseTracking(true);
}

MergeBoard::~MergeBoard() = default;

// Whole pixels per cell, from the tighter of the two directions. On 220 × 300 that is min(216 / 5,
// 220 / 8) = 27.5, so 27. The lower bound of 1 keeps column_at from dividing by zero.
int MergeBoard::unit(QSizeF size)
{
    return std::max(1, int(std::floor(std::min((size.width() - 4) / MergeRules::WIDTH,
                                               (size.height() - BAND) / MergeRules::HEIGHT))));
}

QRectF MergeBoard::field(QSizeF size)
{
    const int u = unit(size);
    const double w = u * MergeRules::WIDTH, h = u * MergeRules::HEIGHT;
    return QRectF((size.width() - w) / 2, (size.height() - BAND - h) / 2 + BAND, w, h);
}

QPointF MergeBoard::centre(QSizeF size, int index)
{
    const QRectF f = field(size);
    const int u = unit(size);
    return f.topLeft() + QPointF((column_of(index) + 0.5) * u, (row_of(index) + 0.5) * u);
}

double MergeBoard::duration(const json &frame)
{
    if (frame.value("kind", std::string()) == "merge")
        return DURATION;
    int rows = 1;
    for (const json &m : frame.value("moves", json::array()))
        rows = std::max(rows, row_of(m.value("to", 0)) - row_of(m.value("from", 0)));
    return std::clamp(0.14 * rows, 0.2, 1.0) / 2;
}

QColor MergeBoard::colour(int level)
{
    // The eight colours repeat: level 9 looks like level 1.
    return QColor(kTiles[((std::max(1, level) - 1) % 8)]);
}

int MergeBoard::label_size(const QString &text, double side, const QFont &font)
{
    // Shrinks pixel by pixel until the text leaves 10 px of the side free. A side of 52 starts at
    // 22. The search ends at 9, which is used even if the text is wider; a small side starts lower
    // and is not measured.
    int size = std::min(26, int(std::floor(0.43 * side)));
    QFont f = font;
    while (size > 9) {
        f.setPixelSize(size);
        if (QFontMetricsF(f).horizontalAdvance(text) <= side - 10)
            break;
        --size;
    }
    return std::max(1, size);
}

void MergeBoard::draw_tile(QPainter &p, QPointF at, double side, int level, double opacity, const QFont &font)
{
    // Level 0 is an empty cell, so callers can pass their cells unfiltered.
    if (level <= 0 || side <= 5)
        return;
    const double s = side - 5;
    p.save();
    p.setOpacity(opacity);
    p.setPen(Qt::NoPen);
    p.setBrush(colour(level));
    p.drawRoundedRect(QRectF(at.x() - s / 2, at.y() - s / 2, s, s), 8, 8);
    const QString text = MergeRules::number(level);
    QFont f = font;
    f.setPixelSize(label_size(text, side, font));
    p.setFont(f);
    p.setPen(kTileInk);
    p.drawText(QRectF(at.x() - side / 2, at.y() - side / 2, side, side), Qt::AlignCenter, text);
    p.restore();
}

bool MergeBoard::reduced_motion() const
{
    return game && game->host && Preferences::boolValue(game->host->settings, "reduced_motion");
}

void MergeBoard::animate(const json &list)
{
    // Frames still playing are dropped. With reduced motion the list stays empty, so the state is
    // drawn at once and advance makes no refresh.
    frames.clear();
    if (!reduced_motion() && list.is_array())
        for (const json &f : list)
            frames.push_back(f);
    elapsed = 0;
    if (busy())
        listen();
    update();
}

void MergeBoard::clear_frames()
{
    frames.clear();
    elapsed = 0;
    stop_listening();
    update();
}

void MergeBoard::listen()
{
    // A subscription of 0 means none; the test keeps a second animate during play from subscribing
    // twice.
    if (subscription_ || !game || !game->host || !game->host->frames)
        return;
    QPointer<MergeBoard> self(this);
    subscription_ = game->host->frames->subscribe(this, [self](double dt) {
        if (self)
            self->advance(dt);
    });
}

void MergeBoard::stop_listening()
{
    if (subscription_ && game && game->host && game->host->frames)
        game->host->frames->unsubscribe(subscription_);
    subscription_ = 0;
}

void MergeBoard::advance(double dt)
{
    // The rules stay in front while they are open: the drop waits behind them.
    if (frames.empty() || (game && game->help_open()))
        return;
    elapsed += dt;
    if (elapsed >= duration(frames.front())) {
        frames.pop_front();
        // Time left over is dropped, so the next frame starts from its beginning.
        elapsed = 0;
        if (frames.empty()) {
            // Done before the refresh, with the list already empty, so busy() is false when the
            // screen refreshes.
            stop_listening();
            if (game)
                game->refresh();
            return;
        }
    }
    update();
}

int MergeBoard::column_at(QPointF at) const
{
    const QRectF f = field(size());
    if (!f.contains(at))
        return -1;
    // contains() accepts the right edge, where the division gives 5; the clamp makes that column
    // 4.
    return std::clamp(int(std::floor((at.x() - f.left()) / unit(size()))), 0, MergeRules::WIDTH - 1);
}

void MergeBoard::set_hovered(int column)
{
    if (column == hovered)
        return;
    hovered = column;
    update();
}

void MergeBoard::mouseMoveEvent(QMouseEvent *event)
{
    set_hovered(column_at(event->position()));
    event->accept();
}

void MergeBoard::leaveEvent(QEvent *event)
{
    set_hovered(-1);
    QWidget::leaveEvent(event);
}

void MergeBoard::mousePressEvent(QMouseEvent *event)
{
    const int column = event->button() == Qt::LeftButton ? column_at(event->position()) : -1;
    if (column < 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    set_hovered(column);
    if (game)
        game->drop(column);
}

void MergeBoard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit resized();
}

void MergeBoard::paintEvent(QPaintEvent *)
{
    if (!game || !game->state.is_object())
        return;
    const json &state = game->state;
    const QSizeF sz = size();
    const QRectF f = field(sz);
    const int u = unit(sz);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const QPointF coming(f.center().x(), f.top() - 30);
    draw_tile(p, coming, 52, level_of(state, "current"), 1.0, FONT);
    draw_tile(p, coming + QPointF(34, -25), 39, level_of(state, "next"), 0.88, FONT);

    p.setPen(Qt::NoPen);
    p.setBrush(kCell);
    for (int i = 0; i < MergeRules::CELLS; ++i) {
        const QPointF c = centre(sz, i);
        const double s = u - 4;
        p.drawRoundedRect(QRectF(c.x() - s / 2, c.y() - s / 2, s, s), 7, 7);
    }

    // While a frame plays, the resting tiles come from its own board, not from the state.
    const json *shown = busy() ? &frames.front() : nullptr;
    std::vector<int> cells = cells_of(shown ? shown->value("before", json::array()) : state.value("board", json::array()));
    if (shown)
        for (const json &m : shown->value("moves", json::array())) {
            // A moving tile is taken out of its cell, as it is drawn on its way further down. A
            // tile falling in has a negative index and no cell to empty.
            const int from = m.value("from", -1);
            if (from >= 0 && from < MergeRules::CELLS)
                cells[size_t(from)] = 0;
        }
    for (int i = 0; i < MergeRules::CELLS; ++i)
        draw_tile(p, centre(sz, i), u, cells[size_t(i)], 1.0, FONT);

    if (!busy() && !MergeRules::over(state) && hovered >= 0) {
        const int landing = MergeRules::landing(state.value("board", json::array()), hovered);
        if (landing >= 0) {
            QColor tint = QColor::fromRgbF(0.0f, 0.85f, 0.96f);
            tint.setAlphaF(0.06f);
            p.fillRect(QRectF(f.left() + hovered * u, f.top(), u, f.height()), tint);
            draw_tile(p, centre(sz, landing), u, level_of(state, "current"), 0.4, FONT);
        }
    }

    if (shown) {
        // Eased, so a tile starts and stops gently: a quarter of the time gives about 0.16 of the
        // way, half gives 0.5. The moving tiles come after the resting ones and so pass over them.
        const double t = smoothstep(std::min(1.0, elapsed / duration(*shown)));
        for (const json &m : shown->value("moves", json::array())) {
            const QPointF a = centre(sz, m.value("from", 0)), b = centre(sz, m.value("to", 0));
            draw_tile(p, a + (b - a) * t, u, m.value("level", 0), 1.0, FONT);
        }
        if (shown->value("bonus", false)) {
            QFont bonus = FONT;
            bonus.setPixelSize(16);
            p.setFont(bonus);
            p.setPen(kBonus);
            p.drawText(QPointF(f.left() + 6, f.top() - 6), QStringLiteral("Бонус!"));
        }
    }
}
