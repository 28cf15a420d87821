#pragma once
// How a mini-tournament scores and orders its players. A finished online round is worth
// 2 points to its winner and 1 to each seat in a draw (a chess score doubled, so it stays
// a whole number); players with equal points share a place, the next one skips
// (2 points, 2, 1 → places 1, 1, 3). Within a shared place fewer games come first, then
// the account id, so the order never depends on how the results were read.
#include <nlohmann/json.hpp>

#include <QString>

#include <vector>

namespace TournamentRanking {

constexpr int WIN = 2;
constexpr int DRAW = 1;

// The points each of `seats` seats earns from one round, from the change of the Room's
// `scores` over it: seat keys "1".."n" that went up won, "draw" going up means a draw.
// Empty when the change shows no outcome, or the scores are not kept by seat.
std::vector<int> points(const nlohmann::json &delta, int seats);

// A round scores only when it was played: every seat made at least MIN_MOVES moves
// and it lasted MIN_SECONDS on the server's clock. Two players who let a one-second
// clock run out or resign at once, round after round, farm nothing.
constexpr int MIN_MOVES = 2;
constexpr double MIN_SECONDS = 20;
bool played(const std::vector<int> &moves, double seconds);

struct Entry {
    QString user;
    int points = 0, games = 0;
    int rank = 0;
};
// `entries` ordered best first, with their places filled in.
std::vector<Entry> ranked(std::vector<Entry> entries);

} // namespace TournamentRanking
