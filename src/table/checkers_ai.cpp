/*
 * Picks a draughts move, either at random or by a search that deepens one half-move at a time.
 * choose() checks the state, lists the legal moves and draws against the level's random share
 * before it calls search_best(). That sets the options, deadline and move lists that negamax()
 * shares through the object, so negamax() must not run without it. When time runs out, the
 * unfinished depth is thrown away and the best move of the last finished one is played.
 */
#include "table/checkers_ai.h"

#include <algorithm>
#include <utility>

using nlohmann::json;

namespace {

constexpr CheckersAi::Level kLevels[] = {
    {"easy", 0.65, 350, 2},
    {"normal", 0.12, 350, 4},
    {"impossible", 0.0, 1400, 9},
};
// An index into kLevels, so it must follow the "normal" row if rows are added or moved.
constexpr int kNormal = 1;

// Captures are followed this many half-moves past the horizon, so the static
// score is not taken in the middle of an exchange.
constexpr int kMaxExtensions = 4;
// The clock and the stop flag are read once per this many nodes, so a search can run slightly past
// its deadline.
constexpr std::uint64_t kClockEvery = 64;

struct PieceValues {
    int man_white[64]{}, man_black[64]{}, king[64]{};
    constexpr PieceValues()
    {
        for (int sq = 0; sq < 64; ++sq) {
            const int row = sq / 8, file = sq % 8;
            // Runs from 0 on the edge files to 6 on the two middle ones: file 3 gives 7 - 1 = 6.
            // Men also gain 4 per row advanced, white towards row 0 and black towards row 7. A man
            // is thus worth at most 140, well below any king.
            const int centre = 7 - (2 * file - 7 < 0 ? 7 - 2 * file : 2 * file - 7);
            man_white[sq] = 100 + 4 * (7 - row) + 2 * centre;
            man_black[sq] = 100 + 4 * row + 2 * centre;
            king[sq] = 310 + centre;
        }
    }
};
constexpr PieceValues kValues;

int value(int code, int square)
{
    switch (code) {
    case CheckersBoard::WhiteMan: return kValues.man_white[square];
    case CheckersBoard::WhiteKing: return kValues.king[square];
    case CheckersBoard::BlackMan: return -kValues.man_black[square];
    case CheckersBoard::BlackKing: return -kValues.king[square];
    default: return 0;
    }
}

} // namespace

const CheckersAi::Level &CheckersAi::level(const std::string &difficulty)
{
    for (const Level &l : kLevels)
        if (difficulty == l.name)
            return l;
    return kLevels[kNormal];
}

CheckersAi::CheckersAi(std::uint64_t seed, Clock clock) : rng_(seed), clock_(std::move(clock)) {}

// Keeps the top 53 bits, as many as a double holds exactly. The result lies in [0, 1), so a random
// share of 0.0 never triggers.
double CheckersAi::uniform() { return static_cast<double>(rng_() >> 11) * 0x1.0p-53; }

// n must not be 0. For n = 10 the slice is 2^64 mod 10 = 6: draws 0 to 5 are repeated, and the
// number of values left is a multiple of 10.
std::uint64_t CheckersAi::below(std::uint64_t n)
{
    // Rejecting the short top slice keeps every index equally likely.
    const std::uint64_t slice = (0 - n) % n;
    std::uint64_t x;
    do
        x = rng_();
    while (x < slice);
    return x % n;
}

int CheckersAi::evaluate(const CheckersBoard &board, int seat)
{
    int sum = 0;
    for (int sq = 0; sq < 64; ++sq)
        sum += value(board.cells[sq], sq);
    // White's pieces count positive, so the sum is negated for seat 2; negamax() needs the score
    // from the side to move.
    return seat == 1 ? sum : -sum;
}

