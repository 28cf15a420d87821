/*
 * Keeps a whole puzzle in one JSON state and computes everything else from it on demand.
 * `generate` lays out the queue, the empty seats and the limits; `place` then seats or moves birds
 * and settles the outcome. A seat stores a position in the queue and the queue stores the kind, so
 * a weight is found in two lookups, and branch loads are recomputed from them at each call instead
 * of being stored. A saved state goes through `valid` first and `migrate` after it, because the
 * later reads lean on the shape that `valid` proves.
 */
#include "games/nufets/nufets_rules.h"

#include "foundation/json_fields.h"

#include <algorithm>
#include <cmath>

using nlohmann::json;

const QStringList NufetsRules::NAMES{QStringLiteral("Пушинка"), QStringLiteral("Листик"), QStringLiteral("Соня"),
                                     QStringLiteral("Пухляш")};
const QStringList NufetsRules::LEVELS{QStringLiteral("Лёгкая"), QStringLiteral("Нормальная"), QStringLiteral("Сложная")};
const QStringList NufetsRules::KEYS{QStringLiteral("easy"), QStringLiteral("normal"), QStringLiteral("hard")};
const QStringList NufetsRules::DESCRIPTIONS{QStringLiteral("Крепкие ветки · Больше свободы"),
                                            QStringLiteral("Умеренный запас прочности"),
                                            QStringLiteral("Точный расчёт нагрузки")};

namespace {

// Reads one element without throwing: a null or non-array value, an index outside the array or a
// non-integer element gives the fallback. Callers pass `json()` for a missing key, so absence
// takes the same path.
int int_at(const json &array, int index, int fallback)
{
    if (!array.is_array() || index < 0 || index >= int(array.size()) || !array[index].is_number_integer())
        return fallback;
    return array[index].get<int>();
}

// Checks the exact length as well as the element type; `valid` relies on both before it converts
// elements with `get`.
bool int_array(const json &state, const char *key, size_t size)
{
    auto it = state.find(key);
    if (it == state.end() || !it->is_array() || it->size() != size)
        return false;
    return std::all_of(it->begin(), it->end(), [](const json &v) { return v.is_number_integer(); });
}

} // namespace

int NufetsRules::clamp_level(int difficulty)
{
    return std::clamp(difficulty, 0, 2);
}

int NufetsRules::difficulty_of(const json &state)
{
    auto it = state.find("difficulty");
    if (it == state.end() || !it->is_number_integer())
        return 1;
    // Narrowed to -1..3 while still 64 bits wide, so a huge number cannot wrap into a plausible
    // level: 4294967297 becomes 3 and then 2, where a direct cast to int would give 1.
    return clamp_level(int(std::clamp<long long>(it->get<long long>(), -1, 3)));
}

// Tenths keep the sums in integers. On normal and hard a 300 bird at a tip counts 300 * 17 / 10 =
// 510, and a 100 bird 170; the weights are multiples of 100, so the division leaves no remainder.
int NufetsRules::factor_tenths(int difficulty, int slot)
{
    return difficulty > 0 && slot % 2 == 1 ? 17 : 10;
}

QString NufetsRules::multiplier_text(const json &state, int slot)
{
    if (difficulty_of(state) == 0)
        return QString();
    return slot % 2 == 1 ? QStringLiteral("×1,7") : QStringLiteral("×1");
}

// Goes from seat to queue position to kind: with slots[5] = 2 and queue[2] = 3 the answer is 3.
int NufetsRules::type_at(const json &state, int slot)
{
    const int bird = int_at(state.value("slots", json()), slot, -1);
    if (bird < 0)
        return -1;
    return int_at(state.value("queue", json()), bird, -1);
}

// Once `next` equals the queue length the index is out of range, and the fallback -1 reports that
// nobody is waiting.
int NufetsRules::next_type(const json &state)
{
    return int_at(state.value("queue", json()), state.value("next", 0), -1);
}

