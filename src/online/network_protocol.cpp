/*
 * Checks JSON from the game socket before other code reads typed fields out of it. Numbers go
 * through integer, which decides what counts as a whole number for the validators and for
 * integer_or alike. valid_room and valid_open_room stop at the first field that fails and leave
 * optional fields to optional_of. The text checks compare plain characters. Nothing is kept
 * between calls, so the checks may run in any order.
 */
#include "online/network_protocol.h"

#include "online/room_game_protocol.h"

#include <array>
#include <cmath>
#include <limits>

namespace NetworkProtocol {

namespace {

const std::array<std::string_view, 12> GAMES = {"tic",        "sudoku",  "chess",  "checkers",
                                                "battleship", "numbers", "domino", "uno",
                                                "durak",      "hockey",  "traffic", "survival"};

// An absent key passes, but a key that is present with null goes to the check and fails it, since
// null is neither text, object, number nor list.
bool optional_of(const nlohmann::json &object, const char *key, bool (*check)(const nlohmann::json &))
{
    const auto it = object.find(key);
    return it == object.end() || check(*it);
}

bool is_text(const nlohmann::json &v) { return v.is_string(); }
bool is_object(const nlohmann::json &v) { return v.is_object(); }
// A real such as 2.5 passes too, because integer truncates it; read the field through integer or
// integer_or to get the 2.
bool is_integer(const nlohmann::json &v) { return integer(v).has_value(); }

// An empty list passes; one seat that is no number refuses the whole list.
bool is_seat_list(const nlohmann::json &v)
{
    if (!v.is_array())
        return false;
    for (const auto &seat : v)
        if (!integer(seat))
            return false;
    return true;
}

bool is_member(const nlohmann::json &m)
{
    // contains has to come before each m[...]: on a const object, operator[] with a missing key is
    // undefined behaviour.
    return m.is_object() && m.contains("seat") && integer(m["seat"]) &&
           (!m.contains("online") || m["online"].is_boolean());
}

} // namespace

std::optional<long long> integer(const nlohmann::json &value)
{
    if (value.is_number_integer()) {
        // The library counts unsigned values as integers too, and one above 2^63-1 would turn
        // negative in the signed read below.
        if (value.is_number_unsigned() && value.get<unsigned long long>() >
                                              static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
            return std::nullopt;
        return value.get<long long>();
    }
    if (!value.is_number_float())
        return std::nullopt;
    const double d = value.get<double>();
    // 2^63 is exact in a double; anything at or past it would not fit.
    if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
        return std::nullopt;
    // The range test must come first, as casting a double that does not fit is undefined. 3.9
    // gives 3 and -3.9 gives -3.
    return static_cast<long long>(std::trunc(d));
}

long long integer_or(const nlohmann::json &object, const char *key, long long fallback)
{
    if (!object.is_object())
        return fallback;
    const auto it = object.find(key);
    if (it == object.end())
        return fallback;
    // A field of the wrong type gives the fallback just as a missing one does, so callers cannot
    // tell the two apart.
    return integer(*it).value_or(fallback);
}

std::string text_or(const nlohmann::json &object, const char *key)
{
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool online_game(std::string_view id)
{
    for (std::string_view g : GAMES)
        if (g == id)
            return true;
    return false;
}

bool hosted_game(std::string_view id)
{
    // Asks the registry of games, not GAMES, so an id can pass online_game and still fail here.
    return RoomGames::find(id) != nullptr;
}

bool valid_invite(std::string_view code)
{
    if (code.size() != 6)
        return false;
    // The size test above keeps code[i] in range. Lower case fails, so typed codes must be raised
    // to capitals first, as RoomBook::join does.
    for (std::size_t i = 0; i < 6; ++i) {
        const char c = code[i];
        if (i < 2 ? !(c >= 'A' && c <= 'Z') : !(c >= '0' && c <= '9'))
            return false;
    }
    return true;
}

bool valid_hex(std::string_view text, std::size_t digits)
{
    if (text.size() != digits)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

bool valid_room(const nlohmann::json &room)
{
    if (!room.is_object())
        return false;
    const auto id = room.find("id");
    // get_ref throws on a value of another type, so is_string has to be tested before it.
    if (id == room.end() || !id->is_string() || id->get_ref<const std::string &>().empty())
        return false;
    const auto game = room.find("game");
    if (game == room.end() || !game->is_string() || !online_game(game->get_ref<const std::string &>()))
        return false;
    for (const char *key : {"revision", "round", "yourSeat"})
        if (!room.contains(key) || !integer(room[key]))
            return false;
    if (!room.contains("status") || !room["status"].is_string())
        return false;
    const auto members = room.find("members");
    if (members == room.end() || !members->is_array())
        return false;
    for (const auto &m : *members)
        if (!is_member(m))
            return false;
    return optional_of(room, "invite", is_text) && optional_of(room, "visibility", is_text) &&
           optional_of(room, "capacity", is_integer) && optional_of(room, "ready", is_seat_list) &&
           optional_of(room, "state", is_object) && optional_of(room, "scores", is_object) &&
           optional_of(room, "options", is_object);
}

bool valid_open_room(const nlohmann::json &entry)
{
    return entry.is_object() && entry.contains("invite") && entry["invite"].is_string() && entry.contains("game") &&
           entry["game"].is_string() && optional_of(entry, "options", is_object) &&
           optional_of(entry, "players", is_integer) && optional_of(entry, "capacity", is_integer);
}

} // namespace NetworkProtocol
