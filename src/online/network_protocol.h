#pragma once
// What both ends of the game socket agree on, without widgets: the checked number
// helper, the shape of a Room and of the other received objects, the room code, the
// online game ids and the message size bounds. The program drops a received object
// that fails these checks; the server refuses a command that does.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace NetworkProtocol {

// A received message may be this large; the server's socket and the client's agree.
constexpr std::size_t MAX_INBOUND = 262144;
// What the client sends is small: its outbound buffer.
constexpr std::size_t MAX_OUTBOUND = 16384;

// A JSON number as a whole number: integers as they are, whole reals truncated toward
// zero, anything non-finite, out of range or not a number refused.
std::optional<long long> integer(const nlohmann::json &value);
// The integer field `key` of `object`, `fallback` when missing or not a number.
long long integer_or(const nlohmann::json &object, const char *key, long long fallback);
// The text field `key`, "" when missing or not text.
std::string text_or(const nlohmann::json &object, const char *key);

// The catalogue ids of the games a room may hold.
bool online_game(std::string_view id);
// Those of them whose rules our server applies today: only these get rooms, and the
// program offers its online mode card only for them.
bool hosted_game(std::string_view id);
// Two capital Latin letters, then four digits: "AB1234".
bool valid_invite(std::string_view code);
// `digits` lowercase hexadecimal digits.
bool valid_hex(std::string_view text, std::size_t digits);

// A Room as the server pushes it: typed fields, members and lists checked, its game
// one of the online ids. Missing optional fields are allowed.
bool valid_room(const nlohmann::json &room);
// An entry of the open-room list.
bool valid_open_room(const nlohmann::json &entry);

} // namespace NetworkProtocol
