/*
 * Advances the view by one frame: it eases the zoom, refreshes the shown positions, derives hero
 * and enemy animation from what changed since the last frame, fixes launch points for new shots
 * and moves the camera. The order matters, since animation reads the eased positions and launch
 * points read the animated heroes. The per-entity maps are rebuilt and swapped in each pass, which
 * drops whatever has left the state. The state itself is only read.
 */
#include "games/survival/survival_board.h"

#include "foundation/json_fields.h"
#include "games/survival/survival_rules.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

using nlohmann::json;

namespace {

double num(const json &e, const char *key, double fallback = 0)
{
    return SurvivalRules::num(e, key, fallback);
}

long long whole(const json &e, const char *key)
{
    return SurvivalRules::whole(e, key);
}

// A vector too short to have a direction gives (0, 0), which avoids a division by zero.
QPointF unit(QPointF v)
{
    const double l = std::hypot(v.x(), v.y());
    return l > 1e-9 ? v / l : QPointF();
}

double dot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// The dead zone of 0.04 keeps the old facing when the target is almost straight above or below, so
// a figure does not flicker between left and right.
double sign_of(double x, double fallback)
{
    return std::abs(x) > 0.04 ? (x < 0 ? -1.0 : 1.0) : fallback;
}

const json &list(const json &s, const char *key)
{
    // Static, because the function returns a reference and the fallback must outlive the call.
    static const json empty = json::array();
    const auto it = s.find(key);
    return it != s.end() && it->is_array() ? *it : empty;
}

QString key_of(const char *group, const json &e)
{
    // The first letter of the group decides the field: players are keyed by seat, enemies and
    // shots by id.
    return QString::fromLatin1(group) + QString::number(whole(e, group[0] == 'p' ? "seat" : "id"));
}

bool running_unpaused(const json &s)
{
    return JsonFields::string_or(s, "phase") == "running" && !SurvivalRules::flag(s, "paused", false);
}

} // namespace

SurvivalBoard::SurvivalBoard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SurvivalBoard"));
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
    archer_ = std::make_unique<SurvivalArcher>();
    mage_ = std::make_unique<SurvivalMage>();
    // The index in enemies_ is the enemy kind, so all four models must be added in order; the
    // drawing code indexes the vector directly.
    for (int kind = 0; kind < 4; ++kind)
        enemies_.push_back(std::make_unique<Enemy>(kind));
}

SurvivalBoard::~SurvivalBoard() = default;

void SurvivalBoard::change_zoom(double steps)
{
    // Only the target moves here; frame() eases the visible zoom towards it. One step from 1.0
    // gives 1.15, and at 2.5 the value stays put though the signal is still emitted.
    zoom_target = std::clamp(zoom_target + steps * ZOOM_STEP, ZOOM_MIN, ZOOM_MAX);
    emit zoom_changed(zoom_target);
    update();
}

void SurvivalBoard::clear_input()
{
    stick = QPointF();
    finger = -1;
}

void SurvivalBoard::update_field()
{
    const SurvivalBalance &b = SurvivalRules::B();
    const double wide = b.view_width_max > 0 ? width() / b.view_width_max : 0.5;
    const double tall = b.view_height_max > 0 ? height() / b.view_height_max : 0.5;
    // Taking the larger ratio keeps both view limits: if they were 2400 by 1000, a 1200 by 600
    // widget would give max(0.5, 0.6) = 0.6 and show 2000 by 1000 world units at zoom 1.
    scale_world = std::max(wide, tall) * zoom;
    field = QRectF(rect());
}

QPointF SurvivalBoard::screen_point(QPointF world) const
{
    return field.center() + (world - camera) * scale_world;
}

QPointF SurvivalBoard::shown(const char *group, const json &e) const
{
    // An entity that has not been through a frame yet is shown at its raw state position.
    const auto it = positions.find(key_of(group, e));
    return it != positions.end() ? it->second : SurvivalRules::point(e);
}

