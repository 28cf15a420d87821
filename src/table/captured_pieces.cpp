/*
 * Rebuilds the lists of taken pieces by comparing neighbouring positions. The history and the
 * current state form one chain, which is read and checked in full before anything is written. One
 * list then grows along the chain, and each position receives a copy of it as it stands there.
 */
#include "table/captured_pieces.h"

#include <array>
#include <vector>

using nlohmann::json;

namespace {

struct Position {
    std::array<int, 64> cells{};
    int turn = 0;
};

bool small_int(const json &v, int lo, int hi, int &out)
{
    // Unsigned values are tested before conversion: 18446744073709551615 read as long long would
    // become -1 and pass as a piece code. Fractional numbers such as 3.0 are refused.
    if (v.is_number_unsigned()) {
        const auto u = v.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(hi))
            return false;
        out = static_cast<int>(u);
        return out >= lo;
    }
    if (!v.is_number_integer())
        return false;
    const auto s = v.get<long long>();
    if (s < lo || s > hi)
        return false;
    out = static_cast<int>(s);
    return true;
}

// Both games code pieces within -6..6, so one reader serves them.
bool read_position(const json &p, Position &out)
{
    if (!p.is_object())
        return false;
    const auto board = p.find("board");
    const auto turn = p.find("turn");
    if (board == p.end() || turn == p.end() || !board->is_array() || board->size() != 64)
        return false;
    if (!small_int(*turn, 1, 2, out.turn))
        return false;
    for (int i = 0; i < 64; ++i)
        if (!small_int((*board)[i], -6, 6, out.cells[i]))
            return false;
    return true;
}

} // namespace

void CapturedPieces::restore(json &state, json &history)
{
    if (!state.is_object() || state.contains("captured_pieces"))
        return;
    if (!history.is_null() && !history.is_array())
        return;
    std::vector<json *> chain;
    // These pointers stay valid because the history gains no entries, only keys inside them.
    if (history.is_array())
        for (json &entry : history)
            chain.push_back(&entry);
    chain.push_back(&state);

    std::vector<Position> positions(chain.size());
    for (size_t i = 0; i < chain.size(); ++i)
        if (!read_position(*chain[i], positions[i]))
            return;

    json taken = json::array();
    (*chain[0])["captured_pieces"] = taken;
    for (size_t i = 1; i < chain.size(); ++i) {
        const Position &before = positions[i - 1];
        // With turn 1 before the move the sign is -1. A square going from -1 to 1 gives 1 > 0 and
        // -1 <= 0, so -1 is recorded. The mover's own pieces fail the first test. Several captures
        // in one move are listed in square order.
        const Position &after = positions[i];
        // The opponent of the mover plays with the other sign.
        const int sign = before.turn == 1 ? -1 : 1;
        for (int sq = 0; sq < 64; ++sq) {
            const int was = before.cells[sq];
            if (was * sign > 0 && after.cells[sq] * sign <= 0)
                taken.push_back(was);
        }
        (*chain[i])["captured_pieces"] = taken;
    }
}
