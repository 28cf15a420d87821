/*
 * Builds and changes the JSON run state of the survival arena, and checks a state that came from
 * elsewhere. A run starts as the lobby object from initial, gains heroes through add_player and
 * becomes "running" in start; upgrade later deals cards and switches the phase, and choose applies
 * one card to one hero. The random generator and the id counter live in the state itself, so the
 * order of calls that draw from them decides the outcome. Numbers and flags are read through num,
 * whole and flag, which return a fallback for a missing or mistyped member.
 */
#include "games/survival/survival_rules.h"

#include "foundation/json_fields.h"

#include <algorithm>
#include <cmath>

using nlohmann::json;

QString SurvivalRules::label(const std::string &key)
{
    if (key == "damage")
        return QStringLiteral("Урон");
    if (key == "attack")
        return QStringLiteral("Скорость атаки");
    if (key == "speed")
        return QStringLiteral("Скорость бега");
    if (key == "health")
        return QStringLiteral("Здоровье");
    if (key == "regen")
        return QStringLiteral("Регенерация / с");
    if (key == "vamp")
        return QStringLiteral("Вампиризм, %");
    return {};
}

double SurvivalRules::num(const json &e, const char *key, double fallback)
{
    if (!e.is_object())
        return fallback;
    auto it = e.find(key);
    if (it == e.end() || !it->is_number())
        return fallback;
    return it->get<double>();
}

std::int64_t SurvivalRules::whole(const json &e, const char *key)
{
    // Truncates toward zero, so 2.9 reads as 2 and -2.9 as -2. The bound comes first because
    // casting a real that does not fit the integer type is undefined; 9e15 also lies just below
    // 2^53, up to which a double holds whole numbers exactly.
    double v = num(e, key);
    if (!std::isfinite(v) || std::fabs(v) > 9e15)
        return 0;
    return std::int64_t(std::trunc(v));
}

