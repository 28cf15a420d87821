// How fast a perft runs through the rules' JSON interface (legal_moves, then
// apply on a copy of the state), the path the server takes for every online
// move, beside the same walk on the typed board underneath.
#include "../tests/table/chess_test_fen.h"
#include "table/chess_board.h"
#include "table/chess_rules.h"

#include <chrono>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using nlohmann::json;

namespace {

std::uint64_t json_perft(const json &state, int depth)
{
    const int side = state["turn"].get<int>();
    const json moves = ChessRules::legal_moves(state["board"], side, state["rules"]);
    if (depth == 1)
        return moves.size();
    std::uint64_t n = 0;
    for (const json &m : moves) {
        json child = state;
        if (!ChessRules::apply(child, side, {{"path", m["path"]}, {"promotion", m["promotion"]}}))
            continue;
        child["outcome"] = "";
        n += json_perft(child, depth - 1);
    }
    return n;
}

// The same walk on the typed board, castling rights and the en passant square
// kept by hand: the floor that the JSON path is measured against.
std::uint64_t typed_perft(const ChessBoard &board, int side, int castle, int ep, int depth)
{
    ChessMoves moves;
    board.legal_moves(moves, side, castle, ep);
    if (depth == 1)
        return moves.size();
    static constexpr std::pair<int, int> kRightsLost[] = {
        {60, CastleWhiteKing | CastleWhiteQueen}, {4, CastleBlackKing | CastleBlackQueen}, {63, CastleWhiteKing},
        {56, CastleWhiteQueen}, {7, CastleBlackKing}, {0, CastleBlackQueen}};
    std::uint64_t n = 0;
    for (const ChessMove &m : moves) {
        int next_castle = castle;
        for (const auto &[square, rights] : kRightsLost)
            if (m.from == square || m.to == square)
                next_castle &= ~rights;
        const bool pawn = board.cells[m.from] == 1 || board.cells[m.from] == -1;
        const int next_ep = pawn && (m.to - m.from == 16 || m.from - m.to == 16) ? (m.from + m.to) / 2 : -1;
        n += typed_perft(board.moved(m), 3 - side, next_castle, next_ep, depth - 1);
    }
    return n;
}

// Every (state, action) pair of the tree down to `depth`, for timing apply alone.
void collect(const json &state, int depth, std::vector<std::pair<json, json>> &out)
{
    const int side = state["turn"].get<int>();
    for (const json &m : ChessRules::legal_moves(state["board"], side, state["rules"])) {
        const json action = {{"path", m["path"]}, {"promotion", m["promotion"]}};
        out.emplace_back(state, action);
        if (depth > 1) {
            json child = state;
            ChessRules::apply(child, side, action);
            child["outcome"] = "";
            collect(child, depth - 1, out);
        }
    }
}

int castle_mask(const json &text)
{
    int mask = 0;
    for (char c : text.get<std::string>())
        mask |= c == 'K'   ? CastleWhiteKing
                : c == 'Q' ? CastleWhiteQueen
                : c == 'k' ? CastleBlackKing
                           : CastleBlackQueen;
    return mask;
}

struct Position {
    const char *name;
    const char *fen;
    int depth;
};

const Position kPositions[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3},
    {"position 4", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 4},
};

// Before the rework, measured beside it on the same busy machine: the JSON
// walk 0.9 M leaves/s, apply 0.11 M moves/s (apply then generated every legal
// move of the mover and again of the replies). apply is what the server pays
// for every online move; the walk is bound by the JSON move dictionaries
// themselves (eleven allocations each), whatever the rules do.
constexpr double kBeforePerftMillions = 0.9;
constexpr double kBeforeApplyMillions = 0.11;
constexpr double kAimPerftMillions = 1.0;
constexpr double kAimApplyMillions = 0.3;
constexpr int kRuns = 3; // the best of these counts: a busy machine only ever slows a run down

template <typename F> double best_ms(F &&run)
{
    double best = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

} // namespace

int main()
{
    std::printf("%-12s %5s %10s %13s %13s\n", "position", "depth", "leaves", "typed", "JSON");
    std::uint64_t total = 0;
    double json_ms = 0, typed_ms = 0;
    for (const Position &p : kPositions) {
        const json state = chess_state_from_fen(p.fen);
        ChessBoard board;
        ChessBoard::read(state["board"], board);
        std::uint64_t typed = 0, leaves = 0;
        const double t_ms = best_ms([&] {
            typed = typed_perft(board, state["turn"].get<int>(), castle_mask(state["rules"]["castle"]),
                                state["rules"]["ep"].get<int>(), p.depth);
        });
        const double j_ms = best_ms([&] { leaves = json_perft(state, p.depth); });
        if (leaves != typed)
            std::printf("%s: the JSON walk counts %llu, the typed one %llu\n", p.name,
                        static_cast<unsigned long long>(leaves), static_cast<unsigned long long>(typed));
        std::printf("%-12s %5d %10llu %9.2f M/s %9.2f M/s\n", p.name, p.depth, static_cast<unsigned long long>(leaves),
                    typed / (t_ms / 1000.0) / 1e6, leaves / (j_ms / 1000.0) / 1e6);
        total += leaves;
        json_ms += j_ms;
        typed_ms += t_ms;
    }
    std::printf("typed board:  %5.2f M leaves/s\n", total / (typed_ms / 1000.0) / 1e6);
    std::printf("JSON perft:   %5.2f M leaves/s  (aim: %.1f M, before: %.2f M; legal_moves and apply, "
                "as the test walks)\n",
                total / (json_ms / 1000.0) / 1e6, kAimPerftMillions, kBeforePerftMillions);

    // apply alone, each on a state copied before the clock starts.
    std::vector<std::pair<json, json>> pairs;
    for (const Position &p : kPositions)
        collect(chess_state_from_fen(p.fen), p.depth - 1, pairs);
    std::size_t refused = 0;
    double apply_ms = 0;
    for (std::size_t start = 0; start < pairs.size(); start += 5000) {
        const std::size_t end = std::min(pairs.size(), start + 5000);
        std::vector<std::vector<json>> copies(kRuns);
        for (auto &states : copies)
            for (std::size_t i = start; i < end; ++i)
                states.push_back(pairs[i].first);
        int run = 0;
        apply_ms += best_ms([&] {
            std::vector<json> &states = copies[run++];
            for (std::size_t i = start; i < end; ++i)
                refused += !ChessRules::apply(states[i - start], pairs[i].first["turn"].get<int>(), pairs[i].second);
        });
    }
    std::printf("apply:        %5.2f M moves/s   (aim: %.1f M, before: %.2f M; %zu moves, %zu refused)\n",
                pairs.size() / (apply_ms / 1000.0) / 1e6, kAimApplyMillions, kBeforeApplyMillions, pairs.size(),
                refused);
    return 0;
}
