/*
 * Runs the tower's play area as a loop over the JSON state held by the screen. Each step moves the
 * sway first, then exactly one of collapse, drop or claw, then the camera, and paint draws from
 * the same geometry methods. A drop is settled at release: start_drop stores the result in
 * `pending`, the fall only plays it out, and finish_drop commits it. Input goes to the screen
 * first, which calls start_drop back if a drop is allowed. Positions in the state are fractions of
 * the usable width; pixels appear only here.
 */
#include "games/tower/tower_board.h"

#include "app/shell/frame_driver.h"
#include "games/tower/tower_diagram.h"
#include "games/tower/tower_game.h"
#include "games/tower/tower_rules.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>

using nlohmann::json;

namespace {

// Eases from 0 to 1 with no speed at either end: 0.25 gives 0.156, 0.5 gives 0.5. Expects t
// already clamped to 0..1.
double smooth(double t)
{
    return t * t * (3 - 2 * t);
}

// A missing key or a value of another type gives the fallback instead of an exception.
double number(const json &v, const char *key, double fallback)
{
    const auto it = v.find(key);
    return it != v.end() && it->is_number() ? it->get<double>() : fallback;
}

// A frame after a stall must not throw the claw across the rail in one go.
constexpr double kLongestFrame = 0.1;

} // namespace

TowerBoard::TowerBoard(TowerGame *screen, QWidget *parent) : QWidget(parent), game(screen)
{
    setObjectName(QStringLiteral("TowerBoard"));
    setMinimumSize(280, 360);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::StrongFocus);
    // Without this Qt delivers touches only as mouse presses, and the touch branch in event()
    // would not run.
    setAttribute(Qt::WA_AcceptTouchEvents);
}

void TowerBoard::attach(FrameDriver *driver)
{
    if (!driver)
        return;
    // The callback may be called after the board has gone, so it checks a guarded pointer rather
    // than `this`.
    QPointer<TowerBoard> self(this);
    driver->subscribe(this, [self](double dt) {
        if (self)
            self->step(dt);
    });
}

// Null until the screen holds a state object; the methods here treat that as an empty tower.
const json *TowerBoard::state() const
{
    return game && game->state.is_object() ? &game->state : nullptr;
}

int TowerBoard::floor_count() const
{
    const json *s = state();
    if (!s)
        return 0;
    const auto it = s->find("floors");
    return it != s->end() && it->is_array() ? int(it->size()) : 0;
}

// At least 1, because the sway is divided by it to become a fraction. A 280 px view leaves 256.
double TowerBoard::usable() const
{
    return std::max(1, width() - 2 * SIDE);
}

// Grows with height: at full sway and instability 0.5, floor 10 moves 0.5 * (2.5 + 16.5) = 9.5 px.
// The index may equal floor_count(), which is the place where the next floor will land.
double TowerBoard::sway_offset(int index) const
{
    return index <= 0 ? 0.0 : sway_value * visual_instability * (2.5 + 1.65 * index);
}

// Relative to the top floor, which leans at most 0.012 rad times the instability however tall the
// tower is. The divisor is kept at 1 or more for a lone base house.
double TowerBoard::tilt(int index) const
{
    const json *s = state();
    if (!s || index <= 0)
        return 0.0;
    return std::sin(sway_phase) * number(*s, "instability", 0.0) * 0.012 * index / std::max(1, floor_count() - 1);
}

// A 360 px view gives 220 / 35, so 6 floors; the result stays within 3 to 7.
int TowerBoard::visible_floors(int view_height)
{
    return std::clamp(int(std::floor((view_height - 140) / double(FLOOR_STEP))), 3, 7);
}

// With 10 floors and room for 6 the picture moves down 4 * 35 = 140 px; a tower that fits is not
// moved.
double TowerBoard::lift_target() const
{
    return std::max(0, (floor_count() - visible_floors(height())) * FLOOR_STEP);
}

// In a 360 px view without lift the base house has its top at 295 and each floor above it 35 px
// less. Passing floor_count() gives the landing height.
double TowerBoard::floor_top(int index) const
{
    return height() - 30 + camera_lift - (index + 1) * FLOOR_STEP;
}

// Normally 82. Once the landing place is above 178 the claw follows it up, but not beyond 76, so a
// landing top of 177 gives 79.
double TowerBoard::claw_top() const
{
    const double target = floor_top(floor_count());
    return target < 178 ? std::max(76.0, target - 98) : 82.0;
}

