/*
 * Runs one tic-tac-toe room on top of TicRules: start_round lays out a fresh position, command
 * checks and plays a move, and state_for reports the result as JSON. The scores live beside the
 * position and are not reset by start_round, so they add up over the rounds of a session.
 */
#include "online/tic_room_protocol.h"

#include "online/network_protocol.h"

using json = nlohmann::json;

void TicRoomSession::start_round(long long round, int)
{
    position_ = TicRules::start(round % 2 == 0 ? QStringLiteral("O") : QStringLiteral("X"), infinite_);
    started_ = true;
}

std::string TicRoomSession::command(int seat, const std::string &action, const json &payload)
{
    if (action != "move")
        return "UNKNOWN-ACTION";
    if (!started_)
        return "NOT-YOUR-TURN";
    if (round_over())
        return "ROUND-OVER";
    // Every seat but 1 maps to "O" in the first test, so the second is what keeps a seat such as 3
    // from playing O's turn.
    if ((seat == 1 ? QStringLiteral("X") : QStringLiteral("O")) != position_.turn || (seat != 1 && seat != 2))
        return "NOT-YOUR-TURN";
    const json cell = payload.value("cell", json());
    // The type is tested before the value is read, and the range before it is narrowed to int;
    // otherwise 4294967296 could wrap round to cell 0.
    if (!cell.is_number_integer() || cell.get<long long>() < 0 || cell.get<long long>() > 8)
        return "INVALID-MOVE";
    if (!TicRules::place(position_, cell.get<int>()))
        return "CELL-TAKEN";
    // The outcome text is itself the key in scores_: outcome "X" takes a score of 2 to 3. It
    // counts once per round, because later moves stop at the round_over test.
    if (!position_.outcome.isEmpty()) {
        const std::string outcome = position_.outcome.toStdString();
        scores_[outcome] = NetworkProtocol::integer_or(scores_, outcome.c_str(), 0) + 1;
    }
    return {};
}

// The seat is ignored: both players see the same state, and before the first round it is an empty
// object.
json TicRoomSession::state_for(int) const
{
    if (!started_)
        return json::object();
    json board = json::array();
    for (const QString &c : position_.board)
        board.push_back(c.toStdString());
    return {{"board", board},
            {"order", {{"X", TicRules::cells_json(position_.order.value(QStringLiteral("X")))},
                       {"O", TicRules::cells_json(position_.order.value(QStringLiteral("O")))}}},
            {"turn", position_.turn == QLatin1String("X") ? 1 : 2},
            {"outcome", position_.outcome.toStdString()},
            {"variant", infinite_ ? "infinite" : "classic"}};
}

HostedGame TicRoomProtocol::hosted()
{
    // The seat count is 2 whatever the options say; they only choose the variant.
    return {"tic", [](const json &) { return 2; },
            [](const json &options, const RoomContext &) -> std::unique_ptr<RoomSession> {
                return std::make_unique<TicRoomSession>(NetworkProtocol::text_or(options, "variant"));
            }};
}
