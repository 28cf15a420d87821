/*
 * Shrinks the repetition tables of a position history for saving and rebuilds them on loading.
 * `packed` asks `added_key` whether a table follows from the one before it by a single count and,
 * if so, stores just that key; `restore` adds the one back. Both walk from the oldest entry and
 * drop their link at an entry that is not an object, so a step always refers to the entry directly
 * before it.
 */
#include "table/repetition_history.h"

#include <limits>
#include <optional>

using nlohmann::json;

namespace {

const char *const kTable = "repetitions";
const char *const kStep = "repetition_key";

std::optional<long long> count_of(const json &v)
{
    // The unsigned test comes first because `is_number_integer` is true for unsigned values too,
    // and one above the signed maximum would not survive the conversion.
    if (v.is_number_unsigned()) {
        const auto u = v.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
            return std::nullopt;
        return static_cast<long long>(u);
    }
    if (v.is_number_integer())
        return v.get<long long>();
    return std::nullopt;
}

// The one key whose count `after` raised by one over `before`, when that is the
// only difference between the two tables. Both are sorted maps, so one walk
// over them side by side finds it.
std::optional<std::string> added_key(const json &before, const json &after)
{
    if (!before.is_object() || !after.is_object())
        return std::nullopt;
    // A repeated position leaves the size alone, a new one adds a key; any other size rules out a
    // single step.
    if (after.size() != before.size() && after.size() != before.size() + 1)
        return std::nullopt;
    std::optional<std::string> found;
    auto b = before.items().begin();
    const auto b_end = before.items().end();
    for (const auto &a : after.items()) {
        // With {a:1, c:2} before and {a:1, b:1, c:2} after, `b` has no partner and counts from 0
        // to 1, so it is the key found. The older iterator waits on `c`, which then matches.
        const bool same_key = b != b_end && b.key() == a.key();
        // Most entries are equal: only the one that differs is read as a count.
        if (!same_key || a.value() != b.value()) {
            const std::optional<long long> count = count_of(a.value());
            const std::optional<long long> was = same_key ? count_of(b.value()) : std::optional<long long>(0);
            // A second difference ends the search, and the test against the maximum comes before
            // the addition so that `*was + 1` cannot overflow.
            if (found || !count || !was || *was == std::numeric_limits<long long>::max() || *count != *was + 1)
                return std::nullopt;
            found = a.key();
        }
        if (same_key)
            ++b;
    }
    // A key of `before` missing from `after` leaves `b` short of the end.
    if (b != b_end)
        return std::nullopt;
    // Still empty when the tables are equal, so such an entry keeps its table.
    return found;
}

} // namespace

json RepetitionHistory::packed(const json &history)
{
    if (!history.is_array())
        return history;
    json out = json::array();
    const json *previous = nullptr;
    for (const json &entry : history) {
        const auto table = entry.is_object() ? entry.find(kTable) : entry.end();
        std::optional<std::string> step;
        // An entry that already carries a step key is copied unchanged, since its key must not be
        // overwritten.
        if (previous && table != entry.end() && !entry.contains(kStep)) {
            const auto before = previous->find(kTable);
            if (before != previous->end())
                step = added_key(*before, *table);
        }
        if (!step) {
            out.push_back(entry);
        } else {
            json slim = json::object();
            for (auto it = entry.begin(); it != entry.end(); ++it)
                if (it.key() != kTable)
                    slim[it.key()] = *it;
            slim[kStep] = *step;
            out.push_back(std::move(slim));
        }
        // Points into the input, not into `out`, so the next comparison sees the full table even
        // when this entry was slimmed.
        previous = entry.is_object() ? &entry : nullptr;
    }
    return out;
}

bool RepetitionHistory::restore(json &history)
{
    if (!history.is_array())
        return true;
    const json *previous = nullptr;
    for (json &entry : history) {
        if (entry.is_object()) {
            const auto step = entry.find(kStep);
            if (step != entry.end()) {
                // A step beside a whole table is refused as ambiguous, and the first entry can
                // never be a step.
                if (!step->is_string() || entry.contains(kTable) || !previous)
                    return false;
                const auto before = previous->find(kTable);
                if (before == previous->end() || !before->is_object())
                    return false;
                // A copy, because the previous entry must keep its own counts.
                json table = *before;
                const std::string key = step->get<std::string>();
                const auto it = table.find(key);
                // A key not yet in the table starts from 0, mirroring `added_key`.
                const std::optional<long long> was = it == table.end() ? std::optional<long long>(0) : count_of(*it);
                if (!was || *was == std::numeric_limits<long long>::max())
                    return false;
                table[key] = *was + 1;
                entry.erase(step);
                entry[kTable] = std::move(table);
            }
        }
        // This entry now has its table back, so a following step can build on it.
        previous = entry.is_object() ? &entry : nullptr;
    }
    return true;
}
