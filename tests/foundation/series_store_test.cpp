#include "series_store_probe.h"

#include "foundation/app_paths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using nlohmann::json;
using Ids = std::vector<std::string>;

namespace {

json game(const std::string &id, int turn = 0)
{
    return {{"id", id}, {"turn", turn}};
}

json tic(const std::string &id, const json &board)
{
    return {{"id", id}, {"board", board}};
}

const json kEmptyBoard = json::array({"", "", "", "", "", "", "", "", ""});

class SeriesStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(store.open(":memory:")); }
    ProbeStore store;
};

} // namespace

TEST_F(SeriesStoreTest, SavingUnchangedGameWritesNothingAndKeepsItsPlace)
{
    ASSERT_TRUE(store.save_game("a", game("a", 1)));
    ASSERT_TRUE(store.save_game("b", game("b")));
    const int before = store.sql().getTotalChanges();
    // Same contents built in another key order: the canonical text is equal.
    json again = json::object();
    again["turn"] = 1;
    again["id"] = "a";
    EXPECT_TRUE(store.save_game("a", again));
    EXPECT_EQ(store.sql().getTotalChanges(), before);
    EXPECT_EQ(saved_ids(store), (Ids{"b", "a"}));

    ASSERT_TRUE(store.save_game("a", game("a", 2)));
    EXPECT_EQ(saved_ids(store), (Ids{"b", "a"})) << "an update keeps the first save's place";
    EXPECT_EQ(store.saved_games()[1]["turn"], 2);
}

TEST_F(SeriesStoreTest, StoresCanonicalText)
{
    const json data = json::parse(R"({"id": "g", "b": [1, 2.5, "x"], "a": {"z": null, "y": true}})");
    ASSERT_TRUE(store.save_game("g", data));
    EXPECT_EQ(column(store.sql(), "SELECT data FROM progress"),
              Ids{R"({"a":{"y":true,"z":null},"b":[1,2.5,"x"],"id":"g"})"});
    EXPECT_EQ(store.saved_games(), json::array({data}));
}

TEST_F(SeriesStoreTest, RefusesDataThatIsNoObjectOrNoText)
{
    for (const json &bad : {json::array({1, 2}), json(nullptr), json("text"), json{{"id", "\xff\xfe"}}})
        EXPECT_FALSE(store.save_game("g", bad)) << bad.type_name();
    EXPECT_EQ(scalar(store.sql(), "SELECT COUNT(*) FROM progress"), 0);
}

TEST_F(SeriesStoreTest, KeepsTheFiveGamesFirstSavedMostRecently)
{
    for (const std::string id : {"A", "B", "C", "D", "E"})
        ASSERT_TRUE(store.save_game(id, game(id)));
    ASSERT_TRUE(store.save_game("A", game("A", 7)));
    ASSERT_TRUE(store.save_game("F", game("F")));
    EXPECT_EQ(saved_ids(store), (Ids{"F", "E", "D", "C", "B"}));
}

