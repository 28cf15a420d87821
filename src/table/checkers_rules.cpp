/*
 * Applies draughts rules to a game state held as JSON. Boards are read into a CheckersBoard for
 * move generation and written back afterwards, and unreadable input gives an empty or false
 * result. The central step is apply(), which validates the whole state, matches the requested path
 * against the legal moves, and only then updates the position, draw counters and outcome. Those
 * counters live in the state, so each call depends on what earlier calls stored there.
 */
#include "table/checkers_rules.h"

#include "table/checkers_ai.h"
#include "table/checkers_board.h"

#include <QRandomGenerator>

#include <chrono>
#include <optional>

using nlohmann::json;

namespace {

constexpr int kRepetitionDraw = 3;
// Counts single moves of both sides together, not pairs.
constexpr int kQuietDraw = 30;
// Far beyond any real game; it keeps a hostile counter from overflowing.
constexpr int kCounterCap = 1'000'000;

// True for squares 7, 14, 21 and so on to 56, where row and file add up to 7.
bool on_long_diagonal(int square) { return square / 8 + square % 8 == 7; }

// Piece counts that set the limit once no lone king decides it.
struct TotalLimit {
    // Both piece bounds are inclusive, and `limit` is counted in single moves.
    int min_pieces, max_pieces, limit;
};
constexpr TotalLimit kTotalLimits[] = {{4, 5, 60}, {6, 7, 120}};

// Gives the number of moves allowed in the present balance of pieces, or 0 for no limit. Both
// sides must have a king. A single king against few pieces is judged first, then the total on the
// board.
int limit_of(const CheckersBoard &b)
{
    if (b.kings(1) == 0 || b.kings(2) == 0)
        return 0;
    for (int lone = 1; lone <= 2; ++lone) {
        if (b.count(lone) != 1)
            continue;
        // Seats are 1 and 2, so subtracting from 3 gives the opponent.
        const int other = 3 - lone;
        const int n = b.count(other);
        bool lone_on_long = false, other_on_long = false;
        for (int sq = 0; sq < 64; ++sq) {
            const int seat = CheckersBoard::seat_of(b.cells[sq]);
            if (seat == lone)
                lone_on_long = on_long_diagonal(sq);
            else if (seat == other && on_long_diagonal(sq))
                other_on_long = true;
        }
        if (n <= 2)
            return 10;
        // Three opposing pieces also get the short limit if the lone king holds the long diagonal
        // and none of them stands on it.
        if (n == 3 && lone_on_long && !other_on_long)
            return 10;
        if (b.kings(other) == n)
            return 30;
        // The stronger side still has a man, so the total decides: one king against three kings
        // and a man makes five pieces and a limit of 60.
        break;
    }
    const int total = b.count(1) + b.count(2);
    for (const TotalLimit &row : kTotalLimits)
        if (total >= row.min_pieces && total <= row.max_pieces)
            return row.limit;
    return 0;
}

// An integer field, its default when absent; nullopt for any other type or a negative value.
std::optional<int> counter(const json &state, const char *name)
{
    const auto it = state.find(name);
    if (it == state.end())
        return 0;
    return CheckersBoard::integer_in(*it, 0, kCounterCap);
}

bool same_path(const CheckersMove &m, const json &path)
{
    if (path.size() != m.path_len)
        return false;
    // The path must match square for square. A bad entry yields nullopt, which equals no square,
    // so it fails here too.
    for (int i = 0; i < m.path_len; ++i)
        if (CheckersBoard::integer_in(path[i], 0, 63) != m.path[i])
            return false;
    return true;
}

} // namespace

json CheckersRules::initial(const json &rules)
{
    const CheckersBoard::Options options = CheckersBoard::options(rules);
    const json board = CheckersBoard::start().to_json();
    json state = json::object();
    state["board"] = board;
    state["turn"] = 1;
    state["outcome"] = "";
    state["last"] = json::array();
    state["quiet"] = 0;
    state["ending"] = 0;
    state["ending_limit"] = 0;
    state["rules"] = {{"mandatory_capture", options.mandatory_capture}, {"kings", options.kings}};
    state["repetitions"] = json::object();
    // The opening position counts as its own first occurrence, so two returns to it make three.
    state["repetitions"][key(board, 1)] = 1;
    return state;
}

int CheckersRules::promote(int piece, int index, bool kings) { return CheckersBoard::promote(piece, index, kings); }

json CheckersRules::legal_moves(const json &board, int seat, const json &rules)
{
    json list = json::array();
    const auto b = CheckersBoard::from_json(board);
    // The seat is checked here because the generator would treat any number other than 1 as black.
    if (!b || (seat != 1 && seat != 2))
        return list;
    std::vector<CheckersMove> moves;
    b->legal_moves(seat, CheckersBoard::options(rules), moves);
    for (const CheckersMove &m : moves)
        list.push_back(m.to_json());
    return list;
}

