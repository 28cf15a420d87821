#pragma once
// Number matches in a server room: both seats clear one shared field at the same
// time through the same rules the program plays alone. An undo takes back the
// last action only when the other seat agrees; a solved field waits for both
// seats' "ready", and the next round deals a new field.
#include "online/room_game_protocol.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <string>

class NumberRoomSession : public RoomSession {
public:
    // Earlier states kept for undo; one step at a time by consent needs few.
    static constexpr std::size_t UNDO_DEPTH = 32;

    NumberRoomSession(std::string variant, RoomContext context);

    void start_round(long long round, int seats) override;
    // "move" with {"kind": "pair", "ids"}, {"kind": "add", "epoch"},
    // {"kind": "undo_request"} or {"kind": "undo_reply", "accept"}.
    std::string command(int seat, const std::string &action, const json &payload) override;
    // Both seats act at once, so a move is judged on the state it finds: pairs name
    // cells by id, and an add carries the epoch it was meant for.
    bool needs_revision(const std::string &action) const override;
    bool round_over() const override;
    json state_for(int seat) const override;
    json scores() const override { return scores_; }
    void seat_left(int seat) override;

    static HostedGame hosted();

private:
    std::string play(const json &payload);
    std::string request_undo(int seat);
    std::string reply_undo(int seat, const json &payload);

    std::string variant_;
    RoomContext context_;
    json state_ = json::object();
    std::deque<json> undo_;   // newest last
    int undo_request_ = 0;
    json scores_ = {{"fields", 0}};
};
