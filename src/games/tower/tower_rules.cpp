/*
 * Carries a JSON tower state from one drop to the next. While a floor hangs, advance slides the
 * claw; preview_drop works out a landing without changing the state, and commit_drop applies that
 * result. The drop count `actions` sets both the hanging floor's width and the claw's speed, and a
 * non-empty `outcome` stops all three steps. Stored towers enter through restore, which normalises
 * the number types, lets migrate rescale old versions and returns the tower only if valid accepts
 * it.
 */
#include "games/tower/tower_rules.h"

#include "foundation/json_fields.h"

#include <algorithm>
#include <cmath>
#include <string>

using nlohmann::json;

namespace {

// Sums of reals that should land exactly on a threshold (0.7 + 0.3, a drop
// 0.018 off) must not miss it by a rounding error.
constexpr double kEpsilon = 1e-9;

// The largest count a stored tower may claim; past it the row was not made by play.
constexpr double kMaxCount = double(JsonFields::PLAY_COUNT_MAX);

double real(const json &state, const char *key, double fallback = 0.0)
{
    const auto it = state.find(key);
    return it != state.end() && it->is_number() ? it->get<double>() : fallback;
}

// Reals are not converted here: a count stored as 3.0 reads as 0, which is why restore turns the
// counts into integers before migrate and valid look at them.
int count(const json &state, const char *key)
{
    const auto it = state.find(key);
    return it != state.end() && it->is_number_integer() ? int(it->get<long long>()) : 0;
}

bool finite_number(const json &v)
{
    return v.is_number() && std::isfinite(v.get<double>());
}

// A stored count as a whole number: missing takes `fallback`, anything but a
// finite number within range is refused.
std::optional<long long> whole(const json &stored, const char *key, long long fallback, double low = 0.0)
{
    const auto it = stored.find(key);
    if (it == stored.end())
        return fallback;
    if (!finite_number(*it))
        return std::nullopt;
    // The fraction is cut before the range check: 3.9 becomes 3, and -0.5 becomes zero and passes
    // a `low` of 0.
    const double v = std::trunc(it->get<double>());
    if (v < low || v > kMaxCount)
        return std::nullopt;
    return static_cast<long long>(v);
}

} // namespace

double TowerRules::next_width(int actions)
{
    // The remainder keeps the sign of `actions`, so 5 is added to hold the index in 0 to 4: -1
    // gives 4, and 7 gives 2, a width of 0.48 * 0.85 = 0.408.
    const int i = ((actions % 5) + 5) % 5;
    return FLOOR_WIDTHS[size_t(i)] * WIDTH_SCALE;
}

// The first floor hangs with its left edge on CLAW_LEFT: it is 0.44 * 0.85 = 0.374 wide, so its
// centre starts at 0.03 + 0.187 = 0.217.
json TowerRules::initial()
{
    return json{
        {"rules_version", RULES_VERSION},
        {"floors", json::array({json{{"x", 0.5}, {"width", BASE_WIDTH}, {"style", 0}}})},
        {"current_x", CLAW_LEFT + next_width(0) / 2.0},
        {"direction", 1},
        {"actions", 0},
        {"score", 0},
        {"perfect", 0},
        {"combo", 0},
        {"instability", 0.0},
        {"outcome", ""},
    };
}

void TowerRules::reset(json &state)
{
    state = initial();
}

int TowerRules::actions(const json &state)
{
    return state.is_object() ? std::max(0, count(state, "actions")) : 0;
}

bool TowerRules::lost(const json &state)
{
    if (!state.is_object())
        return false;
    const auto it = state.find("outcome");
    return it != state.end() && it->is_string() && !it->get_ref<const std::string &>().empty();
}

double TowerRules::speed(const json &state)
{
    // Stops rising at 30 drops: 0.24 + 30 * 0.018 = 0.78.
    return std::min(0.78, 0.24 + actions(state) * 0.018);
}

void TowerRules::advance(json &state, double delta)
{
    // Written as !(delta > 0.0) so that NaN is refused along with zero and negative steps.
    if (!state.is_object() || lost(state) || !(delta > 0.0))
        return;
    const double w = next_width(actions(state));
    const int direction = count(state, "direction") < 0 ? -1 : 1;
    double x = real(state, "current_x", 0.5) + direction * speed(state) * delta;
    int next_direction = direction;
    // A step that would carry an edge past its limit ends exactly on it, and the rest of the way
    // is dropped. With a width of 0.374 the centre therefore stays between 0.217 and 0.783, and a
    // long `delta` turns the claw at most once.
    if (x - w / 2.0 < CLAW_LEFT) {
        x = CLAW_LEFT + w / 2.0;
        next_direction = 1;
    } else if (x + w / 2.0 > CLAW_RIGHT) {
        x = CLAW_RIGHT - w / 2.0;
        next_direction = -1;
    }
    state["current_x"] = x;
    state["direction"] = next_direction;
}

