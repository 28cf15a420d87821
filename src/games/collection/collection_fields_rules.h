#pragma once

// Checked reads of the collection's state dictionaries, shared by the rule
// files of the six kinds. A state may come from a damaged save or a hostile
// peer, so nothing is indexed before its type and range are known.

#include <nlohmann/json.hpp>

#include <QRandomGenerator>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace collection_fields {

using nlohmann::json;

// Far beyond any real game; keeps a hostile counter from overflowing.
constexpr int kCounterCap = 1'000'000'000;

inline std::optional<int> integer(const json &v, int lo, int hi)
{
    if (v.is_number_unsigned()) {
        const auto x = v.get<std::uint64_t>();
        if (x > static_cast<std::uint64_t>(hi) || (lo > 0 && x < static_cast<std::uint64_t>(lo)))
            return std::nullopt;
        return static_cast<int>(x);
    }
    if (!v.is_number_integer())
        return std::nullopt;
    const auto x = v.get<std::int64_t>();
    if (x < lo || x > hi)
        return std::nullopt;
    return static_cast<int>(x);
}

inline std::optional<int> field(const json &s, const char *key, int lo, int hi)
{
    const auto it = s.find(key);
    if (it == s.end())
        return std::nullopt;
    return integer(*it, lo, hi);
}

inline const json *array(const json &s, const char *key)
{
    const auto it = s.find(key);
    return it != s.end() && it->is_array() ? &*it : nullptr;
}

// A state of `kind` that is still being played, with a sane action counter.
inline bool running(const json &s, const char *kind)
{
    if (!s.is_object())
        return false;
    const auto k = s.find("kind");
    const auto o = s.find("outcome");
    return k != s.end() && k->is_string() && *k == kind && o != s.end() && o->is_string() &&
           o->get_ref<const std::string &>().empty() && field(s, "actions", 0, kCounterCap - 1);
}

inline void count_action(json &s) { s["actions"] = s["actions"].get<int>() + 1; }

// Every element passes `ok`.
template <class Ok> bool all_of(const json &list, Ok ok)
{
    if (!list.is_array())
        return false;
    for (const json &v : list)
        if (!ok(v))
            return false;
    return true;
}

inline bool domino_tile(const json &t)
{
    return t.is_array() && t.size() == 2 && integer(t[0], 0, 6) && integer(t[1], 0, 6);
}

inline bool uno_card(const json &c)
{
    if (!c.is_array() || c.size() != 2)
        return false;
    const auto colour = integer(c[0], 0, 4);
    const auto number = integer(c[1], 0, 14);
    return colour && number && ((*colour == 4) == (*number >= 13));
}

inline bool durak_card(const json &c) { return integer(c, 0, 35).has_value(); }
inline bool playing_card(const json &c) { return integer(c, 0, 51).has_value(); }

// `hands` as 2..4 lists of valid items; its size, or 0 when malformed.
template <class Ok> int hands_of(const json &s, Ok ok)
{
    const json *hands = array(s, "hands");
    if (!hands || hands->size() < 2 || hands->size() > 4)
        return 0;
    for (const json &hand : *hands)
        if (!all_of(hand, ok))
            return 0;
    return static_cast<int>(hands->size());
}

// `hands` as 2..4 lists whatever they hold: a mirrored online round knows
// only the local hand and holds placeholders for the others.
inline int hand_count(const json &s)
{
    const json *hands = array(s, "hands");
    if (!hands || hands->size() < 2 || hands->size() > 4 || !all_of(*hands, [](const json &h) { return h.is_array(); }))
        return 0;
    return static_cast<int>(hands->size());
}

inline QRandomGenerator &source(QRandomGenerator *random)
{
    return random ? *random : *QRandomGenerator::global();
}

// A uniform permutation (Fisher–Yates).
template <class T> void shuffle(std::vector<T> &items, QRandomGenerator &random)
{
    for (std::size_t i = items.size(); i > 1; --i)
        std::swap(items[i - 1], items[random.bounded(static_cast<quint32>(i))]);
}

inline void shuffle(json &items, QRandomGenerator &random)
{
    for (std::size_t i = items.size(); i > 1; --i)
        std::swap(items[i - 1], items[random.bounded(static_cast<quint32>(i))]);
}

} // namespace collection_fields
