#include "games/nuf_flight/nuf_flight_game.h"
#include "foundation/nuf_score_store.h"
#include "nuf_window.h"

#include <gtest/gtest.h>

TEST(NufFlightScores, EachLevelMergesItsOwnKeyOverTheOldSharedOne)
{
    ScoreFile file("nuf-flight.cfg");
    // Nothing there, or nothing readable: the record is 0.
    for (int level = 0; level < 3; ++level)
        EXPECT_EQ(NufFlightGame::best_from_file(file.path, level), 0);
    file.put("garbage without sections\nbest_1=oops\n");
    EXPECT_EQ(NufFlightGame::best_from_file(file.path, 1), 0);

    // An older file's shared record stands for every level until a level writes its own.
    file.put("[game]\n\nbest=15\n\n[other]\nkeep=yes\n");
    for (int level = 0; level < 3; ++level)
        EXPECT_EQ(NufFlightGame::best_from_file(file.path, level), 15);
    ASSERT_TRUE(NufFlightGame::write_best(file.path, 2, 31));
    EXPECT_EQ(NufFlightGame::best_from_file(file.path, 2), 31);
    EXPECT_EQ(NufFlightGame::best_from_file(file.path, 0), 15);
    ASSERT_TRUE(NufFlightGame::write_best(file.path, 0, 4));
    EXPECT_EQ(file.text(), "[game]\n\nbest=15\nbest_2=31\nbest_0=4\n\n[other]\n\nkeep=yes\n");

    // Values that are not whole scores read as missing.
    for (const char *value : {"-3", "1e9", "99999999999", "12a", ""}) {
        file.put(QByteArray("[game]\nbest=7\nbest_1=") + value + "\n");
        EXPECT_EQ(NufFlightGame::best_from_file(file.path, 1), 7) << value;
    }

    // A write that cannot land reports it and leaves what was there.
    file.block();
    EXPECT_FALSE(NufFlightGame::write_best(file.path, 1, 3));
    EXPECT_FALSE(NufScoreStore::write(file.path, NufScoreStore::parse("[game]\nbest=1\n")));
}

// Damaged score files: a game that sets no new record writes nothing, and a new
// record changes its own key only, so every other readable line survives.
TEST(NufFlightScores, DamagedFilesKeepEveryReadableKey)
{
    struct Case { const char *name; QByteArray text; };
    const QByteArray keys = "[game]\nbest_0=12\nbest_2=30\nbest_1=";
    const Case cases[] = {
        {"huge number", keys + "99999999999999999999\n"},
        {"wrong type", keys + "[1, 2]\n"},
        {"bad utf-8", keys + "\xff\xfe\x80\n[other]\nname=\xc3\x28\n"},
        {"over a MiB", keys + "x\n" + QByteArray(1100 * 1024, 'z') + "\n"},
        {"over a MiB on one line", keys + "x" + QByteArray(1100 * 1024, 'z') + "\n"},
    };
    for (const Case &c : cases) {
        ScoreFile file("nuf-flight.cfg");
        file.put(c.text);
        EXPECT_EQ(NufFlightGame::best_from_file(file.path, 0), 12) << c.name;
        EXPECT_EQ(NufFlightGame::best_from_file(file.path, 2), 30) << c.name;
        // One game on the damaged level without a score: nothing is rewritten.
        const int shown = NufFlightGame::best_from_file(file.path, 1);
        EXPECT_EQ(shown, 0) << c.name;
        ASSERT_TRUE(NufFlightGame::write_best(file.path, 1, shown)) << c.name;
        EXPECT_EQ(file.text(), c.text) << c.name;
        // A new record there replaces only the damaged value.
        ASSERT_TRUE(NufFlightGame::write_best(file.path, 1, 3)) << c.name;
        EXPECT_EQ(NufFlightGame::best_from_file(file.path, 0), 12) << c.name;
        EXPECT_EQ(NufFlightGame::best_from_file(file.path, 1), 3) << c.name;
        EXPECT_EQ(NufFlightGame::best_from_file(file.path, 2), 30) << c.name;
        // A lower score than the file's never lowers it.
        ASSERT_TRUE(NufFlightGame::write_best(file.path, 0, 5)) << c.name;
        EXPECT_EQ(NufFlightGame::best_from_file(file.path, 0), 12) << c.name;
    }
}
