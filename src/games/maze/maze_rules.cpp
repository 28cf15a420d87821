/*
 * Builds, plays and checks mazes kept as JSON states. generate carves several random mazes, lets
 * measure find each one's exit and keeps the best by score. move then walks the player through the
 * masks, updating position, moves, visited and outcome in the same state until the exit marks it
 * solved, and reset_position takes the walk back to the start. valid tests a whole state before
 * play, types and sizes first, since its later passes index by them.
 */
#include "games/maze/maze_rules.h"

#include "foundation/json_fields.h"

#include <algorithm>
#include <deque>
#include <vector>

using nlohmann::json;

// These three lists are indexed by level 0..2 in the order of LEVEL_SIZES, and the sizes named in
// DESCRIPTIONS repeat the ones there, so they have to change together.
const QStringList MazeRules::LEVELS{QStringLiteral("Лёгкая"), QStringLiteral("Нормальная"), QStringLiteral("Сложная")};
const QStringList MazeRules::KEYS{QStringLiteral("easy"), QStringLiteral("normal"), QStringLiteral("hard")};
const QStringList MazeRules::DESCRIPTIONS{QStringLiteral("9 × 7 · Весь лабиринт перед глазами"),
                                          QStringLiteral("17 × 13 · Длиннее и извилистее"),
                                          QStringLiteral("31 × 31 · Ограниченный обзор")};

namespace {

struct Carved {
    std::vector<int> cells;
    int exit = 0;
    int distance = 0;
    int turns = 0;
};

// The stack holds the way from cell 0 to the current cell. A wall is opened only towards an unseen
// cell, so no loop can form; dead ends are popped until a cell with an unseen neighbour is on top.
// It runs empty once w × h - 1 passages join the grid.
void carve(MazeRules::Rng &rng, int w, int h, std::vector<int> &cells)
{
    cells.assign(size_t(w) * h, 0);
    std::vector<bool> seen(cells.size(), false);
    std::vector<int> stack{0};
    seen[0] = true;
    int open[4];
    while (!stack.empty()) {
        const int cell = stack.back();
        const int x = cell % w, y = cell / w;
        int count = 0;
        for (int d = 0; d < 4; ++d) {
            const int nx = x + MazeRules::DX[d], ny = y + MazeRules::DY[d];
            if (nx >= 0 && nx < w && ny >= 0 && ny < h && !seen[ny * w + nx])
                open[count++] = d;
        }
        if (count == 0) {
            stack.pop_back();
            continue;
        }
        const int d = open[MazeRules::draw(rng, count)];
        const int next = (y + MazeRules::DY[d]) * w + x + MazeRules::DX[d];
        // Both sides are opened together: a step right from cell 0 sets 2 in cell 0 and 8 in cell
        // 1. valid rejects a passage open from one side.
        cells[cell] |= MazeRules::BIT[d];
        cells[next] |= MazeRules::BIT[MazeRules::OPPOSITE[d]];
        seen[next] = true;
        stack.push_back(next);
    }
}

// The farthest cell from the entrance and the way to it.
void measure(int w, Carved &maze)
{
    const std::vector<int> &cells = maze.cells;
    // In distance, -1 marks a cell not reached yet. In from, it stays at the entrance, which ends
    // the walk back from the exit below.
    std::vector<int> distance(cells.size(), -1), from(cells.size(), -1);
    std::deque<int> queue{0};
    distance[0] = 0;
    int farthest = 0;
    while (!queue.empty()) {
        const int cell = queue.front();
        queue.pop_front();
        // Strictly greater, so among equally far cells the first one taken from the queue stays
        // the exit.
        if (distance[cell] > distance[farthest])
            farthest = cell;
        const int x = cell % w, y = cell / w;
        for (int d = 0; d < 4; ++d) {
            if (!(cells[cell] & MazeRules::BIT[d]))
                continue;
            const int next = (y + MazeRules::DY[d]) * w + x + MazeRules::DX[d];
            if (distance[next] >= 0)
                continue;
            distance[next] = distance[cell] + 1;
            from[next] = cell;
            queue.push_back(next);
        }
    }
    std::vector<int> way;
    for (int cell = farthest; cell >= 0; cell = from[cell])
        way.push_back(cell);
    std::reverse(way.begin(), way.end());
    int turns = 0;
    // Index differences stand for directions: +1 right, -1 left, +w down, -w up. On width 9 the
    // way 0, 1, 10 has the differences 1 and 9, which is one turn.
    for (size_t i = 2; i < way.size(); ++i)
        if (way[i] - way[i - 1] != way[i - 1] - way[i - 2])
            ++turns;
    maze.exit = farthest;
    maze.distance = distance[farthest];
    maze.turns = turns;
}

bool is_int(const json &state, const char *key)
{
    auto it = state.find(key);
    return it != state.end() && it->is_number_integer();
}

// An [x, y] inside a w × h grid, as a cell index; -1 otherwise.
int cell_of(const json &point, int w, int h)
{
    if (!point.is_array() || point.size() != 2 || !point[0].is_number_integer() || !point[1].is_number_integer())
        return -1;
    // Read as 64 bits, so a huge number fails the range check instead of wrapping into the grid
    // when narrowed to int.
    const auto x = point[0].get<std::int64_t>(), y = point[1].get<std::int64_t>();
    if (x < 0 || x >= w || y < 0 || y >= h)
        return -1;
    return int(y * w + x);
}

} // namespace

