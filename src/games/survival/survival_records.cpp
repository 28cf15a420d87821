/*
 * Stores one section per team size, with the best time as decimal text and the last level and
 * kills as integers. Adding a run reads the whole file, changes one section and writes everything
 * back, so the other team sizes keep their records.
 */
#include "games/survival/survival_records.h"

#include "foundation/nuf_score_store.h"

#include <algorithm>
#include <cmath>

namespace {

// A missing, non-text, unparsable, infinite or non-positive value gives 0, so 0 stands for no
// record yet.
double real_of(const NufScoreStore::Sections &file, const std::string &section, const char *key)
{
    // These checks must come before the lookups: reading an absent key from a const JSON object is
    // undefined.
    if (!file.contains(section) || !file[section].is_object() || !file[section].contains(key))
        return 0;
    const auto &v = file[section][key];
    if (!v.is_string())
        return 0;
    bool ok = false;
    const double d = QString::fromStdString(v.get<std::string>()).toDouble(&ok);
    return ok && std::isfinite(d) && d > 0 ? d : 0;
}

} // namespace

namespace SurvivalRecords {

bool read(const QString &path, std::array<Record, 4> &out)
{
    // Cleared first, so a failed read leaves zeros and no stale records.
    out = {};
    NufScoreStore::Sections file;
    if (path.isEmpty() || !NufScoreStore::read(path, file))
        return false;
    for (int size = 1; size <= 4; ++size) {
        const std::string section = std::to_string(size);
        Record &r = out[size_t(size - 1)];
        r.best = real_of(file, section, "best");
        r.last_level = NufScoreStore::integer(file, section, "last_level").value_or(0);
        r.last_kills = NufScoreStore::integer(file, section, "last_kills").value_or(0);
    }
    return true;
}

bool add(const QString &path, int team_size, double time, int level, int kills)
{
    if (path.isEmpty())
        return false;
    NufScoreStore::Sections file;
    // Starting from an empty object lets the first finished run create the file.
    if (!NufScoreStore::read(path, file))
        file = NufScoreStore::Sections::object();
    const std::string section = std::to_string(std::clamp(team_size, 1, 4));
    // Only a strictly longer, finite time replaces the best; 61.5 is stored as 61.500. The level
    // and kills below are overwritten by every run.
    if (std::isfinite(time) && time > real_of(file, section, "best"))
        file[section]["best"] = QString::number(time, 'f', 3).toStdString();
    NufScoreStore::set_integer(file, section, "last_level", std::max(0, level));
    NufScoreStore::set_integer(file, section, "last_kills", std::max(0, kills));
    return NufScoreStore::write(path, file);
}

} // namespace SurvivalRecords
