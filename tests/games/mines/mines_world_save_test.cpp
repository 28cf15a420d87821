/*
 * Checks that a MinesWorld survives being written to an in-memory MinesStore and that bad stored
 * data is refused. The fixture opens a new store per test, and seeded worlds act on it, save, and
 * are continued by a second world through begin() with the record from saved_games(). The later
 * tests damage that record or the stored tiles and expect a fresh layout or a new game in their
 * place. Tiles are read back one at a time through tile(), so a damaged one shows up only on
 * lookup.
 */
#include "mines_fixture.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

struct MinesWorldSave : ::testing::Test {
    MinesStore store;
    void SetUp() override { ASSERT_TRUE(store.open(":memory:")); }
};

} // namespace

TEST_F(MinesWorldSave, AContinuedGameReadsItsChangedTilesBack)
{
    MinesWorld w = seeded_world("infinite", "easy", 31, &store);
    ASSERT_TRUE(w.act({4, 4}));
    // A flag is refused on an opened cell, so the neighbour is tried if the first move's flood
    // took (0, 0). Either way one more move is accepted, which gives the two actions expected
    // below.
    ASSERT_TRUE(w.act({0, 0}, true) || w.act({1, 0}, true));
    const std::vector<uint8_t> opened = w.tile({0, 0})->opened;
    ASSERT_TRUE(w.save());
    EXPECT_TRUE(w.dirty().empty());

    const json saved = store.saved_games()[0];
    MinesWorld again;
    // The arguments ask for a classic game, but the saved record says infinite and wins.
    again.begin(&store, "classic", "easy", saved);
    EXPECT_FALSE(again.classic());
    EXPECT_EQ(again.meta["actions"], 2);
    EXPECT_EQ(again.tile({0, 0})->opened, opened);
    EXPECT_EQ(again.tile({0, 0})->mines, w.tile({0, 0})->mines);
    // Untouched tiles are made again from the seed.
    EXPECT_EQ(again.tile({5, 5})->mines, w.tile({5, 5})->mines);
}

TEST_F(MinesWorldSave, AFailedSaveKeepsEveryDirtyTile)
{
    MinesWorld w = seeded_world("infinite", "easy", 32, &store);
    // Eighty tiles exceed the 64 clean ones the cache keeps, so only their dirty state can hold
    // them there.
    for (int i = 0; i < 80; ++i) {
        MinesTilePtr t = w.tile({i, -i});
        t->active = true;
        w.changed(t);
    }
    w.meta["actions"] = 1;
    // The trigger aborts each insert into tiles, so the save fails. The dirty set must then stay
    // whole, as it is the only sign of what is still unwritten.
    store.database()->exec("CREATE TEMP TRIGGER full BEFORE INSERT ON tiles BEGIN SELECT RAISE(ABORT, 'full'); END");
    EXPECT_FALSE(w.save());
    EXPECT_EQ(w.dirty().size(), 80u);
    EXPECT_GE(w.cached_keys().size(), 80u);
    store.database()->exec("DROP TRIGGER full");
    EXPECT_TRUE(w.save());
    EXPECT_TRUE(w.dirty().empty());
    EXPECT_EQ(w.cached_keys().size(), 64u);
    EXPECT_TRUE(w.tile({70, -70})->active) << "read back from the store";
}