json TowerRules::preview_drop(const json &state, double top_shift, double landing_shift)
{
    if (!state.is_object() || lost(state))
        return json::object();
    const auto floors = state.find("floors");
    if (floors == state.end() || !floors->is_array() || floors->empty())
        return json::object();
    const json &top = floors->back();
    const double x = real(state, "current_x", 0.5);
    const double w = next_width(actions(state));
    const double top_width = real(top, "width", BASE_WIDTH);
    // `top_shift` moves the support to where it is shown, while the stored x has no sway in it;
    // taking `landing_shift` off the result below turns a shown position back into a stored one.
    const double support = real(top, "x", 0.5) + top_shift;
    const double d = x - support;
    json result{{"width", w}, {"from_x", x}, {"from_width", w}};
    if (std::abs(d) <= PERFECT_DISTANCE + kEpsilon) {
        // The floor snaps onto the support where it is shown at this moment.
        result["miss"] = false;
        result["perfect"] = true;
        result["x"] = support - landing_shift;
        result["accuracy"] = 1.0;
        result["error"] = 0.0;
        return result;
    }
    // Example without sway: a floor 0.374 wide at 0.6 over the base at 0.5, 0.493 wide. The shared
    // span runs from 0.413 to 0.7465, so the overlap is 0.3335 and the accuracy 0.3335 / 0.374 =
    // 0.89, enough to hold. Floors that do not meet give a negative span, which max turns into 0.
    const double overlap = std::max(0.0, std::min(x + w / 2.0, support + top_width / 2.0)
                                             - std::max(x - w / 2.0, support - top_width / 2.0));
    const double narrower = std::min(w, top_width);
    const double accuracy = overlap / narrower;
    result["miss"] = accuracy < MIN_SUPPORT;
    result["perfect"] = false;
    // The floor keeps the screen position at which it left the claw.
    result["x"] = x - landing_shift;
    result["accuracy"] = accuracy;
    // Signed offset in half-widths of the narrower floor, negative to the left; 0.1 / 0.187 = 0.53
    // in the example above.
    result["error"] = d / std::max(0.01, narrower / 2.0);
    return result;
}

// A miss counts in `actions` too, so after one the count is no longer the number of floors above
// the base. `floors` must already be an array, as initial and restore leave it.
void TowerRules::commit_drop(json &state, const json &result)
{
    if (!state.is_object() || !result.is_object() || result.empty() || lost(state))
        return;
    const int done = actions(state) + 1;
    state["actions"] = done;
    double instability = real(state, "instability");
    if (result.value("miss", false)) {
        state["combo"] = 0;
        state["instability"] = std::min(MAX_INSTABILITY, instability + 0.3);
        state["outcome"] = "lost";
        return;
    }
    int combo = count(state, "combo");
    if (result.value("perfect", false)) {
        combo += 1;
        state["perfect"] = count(state, "perfect") + 1;
        instability = std::max(0.0, instability - 0.1);
    } else {
        combo = 0;
        // The size of the error matters, not its side: 0.53 adds about 0.17, and floors off to
        // opposite sides do not cancel out.
        instability = std::min(MAX_INSTABILITY, instability + std::abs(real(result, "error")) * 0.32);
    }
    state["combo"] = combo;
    state["instability"] = instability;
    // The combo is already updated: a drop that is not perfect earns 1, the first perfect one in a
    // row 2, the second 3.
    state["score"] = count(state, "score") + 1 + combo;
    state["floors"].push_back(json{{"x", real(result, "x", 0.5)}, {"width", real(result, "width")}, {"style", done % 5}});
    // The floor that tips the tower over has already been added and scored, unlike a missed one.
    if (instability >= 1.0 - kEpsilon) {
        state["outcome"] = "lost";
        return;
    }
    // The next floor enters at the edge behind the claw's motion.
    const double w = next_width(done);
    state["current_x"] = count(state, "direction") < 0 ? CLAW_RIGHT - w / 2.0 : CLAW_LEFT + w / 2.0;
}

void TowerRules::migrate(json &state)
{
    if (!state.is_object())
        return;
    const int version = state.contains("rules_version") ? count(state, "rules_version") : 1;
    if (version >= RULES_VERSION)
        return;
    // Shrinks distances from the middle by the same factor as the widths, so the offsets between
    // floors stay in proportion: 0.3 becomes 0.33.
    const auto toward_centre = [](double x) { return 0.5 + (x - 0.5) * WIDTH_SCALE; };
    json &floors = state["floors"];
    if (floors.is_array()) {
        for (size_t i = 0; i < floors.size(); ++i) {
            json &floor = floors[i];
            if (!floor.is_object())
                continue;
            // Version 4 widths are stored and need scaling. For older versions they follow from
            // the order of drops: floor 0 is the base and floor i came from drop i - 1, so floor 1
            // gets next_width(0) = 0.374.
            if (version == 4)
                floor["width"] = real(floor, "width") * WIDTH_SCALE;
            else
                floor["width"] = i == 0 ? BASE_WIDTH : next_width(int(i) - 1);
            floor["x"] = toward_centre(real(floor, "x", 0.5));
        }
    }
    const double w = next_width(actions(state));
    state["current_x"] = std::clamp(toward_centre(real(state, "current_x", 0.5)), CLAW_LEFT + w / 2.0, CLAW_RIGHT - w / 2.0);
    state["rules_version"] = RULES_VERSION;
}

