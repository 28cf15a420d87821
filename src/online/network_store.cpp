/*
 * Keeps text values by key in one SQLite table, with a map of the last known values in front of
 * it. Reads fill the map and successful writes update it, which lets write skip the database when
 * nothing changed.
 */
#include "online/network_store.h"

bool NetworkStore::open(const std::string &path)
{
    // Values cached from an earlier file would make write skip rows the new file lacks.
    cache_.clear();
    db_.set_quiet(true);
    return db_.open(path, "CREATE TABLE IF NOT EXISTS client (key TEXT PRIMARY KEY, value TEXT NOT NULL);");
}

void NetworkStore::close()
{
    db_.close();
    cache_.clear();
}

std::optional<std::string> NetworkStore::read(const std::string &key)
{
    if (!db_.ready())
        return std::nullopt;
    try {
        SQLite::Statement q(*db_.db(), "SELECT value FROM client WHERE key = ?");
        q.bind(1, key);
        // A missing row is cached as "" as well.
        std::string value = q.executeStep() ? q.getColumn(0).getString() : std::string();
        cache_[key] = value;
        return value;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

bool NetworkStore::write(const std::string &key, const std::string &value)
{
    if (const auto it = cache_.find(key); it != cache_.end() && it->second == value)
        return true;
    if (!db_.ready())
        return false;
    try {
        SQLite::Statement q(*db_.db(), "INSERT OR REPLACE INTO client (key, value) VALUES (?, ?)");
        q.bind(1, key);
        q.bind(2, value);
        q.exec();
    } catch (const std::exception &) {
        return false;
    }
    // Reached only after the insert succeeded, so a failed write is tried again next time.
    cache_[key] = value;
    ++writes_;
    return true;
}
