/*
 * Refuses JSON text that nests too deeply before the parser sees it, then turns the rest into a
 * value without throwing. The scan only counts brackets outside strings and leaves it to the
 * parser to judge whether the text is valid.
 */
#include "foundation/json_reader.h"

namespace JsonReader {

int depth(std::string_view text, int limit)
{
    int current = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (const char c : text) {
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
            continue;
        }
        switch (c) {
        case '"':
            in_string = true;
            break;
        case '[':
        case '{':
            if (++current > deepest) {
                deepest = current;
                // The first level past the limit settles the answer: with a limit of 2, `[[[[`
                // returns 3 and the fourth bracket is not read.
                if (deepest > limit)
                    return deepest;
            }
            break;
        case ']':
        case '}':
            if (current > 0)
                --current;
            break;
        default:
            break;
        }
    }
    return deepest;
}

std::optional<nlohmann::json> parse(std::string_view text, int max_depth)
{
    if (depth(text, max_depth) > max_depth)
        return std::nullopt;
    nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

} // namespace JsonReader
