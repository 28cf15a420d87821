/*
 * Deals, checks and changes number fields held as JSON, for both the solo screen and the room. The
 * board is a flat list of rows in which 0 is an empty cell, and a parallel list gives each cell an
 * id that stays with it when rows move. Each accepted action goes through apply, which tests pairs
 * with linked, refuses an add while find_pair_positions finds a pair, and raises the epoch. States
 * that arrive from elsewhere can be checked with valid before use.
 */
#include "games/numbers/number_rules.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

using nlohmann::json;

namespace {

constexpr int W = NumberRules::WIDTH;

int64_t int_of(const json &s, const char *key, int64_t fallback = 0)
{
    const auto it = s.find(key);
    return it != s.end() && it->is_number_integer() ? it->get<int64_t>() : fallback;
}

// A missing or non-integer counter starts from 0.
void bump(json &s, const char *key, int64_t by = 1) { s[key] = int_of(s, key) + by; }

// The size has to equal the number of cells, because one position indexes both lists.
bool ids_readable(const json &ids, size_t size)
{
    if (!ids.is_array() || ids.size() != size)
        return false;
    return std::all_of(ids.begin(), ids.end(), [](const json &v) { return v.is_number_integer(); });
}

// The cells after `from` up to `to` (both exclusive) stepping by `step` are all empty.
bool clear_between(const std::vector<int8_t> &board, int from, int to, int step)
{
    // The caller must pass a step that leads from one cell to the other. For direct neighbours the
    // loop does not run and the way counts as clear.
    for (int p = from + step; p < to; p += step)
        if (board[size_t(p)] != 0)
            return false;
    return true;
}

} // namespace

// A variant other than "infinite" becomes "classic". The fields written here include all those
// that valid requires.
json NumberRules::initial(const std::string &variant, const Draw &draw)
{
    json s{{"board", json::array()}, {"ids", json::array()}, {"next_id", 1},
           {"variant", variant == "infinite" ? "infinite" : "classic"},
           {"score", 0}, {"cleared", 0}, {"pairs", 0}, {"adds", 0}, {"actions", 0},
           {"outcome", ""}, {"epoch", 0}};
    deal(s, draw);
    return s;
}

// Replaces board and ids but leaves the counters alone, so an endless game keeps its score over
// several fields. Numbers fall in 1 to 9, as the remainder is 0 to 8.
void NumberRules::deal(json &s, const Draw &draw)
{
    int64_t next = std::max<int64_t>(1, int_of(s, "next_id", 1));
    json board = json::array();
    json ids = json::array();
    for (int i = 0; i < DEAL_COUNT; ++i) {
        board.push_back(1 + int(draw ? draw(9) % 9 : QRandomGenerator::global()->bounded(9)));
        ids.push_back(next++);
    }
    // Copying the first number to its neighbour guarantees that a new field starts with at least
    // one pair.
    board[1] = board[0];
    s["board"] = std::move(board);
    s["ids"] = std::move(ids);
    // The ids just handed out are spent, so the next deal or add cannot repeat them.
    s["next_id"] = next;
}

bool NumberRules::compatible(int a, int b)
{
    // The tests for above 0 matter: without them two empty cells would count as equal numbers.
    return a > 0 && b > 0 && (a == b || a + b == 10);
}

bool NumberRules::linked(const std::vector<int8_t> &board, int a, int b)
{
    const int size = int(board.size());
    if (a == b || a < 0 || b < 0 || a >= size || b >= size)
        return false;
    // Ordering the positions keeps the step positive, so directions to the right, down and both
    // downward diagonals cover everything.
    if (a > b)
        std::swap(a, b);
    if (!compatible(board[size_t(a)], board[size_t(b)]))
        return false;
    const int ra = a / W, ca = a % W, rb = b / W, cb = b % W;
    // With rows of nine, cells 2 and 22 lie two rows and two columns apart, so the step is 10 and
    // cell 12 must be empty. A step of 0 means no straight line joins them.
    int step = 0;
    if (ra == rb)
        step = 1;
    else if (ca == cb)
        step = W;
    else if (rb - ra == std::abs(cb - ca))
        step = cb > ca ? W + 1 : W - 1;
    if (step != 0 && clear_between(board, a, b, step))
        return true;
    // Reading order also joins a row to the next one: cells 7 and 10 link if 8 and 9 are empty.
    // This is tried even when a straight line exists but is blocked.
    return rb == ra + 1 && clear_between(board, a, b, 1);
}