json CheckersAi::choose(const json &state, const std::string &difficulty)
{
    nodes_ = 0;
    completed_depth_ = 0;
    picked_random_ = false;
    if (!state.is_object())
        return json::object();
    const auto board = CheckersBoard::from_json(state.value("board", json()));
    const auto turn = CheckersBoard::integer_in(state.value("turn", json()), 1, 2);
    if (!board || !turn)
        return json::object();
    const int seat = *turn;
    const CheckersBoard::Options options = CheckersBoard::options(state.value("rules", json::object()));

    std::vector<CheckersMove> moves;
    board->legal_moves(seat, options, moves);
    if (moves.empty())
        return json::object();
    const Level &lv = level(difficulty);
    if (uniform() < lv.random_share) {
        picked_random_ = true;
        return moves[below(moves.size())].to_json();
    }
    return search_best(*board, seat, options, std::move(moves), lv.time_ms, lv.max_depth).to_json();
}

CheckersMove CheckersAi::search_best(const CheckersBoard &board, int seat, CheckersBoard::Options options,
                                     std::vector<CheckersMove> moves, int time_ms, int max_depth)
{
    options_ = options;
    nodes_ = 0;
    completed_depth_ = 0;
    stopped_ = false;
    if (moves.empty())
        return {};
    deadline_ = clock_() + time_ms;
    // Sized once: a deeper call must never move the list a shallower one is walking.
    const std::size_t plies = static_cast<std::size_t>(std::max(max_depth, 0) + kMaxExtensions + 2);
    if (lists_.size() < plies)
        lists_.resize(plies);

    // A tie keeps the earlier move, so this shuffle decides which of several equal moves is
    // played.
    for (std::size_t i = moves.size() - 1; i > 0; --i)
        std::swap(moves[i], moves[below(i + 1)]);

    for (int depth = 1; depth <= max_depth; ++depth) {
        int best_score = -kInfinity;
        std::size_t best_index = 0;
        for (std::size_t i = 0; i < moves.size(); ++i) {
            CheckersBoard next = board;
            next.play(moves[i]);
            const int score = -negamax(next, 3 - seat, depth - 1, -kInfinity, -best_score, 0, 1);
            // A score from a stopped search is meaningless and must not reach the comparison
            // below.
            if (stopped_)
                break;
            if (score > best_score) {
                best_score = score;
                best_index = i;
            }
        }
        if (stopped_)
            break;
        // The list keeps its order otherwise, so later depths meet the same ties the same way.
        std::rotate(moves.begin(), moves.begin() + static_cast<std::ptrdiff_t>(best_index),
                    moves.begin() + static_cast<std::ptrdiff_t>(best_index) + 1);
        completed_depth_ = depth;
    }
    // If not even depth 1 finished, this is simply the first move after the shuffle.
    return moves.front();
}

int CheckersAi::negamax(const CheckersBoard &board, int seat, int depth, int alpha, int beta, int extensions, int ply)
{
    ++nodes_;
    if (nodes_ % kClockEvery == 0 && (clock_() >= deadline_ || (stop_ && stop_->load(std::memory_order_relaxed))))
        stopped_ = true;
    // This 0 is no evaluation; search_best() checks stopped_ before using a score.
    if (stopped_)
        return 0;

    if (static_cast<std::size_t>(ply) >= lists_.size())
        return evaluate(board, seat);
    std::vector<CheckersMove> &moves = lists_[ply];
    board.legal_moves(seat, options_, moves);
    // Tested before the horizon, so a lost position there is not scored as material. Adding the
    // depth left makes an earlier loss worse: -100005 with 5 left against -100001 with 1, so the
    // winner prefers the shorter way.
    if (moves.empty())
        return -kLoss - depth;
    if (depth <= 0 && (!moves.front().is_capture() || extensions >= kMaxExtensions))
        return evaluate(board, seat);

    // Past the horizon every legal move is followed, not just captures, and each such ply uses up
    // one extension.
    const int next_extensions = extensions + (depth <= 0 ? 1 : 0);
    for (std::size_t i = 0; i < moves.size(); ++i) {
        CheckersBoard next = board;
        next.play(moves[i]);
        // The opponent's score is the negative of ours, so the window is negated and its ends
        // swapped.
        const int v = -negamax(next, 3 - seat, depth - 1, -beta, -alpha, next_extensions, ply + 1);
        if (v > alpha)
            alpha = v;
        if (alpha >= beta)
            break;
    }
    return alpha;
}
