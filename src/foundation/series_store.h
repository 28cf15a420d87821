#pragma once

#include "foundation/local_store.h"
#include "foundation/sqlite_db.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Finished rounds counted by variant and difficulty, and at most five
// unfinished games as canonical JSON text, in one SQLite file per game.
//
// Every operation answers false, an empty list or zero counts while the store
// is not ready and never throws. A store of one game may extend this one: it
// overrides `default_file` and `open` (calling this `open` first and creating
// its own tables only when that succeeded, then setting `ready_`), may
// override `save_game` and `reset_all`, and writes its own rows together with
// a saved game inside `db.transaction`, ending with `_trim_games()`.
class SeriesStore : public LocalStore {
public:
    // The five games first saved most recently are kept.
    static constexpr int kMaxSavedGames = 5;

    SeriesStore() = default;
    SeriesStore(const SeriesStore &) = delete;
    SeriesStore &operator=(const SeriesStore &) = delete;
    ~SeriesStore() override = default;

    // Empty `path`: `default_file()` in the user data folder; ":memory:" keeps
    // the data in memory only. Creates the tables, drops empty tic-tac-toe
    // games and trims the saved games; answers whether all of it succeeded.
    bool open(const std::string &path = {}) override;
    void close() override;
    bool ready() const { return ready_; }
    StoreProblem problem() const override { return db.problem(); }

    // {"X": n, "O": n, "draw": n} of the rounds of that variant and difficulty.
    nlohmann::json counts(const std::string &variant, const std::string &difficulty) const;

    // Records a finished round and drops its saved game, in one transaction. A
    // round already recorded, or an outcome other than "X", "O", "draw", adds no
    // row; the saved game goes all the same.
    bool record(const std::string &round_id, const std::string &variant, const std::string &difficulty,
                const std::string &outcome);

    // Stores or replaces the unfinished game `id`; `data` must be an object.
    // A nine-cell `board` without a mark deletes the game instead; unchanged
    // contents write nothing.
    virtual bool save_game(const std::string &id, const nlohmann::json &data);

    // Deletes the saved tic-tac-toe games without a mark; part of `open`.
    bool _remove_empty_games();
    // Keeps the five newest readable rows of `progress`; rows that cannot be read
    // neither count nor go. Runs on the store's connection, so a saving transaction
    // of a subclass can end with it.
    bool _trim_games();

    // The saved objects, the game first saved most recently first. Rows that do
    // not hold a JSON object (or nest past the JSON reader's limit) are left out
    // here but stay in the table.
    nlohmann::json saved_games() const;
    // The same rows with the id each is stored under, for callers that check it.
    std::vector<std::pair<std::string, nlohmann::json>> saved_rows() const;
    // The same order, but each game as the short summary written beside it
    // (`summary_of`), so that listing long games does not read them whole. A
    // row without one, written by an earlier version or by hand, is read whole
    // here, and listed and summed up only when `opens` (if given) accepts it; a
    // summary the program wrote beside its own save is trusted as it stands.
    std::vector<std::pair<std::string, nlohmann::json>> saved_summaries(
        const std::function<bool(const nlohmann::json &)> &opens = {}) const;
    // The saved object stored under the row id `id`; nothing when there is none
    // or it cannot be read.
    std::optional<nlohmann::json> saved_game(const std::string &id) const;

    bool delete_game(const std::string &id);
    virtual bool reset_all();
    bool remove_result(const std::string &round_id);
    bool reset(const std::string &variant, const std::string &difficulty);

    // Compact text with every object's keys sorted, so equal contents give
    // equal text. Empty when `data` holds a string that is not valid UTF-8.
    static std::optional<std::string> canonical_json(const nlohmann::json &data);

protected:
    virtual std::string default_file() const { return "series.sqlite3"; }
    // What the list of saved games needs of `data`, stored beside it with the
    // time of the save (`saved_at`, ms since 1970); nothing (the default) lists
    // the saved object itself.
    virtual std::optional<nlohmann::json> summary_of(const nlohmann::json &data) const;

    // Inserts or replaces the `progress` row of `id` with `data`'s canonical
    // text; a replaced row keeps its row id and so its place in the order.
    // Meant to run inside `db.transaction`.
    bool _upsert_game(const std::string &id, const nlohmann::json &data);

    SqliteDb db;
    bool ready_ = false;
    bool has_table(const char *name) const;

private:
    bool remove_empty_games_now();
    bool trim_now();
    // Runs one statement with text parameters bound in order.
    bool run(const char *sql, std::initializer_list<std::string> params);
    // Inside the saving transaction, after the row itself was written.
    bool write_summary(const std::string &id, const nlohmann::json &data);
    // False when the read fails; `text` stays empty when there is no such row.
    bool stored_text(const std::string &id, std::optional<std::string> &text) const;
};