// value() throws on anything but an object, hence the object checks first, here and for each
// floor. A missing key gives null, which fails the type test after it, so nothing is defaulted at
// this stage.
bool TowerRules::valid(const json &state)
{
    if (!state.is_object() || count(state, "rules_version") != RULES_VERSION
        || !state.value("rules_version", json()).is_number_integer())
        return false;
    for (const char *key : {"actions", "score", "perfect", "combo", "direction"}) {
        const auto it = state.find(key);
        if (it == state.end() || !it->is_number_integer())
            return false;
    }
    if (count(state, "actions") < 0 || count(state, "score") < 0 || count(state, "perfect") < 0
        || count(state, "combo") < 0 || std::abs(count(state, "direction")) != 1)
        return false;
    const json outcome = state.value("outcome", json());
    if (!outcome.is_string() || (outcome != "" && outcome != "lost"))
        return false;
    const json instability = state.value("instability", json());
    if (!finite_number(instability) || instability.get<double>() < 0.0
        || instability.get<double>() > MAX_INSTABILITY + kEpsilon)
        return false;
    const json current = state.value("current_x", json());
    if (!finite_number(current) || current.get<double>() < 0.0 || current.get<double>() > 1.0)
        return false;
    const auto floors = state.find("floors");
    if (floors == state.end() || !floors->is_array() || floors->empty())
        return false;
    for (const json &floor : *floors) {
        if (!floor.is_object())
            return false;
        const json x = floor.value("x", json()), width = floor.value("width", json());
        // A landed floor may stand a little beyond the claw's reach after the
        // sway shifted it, but never far outside the play area.
        if (!finite_number(x) || x.get<double>() < -1.0 || x.get<double>() > 2.0)
            return false;
        if (!finite_number(width) || width.get<double>() <= 0.0 || width.get<double>() > 1.0)
            return false;
        if (!floor.value("style", json()).is_number_integer())
            return false;
    }
    return true;
}

std::optional<json> TowerRules::restore(const json &stored)
{
    if (!stored.is_object())
        return std::nullopt;
    json state = stored;
    const auto version = whole(stored, "rules_version", 1, 1.0);
    if (!version || *version > RULES_VERSION)
        return std::nullopt;
    state["rules_version"] = *version;
    for (const char *key : {"actions", "score", "perfect", "combo"}) {
        const auto v = whole(stored, key, 0);
        if (!v)
            return std::nullopt;
        state[key] = *v;
    }
    // Zero is refused here; a whole number above 1 can pass the range check and is refused later
    // by valid.
    const auto direction = whole(stored, "direction", 1, -1.0);
    if (!direction || *direction == 0)
        return std::nullopt;
    state["direction"] = *direction;
    for (const char *key : {"current_x", "instability"}) {
        const auto it = stored.find(key);
        if (it == stored.end())
            state[key] = key == std::string("current_x") ? 0.5 : 0.0;
        else if (finite_number(*it))
            state[key] = it->get<double>();
        else
            return std::nullopt;
    }
    if (!stored.contains("outcome"))
        state["outcome"] = "";
    const auto floors = stored.find("floors");
    if (floors == stored.end() || !floors->is_array() || floors->empty())
        return std::nullopt;
    json rebuilt = json::array();
    for (size_t i = 0; i < floors->size(); ++i) {
        const json &floor = (*floors)[i];
        // Versions 1 to 3 get their widths from the table, so theirs may be missing.
        const bool width_needed = *version >= 4 || floor.contains("width");
        if (!floor.is_object() || !finite_number(floor.value("x", json()))
            || (width_needed && !finite_number(floor.value("width", json()))))
            return std::nullopt;
        const auto style = whole(floor, "style", (long long)(i % 5));
        if (!style)
            return std::nullopt;
        json kept = floor;
        kept["x"] = floor["x"].get<double>();
        // The zero is a placeholder that migrate replaces for versions 1 to 3.
        kept["width"] = width_needed ? floor["width"].get<double>() : 0.0;
        kept["style"] = *style;
        rebuilt.push_back(std::move(kept));
    }
    state["floors"] = std::move(rebuilt);
    // The order matters: valid accepts nothing but the current version and positive widths, and an
    // older state meets that only after migrate.
    migrate(state);
    if (!valid(state))
        return std::nullopt;
    return state;
}