bool NumberRules::linked(const json &board, int a, int b)
{
    const std::optional<std::vector<int8_t>> field = cells(board);
    return field && linked(*field, a, b);
}

std::optional<std::pair<int, int>> NumberRules::find_pair_positions(const std::vector<int8_t> &board)
{
    // Looking right and downwards is enough, because a link works both ways and its earlier cell
    // is visited first.
    static constexpr int kDirections[4][2] = {{1, 0}, {0, 1}, {1, 1}, {-1, 1}};
    const int size = int(board.size());
    for (int a = 0; a < size; ++a) {
        const int value = board[size_t(a)];
        if (value == 0)
            continue;
        for (const auto &d : kDirections) {
            // The column is tracked apart from the index, which alone would run over the row's
            // edge: going right from cell 8, index 9 exists, but column 9 ends the walk.
            int column = a % W + d[0];
            int p = a + d[0] + d[1] * W;
            while (column >= 0 && column < W && p < size && board[size_t(p)] == 0) {
                column += d[0];
                p += d[0] + d[1] * W;
            }
            if (column >= 0 && column < W && p < size && compatible(value, board[size_t(p)]))
                return std::make_pair(a, p);
        }
        // The reading-order search stops at the end of the next row, as linked allows no further.
        // From cell 7 in rows of nine the limit is 18.
        const int limit = std::min(size, (a / W + 2) * W);
        int p = a + 1;
        while (p < limit && board[size_t(p)] == 0)
            ++p;
        if (p < limit && linked(board, a, p))
            return std::make_pair(a, p);
    }
    return std::nullopt;
}

// Returns the two ids, not positions, so they fit the "ids" of a pair action. The array is empty
// if no pair exists or the state cannot be read.
json NumberRules::find_pair(const json &s)
{
    if (!s.is_object() || !s.contains("board"))
        return json::array();
    const std::optional<std::vector<int8_t>> field = cells(s["board"]);
    if (!field || !s.contains("ids") || !ids_readable(s["ids"], field->size()))
        return json::array();
    const auto pair = find_pair_positions(*field);
    if (!pair)
        return json::array();
    return json::array({s["ids"][size_t(pair->first)], s["ids"][size_t(pair->second)]});
}

// Checks come before the first write, so a refused action returns false with the state unchanged.
// An action without a text kind is treated as a pair.
bool NumberRules::apply(json &s, const json &action, const Draw &draw)
{
    if (!s.is_object() || !action.is_object())
        return false;
    if (!s.contains("outcome") || !s["outcome"].is_string() || !s["outcome"].get<std::string>().empty())
        return false;
    std::optional<std::vector<int8_t>> field = cells(s.value("board", json()));
    if (!field || field->size() % W != 0 || !s.contains("ids") || !ids_readable(s["ids"], field->size()))
        return false;
    std::vector<int8_t> &board = *field;
    const bool endless = s.value("variant", "") == "infinite";
    const auto kind = action.find("kind");
    const std::string k = kind != action.end() && kind->is_string() ? kind->get<std::string>() : "pair";

    if (k == "add") {
        if (find_pair_positions(board))
            return false;
        std::vector<int> left;
        for (int8_t v : board)
            if (v != 0)
                left.push_back(v);
        if (left.empty())
            return false;
        // Pairs take two numbers and a deal gives an odd count, so eighteen copies
        // would keep the count odd for ever and no field could be emptied. With an
        // odd count left the last of the two rows stays empty instead.
        const int copies = left.size() % 2 == 0 ? ADD_COUNT : ADD_COUNT - 1;
        int64_t next = std::max<int64_t>(1, int_of(s, "next_id", 1));
        // With 3 numbers left, 17 copies cycle through them and the last cell is 0, which makes 20
        // numbers. That empty cell gets an id too, keeping both lists equally long and the rows
        // full.
        for (int i = 0; i < ADD_COUNT; ++i) {
            s["board"].push_back(i < copies ? left[size_t(i) % left.size()] : 0);
            s["ids"].push_back(next++);
        }
        s["next_id"] = next;
        bump(s, "adds");
    } else if (k == "pair") {
        const auto ids = action.find("ids");
        if (ids == action.end() || !ids->is_array() || ids->size() != 2 || !(*ids)[0].is_number_integer()
            || !(*ids)[1].is_number_integer())
            return false;
        // An id whose row has gone gives -1. One whose cell was already emptied is still found,
        // but linked refuses it because its value is 0.
        const int a = position_of(s, (*ids)[0].get<int64_t>());
        const int b = position_of(s, (*ids)[1].get<int64_t>());
        if (a < 0 || b < 0 || !linked(board, a, b))
            return false;
        board[size_t(a)] = 0;
        board[size_t(b)] = 0;
        bump(s, "pairs");
        if (endless)
            bump(s, "score", PAIR_POINTS);
        json next_board = json::array();
        json next_ids = json::array();
        // This refers to the list inside the state, so the new ids must be complete before they
        // replace it below.
        const json &old_ids = s["ids"];
        // Keeping the rows that still hold a number is the same as removing the
        // empty ones from the bottom up: the later rows move up.
        for (size_t row = 0; row * W < board.size(); ++row) {
            const auto begin = board.begin() + long(row * W);
            if (std::all_of(begin, begin + W, [](int8_t v) { return v == 0; }))
                continue;
            for (size_t c = 0; c < size_t(W); ++c) {
                next_board.push_back(int(board[row * W + c]));
                next_ids.push_back(old_ids[row * W + c]);
            }
        }
        s["board"] = std::move(next_board);
        s["ids"] = std::move(next_ids);
        // Rows without numbers are dropped, so an empty board means the field is cleared. The
        // endless game deals again at once, while the classic one ends and apply accepts nothing
        // more.
        if (s["board"].empty()) {
            bump(s, "cleared");
            if (endless) {
                bump(s, "score", FIELD_POINTS);
                deal(s, draw);
            } else {
                s["outcome"] = "solved";
            }
        }
    } else {
        return false;
    }
    bump(s, "actions");
    // The room's check for outdated adds and the screen's cached pair both rely on this rising
    // with each accepted action.
    bump(s, "epoch");
    return true;
}

