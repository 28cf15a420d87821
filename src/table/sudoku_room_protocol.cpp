/*
 * Runs a shared round on the server: start_round fills the state, command passes moves to
 * Sudoku::apply, and state_for hands out copies without the solution.
 */
#include "table/sudoku_room_protocol.h"

#include "online/network_protocol.h"
#include "table/sudoku_rules.h"

using json = nlohmann::json;

SudokuRoomSession::SudokuRoomSession(json options) : options_(options.is_object() ? std::move(options) : json::object())
{
}

std::string SudokuRoomSession::level_of(const json &options)
{
    const std::string level = NetworkProtocol::text_or(options, "difficulty");
    // Anything but easy or hard becomes normal, so generate is given a level it knows.
    return level == "easy" || level == "hard" ? level : "normal";
}

void SudokuRoomSession::start_round(long long, int)
{
    state_ = Sudoku::generate(level_of(options_));
    if (!state_.is_object() || state_.empty())
        state_ = Sudoku::generate("normal");
}

std::string SudokuRoomSession::command(int seat, const std::string &action, const json &payload)
{
    if (action != "move")
        return "UNKNOWN-ACTION";
    if (round_over())
        return "ROUND-OVER";
    // Sorting out unknown kinds first keeps INPUT-INVALID apart from INVALID-MOVE, which means the
    // rules refused a move of a known kind.
    const std::string kind = NetworkProtocol::text_or(payload, "kind");
    if (kind != "digit" && kind != "note" && kind != "check" && kind != "hint")
        return "INPUT-INVALID";
    // The rules refuse a given cell, a note on a filled cell, a value out of range.
    return Sudoku::apply(state_, seat, payload) ? std::string() : std::string("INVALID-MOVE");
}

bool SudokuRoomSession::round_over() const { return NetworkProtocol::text_or(state_, "outcome") == "solved"; }

json SudokuRoomSession::state_for(int) const
{
    // The erase works on a copy, since apply still needs the solution in state_ for later moves.
    json s = state_;
    s.erase("solution");
    return s;
}

HostedGame SudokuRoomProtocol::hosted()
{
    return {"sudoku", [](const json &) { return 2; },
            [](const json &options, const RoomContext &) -> std::unique_ptr<RoomSession> {
                return std::make_unique<SudokuRoomSession>(options);
            }};
}
