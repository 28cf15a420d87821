#pragma once

#include "foundation/local_store.h"
#include "foundation/sqlite_db.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>

// Local achievements: goals reached on this device, apart from any account.
// A fixed list of definitions and one table with each one's progress and the
// time it was first reached. Rows are never deleted and progress never goes
// down, so an unlock, once stamped, stays.
class AchievementStore : public LocalStore {
public:
    // In display order: id, title, description, icon (one chess piece drawn as text), target.
    static const nlohmann::json DEFINITIONS;

    bool open(const std::string &path = default_path()) override;
    void close() override;
    bool ready() const { return ready_; }
    StoreProblem problem() const override { return db_.problem(); }

    // Raises the progress by `amount`, at most to the target.
    bool add(const std::string &id, int64_t amount = 1);
    // Sets the progress to `value` clamped to 0..target, but never lowers it.
    bool set_progress(const std::string &id, int64_t value);
    // Every definition in order, with `progress` and `unlockedAt` (0 without a row).
    nlohmann::json entries();
    // The definition with that id, or an empty dictionary.
    static nlohmann::json definition(const std::string &id);

    static std::string default_path();

    // Unix time in whole seconds; tests set their own.
    std::function<int64_t()> now;

private:
    bool upsert(const char *sql, const std::string &id, int64_t target, int64_t value);
    int64_t current_time() const;

    SqliteDb db_;
    bool ready_ = false;
};
