#include "app/store/sqlite_db.h"

#include <QtGlobal>

bool SqliteDb::open(const std::string &path, const std::string &schema)
{
    close();
    // SQLite would take an empty name as a private temporary database and so hide
    // a missing user data folder behind saves that vanish at exit.
    if (path.empty())
        return false;
    try {
        auto db = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // Another copy of the program may hold the file for a moment.
        db->setBusyTimeout(2000);
        if (path != ":memory:") {
            db->exec("PRAGMA journal_mode=WAL");
            // WAL with NORMAL keeps every committed transaction across a crash of
            // the program; only a power loss may drop the last ones.
            db->exec("PRAGMA synchronous=NORMAL");
        }
        db->exec("PRAGMA foreign_keys=ON");
        if (!schema.empty())
            db->exec(schema);
        db_ = std::move(db);
        return true;
    } catch (const std::exception &e) {
        warn(("cannot open " + path).c_str(), e.what());
        return false;
    }
}

void SqliteDb::close()
{
    db_.reset();
}

bool SqliteDb::transaction(const std::function<bool(SQLite::Database &)> &body)
{
    if (!db_)
        return false;
    try {
        db_->exec("BEGIN IMMEDIATE");
    } catch (const std::exception &e) {
        warn("cannot begin", e.what());
        return false;
    }
    bool ok = false;
    try {
        ok = body(*db_);
        if (ok)
            db_->exec("COMMIT");
    } catch (const std::exception &e) {
        warn("transaction failed", e.what());
        ok = false;
    }
    if (!ok) {
        try {
            db_->exec("ROLLBACK");
        } catch (const std::exception &) {
            // Nothing left to undo: SQLite already rolled back on the failure.
        }
    }
    return ok;
}

bool SqliteDb::exec(const std::string &sql)
{
    if (!db_)
        return false;
    try {
        db_->exec(sql);
        return true;
    } catch (const std::exception &e) {
        warn("statement failed", e.what());
        return false;
    }
}

void SqliteDb::warn(const char *what, const char *detail) const
{
    if (!quiet_)
        qWarning("sqlite: %s: %s", what, detail);
}
