/*
 * Plays the game as number work on one JSON state, without any drawing. drop() lands the current
 * tile, then alternates merging and gravity() until no group of two is left, collecting frames on
 * the way, and only then draws a new tile, because draw() looks at the settled board and the peak.
 * Random choices within a game go through random_value(), which moves the seed kept in the state,
 * so equal states and equal drops give equal results. The helpers work on a plain Cells array,
 * which has to be written back before a function that takes the state reads its board.
 */
#include "games/merge/merge_rules.h"

#include "foundation/json_fields.h"

#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <random>

using nlohmann::json;

const QStringList MergeRules::LEVELS{QStringLiteral("Легко"), QStringLiteral("Обычно"), QStringLiteral("Сложно")};
const QStringList MergeRules::DESCRIPTIONS{QStringLiteral("Небольшой разброс выпадающих чисел"),
                                           QStringLiteral("Обычный разброс выпадающих чисел"),
                                           QStringLiteral("Широкий разброс выпадающих чисел")};

namespace {

using Cells = std::array<int, MergeRules::CELLS>;

// The board as plain numbers; a missing or foreign cell reads as empty.
Cells cells_of(const json &board)
{
    Cells out{};
    if (!board.is_array())
        return out;
    for (size_t i = 0; i < out.size() && i < board.size(); ++i)
        out[i] = board[i].is_number_integer() ? board[i].get<int>() : 0;
    return out;
}

json board_of(const Cells &cells)
{
    return json(std::vector<int>(cells.begin(), cells.end()));
}

// Columns are packed, so a filled top cell means a full column, and the first empty cell from the
// bottom lies right on the stack. On an empty field column 2 gives 7 * 5 + 2 = 37.
int landing_in(const Cells &cells, int column)
{
    if (column < 0 || column >= MergeRules::WIDTH || cells[size_t(column)] != 0)
        return -1;
    for (int row = MergeRules::HEIGHT - 1; row >= 0; --row) {
        const int index = row * MergeRules::WIDTH + column;
        if (cells[size_t(index)] == 0)
            return index;
    }
    return -1;
}

std::vector<int> group_in(const Cells &cells, int start)
{
    std::vector<int> out;
    if (start < 0 || start >= MergeRules::CELLS || cells[size_t(start)] == 0)
        return out;
    const int level = cells[size_t(start)];
    std::array<bool, MergeRules::CELLS> listed{};
    out.push_back(start);
    listed[size_t(start)] = true;
    // `out` is the result and the queue in one: cells found are appended and visited in turn, and
    // marking them when appended keeps each in it once.
    for (size_t next = 0; next < out.size(); ++next) {
        const int cell = out[next];
        const int row = cell / MergeRules::WIDTH, column = cell % MergeRules::WIDTH;
        // Up, down, left, right: the order decides nothing but the list's order.
        const int around[4][2] = {{row - 1, column}, {row + 1, column}, {row, column - 1}, {row, column + 1}};
        for (const auto &at : around) {
            // Row and column are tested apart because neighbouring indexes need not touch: cell 4
            // ends row 0 and cell 5 starts row 1.
            if (at[0] < 0 || at[0] >= MergeRules::HEIGHT || at[1] < 0 || at[1] >= MergeRules::WIDTH)
                continue;
            const int n = at[0] * MergeRules::WIDTH + at[1];
            if (!listed[size_t(n)] && cells[size_t(n)] == level) {
                listed[size_t(n)] = true;
                out.push_back(n);
            }
        }
    }
    return out;
}

json frame(const char *kind, const Cells &before, const Cells &after, json moves)
{
    return json{{"before", board_of(before)}, {"board", board_of(after)}, {"moves", std::move(moves)},
                {"kind", kind}, {"bonus", false}};
}

json move(int from, int to, int level)
{
    return json{{"from", from}, {"to", to}, {"level", level}};
}

int peak_of(const json &state)
{
    const auto it = state.find("peak");
    return it != state.end() && it->is_number_integer() ? it->get<int>() : 1;
}

// A merge to level 3 as the second chain step earns 8 * 2 = 16. Levels go up to 1000, so the shift
// is capped at 50, and comparing with the room left stops the sum at MAX_SCORE. That needs a
// `score` within 0..MAX_SCORE, which drop() sees to by clamping.
std::int64_t score_after(std::int64_t score, int merged, int chain)
{
    const std::int64_t gain = (std::int64_t(1) << std::min(merged, 50)) * chain;
    return gain > MergeRules::MAX_SCORE - score ? MergeRules::MAX_SCORE : score + gain;
}

struct Odds {
    int old_chance;                   // per cent that a tile repeats an old level
    std::vector<int> early, later;    // cumulative per cent over low, low + 1, ...
    int later_margin;                 // from peak 7 on, low = peak - this
};

// Indexed by difficulty 0..2. Each list ends in 100, so a roll of 0..99 finds a step; {50, 80,
// 100} means 50, 30 and 20 per cent for low, low + 1 and low + 2.
const Odds kOdds[3] = {
    {8, {60, 100}, {60, 100}, 5},
    {15, {50, 80, 100}, {40, 70, 90, 100}, 6},
    {22, {32, 57, 76, 90, 100}, {25, 47, 65, 80, 92, 100}, 7},
};

} // namespace

