/*
 * Plays one minesweeper game on tiles that come from a cache, the store or the game's seed. act is
 * the entry for a move: it calls flag or reveal, which fetch tiles through tile, edit them in
 * place and report each edit with changed. That enters the tile in dirty_, which pins it in the
 * cache until save has handed it to the store. begin has to run first, because it sets the size,
 * seed and id that the lookups use. A classic game is the single tile (0, 0), while the endless
 * variant maps its cells to tiles and local indices.
 */
#include "games/mines/mines_world.h"

#include "games/mines/mines_seed_generator.h"
#include "games/mines/mines_store.h"

#include <QRandomGenerator>

#include <algorithm>
#include <numeric>

using nlohmann::json;

namespace {

// C++ division rounds towards zero, so -1 / 9 is 0, but cell -1 lies in tile -1. This rounds down
// instead, and floor_mod gives the matching local position: 8, the last column of that tile.
int floor_div(int a, int b)
{
    const int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int floor_mod(int a, int b)
{
    const int r = a % b;
    return r < 0 ? r + b : r;
}

std::string new_id()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (quint32 w : words)
        for (int shift = 28; shift >= 0; shift -= 4)
            out.push_back(hex[(w >> shift) & 0xf]);
    return out;
}

// Fisher–Yates with the general random source: the moves that the first-move
// protection and a regeneration make need not repeat.
template <typename T> void shuffle_freely(std::vector<T> &items)
{
    for (size_t i = items.size(); i > 1; --i)
        std::swap(items[i - 1], items[QRandomGenerator::global()->bounded(quint32(i))]);
}

const int kAround[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

} // namespace

json MinesWorld::new_meta(const std::string &variant, const std::string &level)
{
    const MinesRules::Variant *v = MinesRules::variant_of(variant, level);
    std::string var = variant, lev = level;
    // An unknown pair falls back to level easy; an infinite game stays infinite, other variants
    // become classic. v is used unchecked afterwards, so the rules must hold both of those easy
    // pairs.
    if (!v) {
        var = variant == "infinite" ? "infinite" : "classic";
        lev = "easy";
        v = MinesRules::variant_of(var, lev);
    }
    // The 32-bit seed is widened so that the JSON number stays non-negative and begin can cast it
    // back without loss. With a width of 9 the camera starts at 4.5, the middle of the board, and
    // last at cell 4.
    return json{{"id", new_id()},
                {"seed", int64_t(QRandomGenerator::global()->generate())},
                {"variant", var},
                {"level", lev},
                {"w", v->w},
                {"h", v->h},
                {"mines", v->mines},
                {"actions", 0},
                {"started", false},
                {"completed", 0},
                {"errors", 0},
                {"hints", 0},
                {"elapsed", 0},
                {"outcome", ""},
                {"camera", json::array({v->w / 2.0, v->h / 2.0})},
                {"zoom", 1.0},
                {"last", json::array({v->w / 2, v->h / 2})}};
}

void MinesWorld::begin(MinesStore *storage, const std::string &variant, const std::string &level, const json &saved)
{
    store = storage;
    // Games share tile keys such as "0:0", so tiles left from the previous game would be taken for
    // this one's. Changes not yet saved are dropped here.
    cache_.clear();
    where_.clear();
    dirty_.clear();
    hit.reset();
    std::optional<json> checked;
    if (saved.is_object() && !saved.empty())
        checked = MinesRules::checked_meta(saved);
    // A saved record that fails checked_meta also leads to a new game, and then variant and level
    // do count.
    meta = checked ? std::move(*checked) : new_meta(variant, level);
    classic_ = meta["variant"] == "classic";
    w_ = int(meta["w"].get<int64_t>());
    h_ = int(meta["h"].get<int64_t>());
    mines_ = int(meta["mines"].get<int64_t>());
    id_ = meta["id"].get<std::string>();
    seed_ = uint32_t(meta["seed"].get<int64_t>());
}

std::string MinesWorld::outcome() const
{
    const auto it = meta.find("outcome");
    return it != meta.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Reads a missing or non-integer value as 0, so bump can start a counter that the record lacks.
int64_t MinesWorld::count(const char *key) const
{
    const auto it = meta.find(key);
    return it != meta.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

void MinesWorld::bump(const char *key, int64_t by)
{
    meta[key] = count(key) + by;
}

std::string MinesWorld::key(Cell at)
{
    return std::to_string(at.x) + ":" + std::to_string(at.y);
}

MinesWorld::Cell MinesWorld::chunk_at(Cell cell) const
{
    if (classic_)
        return {0, 0};
    return {floor_div(cell.x, TILE), floor_div(cell.y, TILE)};
}

MinesWorld::Cell MinesWorld::local_at(Cell cell) const
{
    if (classic_)
        return cell;
    return {floor_mod(cell.x, TILE), floor_mod(cell.y, TILE)};
}

bool MinesWorld::valid(Cell cell) const
{
    return !classic_ || (cell.x >= 0 && cell.x < w_ && cell.y >= 0 && cell.y < h_);
}

// Row-major position inside the cell's own tile: endless cell (-1, 10) is local (8, 1) of tile
// (-1, 1), thus 1 * 9 + 8 = 17. In that variant w_ must equal TILE, which generate and regenerate
// use as row length.
int MinesWorld::index(Cell cell) const
{
    const Cell l = local_at(cell);
    return l.y * w_ + l.x;
}

// Has to give the same tile for the same seed and coordinates, because untouched tiles are not
// stored. Changing the order or number of draws from rng would alter the untouched tiles of saved
// games.
MinesTilePtr MinesWorld::generate(Cell at) const
{
    auto t = std::make_shared<MinesTile>();
    t->x = at.x;
    t->y = at.y;
    t->w = w_;
    t->h = h_;
    const int n = w_ * h_;
    // Negative coordinates give negative products; the XOR works on their
    // two's complement, and the generator takes the 64 bits as they are.
    const int64_t mixed = classic_ ? int64_t(seed_)
                                   : (int64_t(seed_) ^ (int64_t(at.x) * 73856093LL) ^ (int64_t(at.y) * 19349663LL));
    MinesSeedGenerator rng{static_cast<uint64_t>(mixed)};
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    for (int i = n - 1; i >= 1; --i)
        std::swap(order[size_t(i)], order[rng.below(uint32_t(i + 1))]);
    t->mines.assign(size_t(n), 0);
    t->opened.assign(size_t(n), 0);
    t->flags.assign(size_t(n), 0);
    for (int i = 0; i < mines_; ++i)
        t->mines[size_t(order[size_t(i)])] = 1;
    // Cells with x and y from 1 to 7 have all their neighbours in the same tile, so regenerate can
    // always move their mines. If every mine fell on the border, one goes to a random inner cell,
    // which keeps the count: a = 0 and b = 0 give index 1 * 9 + 1 = 10.
    if (!classic_) {
        bool inside = false;
        for (int y = 1; y <= 7 && !inside; ++y)
            for (int x = 1; x <= 7 && !inside; ++x)
                inside = t->mines[size_t(y * TILE + x)];
        if (!inside) {
            const int a = int(rng.below(7));
            const int b = int(rng.below(7));
            t->mines[size_t(order[0])] = 0;
            t->mines[size_t((1 + b) * TILE + 1 + a)] = 1;
        }
    }
    t->active = at.x == 0 && at.y == 0;
    return t;
}

void MinesWorld::remember(const std::string &k, const MinesTilePtr &t)
{
    const auto found = where_.find(k);
    if (found != where_.end())
        cache_.erase(found->second);
    cache_.emplace_back(k, t);
    where_[k] = std::prev(cache_.end());
}

// Walks from the least recently used entry and passes over unsaved tiles, so the cache can stay
// above its limit until save clears dirty_.
void MinesWorld::trim()
{
    for (auto it = cache_.begin(); it != cache_.end() && int(cache_.size()) > CACHE_LIMIT;) {
        if (dirty_.count(it->first)) {
            ++it;
            continue;
        }
        // The key lives in the list node, so where_ is cleaned before the node goes.
        where_.erase(it->first);
        it = cache_.erase(it);
    }
}

MinesTilePtr MinesWorld::tile(Cell at)
{
    const std::string k = key(at);
    if (const auto found = where_.find(k); found != where_.end()) {
        MinesTilePtr t = found->second->second;
        cache_.splice(cache_.end(), cache_, found->second);
        return t;
    }
    MinesTilePtr t;
    if (store) {
        const json stored = store->tile(id_, at.x, at.y);
        if (!stored.empty())
            t = MinesRules::tile_from_json(stored, at.x, at.y, w_, h_, mines_);
    }
    // A damaged stored tile is replaced by the one the seed gives; its row is
    // overwritten with the next change.
    if (!t)
        t = generate(at);
    // If 64 unsaved tiles fill the cache, trim passes over them and drops this new one. The
    // returned pointer keeps it alive, and changed puts it back once it is edited.
    remember(k, t);
    trim();
    return t;
}

// Has to follow every edit of a tile. An edit that is not reported is lost when the tile leaves
// the cache, since tile then builds it again from the store or the seed.
void MinesWorld::changed(const MinesTilePtr &t)
{
    const std::string k = key({t->x, t->y});
    dirty_[k] = t;
    // A tile that the cache let go while a move worked on it comes back as the
    // one copy every later lookup sees.
    const auto found = where_.find(k);
    if (found == where_.end() || found->second->second != t)
        remember(k, t);
}

std::vector<std::string> MinesWorld::cached_keys() const
{
    std::vector<std::string> out;
    for (const auto &entry : cache_)
        out.push_back(entry.first);
    return out;
}

bool MinesWorld::mine(Cell cell)
{
    if (!valid(cell))
        return false;
    return tile(chunk_at(cell))->mines[size_t(index(cell))];
}

// Near a tile border this fetches neighbouring tiles, so even counting can push others out of the
// cache.
int MinesWorld::number(Cell cell)
{
    int n = 0;
    for (const auto &d : kAround)
        n += mine({cell.x + d[0], cell.y + d[1]});
    return n;
}

// Keeps each number after the first count; -1 means not counted yet, real values run from 0 to 8.
// cell must lie in t. Moving mines does not refresh an entry, so regenerate resets those of its
// own tile.
int MinesWorld::clue(Cell cell, MinesTile &t)
{
    if (t.clues.empty())
        t.clues.assign(size_t(t.size()), -1);
    int8_t &entry = t.clues[size_t(index(cell))];
    if (entry < 0)
        entry = int8_t(number(cell));
    return entry;
}

void MinesWorld::activate_edges(Cell cell)
{
    if (classic_)
        return;
    const Cell l = local_at(cell);
    const Cell home = chunk_at(cell);
    // A corner touches three other tiles: local (8, 0) gives dx 1 and dy -1, so the right, upper
    // and diagonal tiles become active. An inner cell touches none.
    const int dx = l.x == 0 ? -1 : l.x == TILE - 1 ? 1 : 0;
    const int dy = l.y == 0 ? -1 : l.y == TILE - 1 ? 1 : 0;
    std::vector<Cell> around;
    if (dx)
        around.push_back({home.x + dx, home.y});
    if (dy)
        around.push_back({home.x, home.y + dy});
    if (dx && dy)
        around.push_back({home.x + dx, home.y + dy});
    for (const Cell at : around) {
        MinesTilePtr t = tile(at);
        if (!t->active) {
            t->active = true;
            changed(t);
        }
    }
}

// Clears the 3 × 3 block around the first opened cell, so its number is 0 and the opening spreads.
// Each tile takes back the mines it lost, outside the block, as far as it has free cells.
void MinesWorld::protect_first(Cell cell)
{
    // The block's valid cells grouped by tile, tiles in the order their cells are met.
    std::vector<std::pair<Cell, std::vector<int>>> groups;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const Cell c{cell.x + dx, cell.y + dy};
            if (!valid(c))
                continue;
            const Cell at = chunk_at(c);
            auto g = std::find_if(groups.begin(), groups.end(), [&](const auto &e) { return e.first == at; });
            if (g == groups.end()) {
                groups.push_back({at, {}});
                g = std::prev(groups.end());
            }
            g->second.push_back(index(c));
        }
    for (const auto &[at, block] : groups) {
        MinesTilePtr t = tile(at);
        int moved = 0;
        for (int i : block) {
            moved += t->mines[size_t(i)];
            t->mines[size_t(i)] = 0;
        }
        if (moved == 0)
            continue;
        // Inner cells are used up first, which keeps moved mines off the tile border while there
        // is room. In a classic game no cell counts as interior, so all free cells are equal.
        std::vector<int> inner, outer;
        for (int i = 0; i < t->size(); ++i) {
            if (t->mines[size_t(i)] || std::find(block.begin(), block.end(), i) != block.end())
                continue;
            const int x = i % w_, y = i / w_;
            const bool interior = !classic_ && x >= 1 && x <= TILE - 2 && y >= 1 && y <= TILE - 2;
            (interior ? inner : outer).push_back(i);
        }
        shuffle_freely(inner);
        shuffle_freely(outer);
        inner.insert(inner.end(), outer.begin(), outer.end());
        for (int k = 0; k < moved && k < int(inner.size()); ++k)
            t->mines[size_t(inner[size_t(k)])] = 1;
        changed(t);
    }
    meta["started"] = true;
}

// Deals the mines of an endless tile anew after a hit. Only mines in free cells move and their
// number stays, so the tile keeps its total. active is left set, so play can go on in the same
// tile.
void MinesWorld::regenerate(const MinesTilePtr &tp)
{
    MinesTile &t = *tp;
    // A border cell is fixed when an opened cell of another tile touches it: the
    // number shown there counts it, so it keeps what it holds.
    std::vector<int> free_cells;
    int count = 0;
    for (int i = 0; i < t.size(); ++i) {
        const Cell c{t.x * TILE + i % TILE, t.y * TILE + i / TILE};
        bool fixed = false;
        for (const auto &d : kAround) {
            const Cell n{c.x + d[0], c.y + d[1]};
            const Cell at = chunk_at(n);
            if (at.x == t.x && at.y == t.y)
                continue;
            if (tile(at)->opened[size_t(index(n))]) {
                fixed = true;
                break;
            }
        }
        if (fixed)
            continue;
        free_cells.push_back(i);
        count += t.mines[size_t(i)];
    }
    const std::vector<uint8_t> before = t.mines;
    for (int attempt = 0; attempt < 8 && t.mines == before; ++attempt) {
        shuffle_freely(free_cells);
        for (size_t k = 0; k < free_cells.size(); ++k)
            t.mines[size_t(free_cells[k])] = k < size_t(count) ? 1 : 0;
    }
    // When eight shuffles still gave the old layout, one mine moves to a free cell without one. If
    // there is no such pair, the layout stays.
    if (t.mines == before) {
        int with = -1, without = -1;
        for (int i : free_cells)
            (t.mines[size_t(i)] ? with : without) = i;
        if (with >= 0 && without >= 0) {
            t.mines[size_t(with)] = 0;
            t.mines[size_t(without)] = 1;
        }
    }
    std::fill(t.opened.begin(), t.opened.end(), 0);
    std::fill(t.flags.begin(), t.flags.end(), 0);
    std::fill(t.clues.begin(), t.clues.end(), int8_t(-1));
    ++t.generation;
    changed(tp);
    bump("errors");
}

// Only opened cells decide; flags play no part. The early return on done keeps a tile from being
// counted as completed twice.
void MinesWorld::check_complete(const MinesTilePtr &tp)
{
    MinesTile &t = *tp;
    if (t.done)
        return;
    for (int i = 0; i < t.size(); ++i)
        if (!t.mines[size_t(i)] && !t.opened[size_t(i)])
            return;
    t.done = true;
    bump("completed");
    if (classic_)
        meta["outcome"] = "won";
    changed(tp);
}

bool MinesWorld::reveal(Cell cell)
{
    if (!valid(cell) || !outcome().empty())
        return false;
    MinesTilePtr t = tile(chunk_at(cell));
    const int i = index(cell);
    if (!t->active || t->done || t->flags[size_t(i)])
        return false;
    if (t->opened[size_t(i)])
        return chord(cell);
    // The mines may still move before the first opening. The tile is fetched again so that the
    // move goes on with the copy protect_first edited.
    if (!meta.value("started", false)) {
        protect_first(cell);
        t = tile(chunk_at(cell));
    }
    if (t->mines[size_t(i)]) {
        hit = cell;
        if (classic_) {
            meta["outcome"] = "lost";
            bump("errors");
        } else {
            // Marked first, so the neighbours read below cannot push it out of the cache.
            changed(t);
            regenerate(t);
        }
        return true;
    }
    const Cell home = chunk_at(cell);
    // A cell can be pushed by several neighbours; the check of opened drops the repeats. Flagged
    // cells stay closed, and only cells with number 0 spread further.
    std::vector<Cell> stack{cell};
    while (!stack.empty()) {
        const Cell c = stack.back();
        stack.pop_back();
        const size_t k = size_t(index(c));
        if (t->opened[k] || t->flags[k] || t->mines[k])
            continue;
        t->opened[k] = 1;
        activate_edges(c);
        if (clue(c, *t) != 0)
            continue;
        for (const auto &d : kAround) {
            const Cell n{c.x + d[0], c.y + d[1]};
            if (valid(n) && chunk_at(n) == home && !t->opened[size_t(index(n))])
                stack.push_back(n);
        }
    }
    changed(t);
    check_complete(t);
    return true;
}

bool MinesWorld::chord(Cell cell)
{
    int flags = 0;
    std::vector<Cell> candidates;
    for (const auto &d : kAround) {
        const Cell n{cell.x + d[0], cell.y + d[1]};
        if (!valid(n))
            continue;
        MinesTilePtr t = tile(chunk_at(n));
        const size_t k = size_t(index(n));
        if (t->flags[k])
            ++flags;
        else if (!t->opened[k] && t->active && !t->done)
            candidates.push_back(n);
    }
    if (flags == 0 || flags != number(cell))
        return false;
    bool any = false;
    for (const Cell c : candidates) {
        // A hit raises errors in both variants. The remaining candidates are then skipped, because
        // regenerate may have wiped the flags this chord relied on, or the game is lost. reveal
        // stands left of || so that it runs even when any is already true.
        const int64_t errors = count("errors");
        any = reveal(c) || any;
        if (count("errors") != errors || !outcome().empty())
            break;
    }
    return any;
}

bool MinesWorld::flag(Cell cell)
{
    if (!valid(cell) || !outcome().empty())
        return false;
    MinesTilePtr t = tile(chunk_at(cell));
    const size_t i = size_t(index(cell));
    if (!t->active || t->done || t->opened[i])
        return false;
    t->flags[i] = t->flags[i] ? 0 : 1;
    changed(t);
    return true;
}

bool MinesWorld::act(Cell cell, bool is_flag)
{
    hit.reset();
    const bool ok = is_flag ? flag(cell) : reveal(cell);
    if (ok) {
        // Refused moves leave the counter and the last position alone.
        bump("actions");
        meta["last"] = json::array({cell.x, cell.y});
    }
    return ok;
}

bool MinesWorld::save()
{
    if (!store)
        return false;
    std::map<std::string, json> tiles;
    for (const auto &[k, t] : dirty_)
        tiles.emplace(k, MinesRules::tile_json(*t));
    // On failure dirty_ is kept, so the tiles stay pinned and the next save writes them again.
    if (!store->persist(meta, tiles))
        return false;
    dirty_.clear();
    trim();
    return true;
}
