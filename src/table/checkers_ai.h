#pragma once

#include "table/checkers_board.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <memory>
#include <functional>
#include <random>
#include <string>
#include <vector>

// The draughts computer: a time-limited negamax with alpha-beta pruning and
// iterative deepening on the compact board. One object serves one request on
// one thread; the random source and the clock are given so that a test can
// fix both.
class CheckersAi {
public:
    // Milliseconds on a monotonic clock.
    using Clock = std::function<std::int64_t()>;

    struct Level {
        const char *name;
        double random_share; // chance of a uniformly random move instead of a search
        int time_ms;
        int max_depth;
    };
    // Unknown names play as "normal", the level the screens show for them.
    static const Level &level(const std::string &difficulty);

    static constexpr int kInfinity = 1'000'000;
    static constexpr int kLoss = 100'000;

    CheckersAi(std::uint64_t seed, Clock clock);

    // The move for the seat to move as a move dictionary; {} when the state is
    // malformed or the seat has no legal move.
    nlohmann::json choose(const nlohmann::json &state, const std::string &difficulty);

    // Steps after the random draw: shuffle, then deepen until `max_depth` or
    // `time_ms` after now. An empty list gives a move with an empty path.
    CheckersMove search_best(const CheckersBoard &board, int seat, CheckersBoard::Options options,
                            std::vector<CheckersMove> moves, int time_ms, int max_depth);

    // A flag another thread may raise to end the search early; it is read where
    // the deadline is, so a search that is never stopped plays exactly as before.
    void set_stop(std::shared_ptr<const std::atomic<bool>> stop) { stop_ = std::move(stop); }

    // Static score of the position for `seat`: material, advance of men, centre files.
    static int evaluate(const CheckersBoard &board, int seat);

    // What the last request did, for tests and the benchmark.
    std::uint64_t nodes() const { return nodes_; }
    int completed_depth() const { return completed_depth_; }
    bool picked_random() const { return picked_random_; }

private:
    int negamax(const CheckersBoard &board, int seat, int depth, int alpha, int beta, int extensions, int ply);
    double uniform();
    std::uint64_t below(std::uint64_t n);

    std::mt19937_64 rng_;
    Clock clock_;
    CheckersBoard::Options options_;
    std::int64_t deadline_ = 0;
    std::shared_ptr<const std::atomic<bool>> stop_;
    bool stopped_ = false;
    std::uint64_t nodes_ = 0;
    int completed_depth_ = 0;
    bool picked_random_ = false;
    // One move list per ply, reused so that a search allocates only while it first deepens.
    std::vector<std::vector<CheckersMove>> lists_;
};