void SurvivalBoard::frame(double dt)
{
    if (!std::isfinite(dt) || dt < 0)
        dt = 0;
    // Exponential easing makes the speed independent of the frame rate; at 60 frames a second
    // about 21% of the gap closes per frame. The snap below ends an approach that would otherwise
    // creep on.
    zoom += (zoom_target - zoom) * (1 - std::exp(-14 * dt));
    if (std::abs(zoom - zoom_target) < 0.001)
        zoom = zoom_target;
    update_field();
    if (!state || !state->is_object()) {
        update();
        return;
    }
    ease_positions(dt);
    const bool running = running_unpaused(*state);
    animate_heroes(dt, running);
    animate_enemies(dt, running);
    launch_offsets();
    // When the own seat is not among the players, the camera stays where it was.
    for (const json &p : list(*state, "players"))
        if (whole(p, "seat") == own_seat)
            camera = shown("players", p);
    update();
}

void SurvivalBoard::ease_positions(double dt)
{
    std::map<QString, QPointF> next;
    const double share = 1 - std::exp(-22 * dt);
    for (const char *group : {"players", "enemies", "shots"})
        for (const json &e : list(*state, group)) {
            const QString key = key_of(group, e);
            const QPointF target = SurvivalRules::point(e);
            const auto it = positions.find(key);
            // Online, a known entity covers about 31% of the remaining way per frame at 60 frames
            // a second. New entities, and everything in offline play, go straight to the target,
            // so nothing slides in from an old place.
            next[key] = online && it != positions.end() ? it->second + (target - it->second) * share : target;
        }
    positions.swap(next);
}

void SurvivalBoard::animate_heroes(double dt, bool running)
{
    const SurvivalBalance &b = SurvivalRules::B();
    const json &enemies = list(*state, "enemies");
    const json &shots = list(*state, "shots");
    std::map<int, HeroActor> kept;
    for (const json &p : list(*state, "players")) {
        const int seat = int(whole(p, "seat"));
        const QPointF at = shown("players", p);
        auto found = actors.find(seat);
        HeroActor a;
        if (found == actors.end()) {
            // Starting from the current position and cooldown keeps a hero's first frame from
            // looking like a move or a fresh cooldown.
            a.position = at;
            a.cooldown = num(p, "cooldown");
        } else {
            a = found->second;
        }
        const double cooldown = num(p, "cooldown");
        // Paused, offline and fallen heroes keep their animation values, but position and cooldown
        // are still stored below, so resuming does not register the change as one big step.
        if (running && SurvivalRules::flag(p, "online", true) && num(p, "hp") > 0) {
            a.hold = std::max(0.0, a.hold - dt);
            const QPointF moved = at - a.position;
            if (std::hypot(moved.x(), moved.y()) > 0.05) {
                // Movement stays on for 0.12 s after the last visible step, which bridges frames
                // in which the position did not change.
                a.hold = 0.12;
                a.move_direction = unit(moved);
            }
            const bool moving = a.moving();
            if (a.attack_age >= 0)
                a.attack_age += dt;
            long long newest = a.shot_id, target = a.target_id;
            for (const json &s : shots)
                if (whole(s, "owner") == seat && whole(s, "id") > newest) {
                    newest = whole(s, "id");
                    target = whole(s, "target");
                }
            // Either sign starts an attack: a newer shot of this seat, or a cooldown that jumped
            // up, say from 0.02 to 0.8. The 0.05 margin ignores small corrections.
            if (newest > a.shot_id || cooldown > a.cooldown + 0.05) {
                a.attack_age = 0;
                a.shot_id = newest;
                a.target_id = target;
            }
            // The nearest living enemy in range; on equal distances the later one.
            const json *aim_at = nullptr;
            double best = std::numeric_limits<double>::infinity();
            for (const json &e : enemies) {
                if (num(e, "hp") <= 0)
                    continue;
                const QPointF d = SurvivalRules::point(e) - at;
                const double dist = std::hypot(d.x(), d.y());
                if (dist <= b.attack_range && dist <= best) {
                    best = dist;
                    aim_at = &e;
                }
            }
            // For the first 0.16 s the hero keeps looking at the enemy the shot was aimed at, even
            // if another is now nearer or the target has left the range. A dead target no longer
            // overrides.
            if (a.attack_age >= 0 && a.attack_age < 0.16)
                for (const json &e : enemies)
                    if (whole(e, "id") == a.target_id && num(e, "hp") > 0)
                        aim_at = &e;
            const bool archer = JsonFields::string_or(p, "hero") == "archer";
            if (aim_at) {
                a.aim = unit(SurvivalRules::point(*aim_at) - at);
                // With no target, the aim and facing of the last attack hold for 0.23 s before the
                // walking direction takes over.
                a.facing = sign_of(a.aim.x(), a.facing);
            } else if (!(a.attack_age >= 0 && a.attack_age < 0.23)) {
                if (moving)
                    a.facing = sign_of(a.move_direction.x(), a.facing);
                if (!archer && moving)
                    a.aim = a.move_direction;
                if (archer)
                    a.aim = QPointF(a.facing, 0);
            }
            // Both vectors have unit length, so -0.15 means more than about 99 degrees between
            // walking and aiming. The clock then runs backwards and the legs step in reverse.
            a.backward = moving && dot(a.move_direction, a.aim) < -0.15;
            if (moving) {
                const double pace = std::clamp(num(p, "speed") / WALK_REFERENCE_SPEED, 0.65, 2.7);
                a.time += dt * pace * (a.backward ? -1 : 1);
            }
            const double interval = std::max(b.attack_interval_min,
                                             b.attack_interval / (1 + num(p, "attack") * b.attack_rating_scale));
            // An interval of 0.5 s gives a span of 0.11 s and a draw time of 0.2 s; with 0.05 s of
            // cooldown left, the wind-up is then 0.75. The limits keep fast attacks visible and
            // slow ones brisk.
            a.attack_span = std::clamp(interval * 0.22, 0.035, 0.12);
            const double draw_time = std::min(0.24, interval * 0.4);
            a.windup = aim_at && draw_time > 0 ? std::clamp(1 - cooldown / draw_time, 0.0, 1.0) : 0.0;
        }
        a.position = at;
        a.cooldown = cooldown;
        kept[seat] = a;
    }
    actors.swap(kept);
}

