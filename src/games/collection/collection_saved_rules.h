#pragma once

#include <nlohmann/json.hpp>

#include <string>

// Whether a stored state of `kind` may be drawn and played: every list of the
// kind present with sane sizes, every tile and card code in range, no tile or
// playing card twice (the colour cards no more often than the deck holds them),
// and `turn` a seat. A game that fails is treated as absent.
class CollectionSaved {
public:
    static bool valid(const std::string &kind, const nlohmann::json &s);
};
