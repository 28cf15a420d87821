#pragma once
// A co-operative sudoku room as the server keeps it: one puzzle per round that both
// seats fill at the same time through the program's own sudoku rules. Each digit
// remembers the seat that wrote it (`owners`); check and hint act on the shared state.
// The solution stays on the server: the program draws and counts without it.
#include "online/room_game_protocol.h"

#include <nlohmann/json.hpp>

#include <string>

class SudokuRoomSession : public RoomSession {
public:
    explicit SudokuRoomSession(nlohmann::json options);

    void start_round(long long round, int seats) override;
    std::string command(int seat, const std::string &action, const json &payload) override;
    // Both seats write at once, each into its own cells: a digit is checked against the
    // board as it is, not against the revision the writer saw.
    bool needs_revision(const std::string &action) const override { return action != "move"; }
    bool round_over() const override;
    json state_for(int seat) const override;
    json scores() const override { return json::object(); }

    // The level a room of these options plays: "easy", "normal" or "hard".
    static std::string level_of(const json &options);
    // Puts a round's puzzle in place; tests give their own instead of a generated one.
    void adopt(json state) { state_ = std::move(state); }

private:
    json options_;
    json state_ = json::object();
};

namespace SudokuRoomProtocol {
HostedGame hosted();
}
