#pragma once
// The network client's own table: "installation", "pending", "room", "finishing".
// Every value read or written is cached, so writing an unchanged value (the room id on
// every state message) touches nothing.
#include "foundation/sqlite_db.h"

#include <map>
#include <optional>
#include <string>

class NetworkStore {
public:
    // Opens `path` (a file or ":memory:") and makes the table; false when either fails.
    bool open(const std::string &path);
    void close();
    bool ready() const { return db_.ready(); }

    // The stored value, "" for a missing row, nothing when the query failed (not cached).
    std::optional<std::string> read(const std::string &key);
    // Inserts or replaces; true at once when the cached value is the same.
    bool write(const std::string &key, const std::string &value);

    // Rows written to the database, for tests of the cache.
    int writes() const { return writes_; }

private:
    SqliteDb db_;
    std::map<std::string, std::string> cache_;
    int writes_ = 0;
};
