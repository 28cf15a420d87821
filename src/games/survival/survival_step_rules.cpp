// The parts of the rules that run inside a step: spawning, the troll's aim and
// the step itself. Split from survival_rules.cpp only to keep files short.
#include "games/survival/survival_rules.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

using nlohmann::json;

namespace {

using R = SurvivalRules;

// Seconds until the next spawn. The interval shrinks linearly with time, down to a minimum, and
// stops shrinking at stat_growth_after, when spawn begins to strengthen enemies instead. Extra
// living heroes divide it: a base of 1 second with extra_player_spawn at 0.5 and three heroes
// gives 1 / (1 + 0.5 * 2) = 0.5.
double spawn_interval_now(const SurvivalBalance &b, double time, int live)
{
    double base = std::max(b.spawn_interval_min,
                           b.spawn_interval - std::min(time, b.stat_growth_after) * b.spawn_acceleration);
    return base / (1.0 + b.extra_player_spawn * double(std::max(0, live - 1)));
}

double fire_interval(const SurvivalBalance &b, double attack)
{
    // With a scale of 0.01, for example, a rating of 50 gives a divisor of 1.5 and turns 0.6
    // seconds into 0.4.
    double divisor = 1.0 + attack * b.attack_rating_scale;
    // A rating so negative that the divisor stops being positive can only come from a
    // hostile state; the shortest interval is the safe reading of it.
    if (!(divisor > 0))
        return b.attack_interval_min;
    return std::max(b.attack_interval_min, b.attack_interval / divisor);
}

// A plain copy of one enemy's position and radius, matched to it by index, so the enemy list must
// keep its order until the positions are written back.
struct Body {
    double x, y, r;
};

} // namespace

void SurvivalRules::spawn(json &s, const std::vector<int> &live)
{
    const SurvivalBalance &b = B();
    json &enemies = s["enemies"];
    if (int(enemies.size()) >= b.enemy_limit || live.empty())
        return;
    // Living heroes take turns as the centre: cursor 7 with three of them picks 7 % 3 = 1, the
    // second. The cursor advances even if no place is found below.
    std::int64_t cursor = std::max<std::int64_t>(0, whole(s, "spawn_cursor"));
    const json centre = s["players"][live[size_t(cursor % std::int64_t(live.size()))]];
    s["spawn_cursor"] = cursor + 1;
    const double cx = num(centre, "x"), cy = num(centre, "y");
    // Half the largest view plus a margin of 40, so an accepted point lies outside that rectangle
    // around the heroes tested below.
    const double half_w = b.view_width_max / 2 + 40, half_h = b.view_height_max / 2 + 40;
    for (int attempt = 0; attempt < 48; ++attempt) {
        double angle = random(s) * 2 * std::numbers::pi;
        double x = cx + std::cos(angle) * b.spawn_radius;
        double y = cy + std::sin(angle) * b.spawn_radius;
        if (!(x > 25 && x < b.world_size - 25 && y > 25 && y < b.world_size - 25))
            continue;
        bool seen = false;
        // Goes through the whole roster rather than `live`, since a fallen hero who is online
        // still counts as watching.
        for (const json &p : s["players"])
            if (flag(p, "online", true) && std::fabs(num(p, "x") - x) < half_w && std::fabs(num(p, "y") - y) < half_h)
                seen = true;
        if (seen)
            continue;
        double time = num(s, "time");
        // One kind at first and another every 20 seconds up to four: at 45 seconds there are
        // three, 0 to 2. The clamp on the next line keeps the index within the four-kind range
        // even for a negative time.
        int kinds = int(std::min(4.0, 1.0 + std::floor(time / 20.0)));
        int kind = std::clamp(int(std::floor(random(s) * kinds)), 0, 3);
        // Stays 1 until stat_growth_after, then grows steadily. With stages of 60 seconds and
        // growth of 0.2, 90 seconds later it is 1 + 1.5 * 0.2 = 1.3. It scales health and damage
        // but not speed.
        double power = 1.0 + std::max(0.0, time - b.stat_growth_after) / b.stage_seconds * b.stat_growth_per_stage;
        double health = b.enemy_health[kind] * power;
        enemies.push_back(json{{"id", uid(s)}, {"kind", kind}, {"x", x}, {"y", y}, {"hp", health},
                               {"health", health}, {"speed", b.enemy_speed[kind]},
                               {"damage", b.enemy_damage[kind] * power}, {"radius", kind == 2 ? 24.0 : 16.0},
                               {"cooldown", 1.0}});
        return;
    }
}

