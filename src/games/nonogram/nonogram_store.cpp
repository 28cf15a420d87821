/*
 * Keeps play states as JSON text in a SQLite table, one row per picture id, with the solved flag
 * in a column of its own. Reads and writes work only after open() has succeeded; before that, and
 * on a database error, they return an empty object or false instead of throwing. Saving inserts or
 * overwrites the row.
 */
#include "games/nonogram/nonogram_store.h"

#include "foundation/app_paths.h"
#include "foundation/json_reader.h"

using nlohmann::json;

namespace {

const char *const kSchema =
    "CREATE TABLE IF NOT EXISTS pictures ("
    " id TEXT PRIMARY KEY,"
    " data TEXT NOT NULL,"
    " solved INTEGER NOT NULL DEFAULT 0)";

// The flag takes the larger value so a restart of a solved picture keeps it solved.
const char *const kUpsert =
    "INSERT INTO pictures (id, data, solved) VALUES (?, ?, ?)"
    " ON CONFLICT (id) DO UPDATE SET data = excluded.data, solved = MAX(pictures.solved, excluded.solved)";

// Text that does not parse, or parses to something other than an object, gives an empty object, so
// callers can look up keys without checking the type.
json parse_object(const std::string &text)
{
    std::optional<json> value = JsonReader::parse(text);
    return value && value->is_object() ? *value : json::object();
}

} // namespace

// Closes whatever was open first, so a second call can switch files. An empty path means the
// user's own file.
bool NonogramStore::open(const std::string &path)
{
    close();
    const std::string file = path.empty() ? AppPaths::userFile(QStringLiteral("nonograms.sqlite3")).toStdString() : path;
    db.set_quiet(true);
    ready_ = !file.empty() && db.open(file, kSchema);
    if (!ready_)
        db.close();
    return ready_;
}

void NonogramStore::close()
{
    db.close();
    ready_ = false;
}

json NonogramStore::load_game(const std::string &id) const
{
    if (!ready_ || !db.db())
        return json::object();
    try {
        SQLite::Statement q(*db.db(), "SELECT data FROM pictures WHERE id = ?");
        q.bind(1, id);
        if (q.executeStep())
            return parse_object(q.getColumn(0).getString());
    } catch (const std::exception &) {
    }
    // No row, damaged text and a failed query look alike here; holds() tells an absent row from an
    // unreadable one.
    return json::object();
}

bool NonogramStore::holds(const std::string &id) const
{
    if (!ready_ || !db.db())
        return false;
    try {
        SQLite::Statement q(*db.db(), "SELECT 1 FROM pictures WHERE id = ?");
        q.bind(1, id);
        return q.executeStep();
    } catch (const std::exception &) {
        return false;
    }
}

bool NonogramStore::save_game(const json &state)
{
    if (!ready_ || !db.db() || !state.is_object() || !state.value("id", json()).is_string())
        return false;
    try {
        SQLite::Statement q(*db.db(), kUpsert);
        q.bind(1, state["id"].get<std::string>());
        // Invalid UTF-8 is replaced, since the default handler would throw and the save would be
        // lost.
        q.bind(2, state.dump(-1, ' ', false, json::error_handler_t::replace));
        q.bind(3, state.value("outcome", json("")) == "solved" ? 1 : 0);
        q.exec();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

json NonogramStore::statuses() const
{
    json result = json::object();
    if (!ready_ || !db.db())
        return result;
    try {
        SQLite::Statement q(*db.db(), "SELECT id, data, solved FROM pictures");
        while (q.executeStep()) {
            const std::string id = q.getColumn(0).getString();
            // The flag decides before the state is parsed, so a solved picture that was restarted,
            // or whose data is damaged, still reports solved.
            if (q.getColumn(2).getInt() == 1) {
                result[id] = "solved";
                continue;
            }
            const json data = parse_object(q.getColumn(1).getString());
            const json moves = data.value("moves", json(0));
            // A row with no moves, such as a picture that was only opened, gets an empty status.
            result[id] = moves.is_number() && moves.get<double>() > 0 ? "started" : "";
        }
    } catch (const std::exception &) {
        // An error midway discards the rows already read, so a caller never gets a partial list.
        return json::object();
    }
    return result;
}
