#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <optional>
#include <string>

// The small score files of the flight and snake games: a key-value text with
// sections ("[game]" then "best_0=12"). Values are kept as the text they were
// read as, so a merge writes back every key it did not change exactly as found.
namespace NufScoreStore {

// Section name → {key → value text}, in the order they were read or set.
using Sections = nlohmann::ordered_json;

// Reads `path`. A missing or unreadable file gives false and `out` empty;
// lines that are neither a section nor key=value are skipped, and of a file past
// one MiB only the whole lines of its first MiB are read.
bool read(const QString &path, Sections &out);

// Replaces `path` whole through a temporary file and a rename; false when any
// part of the write failed.
bool write(const QString &path, const Sections &sections);

std::string serialize(const Sections &sections);
Sections parse(const std::string &text);

// An integer value of 0 or more, or none when the key is missing or not one.
std::optional<int> integer(const Sections &sections, const std::string &section, const std::string &key);
void set_integer(Sections &sections, const std::string &section, const std::string &key, int value);

// Writes `value` under `key` when it beats the score the file holds there (0 when
// the key is missing or does not read as one), keeping every other line that could
// be read. A record that is not higher writes nothing, so a damaged file is never
// rewritten with a 0. True when nothing needed writing or the write landed.
bool raise_record(const QString &path, const std::string &section, const std::string &key, int value);

} // namespace NufScoreStore