int MergeRules::clamp_difficulty(const json &state)
{
    const auto it = state.is_object() ? state.find("difficulty") : state.end();
    if (!state.is_object() || it == state.end() || !it->is_number_integer())
        return 1;
    return std::clamp(it->get<int>(), 0, 2);
}

std::int64_t MergeRules::normal_seed(std::int64_t value)
{
    std::int64_t r = value % MODULUS;
    if (r < 0)
        r += MODULUS;
    return r == 0 ? 1 : r;
}

json MergeRules::initial(std::int64_t seed_value, int difficulty)
{
    const std::int64_t seed = seed_value > 0 ? normal_seed(seed_value)
                                             : std::int64_t(QRandomGenerator::global()->bounded(1, int(MODULUS)));
    json state{{"board", board_of(Cells{})}, {"peak", 1}, {"score", 0}, {"actions", 0}, {"cleared", 0},
               {"variant", "merge"}, {"difficulty", std::clamp(difficulty, 0, 2)}, {"outcome", ""}, {"seed", seed}};
    // draw() reads the board, peak and difficulty and moves the seed, so those fields are set
    // first, and the order of the two draws decides which tile is which. Seed 1 at difficulty 1
    // rolls 71 and then 94: level 2 as current, level 3 as next.
    state["current"] = draw(state);
    state["next"] = draw(state);
    return state;
}

int MergeRules::random_value(json &state, int limit)
{
    const auto it = state.find("seed");
    const std::int64_t seed = it != state.end() && it->is_number_integer() ? it->get<std::int64_t>() : 1;
    // std::minstd_rand is exactly this generator: seed = seed * 48271 mod 2^31 - 1.
    std::minstd_rand lehmer(std::minstd_rand::result_type(normal_seed(seed)));
    const std::int64_t next = std::int64_t(lehmer());
    state["seed"] = next;
    return limit > 0 ? int(next % limit) : 0;
}

int MergeRules::draw(json &state)
{
    const int d = clamp_difficulty(state);
    const Odds &odds = kOdds[d];
    const int peak = peak_of(state);
    const bool later = peak >= 7;
    // The range follows the peak: at difficulty 1 a peak of 10 gives low = 10 - 6 = 4 and new
    // tiles of level 4 to 7.
    const int low = later ? std::max(1, peak - odds.later_margin) : 1;
    const std::vector<int> &steps = later ? odds.later : odds.early;

    std::vector<int> old;
    for (int level : cells_of(state.value("board", json::array())))
        if (level > 0 && level < low && std::find(old.begin(), old.end(), level) == old.end())
            old.push_back(level);
    // Levels still on the board below the range get a small chance to come again, which gives them
    // a partner to merge with. When there are none the && skips this roll and the tile costs one
    // step of the seed; otherwise it costs two.
    if (!old.empty() && random_value(state, 100) < odds.old_chance)
        return old[size_t(random_value(state, int(old.size())))];

    const int roll = random_value(state, 100);
    int k = 0;
    while (k + 1 < int(steps.size()) && roll >= steps[size_t(k)])
        ++k;
    return low + k;
}