TEST_F(SeriesStoreTest, EmptyTicBoardDeletesInsteadOfSaving)
{
    struct Case {
        const char *name;
        json board;
        bool stored_before;
        bool stored_after;
    };
    const std::vector<Case> cases = {
        {"empty board over a saved game", kEmptyBoard, true, false},
        {"empty board under a new id", kEmptyBoard, false, false},
        {"null cells are no marks", json::array({nullptr, "", "", "", "", "", "", "", ""}), false, false},
        {"one mark is progress", json::array({"", "", "", "", "X", "", "", "", ""}), false, true},
        {"a number is a mark", json::array({"", "", "", "", 0, "", "", "", ""}), false, true},
        {"eight cells is another game", json::array({"", "", "", "", "", "", "", ""}), false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProbeStore s;
        ASSERT_TRUE(s.open(":memory:"));
        if (c.stored_before) {
            ASSERT_TRUE(s.save_game("t", tic("t", json::array({"X", "", "", "", "", "", "", "", ""}))));
        }
        EXPECT_TRUE(s.save_game("t", tic("t", c.board)));
        EXPECT_EQ(saved_ids(s), c.stored_after ? Ids{"t"} : Ids{});
    }
}

TEST_F(SeriesStoreTest, RecordCountsOnceAndAlwaysDropsTheSavedGame)
{
    struct Case {
        const char *name;
        std::string outcome;
        json counts;
    };
    const std::vector<Case> cases = {
        {"a win", "X", {{"X", 1}, {"O", 0}, {"draw", 0}}},
        {"a draw", "draw", {{"X", 0}, {"O", 0}, {"draw", 1}}},
        {"an unknown outcome", "won", {{"X", 0}, {"O", 0}, {"draw", 0}}},
        {"an empty outcome", "", {{"X", 0}, {"O", 0}, {"draw", 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProbeStore s;
        ASSERT_TRUE(s.open(":memory:"));
        for (int attempt = 0; attempt < 2; ++attempt) {
            ASSERT_TRUE(s.save_game("r", game("r", attempt + 1)));
            EXPECT_TRUE(s.record("r", "classic", "easy", c.outcome));
            EXPECT_EQ(saved_ids(s), Ids{});
        }
        EXPECT_EQ(s.counts("classic", "easy"), c.counts);
        EXPECT_EQ(s.counts("classic", "hard"), (json{{"X", 0}, {"O", 0}, {"draw", 0}}));
    }
}

TEST_F(SeriesStoreTest, RemovingResultsAndResets)
{
    ASSERT_TRUE(store.record("1", "classic", "easy", "X"));
    ASSERT_TRUE(store.record("2", "classic", "easy", "O"));
    ASSERT_TRUE(store.record("3", "classic", "hard", "O"));
    ASSERT_TRUE(store.record("4", "infinite", "easy", "draw"));
    ASSERT_TRUE(store.save_game("g", game("g")));

    EXPECT_TRUE(store.remove_result("1"));
    EXPECT_TRUE(store.remove_result("missing"));
    EXPECT_EQ(store.counts("classic", "easy"), (json{{"X", 0}, {"O", 1}, {"draw", 0}}));

    EXPECT_TRUE(store.reset("classic", "easy"));
    EXPECT_EQ(column(store.sql(), "SELECT round_id FROM rounds ORDER BY round_id"), (Ids{"3", "4"}));

    EXPECT_TRUE(store.delete_game("missing"));
    EXPECT_TRUE(store.reset_all());
    EXPECT_EQ(scalar(store.sql(), "SELECT COUNT(*) FROM rounds"), 0);
    EXPECT_EQ(saved_ids(store), Ids{"g"}) << "saved games outlive a reset";
    EXPECT_TRUE(store.delete_game("g"));
    EXPECT_EQ(saved_ids(store), Ids{});
}

TEST_F(SeriesStoreTest, UnreadableRowsAreUnlistedAndTakeNoPlace)
{
    // Nested past the reader's limit: copying or writing it again would overflow the stack.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    store.sql().exec(R"(INSERT INTO progress (id, data) VALUES ('bad1', '[1,2]'))");
    for (const std::string id : {"A", "B", "C"})
        ASSERT_TRUE(store.save_game(id, game(id)));
    store.sql().exec(R"(INSERT INTO progress (id, data) VALUES ('bad2', 'not json {'))");
    store.sql().exec("INSERT INTO progress (id, data) VALUES ('bad3', '{\"a\":" + deep + "}')");
    EXPECT_EQ(saved_ids(store), (Ids{"C", "B", "A"}));

    // Five readable games fit beside the unreadable rows, which stay untouched.
    for (const std::string id : {"D", "E"})
        ASSERT_TRUE(store.save_game(id, game(id)));
    EXPECT_EQ(column(store.sql(), "SELECT id FROM progress ORDER BY rowid"),
              (Ids{"bad1", "A", "B", "C", "bad2", "bad3", "D", "E"}));
    ASSERT_TRUE(store.save_game("F", game("F")));
    EXPECT_EQ(column(store.sql(), "SELECT id FROM progress ORDER BY rowid"),
              (Ids{"bad1", "B", "C", "bad2", "bad3", "D", "E", "F"}));
    EXPECT_EQ(saved_ids(store), (Ids{"F", "E", "D", "C", "B"}));
    EXPECT_EQ(store.saved_rows().front().first, "F");
}

TEST_F(SeriesStoreTest, FailedStepRollsBackTheWholeWrite)
{
    // Triggers stand in for a disk that refuses one statement halfway through.
    store.sql().exec("CREATE TEMP TRIGGER no_delete BEFORE DELETE ON progress"
                     " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    for (const std::string id : {"A", "B", "C", "D", "E"})
        ASSERT_TRUE(store.save_game(id, game(id)));

    EXPECT_FALSE(store.record("A", "classic", "easy", "X")) << "the saved game cannot go";
    EXPECT_EQ(scalar(store.sql(), "SELECT COUNT(*) FROM rounds"), 0) << "so the round is not kept either";

    EXPECT_FALSE(store.save_game("F", game("F"))) << "the trim fails";
    EXPECT_EQ(saved_ids(store), (Ids{"E", "D", "C", "B", "A"}));

    store.sql().exec("DROP TRIGGER no_delete");
    store.sql().exec("CREATE TEMP TRIGGER no_update BEFORE UPDATE ON progress"
                     " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_FALSE(store.save_game("C", game("C", 5)));
    EXPECT_EQ(store.saved_games()[2], game("C"));
    EXPECT_TRUE(store.record("A", "classic", "easy", "X"));
}

TEST(SeriesStoreOpen, DropsEmptyTicGamesAndTrims)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("series.sqlite3").toStdString();
    {
        ProbeStore s;
        ASSERT_TRUE(s.open(path));
        const std::vector<std::pair<std::string, std::string>> rows = {
            {"empty1", tic("empty1", kEmptyBoard).dump()},
            {"g1", game("g1").dump()},
            {"broken", "{\"board\": ["},
            {"g2", game("g2").dump()},
            {"marked", tic("marked", json::array({"", "O", "", "", "", "", "", "", ""})).dump()},
            {"empty2", tic("empty2", kEmptyBoard).dump()},
            {"g3", game("g3").dump()},
            {"g4", game("g4").dump()},
            {"g5", game("g5").dump()},
        };
        for (const auto &[id, data] : rows) {
            SQLite::Statement insert(s.sql(), "INSERT INTO progress (id, data) VALUES (?, ?)");
            insert.bind(1, id);
            insert.bind(2, data);
            insert.exec();
        }
        s.close();
    }
    ProbeStore s;
    ASSERT_TRUE(s.open(path));
    // The unreadable row neither counts toward the five nor goes.
    EXPECT_EQ(column(s.sql(), "SELECT id FROM progress ORDER BY rowid"),
              (Ids{"broken", "g2", "marked", "g3", "g4", "g5"}));
}

TEST(SeriesStoreOpen, DefaultsToItsFileInTheUserDataFolder)
{
    const QString file = AppPaths::userFile("series.sqlite3");
    QFile::remove(file);
    SeriesStore s;
    ASSERT_TRUE(s.open());
    EXPECT_TRUE(s.save_game("g", game("g")));
    s.close();
    EXPECT_TRUE(QFile::exists(file));
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(file + suffix);
}

TEST(SeriesStoreOpen, EveryOperationFailsQuietlyWhenNotReady)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("closed.sqlite3").toStdString();
    SeriesStore never_opened;
    SeriesStore failed_open;
    EXPECT_FALSE(failed_open.open(dir.filePath("missing/folder/x.sqlite3").toStdString()));
    SeriesStore not_a_database;
    {
        QFile garbage(dir.filePath("garbage.sqlite3"));
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(8192, 'x'));
    }
    EXPECT_FALSE(not_a_database.open(dir.filePath("garbage.sqlite3").toStdString()));
    SeriesStore closed;
    ASSERT_TRUE(closed.open(path));
    ASSERT_TRUE(closed.save_game("g", game("g")));
    ASSERT_TRUE(closed.record("r", "classic", "easy", "X"));
    closed.close();

    const json zero = {{"X", 0}, {"O", 0}, {"draw", 0}};
    const std::vector<std::pair<const char *, std::function<bool(SeriesStore &)>>> calls = {
        {"record", [](SeriesStore &s) { return s.record("r2", "classic", "easy", "X"); }},
        {"save_game", [](SeriesStore &s) { return s.save_game("h", game("h")); }},
        {"save_game empty board", [](SeriesStore &s) { return s.save_game("g", tic("g", kEmptyBoard)); }},
        {"_remove_empty_games", [](SeriesStore &s) { return s._remove_empty_games(); }},
        {"_trim_games", [](SeriesStore &s) { return s._trim_games(); }},
        {"delete_game", [](SeriesStore &s) { return s.delete_game("g"); }},
        {"reset_all", [](SeriesStore &s) { return s.reset_all(); }},
        {"remove_result", [](SeriesStore &s) { return s.remove_result("r"); }},
        {"reset", [](SeriesStore &s) { return s.reset("classic", "easy"); }},
    };
    for (SeriesStore *s : {&never_opened, &failed_open, &not_a_database, &closed}) {
        EXPECT_FALSE(s->ready());
        for (const auto &[name, call] : calls)
            EXPECT_FALSE(call(*s)) << name;
        EXPECT_EQ(s->counts("classic", "easy"), zero);
        EXPECT_EQ(s->saved_games(), json::array());
        s->close();
    }

    ProbeStore reopened;
    ASSERT_TRUE(reopened.open(path));
    EXPECT_EQ(saved_ids(reopened), Ids{"g"}) << "nothing changed while closed";
    EXPECT_EQ(reopened.counts("classic", "easy"), (json{{"X", 1}, {"O", 0}, {"draw", 0}}));
}
