#pragma once
// A line solver with probing, kept apart from the game's rules on purpose: the
// catalogue test and the catalogue tool prove with it that every picture has
// exactly one solution, and a fault in the rules must not hide a fault here.
//
// Each line is solved over its runs by a forward and a backward reachability
// table; a cell that no placement can fill becomes empty, one that every
// placement fills becomes filled. When the lines stall, each unknown cell is
// tried both ways: a guess that leads to a contradiction fixes the other value.
// A picture counts as uniquely solvable only when this ends with no unknown cell.
#include <string>
#include <vector>

namespace LineSolver {

using Line = std::vector<int>;   // -1 unknown, 0 empty, 1 filled
using Clue = std::vector<int>;   // run lengths; empty for a line without runs

inline Clue clue_of(const std::vector<int> &cells)
{
    Clue runs;
    int run = 0;
    for (size_t i = 0; i <= cells.size(); ++i) {
        if (i < cells.size() && cells[i] == 1) {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    return runs;
}

// Narrows `line` in place; false when no placement of the runs fits it.
inline bool solve_line(Line &line, const Clue &runs)
{
    const int n = int(line.size()), k = int(runs.size());
    // zeros[i]: count of known-empty cells before i, to test a run's room quickly.
    std::vector<int> zeros(n + 1, 0);
    for (int i = 0; i < n; ++i)
        zeros[i + 1] = zeros[i] + (line[i] == 0);
    auto fits = [&](int at, int len) {
        if (at + len > n || zeros[at + len] - zeros[at] > 0)
            return false;
        return at + len == n || line[at + len] != 1;
    };
    auto after = [&](int at, int len) { return at + len == n ? n : at + len + 1; };
    const int W = k + 1;
    std::vector<char> F((n + 2) * W, 0), B((n + 2) * W, 0);
    F[0] = 1;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= k; ++j) {
            if (!F[i * W + j])
                continue;
            if (line[i] != 1)
                F[(i + 1) * W + j] = 1;
            if (j < k && fits(i, runs[j]))
                F[after(i, runs[j]) * W + j + 1] = 1;
        }
    if (!F[n * W + k])
        return false;
    B[n * W + k] = 1;
    for (int i = n - 1; i >= 0; --i)
        for (int j = k; j >= 0; --j) {
            bool ok = line[i] != 1 && B[(i + 1) * W + j];
            if (!ok && j < k && fits(i, runs[j]))
                ok = B[after(i, runs[j]) * W + j + 1];
            B[i * W + j] = ok;
        }
    std::vector<char> can0(n, 0);
    std::vector<int> fill(n + 1, 0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= k; ++j) {
            if (!F[i * W + j])
                continue;
            if (line[i] != 1 && B[(i + 1) * W + j])
                can0[i] = 1;
            if (j < k && fits(i, runs[j]) && B[after(i, runs[j]) * W + j + 1]) {
                fill[i] += 1;
                fill[i + runs[j]] -= 1;
                if (i + runs[j] < n)
                    can0[i + runs[j]] = 1;
            }
        }
    int open = 0;
    for (int i = 0; i < n; ++i) {
        open += fill[i];
        const bool can1 = open > 0;
        if (!can0[i] && !can1)
            return false;
        if (line[i] == -1)
            line[i] = can1 && !can0[i] ? 1 : (!can1 ? 0 : -1);
    }
    return true;
}

struct Puzzle {
    int w = 0, h = 0;
    std::vector<Clue> rows, columns;
};

inline Puzzle puzzle_of(const std::vector<int> &answer, int w, int h)
{
    Puzzle p{w, h, {}, {}};
    for (int y = 0; y < h; ++y)
        p.rows.push_back(clue_of(std::vector<int>(answer.begin() + y * w, answer.begin() + (y + 1) * w)));
    for (int x = 0; x < w; ++x) {
        std::vector<int> col;
        for (int y = 0; y < h; ++y)
            col.push_back(answer[y * w + x]);
        p.columns.push_back(clue_of(col));
    }
    return p;
}

// Lines until nothing changes; false on a contradiction.
inline bool propagate(const Puzzle &p, std::vector<int> &grid)
{
    std::vector<char> dirty_rows(p.h, 1), dirty_cols(p.w, 1);
    bool any = true;
    while (any) {
        any = false;
        for (int y = 0; y < p.h; ++y) {
            if (!dirty_rows[y])
                continue;
            dirty_rows[y] = 0;
            Line line(grid.begin() + y * p.w, grid.begin() + (y + 1) * p.w);
            if (!solve_line(line, p.rows[y]))
                return false;
            for (int x = 0; x < p.w; ++x)
                if (line[x] != grid[y * p.w + x]) {
                    grid[y * p.w + x] = line[x];
                    dirty_cols[x] = 1;
                    any = true;
                }
        }
        for (int x = 0; x < p.w; ++x) {
            if (!dirty_cols[x])
                continue;
            dirty_cols[x] = 0;
            Line line(p.h);
            for (int y = 0; y < p.h; ++y)
                line[y] = grid[y * p.w + x];
            if (!solve_line(line, p.columns[x]))
                return false;
            for (int y = 0; y < p.h; ++y)
                if (line[y] != grid[y * p.w + x]) {
                    grid[y * p.w + x] = line[y];
                    dirty_rows[y] = 1;
                    any = true;
                }
        }
    }
    return true;
}

// The grid the solver reaches: every cell decided when the clues allow only one
// picture; cells it could not decide stay -1. Empty on a contradiction.
inline std::vector<int> solve(const Puzzle &p)
{
    std::vector<int> grid(size_t(p.w) * p.h, -1);
    if (!propagate(p, grid))
        return {};
    bool changed = true;
    while (changed) {
        changed = false;
        for (size_t i = 0; i < grid.size(); ++i) {
            if (grid[i] != -1)
                continue;
            for (int guess : {1, 0}) {
                std::vector<int> trial = grid;
                trial[i] = guess;
                if (!propagate(p, trial)) {
                    grid[i] = 1 - guess;
                    if (!propagate(p, grid))
                        return {};
                    changed = true;
                    break;
                }
            }
        }
    }
    return grid;
}

inline bool uniquely_solvable(const std::vector<int> &answer, int w, int h)
{
    return solve(puzzle_of(answer, w, h)) == answer;
}

} // namespace LineSolver