bool NumberRules::valid(const json &s)
{
    if (!s.is_object())
        return false;
    const auto board = s.find("board");
    const auto ids = s.find("ids");
    if (board == s.end() || ids == s.end())
        return false;
    // An empty board passes, as it must for a solved classic field.
    const std::optional<std::vector<int8_t>> field = cells(*board);
    if (!field || field->size() % W != 0 || !ids_readable(*ids, field->size()))
        return false;
    const auto next = s.find("next_id");
    if (next == s.end() || !next->is_number_integer() || next->get<int64_t>() < 1)
        return false;
    const int64_t next_id = next->get<int64_t>();
    std::unordered_set<int64_t> seen;
    for (const json &id : *ids) {
        // An id at or above next_id would be handed out a second time by a later deal or add, and
        // a duplicate would make position_of find the wrong cell.
        const int64_t v = id.get<int64_t>();
        if (v < 1 || v >= next_id || !seen.insert(v).second)
            return false;
    }
    const auto variant = s.find("variant");
    if (variant == s.end() || !variant->is_string()
        || (variant->get<std::string>() != "classic" && variant->get<std::string>() != "infinite"))
        return false;
    const auto outcome = s.find("outcome");
    if (outcome == s.end() || !outcome->is_string()
        || (!outcome->get<std::string>().empty() && outcome->get<std::string>() != "solved"))
        return false;
    for (const char *key : {"score", "cleared", "pairs", "adds", "actions", "epoch"}) {
        const auto it = s.find(key);
        if (it == s.end() || !it->is_number_integer() || it->get<int64_t>() < 0)
            return false;
    }
    return true;
}

int NumberRules::remaining(const json &s)
{
    if (!s.is_object() || !s.contains("board") || !s["board"].is_array())
        return 0;
    int n = 0;
    for (const json &v : s["board"])
        if (v.is_number_integer() && v.get<int64_t>() != 0)
            ++n;
    return n;
}

// One value that is not an integer from 0 to 9 rejects the whole board, so callers can index and
// narrow the numbers without further checks.
std::optional<std::vector<int8_t>> NumberRules::cells(const json &board)
{
    if (!board.is_array())
        return std::nullopt;
    std::vector<int8_t> out;
    out.reserve(board.size());
    for (const json &v : board) {
        if (!v.is_number_integer())
            return std::nullopt;
        const int64_t x = v.get<int64_t>();
        if (x < 0 || x > 9)
            return std::nullopt;
        out.push_back(int8_t(x));
    }
    return out;
}

int NumberRules::position_of(const json &s, int64_t id)
{
    const auto ids = s.find("ids");
    if (ids == s.end() || !ids->is_array())
        return -1;
    for (size_t i = 0; i < ids->size(); ++i)
        if ((*ids)[i].is_number_integer() && (*ids)[i].get<int64_t>() == id)
            return int(i);
    // Callers must test for -1 before using the result as an index.
    return -1;
}
