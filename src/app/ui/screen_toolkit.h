#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

// The conversions every game screen borrows. They need no widget, so screens,
// stores and tests call them statically.
class ScreenToolkit {
public:
    // Clock text of an elapsed time: "mm:ss" below an hour, "hh:mm:ss" from
    // an hour on, hours uncapped. Negative times read as 0.
    static QString format_time(std::int64_t milliseconds);

    // A deep copy of `value` in which every real is truncated toward zero into
    // an integer: JSON written by other programs turns whole numbers into reals.
    // Keys, strings, booleans, null and integers pass unchanged.
    //
    // Empty when any real anywhere in `value` is not finite or beyond int64:
    // such a state cannot be a game's, so callers treat the whole value as
    // invalid (an unreadable saved game, a room state to ignore), never a part.
    static std::optional<nlohmann::json> _integers(const nlohmann::json &value);
};
