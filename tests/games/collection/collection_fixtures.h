#pragma once

#include "games/collection/collection_rules.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

// Small checks the collection tests share: what a deal must always hold.
namespace collection_test {

using nlohmann::json;

// How many times each tile or card appears anywhere in `s`, by its code: a
// domino tile a·7 + b with a ≤ b (a chain tile may lie turned), a colour card
// colour·15 + number, a durak card itself.
inline std::vector<int> census(const json &s)
{
    std::vector<int> seen(75, 0);
    const std::string kind = s["kind"];
    auto add = [&](const json &item) {
        if (kind == "domino") {
            const int a = item[0], b = item[1];
            ++seen[std::min(a, b) * 7 + std::max(a, b)];
        }
        else if (kind == "uno")
            ++seen[item[0].get<int>() * 15 + item[1].get<int>()];
        else
            ++seen[item.get<int>()];
    };
    auto add_all = [&](const json &list) {
        for (const json &item : list)
            add(item);
    };
    for (const json &hand : s["hands"])
        add_all(hand);
    add_all(s["stock"]);
    if (kind == "domino")
        add_all(s["chain"]);
    if (kind == "uno")
        add_all(s["discard"]);
    if (kind == "durak")
        for (const json &pair : s["table"]) {
            add(pair["attack"]);
            if (pair["defense"] != -1)
                add(pair["defense"]);
        }
    return seen;
}

// A state from a compact description: `extra` keys overwrite a fresh deal.
inline json with(json s, const json &extra)
{
    for (auto it = extra.begin(); it != extra.end(); ++it)
        s[it.key()] = it.value();
    return s;
}

} // namespace collection_test