bool SurvivalRules::flag(const json &e, const char *key, bool fallback)
{
    if (!e.is_object())
        return fallback;
    auto it = e.find(key);
    return it != e.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

double SurvivalRules::round6(double v)
{
    // Halves go up: 1.23456789 becomes 1.234568. The step applies this to positions before they
    // are stored for the next step.
    return std::floor(v * 1000000.0 + 0.5) / 1000000.0;
}

json SurvivalRules::initial()
{
    // `need` matches what upgrade's formula gives for level 1, and `next_id` starts at 1 so that 0
    // stays free for the owner and target of enemy throws.
    return json{{"phase", "lobby"}, {"paused", false}, {"pause_by", 0}, {"pause_reason", ""},
                {"players", json::array()}, {"enemies", json::array()}, {"shots", json::array()},
                {"time", 0.0}, {"spawn", 0.0}, {"spawn_cursor", 0}, {"level", 1}, {"xp", 0.0},
                {"need", 12.0}, {"kills", 0}, {"team_size", 0}, {"host", 1}, {"choice_left", 0.0},
                {"outcome", ""}, {"seq", 0}, {"next_id", 1}, {"rng", RNG_SEED}, {"run_id", ""},
                {"stage", 1}};
}

json *SurvivalRules::player(json &s, int seat)
{
    if (!s.contains("players") || !s["players"].is_array())
        return nullptr;
    for (json &p : s["players"])
        if (whole(p, "seat") == seat)
            return &p;
    return nullptr;
}

const json *SurvivalRules::player(const json &s, int seat)
{
    // The cast leads to no write: the other overload checks that "players" exists before indexing
    // it, so operator[] inserts nothing.
    return player(const_cast<json &>(s), seat);
}

void SurvivalRules::add_player(json &s, int seat)
{
    if (player(s, seat))
        return;
    const SurvivalBalance &b = B();
    // Seat 1 stands at the centre of the world and further seats 40 units apart to its right, so
    // seat 3 starts at +80.
    json p{{"seat", seat}, {"hero", "mage"}, {"ready", false}, {"online", true},
           {"x", b.world_size / 2 + (seat - 1) * 40.0}, {"y", b.world_size / 2},
           {"hp", b.health}, {"health", b.health}, {"damage", b.damage}, {"attack", 0.0},
           {"speed", b.speed}, {"regen", 0.0}, {"vamp", 0.0}, {"invuln", 0.0}, {"cooldown", 0.0},
           {"revive", 0.0}, {"dx", 0.0}, {"dy", 0.0}, {"input_age", 0.0}, {"kills", 0},
           {"cards", json::array()}, {"chosen", false}};
    s["players"].push_back(std::move(p));
}

void SurvivalRules::start(json &s)
{
    s["phase"] = "running";
    s["paused"] = false;
    s["team_size"] = s["players"].size();
    s["spawn"] = 1.0;
}

double SurvivalRules::random(json &s)
{
    double stored = num(s, "rng", double(RNG_SEED));
    std::int64_t r;
    if (!std::isfinite(stored))
        r = RNG_SEED;
    else {
        // Reduce first, so a huge or negative number from outside lands in range
        // and the generator never reaches its fixed point 0.
        r = std::int64_t(std::fmod(std::trunc(stored), double(RNG_MODULUS)));
        if (r < 0)
            r += RNG_MODULUS;
        if (r == 0)
            r = RNG_SEED;
    }
    // The product stays near 1.04e14 at most, well inside 64 bits. The modulus is prime and r lies
    // between 1 and modulus - 1, so the remainder cannot be 0. From the seed 73129 the first value
    // is 1382526312, which returns about 0.644.
    r = r * RNG_MULTIPLIER % RNG_MODULUS;
    s["rng"] = r;
    return double(r) / double(RNG_MODULUS);
}

std::int64_t SurvivalRules::uid(json &s)
{
    std::int64_t id = std::max<std::int64_t>(1, whole(s, "next_id"));
    s["next_id"] = id + 1;
    return id;
}

QPointF SurvivalRules::point(const json &e)
{
    return {num(e, "x"), num(e, "y")};
}

double SurvivalRules::distance(const json &a, const json &b)
{
    return std::hypot(num(a, "x") - num(b, "x"), num(a, "y") - num(b, "y"));
}

void SurvivalRules::target(json &s, int seat, double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    json *p = player(s, seat);
    if (!p || !flag(*p, "online", true))
        return;
    x = std::clamp(x, -1.0, 1.0);
    y = std::clamp(y, -1.0, 1.0);
    // Shortens only sticks longer than 1: (1, 1) becomes about (0.707, 0.707), while (0.5, 0)
    // keeps its half speed. Resetting the age matters as much as the direction, since the step
    // stops a hero whose input is older than 0.4 seconds.
    double scale = std::max(1.0, std::hypot(x, y));
    (*p)["dx"] = x / scale;
    (*p)["dy"] = y / scale;
    (*p)["input_age"] = 0.0;
}

void SurvivalRules::choose(json &p, int index)
{
    if (flag(p, "chosen", false) || !p.contains("cards") || !p["cards"].is_array())
        return;
    if (index < 0 || index >= int(p["cards"].size()))
        return;
    const json &card = p["cards"][index];
    std::string key = card.is_object() && card.contains("key") && card["key"].is_string() ? card["key"].get<std::string>() : std::string();
    double value = num(card, "value");
    // An unknown key must stop here, because the card's key is used directly as the name of the
    // hero's member to increase.
    if (label(key).isEmpty() || !std::isfinite(value))
        return;
    p[key] = num(p, key.c_str()) + value;
    p["chosen"] = true;
    // The maximum has already grown, so current health rises with it: 80 of 100 with a card of 20
    // becomes 100 of 120. A fallen hero keeps 0 and is not brought back by a card.
    if (key == "health" && num(p, "hp") > 0)
        p["hp"] = std::min(num(p, "health"), num(p, "hp") + value);
}

void SurvivalRules::upgrade(json &s)
{
    const SurvivalBalance &b = B();
    // Surplus experience carries over: 14 against a need of 12 leaves 2.
    s["xp"] = num(s, "xp") - num(s, "need");
    std::int64_t level = std::max<std::int64_t>(1, whole(s, "level")) + 1;
    s["level"] = level;
    // Uses the level just reached, so level 2 needs 20 and level 3 needs 28.
    s["need"] = 12.0 + double(level - 1) * 8.0;
    s["phase"] = "upgrade";
    s["choice_left"] = b.choice_seconds;
    // Integer division makes the tier a staircase. If upgrade_every_levels were 5, levels 2 to 5
    // would give tier 1 and level 6 tier 2; the max keeps the divisor from being 0.
    std::int64_t tier = 1 + (level - 1) / std::max(1, b.upgrade_every_levels);
    for (json &p : s["players"]) {
        // Positions into both KEYS and upgrade_values. A drawn one is erased from the pool, so a
        // hero's three cards have different keys.
        std::vector<int> pool{0, 1, 2, 3, 4, 5};
        json cards = json::array();
        for (int k = 0; k < 3; ++k) {
            int at = std::min(int(pool.size()) - 1, int(std::floor(random(s) * double(pool.size()))));
            int key = pool[at];
            pool.erase(pool.begin() + at);
            // About three cards in ten are rare and worth half as much again.
            bool rare = random(s) >= 0.7;
            double value = b.upgrade_values[key] * double(tier) * (rare ? 1.5 : 1.0);
            // Index 5 is "vamp", kept to whole percents of at least 1: a value of 1.5 becomes 2.
            if (key == 5)
                value = std::max(1.0, std::ceil(value));
            cards.push_back(json{{"key", KEYS[key]}, {"value", value}, {"rare", rare}});
        }
        p["cards"] = std::move(cards);
        p["chosen"] = false;
        // Must follow the reset of `chosen`, or choose would refuse the card.
        if (!flag(p, "online", true))
            choose(p, std::min(2, int(std::floor(random(s) * 3))));
    }
}

void SurvivalRules::end(json &s)
{
    s["phase"] = "ended";
    s["outcome"] = "defeat";
    s["paused"] = false;
}

void SurvivalRules::hurt(json &p, double damage)
{
    // The grace time set by one hit blocks later ones, so of several enemies touching a hero in
    // the same step only the first in list order does damage.
    if (!flag(p, "online", true) || num(p, "hp") <= 0 || num(p, "invuln") > 0)
        return;
    p["hp"] = std::max(0.0, num(p, "hp") - damage);
    p["invuln"] = B().damage_grace;
}

int SurvivalRules::nearest(const json &from, const json &items)
{
    int best = -1;
    double best_d = 0;
    if (!items.is_array())
        return -1;
    for (int k = 0; k < int(items.size()); ++k) {
        double d = distance(from, items[k]);
        if (best < 0 || d < best_d) {
            best = k;
            best_d = d;
        }
    }
    return best;
}

std::vector<int> SurvivalRules::living(const json &s)
{
    std::vector<int> out;
    if (!s.contains("players") || !s["players"].is_array())
        return out;
    const json &players = s["players"];
    for (int k = 0; k < int(players.size()); ++k)
        if (num(players[k], "hp") > 0 && flag(players[k], "online", true))
            out.push_back(k);
    return out;
}

namespace {

// The members checked below are optional; where present they must be of their kind.
bool number_ok(const json &e, const char *key)
{
    const json *v = JsonFields::member(e, key);
    if (!v)
        return true;
    // Past this a cast to a whole number for the HUD would not fit.
    const auto d = JsonFields::real(*v);
    return d && std::fabs(*d) < 1e12;
}

bool kind_ok(const json &e, const char *key, json::value_t kind)
{
    const json *v = JsonFields::member(e, key);
    return !v || v->type() == kind;
}

bool numbers_ok(const json &e, std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        if (!number_ok(e, key))
            return false;
    return true;
}

bool list_of_objects(const json &s, const char *key)
{
    const json *v = JsonFields::member(s, key);
    if (!v)
        return true;
    if (!v->is_array())
        return false;
    for (const json &e : *v)
        if (!e.is_object() || !numbers_ok(e, {"id", "x", "y", "hp"}))
            return false;
    return true;
}

bool card_ok(const json &c)
{
    return c.is_object() && kind_ok(c, "key", json::value_t::string) && number_ok(c, "value") &&
           kind_ok(c, "rare", json::value_t::boolean);
}

bool hero_ok(const json &p)
{
    // Unlike the members below, the seat is required, because player finds a hero by it.
    if (!p.is_object() || !JsonFields::int_field(p, "seat", 1, 64))
        return false;
    for (const char *key : {"ready", "online", "chosen"})
        if (!kind_ok(p, key, json::value_t::boolean))
            return false;
    if (!kind_ok(p, "hero", json::value_t::string) || !kind_ok(p, "cards", json::value_t::array))
        return false;
    if (!numbers_ok(p, {"x", "y", "hp", "health", "kills", "revive", "damage", "attack", "speed", "regen", "vamp",
                        "invuln", "cooldown", "dx", "dy"}))
        return false;
    if (const json *cards = JsonFields::array_field(p, "cards"))
        for (const json &c : *cards)
            if (!card_ok(c))
                return false;
    return true;
}

} // namespace

// Only the phase and the player list must be present; other members may be missing because their
// readers have fallbacks, and step replaces a missing enemy or shot list with an empty array.
bool SurvivalRules::valid(const json &s)
{
    if (!s.is_object())
        return false;
    const std::string *phase = JsonFields::string_field(s, "phase");
    if (!phase || (*phase != "lobby" && *phase != "running" && *phase != "upgrade" && *phase != "ended"))
        return false;
    if (!kind_ok(s, "paused", json::value_t::boolean) || !kind_ok(s, "pause_reason", json::value_t::string) ||
        !kind_ok(s, "outcome", json::value_t::string))
        return false;
    if (!numbers_ok(s, {"pause_by", "time", "spawn", "level", "xp", "need", "kills", "team_size", "host",
                        "choice_left", "seq", "next_id", "rng", "stage", "spawn_cursor"}))
        return false;
    const json *players = JsonFields::array_field(s, "players");
    if (!players)
        return false;
    for (const json &p : *players)
        if (!hero_ok(p))
            return false;
    return list_of_objects(s, "enemies") && list_of_objects(s, "shots");
}