double TowerBoard::current_top_shift() const
{
    return sway_offset(floor_count() - 1) / usable();
}

// Each floor starts 0.025 of the progress after the one below, so floor 5 waits until 0.1 and at
// 0.5 has d = 0.472. The factor 1.18 makes up for the late start: floors up to the seventh reach d
// = 1 before the progress ends.
TowerBoard::Shift TowerBoard::collapse_shift(int i) const
{
    if (!collapsing || i <= 0)
        return {};
    const double d = std::clamp((collapse_progress - (i - 1) * 0.025) * 1.18, 0.0, 1.0);
    const double e = smooth(d);
    return {collapse_direction * e * (18 + 8 * i), d * d * (12 + 7 * i), collapse_direction * e * (0.12 + 0.045 * i)};
}

std::vector<TowerFloorShape> TowerBoard::shown_floors(bool with_collapse) const
{
    std::vector<TowerFloorShape> out;
    const json *s = state();
    if (!s)
        return out;
    const json &floors = s->at("floors");
    const double u = usable();
    for (int i = 0; i < int(floors.size()); ++i) {
        const json &f = floors[size_t(i)];
        TowerFloorShape shape;
        shape.cx = SIDE + number(f, "x", 0.5) * u + sway_offset(i);
        shape.width = number(f, "width", 0.3) * u;
        shape.top = floor_top(i);
        shape.turn = tilt(i);
        // The style is fetched as JSON and tested first, so a value that is not an integer becomes
        // style 0 rather than an exception.
        shape.style = f.value("style", json(0)).is_number_integer() ? f["style"].get<int>() : 0;
        if (with_collapse) {
            const Shift shift = collapse_shift(i);
            shape.cx += shift.dx;
            shape.top += shift.dy;
            shape.turn += shift.turn;
        }
        out.push_back(shape);
    }
    return out;
}

// Jumps to the final lift and instability instead of easing there, for a tower that has just been
// replaced.
void TowerBoard::sync_camera()
{
    camera_lift = lift_target();
    if (const json *s = state())
        visual_instability = number(*s, "instability", 0.0);
    update();
}

void TowerBoard::clear_motion()
{
    dropping = false;
    collapsing = false;
    progress = 0;
    collapse_progress = 0;
    pending = json();
}

// Takes the sway at the moment of release, both for the top floor and for the place above it. The
// sway goes on during the fall but no longer changes the result.
void TowerBoard::start_drop()
{
    json *s = game ? &game->state : nullptr;
    if (busy() || !s || !s->is_object() || TowerRules::lost(*s))
        return;
    const double u = usable();
    const int n = floor_count();
    json result = TowerRules::preview_drop(*s, sway_offset(n - 1) / u, sway_offset(n) / u);
    if (result.empty())
        return;
    pending = std::move(result);
    dropping = true;
    progress = 0;
}

void TowerBoard::finish_drop()
{
    json &s = game->state;
    // Cleared before the screen is called, since refresh() hides the result button while the board
    // is busy.
    dropping = false;
    const json &floors = s["floors"];
    const double top_shown = number(floors.back(), "x", 0.5) + current_top_shift();
    // Must be worked out before the commit, while floors.back() is still the floor that was aimed
    // at. A release at 0.4 over a top shown at 0.5 gives -1, a fall to the left.
    collapse_direction = number(pending, "from_x", 0.5) < top_shown ? -1 : 1;
    TowerRules::commit_drop(s, pending);
    pending = json();
    QPointer<TowerGame> screen(game);
    // A lost tower needs a floor above the base house to collapse. Then after_drop() waits until
    // step() has finished the collapse; otherwise it runs now.
    if (TowerRules::lost(s) && floor_count() >= 2) {
        collapsing = true;
        collapse_progress = 0;
        screen->refresh();
    } else {
        screen->after_drop();
    }
}

