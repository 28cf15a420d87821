#pragma once
// A chess or draughts room as the server keeps it: the rules state of the round, played
// only through the program's own rules, plus what exists only between two seats: the
// colour choice at the start of every round, the undo asked of the opponent, the draw
// claim and, for a timed chess game, the running clock that the server alone lets fall.
//
// Seats are 1 and 2; colours are 1 (white) and 2 (black). The scores count rounds by
// seat ("1", "2") and "draw", whatever colour a seat had in each round.
#include "online/room_game_protocol.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>

class BoardRoomSession : public RoomSession {
public:
    enum class Game { Chess, Checkers };
    // Seconds between the steps of a timed chess room: a flag falls within this much of
    // the moment the time ran out, without any command.
    static constexpr double STEP_SECONDS = 0.1;

    BoardRoomSession(Game game, nlohmann::json options, RoomContext context);

    void start_round(long long round, int seats) override;
    std::string command(int seat, const std::string &action, const json &payload) override;
    // Every payload is checked against the state as it is now (turn, colours, the open
    // request), and both seats choose their colours at once: no revision is needed.
    bool needs_revision(const std::string &action) const override { return action != "move"; }
    bool round_over() const override;
    json state_for(int seat) const override;
    json scores() const override { return scores_; }
    void seat_left(int seat) override;
    double step_seconds() const override { return timed() ? STEP_SECONDS : 0; }
    StepResult step() override;

    // The clock a chess room of these options starts with: {} untimed, else
    // {remaining: [ms, ms], increment: ms}.
    static json clock_of(const json &options);

private:
    std::string choose_color(int seat, const json &payload);
    std::string play(int seat, const json &payload);
    std::string claim(int seat);
    std::string ask_undo(int seat);
    std::string answer_undo(int seat, const json &payload);
    // The colour of a seat, 0 while the colours are not settled.
    int color_of(int seat) const;
    bool settled() const { return !colors_.empty(); }
    bool playing() const;
    bool timed() const;
    // What the side to move has left at this moment.
    std::int64_t left_now() const;
    // Counts the round's result once its outcome is set.
    void count_result();
    std::int64_t now() const { return context_.now_ms ? context_.now_ms() : 0; }

    Game game_;
    json options_;
    RoomContext context_;
    json state_ = json::object();
    json history_ = json::array();      // the states before each move of the round
    json colors_ = json::object();      // seat key → colour, empty while choosing
    std::map<int, int> choices_;        // seat → 1 white, 2 black, 0 random
    int undo_request_ = 0;              // the seat asking to take its move back
    std::int64_t turn_started_ = 0;     // when the side to move's clock started
    bool counted_ = false;
    json scores_ = {{"1", 0}, {"2", 0}, {"draw", 0}};
};

namespace ChessRoomProtocol {
HostedGame hosted();
}
namespace DraughtsRoomProtocol {
HostedGame hosted();
}
