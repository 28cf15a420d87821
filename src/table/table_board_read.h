#pragma once

#include <nlohmann/json.hpp>

// A JSON integer within [lo, hi] (lo >= 0 or not), read without a cast that
// could wrap: a huge unsigned number must not turn into a small signed one.
inline bool table_board_int(const nlohmann::json &v, int lo, int hi, int &out)
{
    if (!v.is_number_integer())
        return false;
    if (v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(hi < 0 ? 0 : hi))
        return false;
    const long long x = v.get<long long>();
    if (x < lo || x > hi)
        return false;
    out = static_cast<int>(x);
    return true;
}