TEST_F(MinesWorldSave, AMalformedStoredTileIsGeneratedAfresh)
{
    MinesWorld w = seeded_world("infinite", "easy", 33, &store);
    ASSERT_TRUE(w.act({4, 4}));
    ASSERT_TRUE(w.save());
    const std::string id = w.meta["id"];
    const json good = store.tile(id, 0, 0);
    ASSERT_FALSE(good.empty());
    // Each entry replaces one field of an otherwise good tile, by type, length or value. An x of
    // 4, for example, disagrees with the tile (0, 0) it is read for.
    const std::vector<std::pair<const char *, json>> damage = {
        {"mines", json::array({true})},
        {"opened", "yes"},
        {"x", 4},
        {"generation", -1},
        {"clues", json::array({99})},
        {"done", 1},
    };
    for (const auto &[key, value] : damage) {
        SCOPED_TRACE(key);
        json bad = good;
        bad[key] = value;
        SQLite::Statement q(*store.database(), "UPDATE tiles SET data = ?1 WHERE game = ?2");
        q.bind(1, bad.dump());
        q.bind(2, id);
        q.exec();
        MinesWorld again;
        again.begin(&store, "infinite", "easy", store.saved_games()[0]);
        const MinesTilePtr t = again.tile({0, 0});
        // The comparison is with generate(), not with the saved tile, because the first move may
        // have shifted mines away from the seed's layout.
        EXPECT_EQ(t->mines, again.generate({0, 0})->mines);
        EXPECT_EQ(std::count(t->opened.begin(), t->opened.end(), 1), 0);
    }
    // Ten mines moved by hand are not this game's tile either.
    json moved = good;
    // Flipping one cell leaves 9 or 11 mines while the field keeps its type and length, so only a
    // check on the content can refuse it.
    moved["mines"][0] = !moved["mines"][0].get<bool>();
    SQLite::Statement q(*store.database(), "UPDATE tiles SET data = ?1");
    q.bind(1, moved.dump());
    q.exec();
    MinesWorld again;
    again.begin(&store, "infinite", "easy", store.saved_games()[0]);
    EXPECT_EQ(again.tile({0, 0})->mines, again.generate({0, 0})->mines);
}

TEST(MinesMeta, ARecordOutsideTheVariantTableIsRefused)
{
    const json good = MinesWorld::new_meta("classic", "hard");
    ASSERT_TRUE(MinesRules::checked_meta(good));
    // Classic hard is 30 by 16 with 99 mines, so the first three entries contradict the table.
    // Seed 4294967296 is one above the largest accepted value.
    const std::vector<std::pair<const char *, json>> bad = {
        {"w", 9},          {"h", 30},       {"mines", 10},       {"variant", "torus"},
        {"level", "mad"},  {"seed", -1},    {"seed", 4294967296}, {"camera", json::array({1.0})},
        {"camera", json::array({"x", 1})}, {"last", json::array({0.5, 1e300})}, {"zoom", "big"},
        {"actions", -3},   {"started", 1},  {"outcome", "draw"}, {"id", ""}, {"errors", 2},
    };
    for (const auto &[key, value] : bad) {
        json m = good;
        m[key] = value;
        EXPECT_FALSE(MinesRules::checked_meta(m)) << key << " = " << value.dump();
    }
    // Whole numbers stored as reals become integers, a zoom of 9.5 is clamped to 2.2, and an
    // unknown field is passed through.
    json reals = good;
    reals["w"] = 30.0;
    reals["actions"] = 4.0;
    reals["zoom"] = 9.5;
    reals["extra"] = "kept";
    const auto checked = MinesRules::checked_meta(reals);
    ASSERT_TRUE(checked);
    EXPECT_TRUE((*checked)["w"].is_number_integer());
    EXPECT_EQ((*checked)["actions"], 4);
    EXPECT_DOUBLE_EQ((*checked)["zoom"].get<double>(), 2.2);
    EXPECT_EQ((*checked)["extra"], "kept");
    json endless = MinesWorld::new_meta("infinite", "hard");
    endless["errors"] = 40;
    endless["completed"] = 12;
    EXPECT_TRUE(MinesRules::checked_meta(endless));
    endless["outcome"] = "won";
    EXPECT_FALSE(MinesRules::checked_meta(endless)) << "an endless game never ends";

    // begin() falls back to a new game of the asked variant.
    MinesWorld w;
    json broken = good;
    broken["mines"] = 3;
    w.begin(nullptr, "infinite", "easy", broken);
    EXPECT_NE(w.meta["id"], good["id"]);
    EXPECT_FALSE(w.classic());
}