QPointF SurvivalRules::enemy_aim(const json &enemy, const json &p, bool lead)
{
    const SurvivalBalance &b = B();
    const QPointF hero = point(p);
    if (!lead)
        return hero;
    double vx = 0, vy = 0;
    if (num(p, "input_age") <= 0.4) {
        vx = num(p, "dx") * num(p, "speed");
        vy = num(p, "dy") * num(p, "speed");
    }
    // A hero pressed against a wall keeps "running" into it without moving.
    if ((hero.x() <= 18 && vx < 0) || (hero.x() >= b.world_size - 18 && vx > 0))
        vx = 0;
    if ((hero.y() <= 18 && vy < 0) || (hero.y() >= b.world_size - 18 && vy > 0))
        vy = 0;
    // Finds the time t at which a shot of speed w meets the running hero: |r + v * t| = w * t,
    // squared into a * t² + bb * t + c = 0. A hero 300 to the right fleeing at 100 from a shot of
    // 400 gives a = -150000, bb = 60000, c = 90000 and the roots -0.6 and 1, so the aim is 400 to
    // the right.
    const double rx = hero.x() - num(enemy, "x"), ry = hero.y() - num(enemy, "y");
    const double w = b.enemy_shot_speed;
    const double a = vx * vx + vy * vy - w * w;
    const double bb = 2 * (rx * vx + ry * vy);
    const double c = rx * rx + ry * ry;
    double t = -1;
    // A hero as fast as the shot removes the square term and leaves a linear equation. If that
    // vanishes too, t stays -1 and the throw goes to the hero's present place.
    if (std::fabs(a) < 0.000001) {
        if (std::fabs(bb) > 0.000001)
            t = -c / bb;
    } else {
        double disc = bb * bb - 4 * a * c;
        if (disc >= 0) {
            double root = std::sqrt(disc);
            double t1 = (-bb - root) / (2 * a), t2 = (-bb + root) / (2 * a);
            // A negative `a` makes the first formula yield the larger root, so they are sorted
            // before the earliest positive one is taken.
            if (t1 > t2)
                std::swap(t1, t2);
            t = t1 > 0 ? t1 : t2;
        }
    }
    // Covers a hero the shot cannot catch, and the negated comparison also catches NaN.
    if (!(t > 0) || !std::isfinite(t))
        return hero;
    t = std::min(t, 5.0);
    return {std::clamp(hero.x() + vx * t, 18.0, b.world_size - 18),
            std::clamp(hero.y() + vy * t, 18.0, b.world_size - 18)};
}