std::string NufetsRules::outcome(const json &state)
{
    auto it = state.find("outcome");
    return it != state.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Sums the two seats of the branch. On normal, kind 0 in seat 2 and kind 3 in seat 3 load branch 1
// with 100 + 510 = 610. An empty seat or an unknown kind adds nothing, which also keeps the index
// inside WEIGHTS.
int NufetsRules::torque(const json &state, int branch)
{
    const int difficulty = difficulty_of(state);
    int load = 0;
    for (int slot = branch * 2; slot < branch * 2 + 2; ++slot) {
        const int type = type_at(state, slot);
        if (type >= 0 && type < int(WEIGHTS.size()))
            load += WEIGHTS[type] * factor_tenths(difficulty, slot) / 10;
    }
    return load;
}

// Above 1.0 the branch is overloaded. A missing or non-positive limit gives 0 instead of a
// division by zero.
double NufetsRules::ratio(const json &state, int branch)
{
    const int limit = int_at(state.value("limits", json()), branch, 0);
    if (limit <= 0)
        return 0.0;
    return double(torque(state, branch)) / double(limit);
}

bool NufetsRules::place(json &state, int target, int source)
{
    // A state with an outcome takes no more moves. The target must hold -1, so it can never be the
    // same seat as an occupied source.
    if (!state.is_object() || outcome(state) != "" || target < 0 || target >= SEATS)
        return false;
    auto found = state.find("slots");
    if (found == state.end() || !found->is_array() || int(found->size()) != SEATS || (*found)[target] != -1)
        return false;
    json &seats = *found;
    int bird = -1;
    const int queue_size = int(state.value("queue", json::array()).size());
    if (source >= 0) {
        if (source >= SEATS || !seats[source].is_number_integer() || seats[source].get<int>() < 0)
            return false;
        bird = seats[source].get<int>();
        // Emptied before the load is taken, so a move between the two seats of one branch counts
        // the bird once.
        seats[source] = -1;
    } else {
        const int next = state.value("next", 0);
        if (next >= queue_size)
            return false;
        bird = next;
        state["next"] = next + 1;
    }
    seats[target] = bird;
    state["actions"] = state.value("actions", 0) + 1;
    const int branch = target / 2;
    // Testing the target's branch is enough, since a move can only lighten the branch it leaves. A
    // load equal to the limit still holds. Overload is tested before completion, so a last bird
    // that is too heavy ends the puzzle as awake, not solved.
    if (torque(state, branch) > int_at(state["limits"], branch, 0))
        state["outcome"] = "awake";
    else if (state.value("next", 0) == queue_size)
        state["outcome"] = "solved";
    return true;
}

int NufetsRules::draw(Rng &rng, int lo, int hi)
{
    // Rejection on the generator's own range (1..2³¹−2) keeps every value equally likely.
    const std::uint64_t span = std::uint64_t(hi - lo) + 1;
    const std::uint64_t range = std::uint64_t(Rng::max() - Rng::min()) + 1;
    // The largest multiple of `span` that fits the range. For a span of 4 the range 2147483646
    // leaves a remainder of 2, so the top two values are drawn again. This needs lo <= hi and a
    // span no wider than the range, or the loop could not end.
    const std::uint64_t limit = range - range % span;
    std::uint64_t value;
    do
        value = std::uint64_t(rng() - Rng::min());
    while (value >= limit);
    return lo + int(value % span);
}

// The order of the draws is part of the result: five shuffle the queue, seven the seats and four
// pick margins. Reordering them gives a different puzzle for the same seed.
json NufetsRules::generate(Rng &rng, int difficulty)
{
    difficulty = clamp_level(difficulty);
    // `valid` compares against this same set of kinds, so the two lists must change together.
    std::array<int, BIRDS> queue{0, 0, 1, 2, 3, 3};
    for (int i = BIRDS - 1; i >= 1; --i)
        std::swap(queue[i], queue[draw(rng, 0, i)]);
    std::array<int, SEATS> seats{0, 1, 2, 3, 4, 5, 6, 7};
    for (int i = SEATS - 1; i >= 1; --i)
        std::swap(seats[i], seats[draw(rng, 0, i)]);
    std::array<int, 4> witness{};
    for (int i = 0; i < BIRDS; ++i)
        witness[seats[i] / 2] += WEIGHTS[queue[i]] * factor_tenths(difficulty, seats[i]) / 10;
    json limits = json::array();
    for (int b = 0; b < 4; ++b) {
        // Drawn on every level so each level takes the same sixteen draws.
        const int margin = 100 * draw(rng, 0, 1);
        // Easy leaves at least 200 spare, normal 0 or 100, hard none. On normal, 300 at the trunk
        // and 100 at the tip make 470, so the limit is 470 or 570. The floors matter for a branch
        // the witness leaves empty: it still gets a positive limit, which `valid` demands.
        if (difficulty == 0)
            limits.push_back(std::max(400, witness[b] + 200 + margin));
        else if (difficulty == 1)
            limits.push_back(std::max(300, witness[b] + margin));
        else
            limits.push_back(std::max(100, witness[b]));
    }
    return json{{"rules_version", RULES_VERSION},
                {"difficulty", difficulty},
                {"queue", queue},
                {"slots", json(std::vector<int>(SEATS, -1))},
                {"limits", limits},
                {"next", 0},
                {"actions", 0},
                {"outcome", ""}};
}

void NufetsRules::migrate(json &state)
{
    if (!state.is_object())
        return;
    // Only a state that `valid` accepted reaches here, but a damaged one must still
    // never make a read throw: every field is read through the checked helpers.
    const int version = JsonFields::member(state, "rules_version")
                            ? JsonFields::int_field(state, "rules_version", 0, RULES_VERSION).value_or(RULES_VERSION)
                            : 1;
    // A missing version counts as 1 and an unreadable one as current, so its limits stay as they
    // are. Stopping here also keeps a second call from scaling the limits again.
    if (version >= RULES_VERSION)
        return;
    auto found = state.find("limits");
    if (found == state.end() || !found->is_array())
        return;
    json &limits = *found;
    for (json &limit : limits) {
        const std::optional<double> old = JsonFields::real(limit);
        if (!old)
            continue;
        double value = *old;
        // Version 1 limits are rounded up to a whole ten and rescaled: 25 becomes 300, and on
        // normal or hard the next step makes that 510.
        if (version < 2)
            value = std::ceil(value / 10.0) * 100.0;
        // No seat counts more than 1.7 times its weight, so a branch whose plain weights fitted
        // the old limit still fits the scaled one.
        if (difficulty_of(state) > 0)
            value = std::ceil(value * 1.7);
        // Clamped first because converting a double outside the range of int is undefined.
        limit = int(std::clamp(value, -1e9, 1e9));
    }
    // Adding a key leaves the reference `limits` usable, as nlohmann::json keeps its objects in a
    // std::map.
    state["rules_version"] = RULES_VERSION;
    // New limits can lift an overload, so an awake ending is judged again: it stands if some
    // branch is still too heavy, else it becomes solved or open by how many birds were taken.
    if (outcome(state) != "awake")
        return;
    for (int b = 0; b < 4; ++b)
        if (torque(state, b) > int_at(limits, b, 0))
            return;
    const json *queue = JsonFields::array_field(state, "queue");
    const int queue_size = queue ? int(queue->size()) : BIRDS;
    state["outcome"] = JsonFields::int_or(state, "next", 0, BIRDS, 0) == queue_size ? "solved" : "";
}

bool NufetsRules::valid(const json &state)
{
    if (!state.is_object() || !int_array(state, "queue", BIRDS) || !int_array(state, "slots", SEATS)
        || !int_array(state, "limits", 4))
        return false;
    // Older versions wrote no version and may lack the level; a key that is there
    // must hold what this program writes.
    if (JsonFields::member(state, "rules_version") && !JsonFields::int_field(state, "rules_version", 1, RULES_VERSION))
        return false;
    if (JsonFields::member(state, "difficulty") && !JsonFields::int_field(state, "difficulty", 0, 2))
        return false;
    std::vector<int> queue = state["queue"].get<std::vector<int>>();
    std::sort(queue.begin(), queue.end());
    if (queue != std::vector<int>{0, 0, 1, 2, 3, 3})
        return false;
    for (const json &limit : state["limits"])
        if (limit.get<long long>() <= 0)
            return false;
    auto next_it = state.find("next");
    if (next_it == state.end() || !next_it->is_number_integer())
        return false;
    const long long next = next_it->get<long long>();
    if (next < 0 || next > BIRDS)
        return false;
    // The seated birds are exactly the ones taken from the queue, each once.
    std::array<bool, BIRDS> seen{};
    int seated = 0;
    for (const json &slot : state["slots"]) {
        const long long bird = slot.get<long long>();
        if (bird == -1)
            continue;
        // `next` is at most BIRDS, so the range test also keeps the index inside `seen`.
        if (bird < 0 || bird >= next || seen[bird])
            return false;
        seen[bird] = true;
        ++seated;
    }
    // Repeats and birds beyond `next` are already refused, so equal counts prove the set: with
    // next = 3, birds 0, 1 and 2 are all seated.
    if (seated != next)
        return false;
    auto actions = state.find("actions");
    if (actions != state.end() && !JsonFields::integer_in(*actions, 0, JsonFields::PLAY_COUNT_MAX))
        return false;
    auto out = state.find("outcome");
    if (out != state.end()) {
        if (!out->is_string())
            return false;
        const std::string o = out->get<std::string>();
        if (o != "" && o != "awake" && o != "solved")
            return false;
    }
    return true;
}
