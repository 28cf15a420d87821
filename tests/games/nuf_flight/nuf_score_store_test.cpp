#include "games/nuf_flight/nuf_flight_game.h"
#include "games/nuf_flight/nuf_score_store.h"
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
