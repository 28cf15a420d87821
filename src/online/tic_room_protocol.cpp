#include "online/tic_room_protocol.h"

#include "online/network_protocol.h"
#include "tic/tic_ai.h"

using json = nlohmann::json;

namespace TicRoomProtocol {

json initial(const std::string &variant, long long round)
{
    return {{"board", json::array({"", "", "", "", "", "", "", "", ""})},
            {"order", {{"X", json::array()}, {"O", json::array()}}},
            {"turn", round % 2 == 0 ? 2 : 1},
            {"outcome", ""},
            {"variant", variant == "infinite" ? "infinite" : "classic"}};
}

std::string move(json &state, json &scores, int seat, const json &cell_value)
{
    if (NetworkProtocol::text_or(state, "outcome") != "")
        return "ROUND-OVER";
    if (NetworkProtocol::integer_or(state, "turn", 0) != seat)
        return "NOT-YOUR-TURN";
    const std::optional<long long> cell = NetworkProtocol::integer(cell_value);
    if (!cell || *cell < 0 || *cell > 8 || !cell_value.is_number_integer())
        return "INVALID-MOVE";
    json &board = state["board"];
    if (board[*cell] != "")
        return "CELL-TAKEN";
    const bool infinite = NetworkProtocol::text_or(state, "variant") == "infinite";
    const std::string side = seat == 1 ? "X" : "O";
    json &queue = state["order"][side];
    if (infinite && queue.size() >= 3) {
        board[queue[0].get<int>()] = "";
        queue.erase(queue.begin());
    }
    if (infinite)
        queue.push_back(*cell);
    board[*cell] = side;
    QStringList cells;
    for (const json &c : board)
        cells << QString::fromStdString(c.get<std::string>());
    const std::string outcome = TicAI::result(cells, infinite).toStdString();
    state["outcome"] = outcome;
    if (outcome.empty())
        state["turn"] = seat == 1 ? 2 : 1;
    else
        scores[outcome] = NetworkProtocol::integer_or(scores, outcome.c_str(), 0) + 1;
    return {};
}

namespace {

class TicSession : public RoomSession {
public:
    explicit TicSession(std::string variant) : variant_(std::move(variant)) {}
    void start_round(long long round, int) override { state_ = initial(variant_, round); }
    std::string command(int seat, const std::string &action, const json &payload) override
    {
        if (action != "move")
            return "UNKNOWN-ACTION";
        return move(state_, scores_, seat, payload.contains("cell") ? payload["cell"] : json());
    }
    bool round_over() const override { return NetworkProtocol::text_or(state_, "outcome") != ""; }
    json state_for(int) const override { return state_; }
    json scores() const override { return scores_; }

private:
    std::string variant_;
    json state_ = json::object();
    json scores_ = {{"X", 0}, {"O", 0}, {"draw", 0}};
};

} // namespace

HostedGame hosted()
{
    return {"tic", [](const json &) { return 2; },
            [](const json &options, const RoomContext &) -> std::unique_ptr<RoomSession> {
                return std::make_unique<TicSession>(NetworkProtocol::text_or(options, "variant"));
            }};
}

} // namespace TicRoomProtocol
