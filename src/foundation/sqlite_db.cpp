#include "foundation/sqlite_db.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QUrl>
#include <QtGlobal>

#include <sqlite3.h>

namespace {

// Why a file could not be opened for writing, from SQLite's answer and the folder.
StoreProblem classify(const std::string &path, int code)
{
    const int primary = code & 0xff;
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
        return StoreProblem::DamagedFile;
    if (primary == SQLITE_FULL)
        return StoreProblem::DiskFull;
    const QFileInfo file(QString::fromStdString(path));
    const QString folder = file.absolutePath();
    if (!QFileInfo(folder).isWritable() || (file.exists() && !file.isWritable()) || primary == SQLITE_READONLY)
        return StoreProblem::ReadOnlyFolder;
    const QStorageInfo storage(folder);
    // A few pages: less than that and no write of a saved game can land.
    if (storage.isValid() && storage.bytesAvailable() < 64 * 1024)
        return StoreProblem::DiskFull;
    return StoreProblem::DamagedFile;
}

// SQLite counts every allocation under one global lock unless told not to, which
// makes the stores that open side by side at start-up wait for each other. Nothing
// here reads those counts. Told before SQLite starts; later it refuses, harmlessly.
void configure_once()
{
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

} // namespace

bool SqliteDb::open(const std::string &path, const std::string &schema)
{
    close();
    problem_ = StoreProblem::None;
    // SQLite would take an empty name as a private temporary database and so hide
    // a missing user data folder behind saves that vanish at exit.
    if (path.empty())
        return false;
    configure_once();
    int code = SQLITE_OK;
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
    } catch (const SQLite::Exception &e) {
        warn(("cannot open " + path).c_str(), e.what());
        code = e.getExtendedErrorCode();
    } catch (const std::exception &e) {
        warn(("cannot open " + path).c_str(), e.what());
        code = SQLITE_ERROR;
    }
    if (path == ":memory:")
        return false;
    problem_ = classify(path, code);
    if (problem_ == StoreProblem::DamagedFile || !QFileInfo(QString::fromStdString(path)).isFile())
        return false;
    return open_read_only(path, schema);
}

bool SqliteDb::open_read_only(const std::string &path, const std::string &schema)
{
    try {
        // Immutable: SQLite then needs no journal or shared-memory file beside the
        // database, which a read-only folder or a full disk would refuse.
        const QUrl uri = QUrl::fromLocalFile(QFileInfo(QString::fromStdString(path)).absoluteFilePath());
        const std::string name = uri.toString(QUrl::FullyEncoded).toStdString() + "?immutable=1";
        auto db = std::make_unique<SQLite::Database>(name, SQLite::OPEN_READONLY | SQLITE_OPEN_URI);
        db->exec("SELECT count(*) FROM sqlite_master");
        if (!schema.empty()) {
            try {
                db->exec(schema);
            } catch (const SQLite::Exception &e) {
                // A file of an older version lacks what this one adds (an index, a
                // table); reading what it holds needs none of it.
                if ((e.getErrorCode() & 0xff) != SQLITE_READONLY)
                    throw;
            }
        }
        db_ = std::move(db);
        read_only_ = true;
        return true;
    } catch (const SQLite::Exception &e) {
        warn(("cannot read " + path).c_str(), e.what());
        const int primary = e.getErrorCode() & 0xff;
        if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
            problem_ = StoreProblem::DamagedFile;
        return false;
    } catch (const std::exception &e) {
        warn(("cannot read " + path).c_str(), e.what());
        return false;
    }
}

void SqliteDb::close()
{
    db_.reset();
    read_only_ = false;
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
