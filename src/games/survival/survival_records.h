#pragma once

#include <QString>

#include <array>

// The records of finished runs, one section per team size ("1" to "4"): the
// longest run (only ever raised) and the level and team kills of the last one.
namespace SurvivalRecords {

struct Record {
    double best = 0;
    int last_level = 0, last_kills = 0;
};

// The four team sizes' records; false when the file is missing or unreadable.
bool read(const QString &path, std::array<Record, 4> &out);
// Adds a finished run of `team_size` (clamped to 1..4); false when the file could not be written.
bool add(const QString &path, int team_size, double time, int level, int kills);

} // namespace SurvivalRecords
