/*
 * Produces room messages by running a hosted game session in-process, then derives broken copies
 * of such JSON. The session gets its randomness from a fixed seed and its time from a counter
 * moved by hand, so neither depends on the machine. mutations walks a value by JSON pointer and
 * returns a full copy of the base for each wrong value tried.
 */
#include "real_room.h"

#include "online/room_game_protocol.h"

#include <random>

using json = nlohmann::json;

RealRoom real_room(const std::string &game, const json &options, const std::vector<RoomMove> &moves, int steps)
{
    const HostedGame *hosted = RoomGames::find(game);
    if (!hosted)
        return {};
    // The callbacks capture these shared pointers by value, so generator and clock live as long as
    // any copy of the context. A range of 0 yields 0 instead of dividing by zero.
    auto random = std::make_shared<std::minstd_rand>(7);
    auto clock = std::make_shared<std::int64_t>(1000);
    RoomContext context{[random](unsigned n) { return n ? unsigned((*random)() % n) : 0u; },
                        [clock] { return *clock; }};
    const std::unique_ptr<RoomSession> session = hosted->make(options, context);
    if (!session)
        return {};
    const int seats = hosted->capacity(options);
    session->start_round(1, seats);
    json members = json::array();
    for (int seat = 1; seat <= seats; ++seat) {
        if (session->lobby())
            session->seat_joined(seat);
        session->seat_online(seat, true);
        members.push_back({{"seat", seat}, {"online", true}});
    }
    int applied = 0;
    // An empty answer counts as a move taken, so applied falls below moves.size() when one is
    // refused.
    for (const RoomMove &m : moves)
        applied += session->command(m.seat, m.action, m.payload).empty();
    // Time moves before the step that uses it: a step of 0.5 s adds 500 ms.
    for (int i = 0; i < steps; ++i) {
        *clock += std::int64_t(session->step_seconds() * 1000);
        session->step();
    }
    RealRoom out;
    out.applied = applied;
    out.room = {{"id", "r" + game},  {"revision", 1},        {"round", 1},           {"game", game},
                {"status", "playing"}, {"invite", "AB1234"}, {"visibility", "private"}, {"capacity", seats},
                {"members", members}, {"yourSeat", 1},        {"ready", json::array()}, {"state", session->state_for(1)},
                {"scores", session->scores()}, {"options", options.is_object() ? options : json::object()}};
    if (session->step_seconds() > 0)
        out.snapshot = session->snapshot_for(1);
    return out;
}

namespace {

// A value of each kind; a field is tried with every one whose kind differs from its own.
const std::vector<std::pair<std::string, json>> &wrong_values()
{
    static const std::vector<std::pair<std::string, json>> values = {
        {"null", nullptr},          {"text", "x"},          {"bool", true},           {"integer", 7},
        {"fraction", 0.5},          {"list", json::array()}, {"object", json::object()},
    };
    return values;
}

bool same_kind(const json &field, const std::string &as)
{
    if (as == "null")
        return field.is_null();
    if (as == "text")
        return field.is_string();
    if (as == "bool")
        return field.is_boolean();
    // Accepts fractions too, so a field holding 0.5 is not tried with 7, while a field holding 7
    // is tried with 0.5.
    if (as == "integer")
        return field.is_number();
    if (as == "fraction")
        return field.is_number_float();
    if (as == "list")
        return field.is_array();
    return field.is_object();
}

void walk(const json &root, const json &node, const json::json_pointer &path, std::vector<Mutation> &out, bool top,
          int depth)
{
    if (!top)
        for (const auto &[as, value] : wrong_values())
            if (!same_kind(node, as)) {
                json whole = root;
                whole[path] = value;
                out.push_back({path.to_string(), as, std::move(whole)});
            }
    // Depth 1 means this node is the last level; 0 means no bound. Returning here also keeps the
    // subtraction below from turning a bound into 0.
    if (depth == 1)
        return;
    const int below = depth > 1 ? depth - 1 : 0;
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it)
            walk(root, *it, path / it.key(), out, false, below);
    } else if (node.is_array() && !node.empty()) {
        // Lists of seats are read seat by seat; longer lists (cells, cars, enemies)
        // hold elements of one shape.
        walk(root, node.front(), path / 0, out, false, below);
        // Two to four elements also get their last one walked; a list of nine gets its first
        // alone.
        if (node.size() > 1 && node.size() <= 4)
            walk(root, node.back(), path / (node.size() - 1), out, false, below);
    }
}

} // namespace

std::vector<Mutation> mutations(const json &base, const std::string &at, int depth)
{
    std::vector<Mutation> out;
    const json::json_pointer root(at);
    // A missing path gives an empty result. The extra level pays for the root, which is not
    // changed itself: depth 2 from /room becomes 3 and reaches /room/state/board, but nothing
    // inside the board.
    if (base.contains(root))
        walk(base, base[root], root, out, true, depth > 0 ? depth + 1 : 0);
    return out;
}

json with(json base, const std::string &where, const json &value)
{
    base[json::json_pointer(where)] = value;
    return base;
}
