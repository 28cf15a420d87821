#include "chess_test_fen.h"
#include "table/chess_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

using nlohmann::json;

namespace {

struct PerftCount {
    uint64_t leaves = 0;
    uint64_t refused = 0; // moves listed as legal that apply would not play
};

// Walks the move tree only through the public interface: the list from
// legal_moves, each entry played on a copy of the state with apply.
void perft(const json &state, int depth, PerftCount &count)
{
    const int side = state["turn"].get<int>();
    const json moves = ChessRules::legal_moves(state["board"], side, state["rules"]);
    if (depth == 1) {
        count.leaves += moves.size();
        return;
    }
    for (const json &m : moves) {
        json child = state;
        if (!ChessRules::apply(child, side, {{"path", m["path"]}, {"promotion", m["promotion"]}})) {
            ++count.refused;
            continue;
        }
        // The tables count moves, not games: a draw by rule must not cut a branch.
        child["outcome"] = "";
        perft(child, depth - 1, count);
    }
}

// The states `plies` half-moves below `state`, played through apply like the rest.
void expand(const json &state, int plies, std::vector<json> &out, PerftCount &count)
{
    if (plies == 0) {
        out.push_back(state);
        return;
    }
    const int side = state["turn"].get<int>();
    for (const json &m : ChessRules::legal_moves(state["board"], side, state["rules"])) {
        json child = state;
        if (!ChessRules::apply(child, side, {{"path", m["path"]}, {"promotion", m["promotion"]}})) {
            ++count.refused;
            continue;
        }
        child["outcome"] = "";
        expand(child, plies - 1, out, count);
    }
}

// The subtrees two half-moves down share nothing, so they are walked side by
// side; the counts are the same as one walk would give.
uint64_t perft_leaves(const char *fen, int depth)
{
    const json root = chess_state_from_fen(fen);
    PerftCount total;
    const int split = std::min(depth - 1, 2);
    std::vector<json> tasks;
    expand(root, split, tasks, total);
    std::vector<PerftCount> counts(tasks.size());
    std::atomic<size_t> next{0};
    const auto walk = [&] {
        for (size_t i; (i = next++) < tasks.size();)
            perft(tasks[i], depth - split, counts[i]);
    };
    std::vector<std::thread> workers;
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back(walk);
    for (std::thread &w : workers)
        w.join();
    for (const PerftCount &c : counts) {
        total.leaves += c.leaves;
        total.refused += c.refused;
    }
    EXPECT_EQ(total.refused, 0u) << fen;
    return total.leaves;
}

constexpr const char *kStart = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char *kKiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
constexpr const char *kPosition3 = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";
constexpr const char *kPosition4 = "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1";
constexpr const char *kPosition5 = "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8";
constexpr const char *kPosition6 = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";

} // namespace

// The shallow levels first: when a deep count is off, these say where.
TEST(ChessPerft, ShallowLevelsOfAllPositions)
{
    struct Row {
        const char *fen;
        uint64_t counts[3];
    };
    const Row rows[] = {
        {kStart, {20, 400, 8902}},        {kKiwipete, {48, 2039, 97862}}, {kPosition3, {14, 191, 2812}},
        {kPosition4, {6, 264, 9467}},     {kPosition5, {44, 1486, 62379}}, {kPosition6, {46, 2079, 89890}},
    };
    for (const Row &row : rows)
        for (int depth = 1; depth <= 3; ++depth)
            EXPECT_EQ(perft_leaves(row.fen, depth), row.counts[depth - 1]) << row.fen << " depth " << depth;
}

TEST(ChessPerft, StartPositionDepth5) { EXPECT_EQ(perft_leaves(kStart, 5), 4865609u); }
TEST(ChessPerft, KiwipeteDepth4) { EXPECT_EQ(perft_leaves(kKiwipete, 4), 4085603u); }
TEST(ChessPerft, Position3Depth5) { EXPECT_EQ(perft_leaves(kPosition3, 5), 674624u); }
TEST(ChessPerft, Position4Depth5) { EXPECT_EQ(perft_leaves(kPosition4, 5), 15833292u); }
TEST(ChessPerft, Position5Depth4) { EXPECT_EQ(perft_leaves(kPosition5, 4), 2103487u); }
TEST(ChessPerft, Position6Depth4) { EXPECT_EQ(perft_leaves(kPosition6, 4), 3894594u); }
