// How fast the draughts computer searches and how deep it gets within each
// level's time, on a few typical positions. Prints one line per position and level.
#include "table/checkers_ai.h"
#include "table/checkers_rules.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

std::int64_t now_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Position {
    const char *name;
    const char *rows[8];
    int seat;
};

// '.' empty, 'w'/'W' white man/king, 'b'/'B' black man/king; row 0 is black's side.
const Position kPositions[] = {
    {"start", {".b.b.b.b", "b.b.b.b.", ".b.b.b.b", "........", "........", "w.w.w.w.", ".w.w.w.w", "w.w.w.w."}, 1},
    {"middle game", {".b.b.b.b", "b...b.b.", "...b...b", "..b.....", ".w...w..", "w...w...", ".w.w...w", "w.w.w..."}, 1},
    {"kings ending", {"........", "..B.....", ".b......", "........", "...W....", "......W.", ".w......", "........"}, 2},
};

CheckersBoard parse(const Position &p)
{
    CheckersBoard b;
    for (int r = 0; r < 8; ++r)
        for (int f = 0; f < 8; ++f) {
            const char c = p.rows[r][f];
            b.cells[r * 8 + f] = static_cast<std::int8_t>(c == 'w' ? 1 : c == 'W' ? 2 : c == 'b' ? -1 : c == 'B' ? -2 : 0);
        }
    return b;
}

} // namespace

int main()
{
    std::printf("%-12s %-11s %9s %7s %12s %6s\n", "position", "level", "nodes", "ms", "nodes/s", "depth");
    for (const Position &p : kPositions) {
        const CheckersBoard board = parse(p);
        for (const char *level : {"easy", "normal", "impossible"}) {
            const CheckersAi::Level &lv = CheckersAi::level(level);
            std::vector<CheckersMove> moves;
            board.legal_moves(p.seat, {}, moves);
            CheckersAi ai(12345, now_ms);
            const auto t0 = std::chrono::steady_clock::now();
            // The search alone: the level's random share would skip it on most "easy" moves.
            ai.search_best(board, p.seat, {}, moves, lv.time_ms, lv.max_depth);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            std::printf("%-12s %-11s %9llu %7.1f %12.0f %3d/%d\n", p.name, level,
                        static_cast<unsigned long long>(ai.nodes()), ms, ai.nodes() / (ms / 1000.0),
                        ai.completed_depth(), lv.max_depth);
        }
    }
    return 0;
}
