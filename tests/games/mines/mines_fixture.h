#pragma once

#include "games/mines/mines_store.h"
#include "games/mines/mines_world.h"

#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

using Cell = MinesWorld::Cell;

// A world of `variant` and `level` on a known seed, on `store` when given.
inline MinesWorld seeded_world(const std::string &variant, const std::string &level, int64_t seed,
                               MinesStore *store = nullptr)
{
    MinesWorld w;
    nlohmann::json meta = MinesWorld::new_meta(variant, level);
    meta["seed"] = seed;
    w.begin(store, variant, level, meta);
    return w;
}

// Lays a classic field from rows of text ('*' a mine, 'F' a flag on a safe
// cell, '#' a flagged mine, '.' a safe cell; missing rows are safe) and skips
// the first-move protection, so a test's field stays exactly as drawn.
inline void lay(MinesWorld &w, const std::vector<std::string> &rows)
{
    MinesTilePtr t = w.tile({0, 0});
    std::fill(t->mines.begin(), t->mines.end(), 0);
    for (int y = 0; y < int(rows.size()); ++y)
        for (int x = 0; x < int(rows[size_t(y)].size()); ++x) {
            const char c = rows[size_t(y)][size_t(x)];
            t->mines[size_t(y * w.w() + x)] = c == '*' || c == '#';
            t->flags[size_t(y * w.w() + x)] = c == 'F' || c == '#';
        }
    w.changed(t);
    w.meta["started"] = true;
}

// The opened cells of a classic field as rows: 'o' opened, '.' closed.
inline std::vector<std::string> opened_rows(MinesWorld &w)
{
    MinesTilePtr t = w.tile({0, 0});
    std::vector<std::string> rows;
    for (int y = 0; y < w.h(); ++y) {
        std::string row;
        for (int x = 0; x < w.w(); ++x)
            row.push_back(t->opened[size_t(y * w.w() + x)] ? 'o' : '.');
        rows.push_back(row);
    }
    return rows;
}

inline int mine_count(const MinesTile &t)
{
    int n = 0;
    for (uint8_t m : t.mines)
        n += m;
    return n;
}