// Returns the board after a given move without asking whether it is legal; malformed input gives
// an empty array. Unlike apply(), it leaves turn and counters aside.
json CheckersRules::moved(const json &board, const json &move)
{
    auto b = CheckersBoard::from_json(board);
    if (!b || !move.is_object())
        return json::array();
    const json path = move.value("path", json());
    const json captured = move.value("captured", json::array());
    const auto piece = CheckersBoard::integer_in(move.value("piece", json()), CheckersBoard::BlackKing,
                                                 CheckersBoard::WhiteKing);
    if (!path.is_array() || path.empty() || !captured.is_array() || !piece)
        return json::array();
    // Holds the path followed by the captured squares, with path.size() as the boundary. Path 42,
    // 24 with capture 33 gives {42, 24, 33}: 42 and 33 are emptied and 24 receives the piece.
    std::vector<int> emptied;
    for (const json *list : {&path, &captured})
        for (const json &v : *list) {
            const auto sq = CheckersBoard::integer_in(v, 0, 63);
            if (!sq)
                return json::array();
            emptied.push_back(*sq);
        }
    // Only the start square and the taken squares are emptied; the landings between are passed over.
    b->cells[emptied.front()] = CheckersBoard::Empty;
    for (std::size_t i = path.size(); i < emptied.size(); ++i)
        b->cells[emptied[i]] = CheckersBoard::Empty;
    // Placed after the emptying, because a capture can finish on its start square.
    b->cells[emptied[path.size() - 1]] = static_cast<std::int8_t>(*piece);
    return b->to_json();
}

int CheckersRules::ending_limit(const json &board)
{
    const auto b = CheckersBoard::from_json(board);
    return b ? limit_of(*b) : 0;
}

// The side to move is part of the key, so the same board with the other player to move is a
// different position.
std::string CheckersRules::key(const json &board, int turn) { return json::array({board, turn}).dump(); }

// Plays one move for `seat` and reports whether it was accepted. Each refusal comes before the
// first write, so on false the state is unchanged. Absent counters read as 0, but a missing board,
// turn or path is refused.
bool CheckersRules::apply(json &state, int seat, const json &action)
{
    if (!state.is_object() || !action.is_object())
        return false;
    const auto board = CheckersBoard::from_json(state.value("board", json()));
    const auto turn = CheckersBoard::integer_in(state.value("turn", json()), 1, 2);
    const json outcome = state.value("outcome", json(""));
    const auto quiet = counter(state, "quiet");
    const auto ending = counter(state, "ending");
    const auto stored_limit = counter(state, "ending_limit");
    const json rules = state.value("rules", json::object());
    const json repetitions = state.value("repetitions", json::object());
    const json captured_pieces = state.value("captured_pieces", json::array());
    const json path = action.value("path", json());
    if (!board || !turn || !quiet || !ending || !stored_limit || !outcome.is_string() || !rules.is_object()
        || !repetitions.is_object() || !captured_pieces.is_array() || !path.is_array())
        return false;
    // A finished game takes no more moves, and only the side to move may act.
    if (outcome.get<std::string>() != "" || seat != *turn)
        return false;

    const CheckersBoard::Options options = CheckersBoard::options(rules);
    std::vector<CheckersMove> moves;
    board->legal_moves(seat, options, moves);
    const CheckersMove *chosen = nullptr;
    for (const CheckersMove &m : moves)
        if (same_path(m, path)) {
            // Points into `moves`, so that vector must not change while `chosen` is in use; the
            // replies below get their own.
            chosen = &m;
            break;
        }
    if (!chosen)
        return false;

    CheckersBoard next = *board;
    next.play(*chosen);
    const int other = 3 - seat;
    const json next_board = next.to_json();
    const std::string next_key = key(next_board, other);
    const auto seen = repetitions.find(next_key);
    const auto seen_count = seen == repetitions.end() ? std::optional<int>(0) : CheckersBoard::integer_in(*seen, 0, kCounterCap);
    if (!seen_count)
        return false;
    const int occurrences = *seen_count + 1;

    // Everything is checked; from here on the state only changes.
    const int mover = board->cells[chosen->from()];
    const bool took = chosen->is_capture();
    const bool crowned = !CheckersBoard::is_king(mover) && CheckersBoard::is_king(chosen->piece);

    json taken = captured_pieces;
    for (int i = 0; i < chosen->captured_len; ++i)
        taken.push_back(static_cast<int>(board->cells[chosen->captured[i]]));
    state["captured_pieces"] = std::move(taken);
    state["board"] = next_board;
    state["turn"] = other;
    state["last"] = chosen->to_json()["path"];

    // Only a king's move without capture extends the run; a man's move or any capture resets it to
    // 0.
    const int new_quiet = CheckersBoard::is_king(mover) && !took ? *quiet + 1 : 0;
    const int limit = limit_of(next);
    // The count goes on only while the same limit applies. The move that first brings in a limit
    // of 60 stores 0, and the sixtieth quiet move after it reaches the draw.
    const int new_ending = limit != 0 && limit == *stored_limit && !took && !crowned ? *ending + 1 : 0;
    state["quiet"] = new_quiet;
    state["ending"] = new_ending;
    state["ending_limit"] = limit;
    state["repetitions"] = repetitions;
    state["repetitions"][next_key] = occurrences;

    std::vector<CheckersMove> replies;
    next.legal_moves(other, options, replies);
    // Tested before the draws, so leaving the opponent without a move wins even if a draw limit is
    // reached at the same time. Having no pieces left counts as having no move.
    if (replies.empty())
        state["outcome"] = std::to_string(seat);
    else if (occurrences >= kRepetitionDraw || new_quiet >= kQuietDraw || (limit != 0 && new_ending >= limit))
        state["outcome"] = "draw";
    else
        state["outcome"] = "";
    return true;
}

json CheckersRules::choose(const json &state, const std::string &difficulty)
{
    // A steady clock never runs backwards, so time differences stay valid if the system time is
    // changed.
    const auto now = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    // Each call gets a fresh random seed, so the same state need not give the same choice.
    CheckersAi ai(QRandomGenerator::global()->generate64(), now);
    return ai.choose(state, difficulty);
}