int MazeRules::clamp_level(int difficulty)
{
    return std::clamp(difficulty, 0, 2);
}

int MazeRules::draw(Rng &rng, int count)
{
    // A single choice takes nothing from the generator. Drawing here anyway would shift the
    // sequence and give another maze for the same seed.
    if (count <= 1)
        return 0;
    // The largest multiple of `count` that the generator's range holds.
    const std::uint64_t range = std::uint64_t(Rng::max()) - Rng::min() + 1;
    // Values from limit up are drawn again, since they would favour the small remainders. With
    // 2^32 values and count 3 the remainder is 1, so one value is refused; with count 4 none is.
    const std::uint64_t limit = range - range % std::uint64_t(count);
    std::uint64_t value;
    do
        value = std::uint64_t(rng()) - Rng::min();
    while (value >= limit);
    return int(value % std::uint64_t(count));
}

// A way of 100 steps with 40 turns scores 500 + 40 = 540 on level 0 and 500 + 120 = 620 on level
// 2.
int MazeRules::score(int difficulty, int distance, int turns)
{
    return distance * 5 + turns * LEVEL_SIZES[size_t(clamp_level(difficulty))].turn_weight;
}

json MazeRules::generate(Rng &rng, int difficulty)
{
    difficulty = clamp_level(difficulty);
    const Level &level = LEVEL_SIZES[size_t(difficulty)];
    Carved best;
    // Below any score, so the first attempt is taken; later ones must beat it, and a tie keeps the
    // earlier maze.
    int best_score = -1;
    for (int attempt = 0; attempt < level.attempts; ++attempt) {
        Carved maze;
        carve(rng, level.width, level.height, maze.cells);
        measure(level.width, maze);
        const int s = score(difficulty, maze.distance, maze.turns);
        if (s > best_score) {
            best_score = s;
            best = std::move(maze);
        }
    }
    return json{
        {"cells", best.cells},
        {"exit", {best.exit % level.width, best.exit / level.width}},
        {"solution", best.distance},
        {"turns", best.turns},
        {"rules_version", RULES_VERSION},
        {"difficulty", difficulty},
        {"width", level.width},
        {"height", level.height},
        {"position", {0, 0}},
        {"moves", 0},
        {"outcome", ""},
        {"visited", {0}},
    };
}

