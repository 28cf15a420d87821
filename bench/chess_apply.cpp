// How fast a perft runs through the rules' JSON interface (legal_moves, then
// apply on a copy of the state), the path the server takes for every online
// move, beside the same walk on the typed board underneath.
#include "../tests/table/chess_test_fen.h"
#include "table/chess_board.h"
#include "table/chess_rules.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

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

int castle_mask(const json &text)
{
    int mask = 0;
    for (char c : text.get<std::string>())
        mask |= c == 'K' ? CastleWhiteKing : c == 'Q' ? CastleWhiteQueen : c == 'k' ? CastleBlackKing : CastleBlackQueen;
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

// Leaves per second through legal_moves and apply, counted the way the perft test counts them.
constexpr double kAimMillions = 3.0;

} // namespace

int main()
{
    std::printf("%-12s %5s %10s %11s %12s %12s\n", "position", "depth", "leaves", "typed", "JSON", "JSON ms");
    std::uint64_t total = 0;
    double json_ms = 0, typed_ms = 0;
    for (const Position &p : kPositions) {
        const json state = chess_state_from_fen(p.fen);
        ChessBoard board;
        ChessBoard::read(state["board"], board);
        auto t0 = std::chrono::steady_clock::now();
        const std::uint64_t typed = typed_perft(board, state["turn"].get<int>(), castle_mask(state["rules"]["castle"]),
                                                state["rules"]["ep"].get<int>(), p.depth);
        const double t_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        t0 = std::chrono::steady_clock::now();
        const std::uint64_t leaves = json_perft(state, p.depth);
        const double j_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (leaves != typed)
            std::printf("%s: the JSON walk counts %llu, the typed one %llu\n", p.name,
                        static_cast<unsigned long long>(leaves), static_cast<unsigned long long>(typed));
        std::printf("%-12s %5d %10llu %9.2f M %10.2f M %12.1f\n", p.name, p.depth,
                    static_cast<unsigned long long>(leaves), typed / (t_ms / 1000.0) / 1e6,
                    leaves / (j_ms / 1000.0) / 1e6, j_ms);
        total += leaves;
        json_ms += j_ms;
        typed_ms += t_ms;
    }
    std::printf("typed board:    %5.2f M leaves/s\n", total / (typed_ms / 1000.0) / 1e6);
    std::printf("JSON interface: %5.2f M leaves/s  (aim: at least %.1f M, several times the 0.7 M it started at)\n",
                total / (json_ms / 1000.0) / 1e6, kAimMillions);
    return 0;
}
