/*
 * Turns tiles into JSON and checks stored JSON before the game may use it. A variant and level
 * select a table entry, and that entry then fixes the dimensions and mine count that a meta record
 * must carry. Reading is all or nothing: one bad field rejects the whole record or tile, while the
 * camera zoom alone is pulled back into range. Numbers pass through two small filters, one for
 * reals and one for integers, so later code can rely on their ranges.
 */
#include "games/mines/mines_rules.h"

#include <cmath>

using nlohmann::json;

namespace {

// Searched from top to bottom. The null level of the endless entry matches any known level.
const MinesRules::Variant kVariants[] = {
    {"classic", "easy", 9, 9, 10},
    {"classic", "normal", 16, 16, 40},
    {"classic", "hard", 30, 16, 99},
    {"infinite", nullptr, 9, 9, 10},
};

bool is_level(const std::string &level)
{
    return level == "easy" || level == "normal" || level == "hard";
}

// Accepts finite numbers from -1e8 to 1e8; anything else, including a number stored as text, gives
// nothing.
std::optional<double> real(const json &value)
{
    if (!value.is_number())
        return std::nullopt;
    const double v = value.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > MinesRules::MAX_COORDINATE)
        return std::nullopt;
    return v;
}

// A boolean array of exactly `n` entries.
bool flags_of(const json &stored, const char *key, int n, std::vector<uint8_t> &out)
{
    const auto it = stored.find(key);
    if (it == stored.end() || !it->is_array() || int(it->size()) != n)
        return false;
    out.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        const json &v = (*it)[size_t(i)];
        if (!v.is_boolean())
            return false;
        // Stored as exactly 1 or 0, which lets tile_from_json count mines by adding the entries
        // up.
        out[size_t(i)] = v.get<bool>() ? 1 : 0;
    }
    return true;
}

// Writes real JSON booleans because flags_of refuses numbers when the tile is read back.
json bools(const std::vector<uint8_t> &values)
{
    json out = json::array();
    for (uint8_t v : values)
        out.push_back(v != 0);
    return out;
}

} // namespace

const MinesRules::Variant *MinesRules::variant_of(const std::string &variant, const std::string &level)
{
    // The level is checked even for the endless variant: "infinite" with "hard" finds the 9 × 9
    // entry, but "infinite" with an unknown level finds nothing.
    if (!is_level(level))
        return nullptr;
    for (const Variant &v : kVariants)
        if (variant == v.variant && (!v.level || level == v.level))
            return &v;
    return nullptr;
}

std::optional<int64_t> MinesRules::whole(const json &value, int64_t lo, int64_t hi)
{
    if (!value.is_number())
        return std::nullopt;
    int64_t v = 0;
    if (value.is_number_integer()) {
        // An unsigned value above INT64_MAX would turn negative in the conversion below and could
        // then pass a range check.
        if (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(INT64_MAX))
            return std::nullopt;
        v = value.get<int64_t>();
    } else {
        const double d = value.get<double>();
        // The bound lies just under 2^63, about 9.22e18, so the cast below cannot overflow.
        if (!std::isfinite(d) || std::fabs(d) >= 9.0e18)
            return std::nullopt;
        // The cut comes before the range check: 8.9 passes a limit of 8 as 8, and -0.5 passes a
        // lower limit of 0 as 0.
        v = int64_t(d);
    }
    if (v < lo || v > hi)
        return std::nullopt;
    return v;
}

