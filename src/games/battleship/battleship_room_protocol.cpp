#include "games/battleship/battleship_room_protocol.h"

#include <algorithm>

using json = nlohmann::json;
using Rules = BattleshipRules;

void BattleshipRoomSession::start_round(long long round, int)
{
    // The rules' initial state holds two random fleets so that it is always a state the
    // rules can play; each stands in until its seat sends its own and is never shown.
    state_ = Rules::initial("normal", rng_);
    const int starter = round % 2 == 0 ? 2 : 1;
    state_["starter"] = starter;
    state_["turn"] = starter;
    // Alone the computer's fleet is ready at once; here both wait for their players.
    state_["ready"] = json::array({false, false});
}

std::string BattleshipRoomSession::command(int seat, const std::string &action, const json &payload)
{
    if (action != "move")
        return "UNKNOWN-ACTION";
    if (seat != 1 && seat != 2)
        return "INVALID-MOVE";
    if (round_over())
        return "ROUND-OVER";
    const json kind = payload.value("kind", json());
    if (kind == "fleet")
        return place(seat, payload);
    if (kind == "shot")
        return shoot(seat, payload);
    return "INVALID-MOVE";
}

std::string BattleshipRoomSession::place(int seat, const json &payload)
{
    json &ready = state_["ready"];
    if (ready[size_t(seat - 1)] == true)
        return "FLEET-PLACED";
    const auto ships = payload.find("ships");
    if (ships == payload.end() || !ships->is_array())
        return "INVALID-FLEET";
    // Every cell must be a whole number as sent: fleet_of reads anything else as -1,
    // which no legal ship holds.
    Rules::Fleet fleet = Rules::fleet_of(*ships);
    if (!Rules::valid(fleet))
        return "INVALID-FLEET";
    for (Rules::Ship &ship : fleet)
        std::sort(ship.begin(), ship.end());
    state_["fleets"][size_t(seat - 1)] = Rules::to_json(fleet);
    ready[size_t(seat - 1)] = true;
    return {};
}

std::string BattleshipRoomSession::shoot(int seat, const json &payload)
{
    const json cell = payload.value("cell", json());
    if (!cell.is_number_integer() || cell.get<long long>() < 0 || cell.get<long long>() >= Rules::CELLS)
        return "INVALID-MOVE";
    if (state_["ready"][0] != true || state_["ready"][1] != true)
        return "NOT-READY";
    if (state_.value("turn", 0) != seat)
        return "NOT-YOUR-TURN";
    if (!Rules::shoot(state_, seat, cell.get<int>()))
        return "CELL-TAKEN";
    const std::string outcome = state_.value("outcome", std::string());
    if (!outcome.empty())
        scores_[outcome] = scores_.value(outcome, 0) + 1;
    return {};
}

bool BattleshipRoomSession::round_over() const
{
    return state_.is_object() && state_.value("outcome", std::string()) != "";
}

json BattleshipRoomSession::state_for(int seat) const
{
    json view = Rules::seat_view(state_, seat);
    // Until its seat confirms a fleet the server's stand-in is nobody's business.
    if (view.is_object() && !view.empty() && state_["ready"][size_t(seat - 1)] != true)
        view["own_fleet"] = json::array();
    return view;
}

HostedGame BattleshipRoomSession::hosted()
{
    return {"battleship", [](const json &) { return 2; },
            [](const json &, const RoomContext &context) -> std::unique_ptr<RoomSession> {
                std::seed_seq seed{context.random(0x7fffffffu), context.random(0x7fffffffu)};
                return std::make_unique<BattleshipRoomSession>(std::mt19937(seed));
            }};
}
