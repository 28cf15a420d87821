/*
 * Formats elapsed times and turns the reals of a JSON value into integers, where a failure at any
 * depth of the recursive convert() travels up and becomes nullopt in _integers().
 */
#include "app/ui/screen_toolkit.h"

#include <cmath>

using nlohmann::json;

namespace {

// 2^63 is exact as a double; every truncated value strictly below it, and
// at or above its negation, fits in int64.
constexpr double kInt64Bound = 9223372036854775808.0;

bool convert(const json &in, json &out)
{
    switch (in.type()) {
    case json::value_t::number_float: {
        const double t = std::trunc(in.get<double>());
        // Truncation keeps NaN and infinity, and casting those or an out-of-range double is
        // undefined, so this test must precede the cast.
        if (!std::isfinite(t) || t < -kInt64Bound || t >= kInt64Bound)
            return false;
        out = static_cast<std::int64_t>(t);
        return true;
    }
    case json::value_t::array:
        // Set before the loop, so an empty array stays an array instead of null.
        out = json::array();
        for (const json &element : in) {
            json converted;
            if (!convert(element, converted))
                return false;
            out.push_back(std::move(converted));
        }
        return true;
    case json::value_t::object:
        out = json::object();
        for (auto it = in.begin(); it != in.end(); ++it) {
            // The key is created before its value converts, so a failure leaves `out` half filled;
            // _integers() discards it.
            if (!convert(it.value(), out[it.key()]))
                return false;
        }
        return true;
    default:
        out = in;
        return true;
    }
}

} // namespace

QString ScreenToolkit::format_time(std::int64_t milliseconds)
{
    // 3599999 ms gives "59:59", 3600000 gives "01:00:00".
    const long long s = milliseconds > 0 ? milliseconds / 1000 : 0;
    if (s < 3600)
        return QString::asprintf("%02lld:%02lld", s / 60, s % 60);
    return QString::asprintf("%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
}

std::optional<json> ScreenToolkit::_integers(const json &value)
{
    json out;
    if (!convert(value, out))
        return std::nullopt;
    return out;
}
