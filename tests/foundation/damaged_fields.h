#pragma once
// Damaged copies of a sound saved game, one field at a time: every member of every
// object and the first element of every array, down to `depth` levels, replaced by each
// wrong value in turn. Each game's resume test walks them, so a read that throws on a
// wrong type or takes a counter past play for a value shows up as a failure of its own.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace DamagedFields {

using nlohmann::json;

// Wrong types, numbers past any range a game reads, and a counter no play reaches.
inline const std::vector<json> &wrong_values()
{
    static const std::vector<json> values = {
        nullptr, "4", true, json::array(), json::object({{"x", 1}}), 1.5, -1, -2147483648ll,
        1e300, 18446744073709551615ull, 1000000000,
    };
    return values;
}

// Every place in `value` that a damage can hit, as JSON pointers.
inline void field_paths(const json &value, const json::json_pointer &at, int depth,
                        std::vector<json::json_pointer> &out)
{
    if (depth <= 0)
        return;
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            out.push_back(at / it.key());
            field_paths(it.value(), at / it.key(), depth - 1, out);
        }
    } else if (value.is_array() && !value.empty()) {
        out.push_back(at / 0);
        field_paths(value[0], at / 0, depth - 1, out);
    }
}

// Calls `f(damaged, where)` for every field of `sound` and every wrong value, plus
// the removal of each object member; copies equal to `sound` are skipped.
inline void for_each(const json &sound, int depth,
                     const std::function<void(const json &damaged, const std::string &where)> &f)
{
    std::vector<json::json_pointer> paths;
    field_paths(sound, json::json_pointer(), depth, paths);
    for (const json::json_pointer &path : paths) {
        for (const json &v : wrong_values()) {
            json damaged = sound;
            damaged[path] = v;
            if (damaged != sound)
                f(damaged, path.to_string() + " = " + v.dump());
        }
        json removed = sound;
        const json::json_pointer parent = path.parent_pointer();
        if (removed[parent].is_object()) {
            removed[parent].erase(path.back());
            f(removed, path.to_string() + " removed");
        }
    }
}

} // namespace DamagedFields
