#pragma once

#include "games/mines/mines_rules.h"

#include <nlohmann/json.hpp>

#include <list>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

class MinesStore;

// One minesweeper game: its meta record and the tiles that have been looked at.
//
// Tiles are made lazily from the game's seed and written only once they change;
// an untouched tile is generated again whenever it is needed. The cache keeps
// the 64 most recently used tiles but never drops one that waits to be saved.
// Tiles are handed out as shared pointers, so whoever holds one (the board
// during a frame, a move in progress) keeps it valid after the cache lets go.
//
// The endless variant is a plane of 9 × 9 tiles with 10 mines each. Opening
// never spreads into another tile; an opened border cell only activates the
// neighbouring tile it touches. A mine hit there recreates the current tile,
// keeping every mine that a neighbour's opened number depends on.
class MinesWorld {
public:
    struct Cell {
        int x = 0, y = 0;
        bool operator==(const Cell &) const = default;
    };

    static constexpr int CACHE_LIMIT = 64;
    static constexpr int TILE = 9;

    MinesStore *store = nullptr;
    nlohmann::json meta;
    std::optional<Cell> hit;   // the mine that the latest action hit

    // Starts a game: a checked copy of `saved` when given (variant and level are
    // then ignored), else a new game of that variant and level.
    void begin(MinesStore *storage, const std::string &variant, const std::string &level,
               const nlohmann::json &saved = nlohmann::json::object());
    // A new meta record of that variant and level (classic easy for unknown ones).
    static nlohmann::json new_meta(const std::string &variant, const std::string &level);

    bool classic() const { return classic_; }
    int w() const { return w_; }
    int h() const { return h_; }
    int mines_per_tile() const { return mines_; }
    std::string outcome() const;

    static std::string key(Cell tile_at);
    Cell chunk_at(Cell cell) const;
    Cell local_at(Cell cell) const;
    bool valid(Cell cell) const;
    int index(Cell cell) const;

    MinesTilePtr generate(Cell at) const;
    MinesTilePtr tile(Cell at);
    void changed(const MinesTilePtr &t);

    bool mine(Cell cell);
    int number(Cell cell);
    int clue(Cell cell, MinesTile &t);

    void activate_edges(Cell cell);
    void protect_first(Cell cell);
    void regenerate(const MinesTilePtr &t);
    void check_complete(const MinesTilePtr &t);

    bool reveal(Cell cell);
    bool chord(Cell cell);
    bool flag(Cell cell);
    bool act(Cell cell, bool is_flag = false);
    bool save();

    // For checks: the tiles in the cache, least recently used first, and those
    // waiting to be saved.
    std::vector<std::string> cached_keys() const;
    const std::map<std::string, MinesTilePtr> &dirty() const { return dirty_; }

private:
    void trim();
    void remember(const std::string &k, const MinesTilePtr &t);
    int64_t count(const char *key) const;
    void bump(const char *key, int64_t by = 1);

    bool classic_ = true;
    int w_ = 9, h_ = 9, mines_ = 10;
    std::string id_;
    uint32_t seed_ = 0;
    std::list<std::pair<std::string, MinesTilePtr>> cache_;
    std::unordered_map<std::string, std::list<std::pair<std::string, MinesTilePtr>>::iterator> where_;
    std::map<std::string, MinesTilePtr> dirty_;
};