// Advances the run by at most one STEP; a longer elapsed time is cut, not caught up. The order
// matters: heroes move and fire, a spawn may follow, enemies act and are pushed apart, shots fly,
// the dead are removed, and only then are defeat and revival decided.
void SurvivalRules::step(json &s, double elapsed)
{
    const SurvivalBalance &b = B();
    if (!(elapsed > 0))
        return;
    const double dt = std::min(elapsed, STEP);
    const std::string phase = s.is_object() && s.contains("phase") && s["phase"].is_string() ? s["phase"].get<std::string>() : std::string();
    if (phase != "running" && phase != "upgrade")
        return;
    json &players = s["players"];
    if (!players.is_array())
        return;
    if (phase == "upgrade") {
        bool any_online = false;
        for (const json &p : players)
            any_online = any_online || flag(p, "online", true);
        // With nobody online the countdown stands still instead of choosing for the whole team.
        if (!any_online)
            return;
        double left = std::max(0.0, num(s, "choice_left") - dt);
        s["choice_left"] = left;
        bool all = true;
        for (json &p : players) {
            // Picks a random card for a hero who is offline or out of time; the small tolerance
            // absorbs rounding left by repeated subtraction.
            if (!flag(p, "chosen", false) && (!flag(p, "online", true) || left <= 0.00001))
                choose(p, std::min(2, int(std::floor(random(s) * 3))));
            // A hero whose cards cannot be taken (a damaged state) must not hold the team forever.
            if (!flag(p, "chosen", false) && !(p.contains("cards") && p["cards"].is_array() && !p["cards"].empty()))
                p["chosen"] = true;
            all = all && flag(p, "chosen", false);
        }
        if (all)
            s["phase"] = "running";
        return;
    }
    if (flag(s, "paused", false))
        return;
    // Indices taken once for the whole step, so the roster must not be reordered below. A hero who
    // falls during the step stays in this list, which is why hero health is checked again in the
    // shot loop.
    const std::vector<int> live = living(s);
    // Reached when those still alive are offline, for instance; the run pauses here, while defeat
    // is declared only at the end of a step.
    if (live.empty()) {
        s["paused"] = true;
        s["pause_reason"] = "disconnect";
        return;
    }
    // Checked before anything moves, so dealing cards takes the whole step. If the surplus still
    // covers the new need, another upgrade follows right after this one.
    if (num(s, "xp") >= num(s, "need")) {
        upgrade(s);
        return;
    }
    const double time = num(s, "time") + dt;
    s["time"] = time;
    s["stage"] = 1 + std::int64_t(std::floor(time / b.stage_seconds));
    json &enemies = s["enemies"];
    json &shots = s["shots"];
    if (!enemies.is_array())
        enemies = json::array();
    if (!shots.is_array())
        shots = json::array();
    const double lo = 18, hi = b.world_size - 18;

    for (int index : live) {
        json &p = players[index];
        double age = num(p, "input_age") + dt;
        p["input_age"] = age;
        if (age > 0.4) {
            p["dx"] = 0.0;
            p["dy"] = 0.0;
        }
        double speed = num(p, "speed");
        p["x"] = std::clamp(num(p, "x") + num(p, "dx") * speed * dt, lo, hi);
        p["y"] = std::clamp(num(p, "y") + num(p, "dy") * speed * dt, lo, hi);
        p["invuln"] = std::max(0.0, num(p, "invuln") - dt);
        p["hp"] = std::min(num(p, "health"), num(p, "hp") + num(p, "regen") * dt);
        double cooldown = num(p, "cooldown") - dt;
        p["cooldown"] = cooldown;
        // The cooldown keeps running below 0 while no enemy is in range, so the first one to come
        // near is fired at without delay. The test for an empty list keeps nearest from returning
        // -1 as an index.
        if (cooldown <= 0 && !enemies.empty()) {
            const json &e = enemies[nearest(p, enemies)];
            if (distance(p, e) <= b.attack_range && int(shots.size()) < b.shot_limit) {
                // A nonzero owner marks a homing shot: it follows the enemy with the `target` id,
                // so its direction stays 0.
                shots.push_back(json{{"id", uid(s)}, {"owner", whole(p, "seat")}, {"target", whole(e, "id")},
                                     {"x", num(p, "x")}, {"y", num(p, "y")}, {"dx", 0.0}, {"dy", 0.0},
                                     {"damage", num(p, "damage")}, {"life", 4.0}});
                p["cooldown"] = fire_interval(b, num(p, "attack"));
            }
        }
    }

    double spawn_left = num(s, "spawn") - dt;
    if (spawn_left <= 0) {
        spawn(s, live);
        // Adding to the remainder keeps the overrun: -0.01 plus an interval of 0.5 leaves 0.49,
        // and the average rate does not drift.
        spawn_left += spawn_interval_now(b, time, int(live.size()));
    }
    s["spawn"] = spawn_left;

    // Copies made after the heroes moved and in the order of `live`, so an index found here leads
    // back to the roster through live[near]. It has at least one entry because an empty `live`
    // returned earlier.
    json live_heroes = json::array();
    for (int index : live)
        live_heroes.push_back(players[index]);
    for (json &e : enemies) {
        int near = nearest(e, live_heroes);
        json &p = players[live[near]];
        // The lower bound keeps the division for step_len from dividing by 0 when an enemy stands
        // on a hero.
        double d = std::max(0.001, distance(e, p));
        double factor = 1;
        if (whole(e, "kind") == 3) {
            // Kind 3 keeps its distance: it backs off below 230, stands still up to 340 and
            // approaches beyond that.
            factor = d < 230 ? -1 : d < 340 ? 0 : 1;
            double cooldown = num(e, "cooldown") - dt;
            e["cooldown"] = cooldown;
            if (cooldown <= 0 && d < b.attack_range && int(shots.size()) < b.shot_limit) {
                bool lead = random(s) < b.enemy_lead_chance;
                QPointF aim = enemy_aim(e, p, lead);
                double ax = aim.x() - num(e, "x"), ay = aim.y() - num(e, "y");
                double length = std::hypot(ax, ay);
                // Aimed from the aim point itself there is no direction; the throw then stays put.
                double vx = length > 1e-9 ? ax / length * b.enemy_shot_speed : 0.0;
                double vy = length > 1e-9 ? ay / length * b.enemy_shot_speed : 0.0;
                shots.push_back(json{{"id", uid(s)}, {"owner", 0}, {"target", 0}, {"x", num(e, "x")},
                                     {"y", num(e, "y")}, {"dx", vx}, {"dy", vy}, {"damage", num(e, "damage")},
                                     {"life", 5.0}});
                e["cooldown"] = 2.0;
            }
        }
        // A fraction of the way to the hero, not a length: speed 60 for 1/30 second at distance
        // 100 gives 0.02, a move of 2 units.
        double step_len = num(e, "speed") * dt * factor / d;
        e["x"] = num(e, "x") + (num(p, "x") - num(e, "x")) * step_len;
        e["y"] = num(e, "y") + (num(p, "y") - num(e, "y")) * step_len;
        double reach = num(e, "radius") + 16;
        for (int index : live)
            if (distance(players[index], e) < reach)
                hurt(players[index], num(e, "damage"));
    }

    // Separation works on plain numbers: it is the quadratic part of the step.
    std::vector<Body> bodies;
    bodies.reserve(enemies.size());
    for (const json &e : enemies)
        bodies.push_back({num(e, "x"), num(e, "y"), num(e, "radius")});
    // Limits each body's push to 35 units a second per pair, about 1.17 in a full step, so a deep
    // overlap loosens over several steps instead of jumping.
    const double push_cap = 35 * dt;
    for (size_t i = 0; i < bodies.size(); ++i) {
        for (size_t j = i + 1; j < bodies.size(); ++j) {
            Body &a = bodies[i], &c = bodies[j];
            double dx = c.x - a.x, dy = c.y - a.y;
            double dist = std::hypot(dx, dy);
            double overlap = a.r + c.r - dist;
            if (!(overlap > 0))
                continue;
            // Bodies on the same spot have no direction between them, so they are parted along x.
            if (dist < 0.001) {
                dx = 1;
                dy = 0;
                dist = 1;
            }
            double push = std::min(overlap / 2, push_cap);
            double ux = dx / dist * push, uy = dy / dist * push;
            a.x -= ux;
            a.y -= uy;
            c.x += ux;
            c.y += uy;
        }
        Body &a = bodies[i];
        // Later pairs no longer touch body i, so this clamp is final for it. The inner max keeps
        // the upper bound from falling below the lower, which std::clamp requires.
        a.x = std::clamp(a.x, a.r, std::max(a.r, b.world_size - a.r));
        a.y = std::clamp(a.y, a.r, std::max(a.r, b.world_size - a.r));
    }
    for (size_t i = 0; i < bodies.size(); ++i) {
        enemies[i]["x"] = bodies[i].x;
        enemies[i]["y"] = bodies[i].y;
    }

    // Holds positions in the enemy list, so dead enemies stay in place until the shots are done.
    // For a repeated id the first enemy wins.
    std::unordered_map<std::int64_t, size_t> by_id;
    for (size_t i = 0; i < enemies.size(); ++i)
        by_id.emplace(whole(enemies[i], "id"), i);
    json kept = json::array();
    for (json &shot : shots) {
        double life = num(shot, "life") - dt;
        shot["life"] = life;
        if (life <= 0)
            continue;
        std::int64_t owner = whole(shot, "owner");
        if (owner != 0) {
            json *hero = player(s, int(owner));
            auto found = by_id.find(whole(shot, "target"));
            if (!hero || !flag(*hero, "online", true) || found == by_id.end())
                continue;
            json &e = enemies[found->second];
            // An earlier shot of this step may have killed the target; skipping it keeps the kill
            // and its experience from being counted twice.
            if (num(e, "hp") <= 0)
                continue;
            // Includes this step's travel, so a shot lands rather than flying past. Beyond this
            // reach the distance exceeds the travel, and `move` below stays under 1.
            double reach = b.player_shot_speed * dt + num(e, "radius");
            double d = distance(shot, e);
            if (d <= reach) {
                // Capped at the health left, so vamp heals nothing for overkill: 20 damage on an
                // enemy with 5 left deals 5, and a vamp of 10 returns 0.5.
                double dealt = std::max(0.0, std::min(num(e, "hp"), num(shot, "damage")));
                e["hp"] = num(e, "hp") - dealt;
                if (num(*hero, "hp") > 0)
                    (*hero)["hp"] = std::min(num(*hero, "health"), num(*hero, "hp") + dealt * num(*hero, "vamp") / 100);
                if (num(e, "hp") <= 0) {
                    (*hero)["kills"] = whole(*hero, "kills") + 1;
                    s["kills"] = whole(s, "kills") + 1;
                    s["xp"] = num(s, "xp") + (whole(e, "kind") == 2 ? 3.0 : 1.0);
                }
                continue;
            }
            double move = b.player_shot_speed * dt / d;
            shot["x"] = num(shot, "x") + (num(e, "x") - num(shot, "x")) * move;
            shot["y"] = num(shot, "y") + (num(e, "y") - num(shot, "y")) * move;
        } else {
            shot["x"] = num(shot, "x") + num(shot, "dx") * dt;
            shot["y"] = num(shot, "y") + num(shot, "dy") * dt;
            bool hit = false;
            for (int index : live) {
                json &p = players[index];
                if (num(p, "hp") > 0 && distance(p, shot) < 22) {
                    hurt(p, num(shot, "damage"));
                    // The shot is spent even if hurt ignored the damage because of the hero's
                    // grace time.
                    hit = true;
                    break;
                }
            }
            if (hit)
                continue;
        }
        double x = num(shot, "x"), y = num(shot, "y");
        if (x > 0 && x < b.world_size && y > 0 && y < b.world_size)
            kept.push_back(std::move(shot));
    }
    shots = std::move(kept);

    json alive = json::array();
    for (json &e : enemies)
        if (num(e, "hp") > 0)
            alive.push_back(std::move(e));
    enemies = std::move(alive);

    for (json *list : {&players, &enemies, &shots})
        for (json &item : *list) {
            item["x"] = round6(num(item, "x"));
            item["y"] = round6(num(item, "y"));
        }

    // Counted anew because heroes may have fallen since `live` was taken.
    const std::vector<int> standing = living(s);
    if (standing.empty()) {
        end(s);
        return;
    }
    for (json &p : players) {
        if (num(p, "hp") > 0)
            continue;
        bool near = false;
        // Progress needs an online fallen hero with a standing one in range throughout; one step
        // without that resets it to 0.
        if (flag(p, "online", true))
            for (int index : standing)
                near = near || distance(players[index], p) <= b.revive_radius;
        if (!near) {
            p["revive"] = 0.0;
            continue;
        }
        double revive = num(p, "revive") + dt;
        // The tolerance accepts a sum of many small steps that rounding left just short of the
        // full time.
        if (revive >= b.revive_seconds - 0.00001) {
            p["hp"] = num(p, "health") * b.revive_health;
            p["revive"] = 0.0;
            p["invuln"] = b.damage_grace;
        } else {
            p["revive"] = revive;
        }
    }
}