void TowerBoard::step(double seconds)
{
    const double dt = std::clamp(seconds, 0.0, kLongestFrame);
    const json *s = state();
    if (!s)
        return;
    const double instability = number(*s, "instability", 0.0);
    // The shown instability closes a share of the gap per frame, 0.04 for a 1/60 s frame, so a
    // landing does not make the sway jump. The min keeps a long frame from overshooting.
    visual_instability += (instability - visual_instability) * std::min(1.0, dt * 2.4);
    sway_phase += dt * (1.08 + visual_instability * 0.48);
    sway_value += (std::sin(sway_phase) - sway_value) * std::min(1.0, dt * 4.2);

    QPointer<TowerBoard> self(this);
    if (collapsing) {
        collapse_progress += reduced_motion ? 1.0 : dt / COLLAPSE_SECONDS;
        if (collapse_progress >= 1.0) {
            // Cleared before after_drop(), so that its refresh can show the result button.
            collapsing = false;
            collapse_progress = 1.0;
            if (game)
                game->after_drop();
        }
    } else if (dropping) {
        // A fall takes 1 / 1.55, about 0.65 s, or a quarter of that with reduced motion.
        progress += dt * DROP_RATE * (reduced_motion ? 4.0 : 1.0);
        if (progress >= 1.0) {
            progress = 1.0;
            finish_drop();
        }
    } else if (game) {
        // The claw moves only here, so it stands still during a drop or a collapse.
        TowerRules::advance(game->state, dt);
    }
    // The screen may have started a new tower or gone away meanwhile.
    if (!self || !state())
        return;
    const double target = lift_target();
    camera_lift = reduced_motion ? target : camera_lift + (target - camera_lift) * std::min(1.0, dt * 7);
    update();
}

void TowerBoard::paint(QPainter &p)
{
    // The town never moves: it is drawn once per size and then copied.
    if (scene_.size() != size()) {
        scene_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        QPainter town(&scene_);
        town.setRenderHint(QPainter::Antialiasing);
        TowerArt::night_scene(town, size());
    }
    p.drawImage(0, 0, scene_);
    p.setRenderHint(QPainter::Antialiasing);
    const json *s = state();
    if (!s)
        return;
    const std::vector<TowerFloorShape> floors = shown_floors();
    for (size_t i = 0; i < floors.size(); ++i) {
        // Floors the camera has left below the view, with room for the turn and shadow.
        if (floors[i].top > height() + 8)
            continue;
        TowerArt::floor(p, floors[i], i == 0);
    }
    if (show_physics && !collapsing)
        TowerDiagram::draw(p, floors, width(), number(*s, "instability", 0.0), sway_value);

    const double u = usable();
    const int actions = TowerRules::actions(*s);
    if (dropping && pending.is_object()) {
        const double pr = std::clamp(progress, 0.0, 1.0);
        const double e = smooth(pr);
        const double from_x = number(pending, "from_x", 0.5);
        const bool miss = pending.value("miss", false);
        const double start = claw_top();
        // A missed floor falls on past the bottom edge instead of stopping on the tower.
        const double end = miss ? height() + 48 : floor_top(floor_count());
        TowerFloorShape falling;
        falling.cx = SIDE + from_x * u;
        falling.width = number(pending, "from_width", 0.3) * u;
        falling.top = start + (end - start) * e;
        // A half sine: the floor leans up to 0.07 rad midway and is level again on landing.
        falling.turn = std::sin(pr * M_PI) * 0.07 * (from_x < 0.5 ? 1 : -1);
        if (miss)
            falling.turn += collapse_direction * pr * 1.15;
        // The same style as the hanging floor below, so a floor keeps its look when released.
        falling.style = actions + 1;
        TowerArt::floor(p, falling);
        // The claw stays at the release height and is fully open after about 45% of the fall.
        TowerArt::claw(p, width(), falling.cx, start, std::clamp(pr * 2.2, 0.0, 1.0));
    } else if (!collapsing && !TowerRules::lost(*s)) {
        TowerFloorShape hanging;
        hanging.cx = SIDE + number(*s, "current_x", 0.5) * u;
        hanging.width = TowerRules::next_width(actions) * u;
        hanging.top = claw_top();
        hanging.style = actions + 1;
        TowerArt::floor(p, hanging);
        TowerArt::claw(p, width(), hanging.cx, hanging.top, 0.0);
    }
}

void TowerBoard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p);
}

// Goes through the screen, so presses, touches and keys meet the same checks as the drop button.
void TowerBoard::ask_drop()
{
    if (game)
        game->drop_floor();
}

void TowerBoard::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    ask_drop();
}

void TowerBoard::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // A held key drops one floor; its repeats are taken but do nothing.
    if (!event->isAutoRepeat())
        ask_drop();
}

bool TowerBoard::event(QEvent *event)
{
    // A touch press drops at once; taking the touch keeps Qt from making a
    // second, mouse press of it.
    if (event->type() == QEvent::TouchBegin) {
        event->accept();
        setFocus(Qt::MouseFocusReason);
        ask_drop();
        return true;
    }
    if (event->type() == QEvent::TouchUpdate || event->type() == QEvent::TouchEnd) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void TowerBoard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit resized();
}
