#include "online/achievement_store.h"

#include "foundation/app_paths.h"

#include <QDateTime>

#include <algorithm>
#include <map>

using json = nlohmann::json;

namespace {

const char *const kSchema =
    "CREATE TABLE IF NOT EXISTS achievements (id TEXT PRIMARY KEY, progress INTEGER NOT NULL DEFAULT 0,"
    " unlocked_at INTEGER NOT NULL DEFAULT 0);";

// ?1 id, ?2 target, ?3 amount (already at most the target), ?4 now.
// A stored row is read only when it is one an award could have written: whole numbers,
// progress within 0..target (?2). Anything else, edited by hand or damaged, counts as
// nothing reached, so it neither shows nor unlocks by itself.
#define STORED_PROGRESS                                                                                  \
    "(CASE WHEN typeof(achievements.progress) = 'integer' AND achievements.progress BETWEEN 0 AND ?2" \
    " AND typeof(achievements.unlocked_at) = 'integer' AND achievements.unlocked_at >= 0"             \
    " THEN achievements.progress ELSE 0 END)"
#define STORED_UNLOCKED                                                                                  \
    "(CASE WHEN typeof(achievements.progress) = 'integer' AND achievements.progress BETWEEN 0 AND ?2" \
    " AND typeof(achievements.unlocked_at) = 'integer' AND achievements.unlocked_at >= 0"             \
    " THEN achievements.unlocked_at ELSE 0 END)"

// ?1 id, ?2 target, ?3 amount (at most the target), ?4 now.
const char *const kAdd =
    "INSERT INTO achievements (id, progress, unlocked_at) VALUES (?1, MIN(?2, ?3), CASE WHEN ?3 >= ?2 THEN ?4 ELSE 0 END)"
    " ON CONFLICT(id) DO UPDATE SET progress = MIN(?2, " STORED_PROGRESS " + ?3),"
    " unlocked_at = CASE WHEN " STORED_UNLOCKED " = 0 AND " STORED_PROGRESS " + ?3 >= ?2 THEN ?4"
    " ELSE " STORED_UNLOCKED " END";

// ?1 id, ?2 target, ?3 progress (clamped to 0..target), ?4 now.
const char *const kSet =
    "INSERT INTO achievements (id, progress, unlocked_at) VALUES (?1, ?3, CASE WHEN ?3 >= ?2 THEN ?4 ELSE 0 END)"
    " ON CONFLICT(id) DO UPDATE SET progress = MAX(" STORED_PROGRESS ", ?3),"
    " unlocked_at = CASE WHEN " STORED_UNLOCKED " = 0 AND MAX(" STORED_PROGRESS ", ?3) >= ?2 THEN ?4"
    " ELSE " STORED_UNLOCKED " END";

#undef STORED_PROGRESS
#undef STORED_UNLOCKED

int64_t target_of(const json &definition) { return definition.value("target", int64_t(1)); }

} // namespace

const json AchievementStore::DEFINITIONS = json::array({
    {{"id", "first_chess_win"}, {"title", "Первый мат"}, {"description", "Впервые победите компьютер в шахматах."},
     {"icon", "♞"}, {"target", 1}},
    {{"id", "hard_chess_win"}, {"title", "Сильный соперник"},
     {"description", "Победите в шахматах на сложном или невозможном уровне."}, {"icon", "♛"}, {"target", 1}},
    {{"id", "chess_five_wins"}, {"title", "Шахматный вечер"},
     {"description", "Одержите 5 побед над компьютером в шахматах."}, {"icon", "♜"}, {"target", 5}},
});

std::string AchievementStore::default_path()
{
    return AppPaths::userFile(QStringLiteral("achievements.sqlite3")).toStdString();
}

bool AchievementStore::open(const std::string &path)
{
    close();
    db_.set_quiet(true);
    ready_ = db_.open(path, kSchema);
    return ready_;
}

void AchievementStore::close()
{
    db_.close();
    ready_ = false;
}

json AchievementStore::definition(const std::string &id)
{
    for (const json &d : DEFINITIONS)
        if (d["id"] == id)
            return d;
    return json::object();
}

int64_t AchievementStore::current_time() const
{
    return now ? now() : QDateTime::currentSecsSinceEpoch();
}

bool AchievementStore::upsert(const char *sql, const std::string &id, int64_t target, int64_t value)
{
    try {
        SQLite::Statement q(*db_.db(), sql);
        q.bind(1, id);
        q.bind(2, target);
        q.bind(3, value);
        q.bind(4, current_time());
        q.exec();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool AchievementStore::add(const std::string &id, int64_t amount)
{
    const json d = definition(id);
    if (!ready_ || amount <= 0 || d.empty())
        return false;
    const int64_t target = target_of(d);
    // Progress never exceeds the target, so a larger amount adds nothing more
    // and cannot overflow the sum.
    return upsert(kAdd, id, target, std::min(amount, target));
}

bool AchievementStore::set_progress(const std::string &id, int64_t value)
{
    const json d = definition(id);
    if (!ready_ || d.empty())
        return false;
    const int64_t target = target_of(d);
    return upsert(kSet, id, target, std::clamp<int64_t>(value, 0, target));
}

json AchievementStore::entries()
{
    struct Row {
        int64_t progress = 0;
        int64_t unlocked_at = 0;
    };
    std::map<std::string, Row> rows;
    if (ready_) {
        try {
            SQLite::Statement q(*db_.db(), "SELECT id, progress, unlocked_at FROM achievements");
            while (q.executeStep()) {
                // A value edited into another type by hand reads as nothing reached.
                const auto whole = [](const SQLite::Column &c) { return c.isInteger() ? c.getInt64() : int64_t(-1); };
                rows[q.getColumn(0).getString()] = {whole(q.getColumn(1)), whole(q.getColumn(2))};
            }
        } catch (const std::exception &) {
            rows.clear();
        }
    }
    json out = json::array();
    for (const json &d : DEFINITIONS) {
        json entry = d;
        const auto it = rows.find(d["id"].get<std::string>());
        const Row row = it == rows.end() ? Row{} : it->second;
        // The same reading as the awards: a row no award could have written counts as
        // nothing reached rather than as a clamped value.
        const bool sound = row.progress >= 0 && row.progress <= target_of(d) && row.unlocked_at >= 0 &&
                           (row.unlocked_at > 0) == (row.progress == target_of(d));
        entry["progress"] = sound ? row.progress : 0;
        entry["unlockedAt"] = sound ? row.unlocked_at : 0;
        out.push_back(std::move(entry));
    }
    return out;
}
