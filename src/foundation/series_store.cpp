#include "foundation/series_store.h"

#include "foundation/app_paths.h"
#include "foundation/game_progress.h"
#include "foundation/json_reader.h"

#include <chrono>
#include <vector>

using nlohmann::json;

namespace {

const char *const kSchemaRounds =
    "CREATE TABLE IF NOT EXISTS rounds ("
    " round_id TEXT PRIMARY KEY,"
    " variant TEXT NOT NULL,"
    " difficulty TEXT NOT NULL,"
    " outcome TEXT NOT NULL CHECK (outcome IN ('X', 'O', 'draw')))";

const char *const kSchemaProgress =
    "CREATE TABLE IF NOT EXISTS progress ("
    " id TEXT PRIMARY KEY,"
    " data TEXT NOT NULL)";

// The summary of a saved game for its list. Any change to a row drops its
// summary, also one made by a version that writes none, so a summary is never
// older than its game; the saving code writes the new one after the row.
const char *const kSchemaSummaries =
    "CREATE TABLE IF NOT EXISTS progress_summary ("
    " id TEXT PRIMARY KEY,"
    " summary TEXT NOT NULL)";
const char *const kSummaryGoesOnDelete =
    "CREATE TRIGGER IF NOT EXISTS progress_summary_on_delete AFTER DELETE ON progress"
    " BEGIN DELETE FROM progress_summary WHERE id = old.id; END";
const char *const kSummaryGoesOnUpdate =
    "CREATE TRIGGER IF NOT EXISTS progress_summary_on_update AFTER UPDATE ON progress"
    " BEGIN DELETE FROM progress_summary WHERE id = old.id; END";
// The statistics of a page read the counts of one variant and level. They are
// kept beside the rounds by triggers, which the file carries, so every writer of
// the rounds keeps them, and a page reads three rows however many rounds there are.
const char *const kIndexRounds =
    "CREATE INDEX IF NOT EXISTS rounds_by_level ON rounds (variant, difficulty, outcome)";
const char *const kSchemaCounts =
    "CREATE TABLE round_counts ("
    " variant TEXT NOT NULL, difficulty TEXT NOT NULL, outcome TEXT NOT NULL, n INTEGER NOT NULL,"
    " PRIMARY KEY (variant, difficulty, outcome))";
const char *const kFillCounts =
    "INSERT INTO round_counts (variant, difficulty, outcome, n)"
    " SELECT variant, difficulty, outcome, COUNT(*) FROM rounds GROUP BY variant, difficulty, outcome";
const char *const kCountOnInsert =
    "CREATE TRIGGER IF NOT EXISTS round_counts_on_insert AFTER INSERT ON rounds BEGIN"
    " INSERT INTO round_counts (variant, difficulty, outcome, n) VALUES (new.variant, new.difficulty, new.outcome, 1)"
    " ON CONFLICT (variant, difficulty, outcome) DO UPDATE SET n = n + 1; END";
const char *const kCountOnDelete =
    "CREATE TRIGGER IF NOT EXISTS round_counts_on_delete AFTER DELETE ON rounds BEGIN"
    " UPDATE round_counts SET n = n - 1"
    " WHERE variant = old.variant AND difficulty = old.difficulty AND outcome = old.outcome; END";
const char *const kCountOnUpdate =
    "CREATE TRIGGER IF NOT EXISTS round_counts_on_update AFTER UPDATE ON rounds BEGIN"
    " UPDATE round_counts SET n = n - 1"
    " WHERE variant = old.variant AND difficulty = old.difficulty AND outcome = old.outcome;"
    " INSERT INTO round_counts (variant, difficulty, outcome, n) VALUES (new.variant, new.difficulty, new.outcome, 1)"
    " ON CONFLICT (variant, difficulty, outcome) DO UPDATE SET n = n + 1; END";

// A new row gets a row id above every other, and an update keeps it, so the
// highest row ids are the games first saved most recently.
const char *const kRowsNewestFirst = "SELECT rowid, data FROM progress ORDER BY rowid DESC";

// The conflict clause keeps the row, and with it its row id; a replace would
// delete and reinsert it at the end of the order.
const char *const kUpsert =
    "INSERT INTO progress (id, data) VALUES (?, ?)"
    " ON CONFLICT (id) DO UPDATE SET data = excluded.data";

const char *const kOutcomes[] = {"X", "O", "draw"};

// The saved object of a row, or nothing for a row the store cannot read: not JSON,
// not an object, or nested past the reader's limit.
std::optional<json> read_row(const std::string &text)
{
    std::optional<json> data = JsonReader::parse(text);
    if (!data || !data->is_object())
        return std::nullopt;
    return data;
}

bool is_empty_tic_game(const json &data)
{
    const auto board = data.find("board");
    return board != data.end() && board->is_array() && board->size() == 9
        && !Progress::tic_has_progress(*board);
}

bool counts_ready(SqliteDb &db)
{
    // A file from before the counts gets them made from its rounds, in the same
    // transaction as the triggers that keep them from then on.
    return db.transaction([&](SQLite::Database &d) {
        bool made = false;
        {
            SQLite::Statement q(d, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'round_counts'");
            made = q.executeStep();
        }
        if (!made) {
            d.exec(kSchemaCounts);
            d.exec(kFillCounts);
        }
        d.exec(kCountOnInsert);
        d.exec(kCountOnDelete);
        d.exec(kCountOnUpdate);
        return true;
    });
}

} // namespace


bool SeriesStore::open(const std::string &path)
{
    close();
    const std::string file =
        path.empty() ? AppPaths::userFile(QString::fromStdString(default_file())).toStdString() : path;
    db.set_quiet(true);
    // A store that could only be opened read-only shows what it holds as it is, without
    // the counts, summaries and indexes that an older file may lack and cannot be given.
    ready_ = !file.empty() && db.open(file) && db.exec(kSchemaRounds) && db.exec(kSchemaProgress) &&
             (db.read_only() ||
              (db.exec(kIndexRounds) && counts_ready(db) && db.exec(kSchemaSummaries) &&
               db.exec(kSummaryGoesOnDelete) && db.exec(kSummaryGoesOnUpdate) && remove_empty_games_now() &&
               trim_now()));
    if (!ready_)
        db.close();
    return ready_;
}

void SeriesStore::close()
{
    db.close();
    ready_ = false;
}

json SeriesStore::counts(const std::string &variant, const std::string &difficulty) const
{
    json result = json::object();
    for (const char *outcome : kOutcomes)
        result[outcome] = 0;
    if (!ready_)
        return result;
    try {
        SQLite::Statement q(*db.db(), db.read_only() && !has_table("round_counts")
                                          ? "SELECT outcome, COUNT(*) FROM rounds WHERE variant = ? AND difficulty = ?"
                                            " GROUP BY outcome"
                                          : "SELECT outcome, n FROM round_counts WHERE variant = ? AND difficulty = ?");
        q.bind(1, variant);
        q.bind(2, difficulty);
        json found = result;
        while (q.executeStep()) {
            const std::string outcome = q.getColumn(0).getString();
            if (found.contains(outcome))
                found[outcome] = q.getColumn(1).getInt64();
        }
        return found;
    } catch (const std::exception &) {
        return result;
    }
}

bool SeriesStore::record(const std::string &round_id, const std::string &variant,
                         const std::string &difficulty, const std::string &outcome)
{
    if (!ready_)
        return false;
    return db.transaction([&](SQLite::Database &) {
        // OR IGNORE also skips a row that fails the outcome check.
        return run("INSERT OR IGNORE INTO rounds (round_id, variant, difficulty, outcome) VALUES (?, ?, ?, ?)",
                   {round_id, variant, difficulty, outcome})
            && run("DELETE FROM progress WHERE id = ?", {round_id});
    });
}

bool SeriesStore::save_game(const std::string &id, const json &data)
{
    if (!ready_ || !data.is_object())
        return false;
    if (is_empty_tic_game(data))
        return delete_game(id);
    const std::optional<std::string> text = canonical_json(data);
    std::optional<std::string> stored;
    if (!text || !stored_text(id, stored))
        return false;
    if (stored == text)
        return true;
    // The text made above is the one stored: a long game's record is large, so it is
    // not made a second time.
    return db.transaction(
        [&](SQLite::Database &) { return run(kUpsert, {id, *text}) && write_summary(id, data) && _trim_games(); });
}

bool SeriesStore::_remove_empty_games()
{
    return ready_ && remove_empty_games_now();
}

bool SeriesStore::remove_empty_games_now()
{
    // One transaction, so a failed delete leaves the table as it was.
    return db.transaction([&](SQLite::Database &d) {
        std::vector<std::string> empty;
        {
            SQLite::Statement q(d, "SELECT id, data FROM progress");
            while (q.executeStep()) {
                const std::optional<json> data = read_row(q.getColumn(1).getString());
                if (data && is_empty_tic_game(*data))
                    empty.push_back(q.getColumn(0).getString());
            }
        }
        for (const std::string &id : empty) {
            if (!run("DELETE FROM progress WHERE id = ?", {id}))
                return false;
        }
        return true;
    });
}

bool SeriesStore::_trim_games()
{
    return ready_ && trim_now();
}

bool SeriesStore::trim_now()
{
    // Only games that can be read take one of the five places: a damaged row must
    // not push a good game out. Unreadable rows stay as they are.
    if (!db.ready())
        return false;
    try {
        // With no more rows than places nothing can be surplus, and the rows need not be
        // read: after every move of a long game that would parse each saved record.
        if (SQLite::Statement count(*db.db(), "SELECT COUNT(*) FROM progress");
            count.executeStep() && count.getColumn(0).getInt64() <= kMaxSavedGames)
            return true;
        std::vector<long long> surplus;
        {
            SQLite::Statement q(*db.db(), kRowsNewestFirst);
            int readable = 0;
            while (q.executeStep()) {
                if (!read_row(q.getColumn(1).getString()))
                    continue;
                if (++readable > kMaxSavedGames)
                    surplus.push_back(q.getColumn(0).getInt64());
            }
        }
        for (long long rowid : surplus) {
            SQLite::Statement del(*db.db(), "DELETE FROM progress WHERE rowid = ?");
            del.bind(1, static_cast<int64_t>(rowid));
            del.exec();
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

std::vector<std::pair<std::string, json>> SeriesStore::saved_rows() const
{
    std::vector<std::pair<std::string, json>> rows;
    if (!ready_)
        return rows;
    try {
        SQLite::Statement q(*db.db(), "SELECT id, data FROM progress ORDER BY rowid DESC");
        while (q.executeStep()) {
            if (std::optional<json> data = read_row(q.getColumn(1).getString()))
                rows.emplace_back(q.getColumn(0).getString(), std::move(*data));
        }
        return rows;
    } catch (const std::exception &) {
        return {};
    }
}

std::vector<std::pair<std::string, json>> SeriesStore::saved_summaries(const std::function<bool(const json &)> &opens) const
{
    std::vector<std::pair<std::string, json>> rows;
    if (!ready_)
        return rows;
    std::vector<std::pair<std::string, std::string>> missing;
    try {
        // The game's own text is read only where no summary stands beside it.
        SQLite::Statement q(*db.db(),
                            db.read_only() && !has_table("progress_summary")
                                ? "SELECT id, NULL, data FROM progress ORDER BY rowid DESC"
                                : "SELECT p.id, s.summary, CASE WHEN s.summary IS NULL THEN p.data END"
                                  " FROM progress p LEFT JOIN progress_summary s ON s.id = p.id ORDER BY p.rowid DESC");
        while (q.executeStep()) {
            std::string id = q.getColumn(0).getString();
            std::optional<json> summary;
            if (!q.getColumn(1).isNull()) {
                summary = read_row(q.getColumn(1).getString());
            } else if (std::optional<json> data = read_row(q.getColumn(2).getString())) {
                if (opens && !opens(*data))
                    continue;
                summary = summary_of(*data);
                if (summary) {
                    if (const std::optional<std::string> text = canonical_json(*summary))
                        missing.emplace_back(id, *text);
                } else {
                    summary = std::move(data);
                }
            }
            if (summary && summary->is_object())
                rows.emplace_back(std::move(id), std::move(*summary));
        }
    } catch (const std::exception &) {
        return {};
    }
    // A row an earlier version wrote is read whole once; its summary is kept for
    // the next list. Failing to keep it only means reading it again.
    for (const auto &[id, text] : missing) {
        if (db.read_only())
            break;
        try {
            SQLite::Statement put(*db.db(), "INSERT OR IGNORE INTO progress_summary (id, summary) VALUES (?, ?)");
            put.bind(1, id);
            put.bind(2, text);
            put.exec();
        } catch (const std::exception &) {
        }
    }
    return rows;
}

bool SeriesStore::has_table(const char *name) const
{
    try {
        SQLite::Statement q(*db.db(), "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
        q.bind(1, name);
        return q.executeStep();
    } catch (const std::exception &) {
        return false;
    }
}

std::optional<json> SeriesStore::saved_game(const std::string &id) const
{
    std::optional<std::string> text;
    if (!ready_ || !stored_text(id, text) || !text)
        return std::nullopt;
    return read_row(*text);
}

std::optional<json> SeriesStore::summary_of(const json &) const
{
    return std::nullopt;
}

bool SeriesStore::write_summary(const std::string &id, const json &data)
{
    std::optional<json> summary = summary_of(data);
    if (!summary || !summary->is_object())
        return true;
    (*summary)["saved_at"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    const std::optional<std::string> text = canonical_json(*summary);
    return text && run("INSERT OR REPLACE INTO progress_summary (id, summary) VALUES (?, ?)", {id, *text});
}

json SeriesStore::saved_games() const
{
    json games = json::array();
    for (auto &row : saved_rows())
        games.push_back(std::move(row.second));
    return games;
}

bool SeriesStore::delete_game(const std::string &id)
{
    return ready_ && run("DELETE FROM progress WHERE id = ?", {id});
}

bool SeriesStore::reset_all()
{
    return ready_ && db.exec("DELETE FROM rounds");
}

bool SeriesStore::remove_result(const std::string &round_id)
{
    return ready_ && run("DELETE FROM rounds WHERE round_id = ?", {round_id});
}

bool SeriesStore::reset(const std::string &variant, const std::string &difficulty)
{
    return ready_ && run("DELETE FROM rounds WHERE variant = ? AND difficulty = ?", {variant, difficulty});
}

std::optional<std::string> SeriesStore::canonical_json(const json &data)
{
    // nlohmann's objects are ordered maps, so dump() already sorts the keys.
    try {
        return data.dump();
    } catch (const json::exception &) {
        return std::nullopt;
    }
}

bool SeriesStore::_upsert_game(const std::string &id, const json &data)
{
    const std::optional<std::string> text = canonical_json(data);
    return ready_ && text && run(kUpsert, {id, *text}) && write_summary(id, data);
}

bool SeriesStore::run(const char *sql, std::initializer_list<std::string> params)
{
    if (!db.ready())
        return false;
    try {
        SQLite::Statement q(*db.db(), sql);
        int index = 1;
        for (const std::string &p : params)
            q.bind(index++, p);
        q.exec();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool SeriesStore::stored_text(const std::string &id, std::optional<std::string> &text) const
{
    text.reset();
    try {
        SQLite::Statement q(*db.db(), "SELECT data FROM progress WHERE id = ?");
        q.bind(1, id);
        if (q.executeStep())
            text = q.getColumn(0).getString();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}