// Checks read from `stored` and write to the copy `meta`, so the iterators and pointers into
// `stored` stay valid while normalized values replace the old ones.
std::optional<json> MinesRules::checked_meta(const json &stored)
{
    if (!stored.is_object())
        return std::nullopt;
    json meta = stored;
    const auto text = [&](const char *key) -> std::optional<std::string> {
        const auto it = stored.find(key);
        if (it == stored.end() || !it->is_string())
            return std::nullopt;
        return it->get<std::string>();
    };
    const auto id = text("id");
    const auto variant = text("variant");
    const auto level = text("level");
    const auto outcome = text("outcome");
    if (!id || id->empty() || !variant || !level || !outcome)
        return std::nullopt;
    const Variant *table = variant_of(*variant, *level);
    if (!table)
        return std::nullopt;
    const bool classic = *variant == "classic";
    // An empty outcome means the game is still being played. Only a classic game can be won or
    // lost, so an endless record with an outcome is refused.
    if (!(outcome->empty() || (classic && (*outcome == "won" || *outcome == "lost"))))
        return std::nullopt;
    const auto count = [&](const char *key, int64_t lo, int64_t hi) {
        const auto it = stored.find(key);
        if (it == stored.end())
            return false;
        const auto v = whole(*it, lo, hi);
        if (!v)
            return false;
        // Writes the integer back, so a width stored as 9.0 becomes 9.
        meta[key] = *v;
        return true;
    };
    const int64_t big = int64_t(1) << 50;
    // Equal lower and upper limits demand an exact match: classic "hard" must have w 30, h 16 and
    // 99 mines. A classic field is a single tile, hence at most one completed tile and one error.
    // The seed must fit 32 unsigned bits.
    if (!count("seed", 0, 4294967295LL) || !count("actions", 0, big) || !count("completed", 0, classic ? 1 : big)
        || !count("errors", 0, classic ? 1 : big) || !count("elapsed", 0, big) || !count("w", table->w, table->w)
        || !count("h", table->h, table->h) || !count("mines", table->mines, table->mines))
        return std::nullopt;
    // This count may be absent and then becomes 0, but a present, malformed one still rejects the
    // record.
    if (stored.contains("hints") && !count("hints", 0, big))
        return std::nullopt;
    if (!stored.contains("hints"))
        meta["hints"] = 0;
    const auto started = stored.find("started");
    if (started == stored.end() || !started->is_boolean())
        return std::nullopt;

    const auto pair = [&](const char *key) -> const json * {
        const auto it = stored.find(key);
        return it != stored.end() && it->is_array() && it->size() == 2 ? &*it : nullptr;
    };
    const json *camera = pair("camera");
    const json *last = pair("last");
    if (!camera || !last)
        return std::nullopt;
    // The camera may rest between cells and keeps its fractions; the last move names a cell and is
    // cut to whole numbers.
    const auto cx = real((*camera)[0]), cy = real((*camera)[1]);
    const int64_t reach = int64_t(MAX_COORDINATE);
    const auto lx = whole((*last)[0], -reach, reach), ly = whole((*last)[1], -reach, reach);
    const auto zoom_it = stored.find("zoom");
    const std::optional<double> zoom = zoom_it == stored.end() ? std::nullopt : real(*zoom_it);
    if (!cx || !cy || !lx || !ly || !zoom)
        return std::nullopt;
    meta["camera"] = json::array({*cx, *cy});
    meta["last"] = json::array({*lx, *ly});
    // A zoom of 5 becomes 2.2 and a zoom of 0 becomes 0.6; a missing or non-numeric one was
    // refused above.
    meta["zoom"] = std::clamp(*zoom, MIN_ZOOM, MAX_ZOOM);
    return meta;
}

// Width and height are not written, so the reader has to supply them. Clues are left out while
// none have been counted.
json MinesRules::tile_json(const MinesTile &t)
{
    json out{{"x", t.x},
             {"y", t.y},
             {"mines", bools(t.mines)},
             {"opened", bools(t.opened)},
             {"flags", bools(t.flags)},
             {"active", t.active},
             {"done", t.done},
             {"generation", t.generation}};
    if (!t.clues.empty()) {
        json clues = json::array();
        for (int8_t c : t.clues)
            clues.push_back(int(c));
        out["clues"] = std::move(clues);
    }
    return out;
}

// The caller states which tile it expects. The stored position must agree with it, so a tile filed
// under the wrong coordinates is not accepted.
MinesTilePtr MinesRules::tile_from_json(const json &stored, int x, int y, int w, int h, int mines)
{
    if (!stored.is_object())
        return nullptr;
    auto t = std::make_shared<MinesTile>();
    t->x = x;
    t->y = y;
    t->w = w;
    t->h = h;
    // Every array must have this length, for example 30 × 16 = 480 entries on the hard field.
    const int n = w * h;
    const auto at = [&](const char *key) { return stored.find(key); };
    const auto sx = at("x"), sy = at("y"), active = at("active"), done = at("done"), generation = at("generation");
    if (sx == stored.end() || sy == stored.end() || active == stored.end() || done == stored.end()
        || generation == stored.end())
        return nullptr;
    // A failed conversion gives an empty optional, which also compares unequal to the coordinate
    // and so leads to rejection.
    if (whole(*sx, x, x) != x || whole(*sy, y, y) != y || !active->is_boolean() || !done->is_boolean())
        return nullptr;
    const auto gen = whole(*generation, 0, INT32_MAX);
    if (!gen || !flags_of(stored, "mines", n, t->mines) || !flags_of(stored, "opened", n, t->opened)
        || !flags_of(stored, "flags", n, t->flags))
        return nullptr;
    int count = 0;
    for (int i = 0; i < n; ++i)
        count += t->mines[size_t(i)];
    // A tile with too many or too few mines would contradict the variant's fixed count.
    if (count != mines)
        return nullptr;
    t->active = active->get<bool>();
    t->done = done->get<bool>();
    t->generation = int(*gen);
    if (const auto clues = at("clues"); clues != stored.end()) {
        if (!clues->is_array() || int(clues->size()) != n)
            return nullptr;
        t->clues.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            // A cell has eight neighbours, so 8 is the highest count; -1 marks one not yet
            // counted.
            const auto c = whole((*clues)[size_t(i)], -1, 8);
            if (!c)
                return nullptr;
            t->clues[size_t(i)] = int8_t(*c);
        }
    }
    return t;
}
