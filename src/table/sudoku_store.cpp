/*
 * Keeps unfinished games and finished results in a SQLite file. Games sit in the progress table as
 * JSON text; solo ones use the key "solo:" plus their id, and complete replaces such a game with a
 * row in the completed table, from which stats reads. A successful open must come first: until
 * then ready_ is false and the other public methods return empty, zero or false results. Opening a
 * writable store and saving both trim the solo games to the newest five that can be listed.
 */
#include "table/sudoku_store.h"

#include "foundation/game_progress.h"

#include "foundation/app_paths.h"
#include "foundation/json_reader.h"
#include "table/sudoku_rules.h"

#include <QDateTime>
#include <QtGlobal>

#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

using nlohmann::json;

namespace {

const char *const kSchema =
    "CREATE TABLE IF NOT EXISTS progress (slot TEXT PRIMARY KEY, data TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS completed (id TEXT PRIMARY KEY, difficulty TEXT NOT NULL,"
    " elapsed_ms INTEGER NOT NULL, hints INTEGER NOT NULL, finished_at TEXT NOT NULL);"
    // The statistics of a level: its count and times, and its latest time.
    "CREATE INDEX IF NOT EXISTS completed_times ON completed (difficulty, elapsed_ms);"
    "CREATE INDEX IF NOT EXISTS completed_order ON completed (difficulty);";

// The queries find solo rows with substr(slot, 1, 5), so that 5 must stay equal to the length of
// this prefix.
const std::string kSolo = "solo:";
constexpr std::array<const char *, 3> kOldSlots{"easy", "normal", "hard"};

bool is_solo(const std::string &slot) { return slot.compare(0, kSolo.size(), kSolo) == 0; }

// Compact with sorted keys, so equal games give equal text. Text that is not
// valid UTF-8 is replaced rather than allowed to abort the write.
std::string canonical(const json &data)
{
    return data.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A row's object, or null for a row that is not JSON or nests past the reader's
// limit (such a row is never copied or written again, which would overflow the stack).
json parse(const std::string &text)
{
    std::optional<json> value = JsonReader::parse(text);
    return value ? std::move(*value) : json();
}

std::optional<int64_t> whole(const json &v)
{
    if (v.is_number_integer())
        return v.get<int64_t>();
    if (v.is_number_float()) {
        // The cast drops the fraction, so 1234.9 gives 1234. The bound lies just under the int64_t
        // maximum, since casting a double beyond that is undefined.
        const double d = v.get<double>();
        if (std::isfinite(d) && std::fabs(d) < 9.2e18)
            return int64_t(d);
    }
    return std::nullopt;
}

// A saved game the detail page can list: an id to resume by, its level, its
// time and an unfinished board.
bool listable(const json &game)
{
    if (!game.is_object())
        return false;
    const auto id = game.find("id");
    if (id == game.end() || !id->is_string())
        return false;
    if (!game.value("difficulty", json()).is_string() || !whole(game.value("elapsed_ms", json())))
        return false;
    const auto state = game.find("state");
    if (state == game.end() || !state->is_object())
        return false;
    const json outcome = state->value("outcome", json(""));
    if (!outcome.is_string() || !outcome.get_ref<const std::string &>().empty())
        return false;
    return Sudoku::valid_saved(*state);
}

// Binds the arguments to the ? marks from left to right, starting at 1; the comma fold guarantees
// that order. SQLiteCpp reports errors by throwing, so this can throw.
template <typename... Args>
int run(SQLite::Database &d, const char *sql, const Args &...args)
{
    SQLite::Statement q(d, sql);
    int n = 0;
    (q.bind(++n, args), ...);
    return q.exec();
}

std::string utc_now()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toStdString();
}

// Rounds a mean half away from zero without going through floating point.
int64_t rounded_mean(int64_t sum, int64_t count)
{
    // Both operations truncate toward zero, so r takes the sign of sum. 10 / 4 gives q = 2, r = 2,
    // and 2 * 2 >= 4 rounds up to 3; -7 / 2 gives -3 and then -4. The count must not be 0, which
    // stats checks first.
    int64_t q = sum / count, r = sum % count;
    if (r < 0)
        r = -r;
    if (2 * r >= count)
        q += sum < 0 ? -1 : 1;
    return q;
}

} // namespace

std::string SudokuStore::default_path()
{
    return AppPaths::userFile(QStringLiteral("sudoku.sqlite3")).toStdString();
}

