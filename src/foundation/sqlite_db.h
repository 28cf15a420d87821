#pragma once

#include "foundation/local_store.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <functional>
#include <memory>
#include <string>

// The small layer every local store stands on: one connection, opened once,
// with failures turned into values. A store that could not open stays closed
// and every call on it answers its empty result.
class SqliteDb {
public:
    SqliteDb() = default;
    SqliteDb(const SqliteDb &) = delete;
    SqliteDb &operator=(const SqliteDb &) = delete;

    // `path` is a file path or ":memory:". Runs `schema` (several statements) once
    // after opening; on any failure the connection is dropped and false returned.
    // A file that exists but cannot be opened for writing (a read-only folder, a full
    // disk) is opened read-only instead, so what it holds can still be shown: every
    // write then fails, `read_only()` is true and `problem()` says why. The schema
    // still runs, and succeeds only when the file already holds its tables.
    bool open(const std::string &path, const std::string &schema = {});
    void close();
    bool ready() const { return db_ != nullptr; }
    bool read_only() const { return read_only_; }
    StoreProblem problem() const { return problem_; }

    // The connection, or nullptr while closed.
    SQLite::Database *db() const { return db_.get(); }

    // Runs `body` inside BEGIN IMMEDIATE. Commits when it returns true, rolls back
    // when it returns false or throws. Answers whether the commit happened.
    bool transaction(const std::function<bool(SQLite::Database &)> &body);

    // Executes statements without results; false on any failure or while closed.
    bool exec(const std::string &sql);

    // A quiet layer reports failures only through its results, for stores whose
    // callers already show their own messages.
    void set_quiet(bool quiet) { quiet_ = quiet; }

private:
    void warn(const char *what, const char *detail) const;

    bool open_read_only(const std::string &path, const std::string &schema);

    std::unique_ptr<SQLite::Database> db_;
    bool quiet_ = false;
    bool read_only_ = false;
    StoreProblem problem_ = StoreProblem::None;
};
