#pragma once
// Checked reads of JSON that came from a file or the socket. nlohmann's `get<T>()`,
// `value(key, T)` and `operator[]` throw (or assert) on a value of the wrong type, and a
// damaged save or a hostile room state must never do that: every read here answers
// "nothing" (or the caller's fallback) instead, and an object is looked into only when
// it is one.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace JsonFields {

using nlohmann::json;

// The most moves, hints or drops a saved game can have counted: a move a second for
// eleven days without a pause. A stored counter past it was not made by play, so the
// row is damaged and is not offered, rather than opened with a clamped number.
constexpr long long PLAY_COUNT_MAX = 1000000;

// The member `key` of `object`, or null when `object` is no object or lacks it.
inline const json *member(const json &object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// A whole number: an integer, or a finite real with no fraction (JSON text written by
// another program may say 3.0). Anything past the range of long long is refused.
inline std::optional<long long> integer(const json &v)
{
    if (v.is_number_unsigned()) {
        const auto x = v.get<std::uint64_t>();
        if (x > static_cast<std::uint64_t>(std::numeric_limits<long long>::max()))
            return std::nullopt;
        return static_cast<long long>(x);
    }
    if (v.is_number_integer())
        return v.get<std::int64_t>();
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // 2^63 is exact in a double; anything at or past it would not fit.
        if (!std::isfinite(d) || d != std::trunc(d) || d >= 9223372036854775808.0 ||
            d < -9223372036854775808.0)
            return std::nullopt;
        return static_cast<long long>(d);
    }
    return std::nullopt;
}

// A counter as a table row keeps it: integers as they are, reals cut toward zero,
// and anything missing, not a number, not finite or past ±9e18 read as 0.
inline std::int64_t count_or_zero(const json &object, std::string_view key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return 0;
    if (it->is_number_integer())
        return it->get<std::int64_t>();
    const double v = it->get<double>();
    if (!std::isfinite(v) || std::fabs(v) >= 9.0e18)
        return 0;
    return static_cast<std::int64_t>(v);
}

// A whole number within lo..hi.
inline std::optional<long long> integer_in(const json &v, long long lo, long long hi)
{
    const auto x = integer(v);
    if (!x || *x < lo || *x > hi)
        return std::nullopt;
    return x;
}

inline std::optional<int> int_in(const json &v, int lo, int hi)
{
    const auto x = integer_in(v, lo, hi);
    return x ? std::optional<int>(static_cast<int>(*x)) : std::nullopt;
}

inline std::optional<int> int_field(const json &object, std::string_view key, int lo, int hi)
{
    const json *v = member(object, key);
    return v ? int_in(*v, lo, hi) : std::nullopt;
}

inline std::optional<long long> integer_field(const json &object, std::string_view key, long long lo,
                                              long long hi)
{
    const json *v = member(object, key);
    return v ? integer_in(*v, lo, hi) : std::nullopt;
}

// A finite number of either kind.
inline std::optional<double> real(const json &v)
{
    if (!v.is_number())
        return std::nullopt;
    const double d = v.get<double>();
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

inline std::optional<double> real_field(const json &object, std::string_view key)
{
    const json *v = member(object, key);
    return v ? real(*v) : std::nullopt;
}

inline std::optional<bool> bool_field(const json &object, std::string_view key)
{
    const json *v = member(object, key);
    return v && v->is_boolean() ? std::optional<bool>(v->get<bool>()) : std::nullopt;
}

inline const std::string *string_field(const json &object, std::string_view key)
{
    const json *v = member(object, key);
    return v && v->is_string() ? v->get_ptr<const std::string *>() : nullptr;
}

inline const json *array_field(const json &object, std::string_view key)
{
    const json *v = member(object, key);
    return v && v->is_array() ? v : nullptr;
}

inline const json *object_field(const json &object, std::string_view key)
{
    const json *v = member(object, key);
    return v && v->is_object() ? v : nullptr;
}

// Where a missing or wrong value has a sound default (an optional flag, a display text).
inline int int_or(const json &object, std::string_view key, int lo, int hi, int fallback)
{
    return int_field(object, key, lo, hi).value_or(fallback);
}

inline bool bool_or(const json &object, std::string_view key, bool fallback)
{
    return bool_field(object, key).value_or(fallback);
}

inline std::string string_or(const json &object, std::string_view key, const std::string &fallback = {})
{
    const std::string *s = string_field(object, key);
    return s ? *s : fallback;
}

} // namespace JsonFields