// The steps run in a needed order: slots are migrated first, because the clean-up and the trim
// look just at solo rows, and empty games go before the trim, so they do not take places from
// started ones.
bool SudokuStore::open(const std::string &path)
{
    close();
    // A store that could only be opened read-only shows what it holds as it is.
    bool ok = db.open(path, kSchema) && (db.read_only() || (migrate_slots() && remove_empty_games()));
    // Exceptions pass through trim_games, so they are caught here and turned into a failed open,
    // which also closes the database.
    if (ok && !db.read_only()) {
        try {
            ok = trim_games(*db.db());
        } catch (const std::exception &e) {
            qWarning("sudoku store: trim failed: %s", e.what());
            ok = false;
        }
    }
    if (!ok)
        db.close();
    ready_ = ok;
    return ok;
}

void SudokuStore::close()
{
    db.close();
    ready_ = false;
}

bool SudokuStore::migrate_slots()
{
    return db.transaction([](SQLite::Database &d) {
        // Rows are read in full before the loop below changes the same table.
        std::vector<std::pair<std::string, std::string>> rows;
        SQLite::Statement q(d, "SELECT slot, data FROM progress WHERE slot IN (?, ?, ?) ORDER BY rowid");
        for (int i = 0; i < 3; ++i)
            q.bind(i + 1, kOldSlots[i]);
        while (q.executeStep())
            rows.emplace_back(q.getColumn(0).getString(), q.getColumn(1).getString());
        for (const auto &[slot, text] : rows) {
            json game = parse(text);
            // A row without a text id has no new key to go to, so it stays in its old slot.
            if (!game.is_object() || !game.contains("id") || !game["id"].is_string())
                continue;
            game["difficulty"] = slot;
            // A game "a1" in slot "easy" moves to "solo:a1". If that key is already taken the game
            // stored there wins, and the old row is deleted all the same.
            run(d, "INSERT INTO progress (slot, data) VALUES (?, ?) ON CONFLICT (slot) DO NOTHING",
                kSolo + game["id"].get<std::string>(), canonical(game));
            run(d, "DELETE FROM progress WHERE slot = ?", slot);
        }
        return true;
    });
}

bool SudokuStore::remove_empty_games()
{
    try {
        SQLite::Database &d = *db.db();
        // Slots are collected first and deleted after the query has run through, so the scan does
        // not meet its own changes.
        std::vector<std::string> empty;
        SQLite::Statement q(d, "SELECT slot, data FROM progress WHERE substr(slot, 1, 5) = ?");
        q.bind(1, kSolo);
        while (q.executeStep()) {
            // Only a game that would open can be an empty one; a damaged row stays.
            const json game = parse(q.getColumn(1).getString());
            if (listable(game) && !Progress::sudoku_has_progress(game["state"]))
                empty.push_back(q.getColumn(0).getString());
        }
        for (const std::string &slot : empty)
            run(d, "DELETE FROM progress WHERE slot = ?", slot);
        return true;
    } catch (const std::exception &e) {
        qWarning("sudoku store: clean-up failed: %s", e.what());
        return false;
    }
}

bool SudokuStore::trim_games(SQLite::Database &d)
{
    // Only games the detail page can list take one of the five places; a damaged row
    // neither counts nor goes.
    std::vector<std::string> surplus;
    {
        SQLite::Statement q(d, "SELECT slot, data FROM progress WHERE substr(slot, 1, 5) = ? ORDER BY rowid DESC");
        q.bind(1, kSolo);
        int kept = 0;
        while (q.executeStep()) {
            // The count grows just for listable rows, as && skips the increment otherwise. With
            // seven listable games and one damaged, the two oldest listable ones go and the
            // damaged one stays.
            if (listable(parse(q.getColumn(1).getString())) && ++kept > 5)
                surplus.push_back(q.getColumn(0).getString());
        }
    }
    for (const std::string &slot : surplus)
        run(d, "DELETE FROM progress WHERE slot = ?", slot);
    return true;
}

json SudokuStore::load_game(const std::string &slot)
{
    if (!ready_)
        return json::object();
    try {
        SQLite::Statement q(*db.db(), "SELECT data FROM progress WHERE slot = ?");
        q.bind(1, slot);
        if (!q.executeStep())
            return json::object();
        json game = parse(q.getColumn(0).getString());
        return game.is_object() ? game : json::object();
    } catch (const std::exception &e) {
        qWarning("sudoku store: load failed: %s", e.what());
        return json::object();
    }
}

