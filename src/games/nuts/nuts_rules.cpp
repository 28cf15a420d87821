/*
 * Holds the rules of the puzzle as pure functions. Play goes through apply(), which unpacks the
 * stacks from the JSON state, asks legal(), moves the nuts and writes back stacks, move count and
 * outcome. No state is kept between calls, so the JSON object is the whole game. restore() is the
 * strict gate for saved games, while stacks_of() is lenient and only drops what has the wrong
 * type.
 */
#include "games/nuts/nuts_rules.h"

#include "foundation/json_fields.h"

#include <algorithm>

using nlohmann::json;

const QStringList NutsRules::MODES{QStringLiteral("Свободная"), QStringLiteral("Таймер"), QStringLiteral("Ходы")};
const QStringList NutsRules::LEVELS{QStringLiteral("Лёгкий"), QStringLiteral("Нормальный"), QStringLiteral("Сложный")};

namespace {

// Both tables are indexed by difficulty, 0 to 2. Six bolts at difficulty 1 give 6 * 30 = 180
// seconds and 6 * 6 = 36 moves. restore() compares saved limits with these products, so changing a
// number makes it reject games saved before.
constexpr int kSecondsPerBolt[3] = {45, 30, 20};
constexpr int kMovesPerBolt[3] = {8, 6, 4};

bool small_int(const json &value, long long low, long long high)
{
    // The type test has to come first: get() throws on a string or null, and would silently cut a
    // fraction off.
    return value.is_number_integer() && value.get<long long>() >= low && value.get<long long>() <= high;
}

} // namespace

NutsRules::Limits NutsRules::limits(int bolts, int difficulty)
{
    // Keeps the index inside the tables, so a difficulty of 5 counts as 2 and a negative one as 0.
    const int level = std::clamp(difficulty, 0, 2);
    return {bolts * kSecondsPerBolt[level], bolts * kMovesPerBolt[level]};
}

bool NutsRules::solved(const Stacks &stacks)
{
    for (const auto &stack : stacks) {
        if (stack.empty())
            continue;
        // One colour is not enough, the bolt must also be full: [3, 3] beside another [3, 3] is
        // still unsolved.
        if (int(stack.size()) != CAPACITY)
            return false;
        for (int colour : stack)
            if (colour != stack.front())
                return false;
    }
    return true;
}

int NutsRules::group_size(const std::vector<int> &stack)
{
    if (stack.empty())
        return 0;
    int size = 0;
    // Counts down from the top until the colour changes, so [1, 2, 2] gives 2 and [2, 1, 2] gives
    // 1.
    for (auto it = stack.rbegin(); it != stack.rend() && *it == stack.back(); ++it)
        ++size;
    return size;
}

void NutsRules::transfer(Stacks &stacks, int source, int target, int count)
{
    // The indices are not checked here; legal() does that for apply(). A count larger than the
    // stack just empties it.
    for (int i = 0; i < count && !stacks[source].empty(); ++i) {
        stacks[target].push_back(stacks[source].back());
        stacks[source].pop_back();
    }
}

bool NutsRules::legal(const Stacks &stacks, int source, int target)
{
    const int n = int(stacks.size());
    // The bounds must be settled before anything below indexes the stacks.
    if (source == target || source < 0 || target < 0 || source >= n || target >= n)
        return false;
    // The group moves whole or not at all: two nuts onto a stack of three would make five and are
    // refused. A group of 0 means an empty source, which must be turned away before back() is
    // called on it.
    const int group = group_size(stacks[source]);
    if (group == 0 || int(stacks[target].size()) + group > CAPACITY)
        return false;
    return stacks[target].empty() || stacks[target].back() == stacks[source].back();
}

bool NutsRules::apply(json &state, int source, int target)
{
    if (state.value("outcome", std::string()) != "")
        return false;
    Stacks stacks = stacks_of(state);
    if (!legal(stacks, source, target))
        return false;
    // The count is worked out before the call, so the shrinking source cannot change it.
    transfer(stacks, source, target, group_size(stacks[source]));
    state["stacks"] = to_json(stacks);
    const int actions = state.value("actions", 0) + 1;
    state["actions"] = actions;
    // Solving is tested before the move limit, so a puzzle solved with the last allowed move
    // counts as solved. The limit ends a game only in mode 2.
    if (solved(stacks))
        state["outcome"] = "solved";
    else if (state.value("mode", 0) == 2 && actions >= state.value("move_limit", 0))
        state["outcome"] = "moves";
    return true;
}

NutsRules::Stacks NutsRules::stacks_of(const json &state)
{
    Stacks out;
    const auto it = state.find("stacks");
    if (it == state.end() || !it->is_array())
        return out;
    // An entry that is not an array still adds an empty stack, which keeps the later bolts at
    // their own indices.
    for (const json &stack : *it) {
        std::vector<int> nuts;
        if (stack.is_array())
            for (const json &nut : stack)
                if (nut.is_number_integer())
                    nuts.push_back(nut.get<int>());
        out.push_back(std::move(nuts));
    }
    return out;
}

json NutsRules::to_json(const Stacks &stacks)
{
    json out = json::array();
    for (const auto &stack : stacks)
        out.push_back(stack);
    return out;
}

std::optional<json> NutsRules::restore(const json &state)
{
    if (!state.is_object())
        return std::nullopt;
    // A missing key reads as null and fails the check. That matters below, where operator[] on a
    // const object requires the key to exist.
    for (const char *key : {"bolts", "mode", "difficulty", "actions", "elapsed_ms", "move_limit", "time_limit_ms"})
        if (!small_int(state.value(key, json()), 0, 1LL << 40))
            return std::nullopt;
    // A move count no play reaches was not made by play: the game is damaged.
    if (state["actions"].get<long long>() > JsonFields::PLAY_COUNT_MAX)
        return std::nullopt;
    const int bolts = state["bolts"].get<int>();
    if (bolts < MIN_BOLTS || bolts > MAX_BOLTS || !small_int(state["mode"], 0, 2)
        || !small_int(state["difficulty"], 0, 2))
        return std::nullopt;
    const Limits lim = limits(bolts, state["difficulty"].get<int>());
    // The limits must equal what limits() yields: 4 bolts at difficulty 2 need 16 moves and 80000
    // ms. An elapsed time exactly at the limit is still accepted.
    if (state["move_limit"] != lim.moves || state["time_limit_ms"] != lim.seconds * 1000LL
        || state["elapsed_ms"].get<long long>() > lim.seconds * 1000LL)
        return std::nullopt;
    // Stricter than apply(), which reads a missing outcome as a game in progress; here it is
    // rejected.
    const json outcome = state.value("outcome", json());
    if (!outcome.is_string())
        return std::nullopt;
    const std::string text = outcome.get<std::string>();
    if (text != "" && text != "solved" && text != "time" && text != "moves")
        return std::nullopt;
    const json stacks = state.value("stacks", json());
    if (!stacks.is_array() || int(stacks.size()) != bolts)
        return std::nullopt;
    for (const json &stack : stacks) {
        if (!stack.is_array() || stack.size() > CAPACITY)
            return std::nullopt;
        for (const json &nut : stack)
            if (!small_int(nut, 0, 9))
                return std::nullopt;
    }
    return state;
}