void SurvivalBoard::animate_enemies(double dt, bool running)
{
    const SurvivalBalance &b = SurvivalRules::B();
    const json &players = list(*state, "players");
    const std::vector<int> living = SurvivalRules::living(*state);
    // A compact copy of the living heroes, so the index that nearest() returns refers to this
    // array and not to the players list.
    json heroes = json::array();
    for (int i : living)
        heroes.push_back(players[size_t(i)]);
    std::map<long long, json> kept;
    for (const json &e : list(*state, "enemies")) {
        const long long id = whole(e, "id");
        const QPointF at = shown("enemies", e);
        auto found = enemy_actors.find(id);
        // The start time depends on the id, so enemies that appear together do not step in unison:
        // id 10 starts at 1.37 mod 0.8 = 0.57.
        json a = found != enemy_actors.end()
                     ? found->second
                     : json{{"x", at.x()}, {"y", at.y()}, {"facing", 1.0}, {"time", std::fmod(id * 0.137, 0.8)},
                            {"hold", 0.0}, {"attack_age", -1.0}, {"windup", 0.0}, {"cooldown", num(e, "cooldown")},
                            {"since_attack", 1e9}};
        const double cooldown = num(e, "cooldown");
        if (running) {
            const QPointF moved = at - QPointF(num(a, "x"), num(a, "y"));
            double hold = std::max(0.0, num(a, "hold") - dt);
            if (std::hypot(moved.x(), moved.y()) > 0.05)
                hold = 0.12;
            a["hold"] = hold;
            // With no living hero the aim stays along the current facing and the distance
            // infinite, which rules out wind-up and melee swings.
            QPointF aim(num(a, "facing", 1), 0);
            double distance = std::numeric_limits<double>::infinity();
            const int near = SurvivalRules::nearest(e, heroes);
            if (near >= 0) {
                aim = SurvivalRules::point(heroes[size_t(near)]) - at;
                distance = std::hypot(aim.x(), aim.y());
            }
            a["facing"] = sign_of(aim.x(), num(a, "facing", 1));
            const int kind = std::clamp(int(whole(e, "kind")), 0, 3);
            double time = num(a, "time");
            if (hold > 0) {
                const double s = kind == 1 ? 180 : 120;
                const double pace = std::clamp(num(e, "speed") / s, 0.5, 2.7);
                time += dt * pace * (dot(moved, aim) < -0.01 ? -1 : 1);
            } else {
                time += dt;
            }
            a["time"] = time;
            double age = num(a, "attack_age", -1);
            if (age >= 0)
                age += dt;
            double since = num(a, "since_attack", 1e9) + dt;
            if (kind == 3) {
                // Kind 3 attacks at range, so a cooldown that jumps up marks the throw. Its
                // wind-up fills over the last 0.1 s: 0.04 s left gives 0.6.
                if (cooldown > num(a, "cooldown") + 0.05) {
                    age = 0;
                    since = 0;
                }
                a["windup"] = distance <= b.attack_range ? std::clamp(1 - cooldown / 0.1, 0.0, 1.0) : 0.0;
            } else if (distance < num(e, "radius") + 24 && since >= 0.6) {
                age = 0;
                since = 0;
            }
            a["attack_age"] = age;
            a["since_attack"] = since;
        }
        a["x"] = at.x();
        a["y"] = at.y();
        a["cooldown"] = cooldown;
        kept[id] = std::move(a);
    }
    enemy_actors.swap(kept);
}