int MergeRules::landing(const json &board, int column)
{
    return landing_in(cells_of(board), column);
}

std::vector<int> MergeRules::group(const json &board, int start)
{
    return group_in(cells_of(board), start);
}

int MergeRules::gravity(json &state, json &frames, int tracked)
{
    const Cells before = cells_of(state["board"]);
    Cells after = before;
    json moves = json::array();
    int found = tracked;
    for (int column = 0; column < WIDTH; ++column) {
        int free_row = HEIGHT - 1;
        // Going up from the bottom, `free_row` is at or below the row being read, so a tile only
        // moves into a cell already dealt with and the array can be packed in place.
        for (int row = HEIGHT - 1; row >= 0; --row) {
            const int from = row * WIDTH + column;
            const int level = after[size_t(from)];
            if (level == 0)
                continue;
            const int to = free_row * WIDTH + column;
            --free_row;
            if (to == from)
                continue;
            after[size_t(to)] = level;
            after[size_t(from)] = 0;
            moves.push_back(move(from, to, level));
            if (from == tracked)
                found = to;
        }
    }
    if (moves.empty())
        return found;
    state["board"] = board_of(after);
    frames.push_back(frame("fall", before, after, std::move(moves)));
    return found;
}

json MergeRules::drop(json &state, int column)
{
    json frames = json::array();
    if (!state.is_object() || over(state))
        return frames;
    Cells cells = cells_of(state.value("board", json::array()));
    const int cell = landing_in(cells, column);
    if (cell < 0)
        return frames;

    const int current = state.value("current", 1);
    const Cells empty_before = cells;
    cells[size_t(cell)] = current;
    state["board"] = board_of(cells);
    state["peak"] = std::max(peak_of(state), current);
    // The tile falls in from a cell one row above the field.
    frames.push_back(frame("fall", empty_before, cells, json::array({move(column - WIDTH, cell, current)})));
    state["actions"] = state.value("actions", 0) + 1;

    int chain = 0;
    int target = cell;
    // Each merge removes at least one tile, so the loop ends. The group around the tracked tile
    // goes first and merges into that tile's cell, even where the group reaches lower; the rest of
    // the field is scanned only when that tile has no partner. With equal tiles in cells 30 and
    // 35, the upper one just dropped, the merge goes to 30 and gravity() then brings it down to
    // 35.
    while (true) {
        cells = cells_of(state["board"]);
        std::vector<int> members = group_in(cells, target);
        if (members.size() < 2) {
            members.clear();
            // From the bottom right up: the first cell found is its group's
            // highest index, where the merged tile goes.
            for (int i = CELLS - 1; i >= 0 && members.empty(); --i) {
                std::vector<int> g = group_in(cells, i);
                if (g.size() >= 2) {
                    target = i;
                    members = std::move(g);
                }
            }
            if (members.empty())
                break;
        }
        ++chain;
        const int level = cells[size_t(target)];
        const int size = int(members.size());
        // Each tile beyond the first adds one level: three tiles of level 2 give level 4, so 4, 4
        // and 4 become 16.
        const int merged = std::min(MAX_LEVEL, level + size - 1);
        const Cells before = cells;
        json moves = json::array();
        for (int m : members) {
            cells[size_t(m)] = 0;
            moves.push_back(move(m, target, level));
        }
        cells[size_t(target)] = merged;
        state["board"] = board_of(cells);
        state["peak"] = std::max(peak_of(state), merged);
        state["score"] = score_after(std::clamp<std::int64_t>(state.value("score", std::int64_t(0)), 0, MAX_SCORE),
                                     merged, chain);
        if (size >= 3)
            state["cleared"] = state.value("cleared", 0) + 1;
        json merge = frame("merge", before, cells, std::move(moves));
        merge["bonus"] = size >= 3;
        merge["chain"] = chain;
        frames.push_back(std::move(merge));
        target = gravity(state, frames, target);
    }

    state["current"] = state.value("next", 1);
    state["next"] = draw(state);
    cells = cells_of(state["board"]);
    // Tested only after the merges, since a tile landing in the top row may be merged away again.
    // All five top cells have to be filled: one open column still takes a tile.
    if (std::all_of(cells.begin(), cells.begin() + WIDTH, [](int level) { return level != 0; }))
        state["outcome"] = "solved";
    return frames;
}