bool SudokuStore::save_game(const std::string &slot, const json &data)
{
    if (!ready_)
        return false;
    // Saving a solo game without progress removes its earlier row too. The prefix is cut off
    // because delete_game adds it again.
    if (is_solo(slot) && !Progress::sudoku_has_progress(data.is_object() ? data.value("state", json()) : json()))
        return delete_game(slot.substr(kSolo.size()));
    const std::string text = canonical(data);
    return db.transaction([&](SQLite::Database &d) {
        // Updating on conflict keeps the row's rowid, so saving an old game again does not make it
        // newer for the trim or the list.
        run(d, "INSERT INTO progress (slot, data) VALUES (?, ?) ON CONFLICT (slot) DO UPDATE SET data = excluded.data",
            slot, text);
        return trim_games(d);
    });
}

bool SudokuStore::delete_game(const std::string &id)
{
    if (!ready_)
        return false;
    try {
        run(*db.db(), "DELETE FROM progress WHERE slot = ?", kSolo + id);
        return true;
    } catch (const std::exception &e) {
        qWarning("sudoku store: delete failed: %s", e.what());
        return false;
    }
}

bool SudokuStore::complete(const std::string &id, const std::string &difficulty, int64_t elapsed_ms, int64_t hints)
{
    if (!ready_)
        return false;
    const std::string finished_at = utc_now();
    // Storing the result and removing the saved game share one transaction, so that they take
    // effect together. Completing the same id again keeps the first result but still clears the
    // saved game.
    return db.transaction([&](SQLite::Database &d) {
        run(d,
            "INSERT INTO completed (id, difficulty, elapsed_ms, hints, finished_at) VALUES (?, ?, ?, ?, ?)"
            " ON CONFLICT (id) DO NOTHING",
            id, difficulty, elapsed_ms, hints, finished_at);
        run(d, "DELETE FROM progress WHERE slot = ?", kSolo + id);
        return true;
    });
}

json SudokuStore::stats(const std::string &difficulty)
{
    json out{{"count", 0}, {"best_ms", 0}, {"last_ms", 0}, {"average_ms", 0}};
    if (!ready_)
        return out;
    try {
        SQLite::Database &d = *db.db();
        SQLite::Statement q(d, "SELECT COUNT(*), MIN(elapsed_ms), SUM(elapsed_ms) FROM completed WHERE difficulty = ?");
        q.bind(1, difficulty);
        if (!q.executeStep())
            return out;
        const int64_t count = q.getColumn(0).getInt64();
        // The aggregate query yields a row even with no matches, with MIN and SUM null, so an
        // empty level is caught by its count.
        if (count == 0)
            return out;
        // Latest means last inserted, by rowid; finished_at is not used.
        SQLite::Statement last(d, "SELECT elapsed_ms FROM completed WHERE difficulty = ? ORDER BY rowid DESC LIMIT 1");
        last.bind(1, difficulty);
        if (!last.executeStep())
            return out;
        return json{{"count", count},
                    {"best_ms", q.getColumn(1).getInt64()},
                    {"last_ms", last.getColumn(0).getInt64()},
                    {"average_ms", rounded_mean(q.getColumn(2).getInt64(), count)}};
    } catch (const std::exception &e) {
        qWarning("sudoku store: stats failed: %s", e.what());
        return out;
    }
}

bool SudokuStore::reset_stats()
{
    // Clears the results of all levels; saved games are left alone.
    return ready_ && db.exec("DELETE FROM completed");
}

json SudokuStore::saved_games()
{
    json out = json::array();
    if (!ready_)
        return out;
    try {
        SQLite::Statement q(*db.db(), "SELECT data FROM progress WHERE substr(slot, 1, 5) = ? ORDER BY rowid DESC");
        q.bind(1, kSolo);
        while (q.executeStep()) {
            json game = parse(q.getColumn(0).getString());
            if (listable(game))
                out.push_back(std::move(game));
        }
        return out;
    } catch (const std::exception &e) {
        qWarning("sudoku store: listing failed: %s", e.what());
        // Games gathered before the failure are dropped, so a partial list is not passed off as a
        // full one.
        return json::array();
    }
}
