#pragma once

#include <nlohmann/json.hpp>

#include <QString>

// The preferences dictionary: typed keys in a fixed order, written whole to a
// small INI-like file whose values keep their type (70.0 stays real, 70 integer).
namespace Preferences {

using Dict = nlohmann::ordered_json;

// The 28 keys with their defaults, in their order (window_format comes at load).
Dict defaults();

// The default of one key (including window_format); null for an unknown key.
nlohmann::json defaultOf(const std::string &key);

// Reads the "settings" section of a preferences file. False when the file is
// missing, unreadable or malformed anywhere; `out` is then left empty.
bool readFile(const QString &path, Dict &out);

// Writes every key of `values` to `path` through a temporary file and a rename,
// so a crash never leaves half a file. False when the write failed.
bool writeFile(const QString &path, const Dict &values);

// Text form of one file, exposed for tests of the format.
std::string serialize(const Dict &values);
bool parse(const std::string &text, Dict &out);

// Takes from `stored` every key of `settings` whose stored value has exactly the
// type of its current value, then applies the load clamps. Unknown keys are dropped.
void merge(Dict &settings, const Dict &stored);
void clamp(Dict &settings);

// A key's value with its default as fallback, for keys the reset may remove.
int intValue(const Dict &settings, const std::string &key);
double realValue(const Dict &settings, const std::string &key);
bool boolValue(const Dict &settings, const std::string &key);
std::string textValue(const Dict &settings, const std::string &key);

} // namespace Preferences