bool MergeRules::over(const json &state)
{
    return state.is_object() && state.value("outcome", json("")) != json("");
}

QString MergeRules::number(int level)
{
    // Level 16 reads 65536, level 17 "131.1К" and level 20 "1.0М". Writing the power from 30 on
    // also keeps the shift below within 64 bits, as levels go up to 1000.
    if (level >= 30)
        return QStringLiteral("2^%1").arg(level);
    const std::int64_t value = std::int64_t(1) << std::max(0, level);
    if (value < 100000)
        return QString::number(value);
    if (value < 1000000)
        return QStringLiteral("%1К").arg(double(value) / 1e3, 0, 'f', 1);
    return QStringLiteral("%1М").arg(double(value) / 1e6, 0, 'f', 1);
}

std::optional<json> MergeRules::restore(const json &state)
{
    if (!state.is_object())
        return std::nullopt;
    // Compares as 64-bit numbers, so that a value too large for int fails its range here instead
    // of being cut down where the rules later read it as int.
    const auto integer = [&](const char *key, std::int64_t low, std::int64_t high) {
        const auto it = state.find(key);
        return it != state.end() && it->is_number_integer() && it->get<std::int64_t>() >= low &&
               it->get<std::int64_t>() <= high;
    };
    const auto board = state.find("board");
    if (board == state.end() || !board->is_array() || board->size() != size_t(CELLS))
        return std::nullopt;
    for (const json &cell : *board)
        if (!cell.is_number_integer() || cell.get<std::int64_t>() < 0 || cell.get<std::int64_t>() > MAX_LEVEL)
            return std::nullopt;
    // Tiles always rest on their column's stack; a tile over a gap is no board of ours.
    const Cells cells = cells_of(*board);
    // A filled cell right above an empty one gives away any gap; the bottom row rests on the floor
    // and needs no test. landing_in() counts on this packing.
    for (int i = 0; i < CELLS - WIDTH; ++i)
        if (cells[size_t(i)] != 0 && cells[size_t(i + WIDTH)] == 0)
            return std::nullopt;
    if (!integer("current", 1, MAX_LEVEL) || !integer("next", 1, MAX_LEVEL) || !integer("peak", 1, MAX_LEVEL) ||
        !integer("score", 0, MAX_SCORE) || !integer("actions", 0, JsonFields::PLAY_COUNT_MAX) ||
        !integer("cleared", 0, JsonFields::PLAY_COUNT_MAX) ||
        !integer("seed", INT64_MIN, INT64_MAX))
        return std::nullopt;
    const auto outcome = state.find("outcome");
    if (outcome == state.end() || (*outcome != json("") && *outcome != json("solved")))
        return std::nullopt;
    json out = state;
    out["seed"] = normal_seed(state["seed"].get<std::int64_t>());
    out["difficulty"] = clamp_difficulty(state);
    out["variant"] = "merge";
    return out;
}
