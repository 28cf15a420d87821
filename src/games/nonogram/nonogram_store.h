#pragma once

#include "foundation/local_store.h"
#include "foundation/sqlite_db.h"

#include <nlohmann/json.hpp>

// Progress on every nonogram picture: one play state per picture, kept for
// good, and a solved flag that never goes back once a picture was solved.
class NonogramStore : public LocalStore {
public:
    bool open(const std::string &path = {}) override;
    void close() override;
    bool ready() const { return ready_; }
    StoreProblem problem() const override { return db.problem(); }

    nlohmann::json load_game(const std::string &id) const;   // {} when none or unreadable
    // Whether a row of that picture exists, readable or not.
    bool holds(const std::string &id) const;
    bool save_game(const nlohmann::json &state);
    nlohmann::json statuses() const;   // id → "solved", "started" or ""

    SqliteDb db;

private:
    bool ready_ = false;
};
