#pragma once
// The one way stored or received JSON text becomes a value. nlohmann's copy, dump and
// destructor recurse, so a damaged or hostile text nested a million levels deep would
// overflow the stack long after parsing; a text deeper than the limit is refused here.
#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace JsonReader {

// Far above what any game state, room or message needs.
constexpr int MAX_DEPTH = 256;

// The nesting depth of arrays and objects in `text`, strings skipped; stops counting
// once past `limit`, so a hostile text costs no more than its length.
int depth(std::string_view text, int limit = MAX_DEPTH);

// The value of `text`, or nothing when it is not JSON or nests deeper than `max_depth`.
std::optional<nlohmann::json> parse(std::string_view text, int max_depth = MAX_DEPTH);

} // namespace JsonReader
