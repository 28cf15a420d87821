#pragma once

#include <cstdint>
#include <random>
#include <vector>

// The maze on the maze game's cover: carved afresh at every paint, always the
// same maze, since the generator, its seed and the bounded draw are all fixed here.
//
// The carve is an iterative depth-first search from the bottom-left cell: the
// top cell of the stack opens a passage to one of its unvisited neighbours,
// listed right, up, left, down, picked by a uniform index; a cell without
// unvisited neighbours is popped. That visits every cell once, so the 44
// passages form a spanning tree of the 45 cells.
namespace CoverMaze {

constexpr int COLUMNS = 9;
constexpr int ROWS = 5;
constexpr std::uint32_t SEED = 20261011;

// Cells are numbered row * COLUMNS + column, row 0 at the top.
struct Passage {
    int from;
    int to;
    bool operator==(const Passage &) const = default;
};

// A uniform index in [0, count) from the Lehmer generator. Written out rather
// than taken from the standard library's distributions, whose results may differ
// between library versions; rejection keeps every index equally likely.
int draw_index(std::minstd_rand &generator, int count);

// The passages in the order they are carved.
std::vector<Passage> carve(std::uint32_t seed = SEED);

// Whether a passage joins cells `a` and `b`, in either direction.
bool joined(const std::vector<Passage> &passages, int a, int b);

} // namespace CoverMaze