bool MazeRules::move(json &state, int direction)
{
    if (direction < 0 || direction > 3 || state.value("outcome", std::string()) != "")
        return false;
    const int w = state.value("width", 0), h = state.value("height", 0);
    const json &cells = state["cells"];
    const int at = cell_of(state["position"], w, h);
    if (at < 0 || !cells.is_array() || size_t(at) >= cells.size() || !cells[size_t(at)].is_number_integer())
        return false;
    if (!(cells[size_t(at)].get<int>() & BIT[size_t(direction)]))
        return false;
    const int x = at % w + DX[size_t(direction)], y = at / w + DY[size_t(direction)];
    // Needed apart from the mask: on width 9, a step right from cell 8 would give index 9, the
    // first cell of the next row.
    if (x < 0 || x >= w || y < 0 || y >= h)
        return false;
    const int next = y * w + x;
    state["position"] = {x, y};
    state["moves"] = state.value("moves", 0) + 1;
    json &visited = state["visited"];
    if (!visited.is_array())
        visited = json::array();
    // A step back counts as a move but adds no second entry, since valid refuses repeats in
    // visited.
    if (std::find(visited.begin(), visited.end(), json(next)) == visited.end())
        visited.push_back(next);
    if (cell_of(state["exit"], w, h) == next)
        state["outcome"] = "solved";
    return true;
}

// Writes the same start values as generate and leaves the cells, exit and level alone, so the same
// maze can be walked again, even after it was solved.
void MazeRules::reset_position(json &state)
{
    state["position"] = {0, 0};
    state["moves"] = 0;
    state["outcome"] = "";
    state["visited"] = {0};
}

bool MazeRules::valid(const json &state)
{
    if (!state.is_object() || !is_int(state, "difficulty") || !is_int(state, "width") || !is_int(state, "height") ||
        !is_int(state, "moves"))
        return false;
    const auto level = state["difficulty"].get<std::int64_t>();
    if (level < 0 || level > 2)
        return false;
    const Level &size = LEVEL_SIZES[size_t(level)];
    // A move count no play reaches was not made by play: the maze is damaged.
    if (state["width"] != size.width || state["height"] != size.height ||
        !JsonFields::integer_in(state["moves"], 0, JsonFields::PLAY_COUNT_MAX))
        return false;
    const int w = size.width, h = size.height;
    auto outcome = state.find("outcome");
    if (outcome == state.end() || !outcome->is_string() || (*outcome != "" && *outcome != "solved"))
        return false;
    auto cells = state.find("cells");
    if (cells == state.end() || !cells->is_array() || cells->size() != size_t(w) * h)
        return false;
    for (const json &mask : *cells)
        if (!mask.is_number_integer() || mask.get<std::int64_t>() < 0 || mask.get<std::int64_t>() > 15)
            return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int mask = (*cells)[size_t(y * w + x)].get<int>();
            for (int d = 0; d < 4; ++d) {
                // An open side must lead to a cell inside the grid and be open from there too: bit
                // 2 in cell 0 needs bit 8 in cell 1.
                if (!(mask & BIT[size_t(d)]))
                    continue;
                const int nx = x + DX[size_t(d)], ny = y + DY[size_t(d)];
                if (nx < 0 || nx >= w || ny < 0 || ny >= h)
                    return false;
                if (!((*cells)[size_t(ny * w + nx)].get<int>() & BIT[size_t(OPPOSITE[size_t(d)])]))
                    return false;
            }
        }
    if (!state.contains("position") || !state.contains("exit") || cell_of(state["position"], w, h) < 0 ||
        cell_of(state["exit"], w, h) < 0)
        return false;
    auto visited = state.find("visited");
    if (visited == state.end() || !visited->is_array() || visited->empty() || visited->size() > size_t(w) * h)
        return false;
    std::vector<bool> seen(size_t(w) * h, false);
    for (const json &cell : *visited) {
        if (!cell.is_number_integer() || cell.get<std::int64_t>() < 0 || cell.get<std::int64_t>() >= w * h)
            return false;
        // seen finds repeats in one pass; the range check before it keeps the index inside.
        if (seen[size_t(cell.get<int>())])
            return false;
        seen[size_t(cell.get<int>())] = true;
    }
    return true;
}