void SurvivalBoard::launch_offsets()
{
    std::map<long long, QPointF> kept;
    const json &players = list(*state, "players");
    for (const json &s : list(*state, "shots")) {
        const long long id = whole(s, "id"), owner = whole(s, "owner");
        if (owner <= 0)
            continue;
        // The offset is fixed when the shot is first seen; recomputing it would make a flying
        // arrow shift whenever its hero turned or walked.
        if (const auto it = arrow_offsets.find(id); it != arrow_offsets.end()) {
            kept[id] = it->second;
            continue;
        }
        const auto actor = actors.find(int(owner));
        const HeroActor a = actor != actors.end() ? actor->second : HeroActor();
        bool archer = false;
        for (const json &p : players)
            if (whole(p, "seat") == owner)
                archer = JsonFields::string_or(p, "hero") == "archer";
        kept[id] = archer ? archer_->bow_offset(a.facing, a.time, a.moving())
                          : mage_->cast_offset(a.facing, a.time, a.moving());
    }
    arrow_offsets.swap(kept);
}

bool SurvivalBoard::arrow_visual(const json &shot, QPointF &point, QPointF &direction) const
{
    const json *target = nullptr;
    for (const json &e : list(*state, "enemies"))
        if (whole(e, "id") == whole(shot, "target"))
            target = &e;
    if (!target)
        return false;
    const QPointF from = screen_point(shown("shots", shot));
    const QPointF to = screen_point(shown("enemies", *target));
    const double remaining = std::hypot(to.x() - from.x(), to.y() - from.y());
    const double travelled = std::max(0.0, 4 - num(shot, "life")) * SurvivalRules::B().player_shot_speed * scale_world;
    // The launch offset fades from full at the bow or hand to nothing at the target. With 150
    // pixels travelled and 50 remaining the weight is 0.25, so an offset of 16 pixels counts as 4
    // at zoom 1.
    const double weight = remaining / std::max(0.001, travelled + remaining);
    const auto offset = arrow_offsets.find(whole(shot, "id"));
    point = from + (offset != arrow_offsets.end() ? offset->second : QPointF()) * weight * zoom;
    direction = unit(to - point);
    return true;
}
