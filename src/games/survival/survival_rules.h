#pragma once

#include "games/survival/survival_world.h"

#include <nlohmann/json.hpp>

#include <QPointF>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

// The rules of the survival arena as static functions over one run-state object
// that its caller owns. The same object is what the game server sends as a
// room's state, so keys and meaning never change with the caller; numbers that
// came through JSON are all reals, and seats, ids and counts are read through
// their integer part.
class SurvivalRules {
public:
    static constexpr std::array<const char *, 6> KEYS{"damage", "attack", "speed", "health", "regen", "vamp"};
    static constexpr double STEP = 1.0 / 30.0;
    static constexpr std::int64_t RNG_MODULUS = 2147483647;
    static constexpr std::int64_t RNG_MULTIPLIER = 48271;
    static constexpr std::int64_t RNG_SEED = 73129;

    // The caption of an upgrade key on its card; empty for an unknown key.
    static QString label(const std::string &key);
    static const SurvivalBalance &B() { return SurvivalWorld::balance(); }

    static nlohmann::json initial();
    // A run state from outside (the server's room or snapshot) that the screen can
    // show and step: its phase, pause, roster, cards and lists have their types, and
    // the numbers it draws are finite and of a size play can reach.
    static bool valid(const nlohmann::json &s);
    // The hero of `seat`, or null when there is none.
    static nlohmann::json *player(nlohmann::json &s, int seat);
    static const nlohmann::json *player(const nlohmann::json &s, int seat);
    static void add_player(nlohmann::json &s, int seat);
    static void start(nlohmann::json &s);
    // A real in (0, 1); a stored generator state outside its range is brought back into it first.
    static double random(nlohmann::json &s);
    static std::int64_t uid(nlohmann::json &s);
    static QPointF point(const nlohmann::json &e);
    static double distance(const nlohmann::json &a, const nlohmann::json &b);
    static void target(nlohmann::json &s, int seat, double x, double y);
    static void choose(nlohmann::json &p, int index);
    static void upgrade(nlohmann::json &s);
    static void end(nlohmann::json &s);
    static void hurt(nlohmann::json &p, double damage);
    // Places at most one enemy near one of the heroes at `live` (indices into `players`).
    static void spawn(nlohmann::json &s, const std::vector<int> &live);
    static QPointF enemy_aim(const nlohmann::json &enemy, const nlohmann::json &p, bool lead);
    // Index of the item nearest `from` in the array `items` (the earlier one on a tie); −1 when empty.
    static int nearest(const nlohmann::json &from, const nlohmann::json &items);
    // Indices into `players` of the heroes alive and online, in list order.
    static std::vector<int> living(const nlohmann::json &s);
    static void step(nlohmann::json &s, double elapsed);

    // Helpers shared with the step's own file.
    static double num(const nlohmann::json &e, const char *key, double fallback = 0.0);
    static std::int64_t whole(const nlohmann::json &e, const char *key);
    static double round6(double v);
    static bool flag(const nlohmann::json &e, const char *key, bool fallback);
};
