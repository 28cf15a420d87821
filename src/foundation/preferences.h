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

// Reads the known keys of the "settings" section of a preferences file. False, with
// `out` empty, when the file is missing, not a regular file, past 1 MB or unreadable.
// A line that cannot be read is skipped; every other value is kept.
bool readFile(const QString &path, Dict &out);

// Writes every key of `values` to `path` through a temporary file and a rename,
// so a crash never leaves half a file. False when any write failed; the old file stays.
bool writeFile(const QString &path, const Dict &values);

// Text form of one file, exposed for tests of the format. `parse` keeps the known keys
// of every line it can read and skips the others.
std::string serialize(const Dict &values);
Dict parse(const std::string &text);

// Takes from `stored` every key of `settings` whose stored value has exactly the
// type of its current value, then applies the load clamps. Unknown keys are dropped.
void merge(Dict &settings, const Dict &stored);
void clamp(Dict &settings);

// A key's value with its default as fallback, for keys the reset may remove.
int intValue(const Dict &settings, const std::string &key);
// The same when it lies within [lo, hi]; `fallback` otherwise.
int intWithin(const Dict &settings, const std::string &key, int lo, int hi, int fallback);
double realValue(const Dict &settings, const std::string &key);
bool boolValue(const Dict &settings, const std::string &key);
std::string textValue(const Dict &settings, const std::string &key);

} // namespace Preferences
