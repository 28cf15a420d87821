/*
 * Holds the game's rules as functions over one JSON object, with the body stored head first.
 * initial() makes that object, turn() queues directions and step() uses up at most one of them as
 * it moves the chain, calling spawn() for new food after growth. Once an outcome is set, turn()
 * and step() leave the object alone. The functions index its fields directly, so a kept object has
 * to pass valid() first.
 */
#include "games/nuf_snake/nuf_snake_rules.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstdlib>
#include <vector>

using nlohmann::json;

namespace {

bool inside(int x, int y)
{
    return x >= 0 && y >= 0 && x < NufSnakeRules::WIDTH && y < NufSnakeRules::HEIGHT;
}

// Accepts exactly the four directions: [0, -1] passes, while [0, 0] and [1, 1] do not. Types are
// checked before reading, as get() throws on a non-number.
bool unit_step(const json &d)
{
    if (!d.is_array() || d.size() != 2 || !d[0].is_number_integer() || !d[1].is_number_integer())
        return false;
    const long long dx = d[0].get<long long>(), dy = d[1].get<long long>();
    return std::llabs(dx) + std::llabs(dy) == 1;
}

// Looks at the first `count` cells only, which lets step() leave out the tail and valid() compare
// a cell with those before it.
bool in_body(const json &body, int x, int y, size_t count)
{
    for (size_t i = 0; i < count && i < body.size(); ++i)
        if (body[i][0] == x && body[i][1] == y)
            return true;
    return false;
}

// `count` must be at least 1. A given pick is clamped into range, so its result can index the list
// directly.
int pick_one(const NufSnakeRules::Pick &pick, int count)
{
    const int chosen = pick ? pick(count) : int(QRandomGenerator::global()->bounded(count));
    return std::clamp(chosen, 0, count - 1);
}

} // namespace

json NufSnakeRules::initial(const Pick &pick)
{
    json s = {{"body", {{5, 8}, {4, 8}, {3, 8}}},
              {"direction", {1, 0}},
              {"queued", json::array()},
              {"food", json::array()},
              {"score", 0},
              {"outcome", ""},
              {"started", false}};
    spawn(s, pick);
    return s;
}

// Free cells are listed row by row, so a given index always means the same cell for the same body.
// For the starting chain, index 0 is [0, 0] and index 99 is [6, 8], just ahead of the head. A full
// board has no free cell and wins the game.
void NufSnakeRules::spawn(json &s, const Pick &pick)
{
    const json &body = s["body"];
    std::vector<json> free;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            if (!in_body(body, x, y, body.size()))
                free.push_back({x, y});
    if (free.empty()) {
        s["food"] = json::array();
        s["outcome"] = "won";
        return;
    }
    s["food"] = free[size_t(pick_one(pick, int(free.size())))];
}

bool NufSnakeRules::turn(json &s, const json &d)
{
    if (s.value("outcome", std::string()) != "" || !unit_step(d))
        return false;
    json &queued = s["queued"];
    if (queued.size() >= size_t(MAX_QUEUED))
        return false;
    // Compared with the last queued turn, not the current direction. A chain going right can queue
    // up and then left while there is room, but not up and then down.
    const json &last = queued.empty() ? s["direction"] : queued.back();
    const json reverse = {-last[0].get<int>(), -last[1].get<int>()};
    if (d == last || d == reverse)
        return false;
    queued.push_back(d);
    return true;
}

void NufSnakeRules::step(json &s, const Pick &pick)
{
    if (s.value("outcome", std::string()) != "")
        return;
    json &queued = s["queued"];
    if (!queued.empty()) {
        s["direction"] = queued.front();
        queued.erase(queued.begin());
    }
    json &body = s["body"];
    const int x = body[0][0].get<int>() + s["direction"][0].get<int>();
    const int y = body[0][1].get<int>() + s["direction"][1].get<int>();
    const json &food = s["food"];
    const bool grows = food.size() == 2 && food[0] == x && food[1] == y;
    // The tail leaves its cell in this very step unless the chain grows.
    const size_t blocking = grows ? body.size() : body.size() - 1;
    // A crash leaves the body as it was. Moving into the cell the tail is leaving is allowed, so a
    // chain of four can circle in a 2 x 2 square.
    if (!inside(x, y) || in_body(body, x, y, blocking)) {
        s["outcome"] = "lost";
        return;
    }
    // The head goes in before spawn() looks for free cells, or the new food could land under it.
    // Growth is simply not removing the tail.
    body.insert(body.begin(), json{x, y});
    if (grows) {
        s["score"] = s.value("score", 0) + 1;
        spawn(s, pick);
    } else {
        body.erase(body.end() - 1);
    }
}

// Seconds per step: 0.32 at score 0, 0.26 at 10, and the floor of 0.13 from 32 on.
double NufSnakeRules::interval(const json &s)
{
    return std::max(0.13, 0.32 - 0.006 * s.value("score", 0));
}

// Missing fields read as null and fail their type check, so a partial object is refused rather
// than throwing.
bool NufSnakeRules::valid(const json &s)
{
    if (!s.is_object())
        return false;
    const json &body = s.value("body", json());
    if (!body.is_array() || body.empty() || body.size() > size_t(WIDTH * HEIGHT))
        return false;
    for (size_t i = 0; i < body.size(); ++i) {
        const json &c = body[i];
        if (!c.is_array() || c.size() != 2 || !c[0].is_number_integer() || !c[1].is_number_integer() ||
            !inside(c[0].get<int>(), c[1].get<int>()))
            return false;
        // Checking against earlier cells alone is enough to find every duplicate.
        if (in_body(body, c[0].get<int>(), c[1].get<int>(), i))
            return false;
    }
    if (!unit_step(s.value("direction", json())))
        return false;
    const json &queued = s.value("queued", json());
    if (!queued.is_array() || queued.size() > size_t(MAX_QUEUED))
        return false;
    for (const json &d : queued)
        if (!unit_step(d))
            return false;
    const json &food = s.value("food", json());
    // Empty food is valid, since a won game has none.
    if (!food.is_array() || (food.size() != 0 && food.size() != 2))
        return false;
    if (food.size() == 2 && (!food[0].is_number_integer() || !food[1].is_number_integer() ||
                             !inside(food[0].get<int>(), food[1].get<int>())))
        return false;
    const json &score = s.value("score", json());
    if (!score.is_number_integer() || score.get<long long>() < 0)
        return false;
    const json &outcome = s.value("outcome", json());
    return outcome.is_string() && s.value("started", json()).is_boolean();
}
