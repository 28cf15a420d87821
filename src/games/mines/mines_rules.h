#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One tile of a minesweeper world: the whole field in the classic variant, a
// 9 × 9 square of the endless plane otherwise. Arrays are row-major, `w` wide.
struct MinesTile {
    int x = 0, y = 0;
    int w = 9, h = 9;
    std::vector<uint8_t> mines, opened, flags;
    bool active = false;
    bool done = false;
    int generation = 0;
    // Cached mine counts, -1 while not counted; empty until the first count.
    std::vector<int8_t> clues;

    int size() const { return w * h; }
};
using MinesTilePtr = std::shared_ptr<MinesTile>;

// The variant table and the checks on what comes back from the store: a meta
// record or tile is read only when every field has the type, range and length
// that the rules rely on.
class MinesRules {
public:
    struct Variant {
        const char *variant;
        const char *level;   // nullptr: any level
        int w, h, mines;
    };
    // The entry for a variant and level; nullptr when the pair does not exist.
    static const Variant *variant_of(const std::string &variant, const std::string &level);

    static constexpr double MIN_ZOOM = 0.6;
    static constexpr double MAX_ZOOM = 2.2;
    // Camera and cells stay well inside int range however far a player pans.
    static constexpr double MAX_COORDINATE = 1.0e8;

    // A copy of a stored meta record with every number turned into the type the
    // world uses and `zoom` clamped; nothing when the record cannot be played.
    // Unknown keys are kept.
    static std::optional<nlohmann::json> checked_meta(const nlohmann::json &stored);

    static nlohmann::json tile_json(const MinesTile &t);
    // The tile of a stored text at (x, y) of a world of `w` × `h` with `mines` per
    // tile, or nullptr when it is malformed.
    static MinesTilePtr tile_from_json(const nlohmann::json &stored, int x, int y, int w, int h, int mines);

    // A JSON number as an integer within lo..hi (reals cut toward zero).
    static std::optional<int64_t> whole(const nlohmann::json &value, int64_t lo, int64_t hi);
};
