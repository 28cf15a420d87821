// The computer players on the screen: their delays, the wait while the rules are open
// or the window is in the background, the durak level from the settings, and a
// computer that finds nothing to do.
#include "collection_fixtures.h"
#include "collection_window.h"

#include <QtGlobal>

using namespace collection_test;
using R = CollectionRules;

namespace {

int durak_card(int rank, int suit) { return suit * 9 + rank - 6; }

QStringList *g_log = nullptr;

void keep_message(QtMsgType, const QMessageLogContext &, const QString &text)
{
    if (g_log)
        *g_log << text;
}

} // namespace

TEST(CollectionBots, TheDelayIsCountedOnlyWhileTheTableIsInView)
{
    CollectionWindow w("domino");
    ASSERT_TRUE(w.click("Mode_solo"));
    CollectionGame *g = w.game();
    EXPECT_DOUBLE_EQ(g->bot_left, 0.7) << "after a deal";
    g->state["turn"] = 1;
    g->refresh();
    const int actions = g->state["actions"];
    g->tick(0.5);
    EXPECT_EQ(g->state["actions"], actions);
    EXPECT_NEAR(g->bot_left, 0.2, 1e-9);
    // The rest of the delay waits through the rules dialog and the background. (The
    // screen's own frames run during the clicks too, so the rest is read after each.)
    ASSERT_TRUE(w.click("CollectionHelpButton"));
    double rest = g->bot_left;
    g->tick(1.0);
    EXPECT_EQ(g->bot_left, rest);
    ASSERT_TRUE(w.click("Понятно"));
    w.m.focused = false;
    rest = g->bot_left;
    g->tick(1.0);
    EXPECT_EQ(g->bot_left, rest);
    w.m.focused = true;
    ASSERT_GT(rest, 0.05);
    g->tick(rest - 0.03);
    EXPECT_EQ(g->state["actions"], actions);
    g->tick(0.06);
    EXPECT_EQ(g->state["actions"], actions + 1);
    EXPECT_DOUBLE_EQ(g->bot_left, 0.65) << "after every change";
}

TEST(CollectionBots, AColourCardDrawnThatFitsIsPlayedOneDelayLater)
{
    CollectionWindow w("uno");
    ASSERT_TRUE(w.click("Mode_solo"));
    CollectionGame *g = w.game();
    g->state = with(g->state, {{"hands", {{{0, 1}}, {{1, 2}, {3, 8}}}}, {"discard", {{0, 5}}}, {"color", 0},
                               {"stock", {{2, 2}, {0, 9}}}, {"turn", 1}, {"drawn", -1}});
    g->bot_left = 0.65;
    g->refresh();
    g->tick(0.66);
    EXPECT_EQ(g->state["turn"], 1) << "the red nine drawn fits, so the turn stays";
    EXPECT_EQ(g->state["drawn"], 2);
    g->tick(0.6);
    EXPECT_EQ(g->state["hands"][1].size(), 3u);
    g->tick(0.06);
    EXPECT_EQ(g->state["hands"][1].size(), 2u);
    EXPECT_EQ(g->state["discard"].back(), json({0, 9}));

    // A drawn card that does not fit ends the turn at once.
    g->state = with(g->state, {{"hands", {{{0, 1}}, {{1, 2}, {3, 8}}}}, {"discard", {{0, 5}}}, {"color", 0},
                               {"stock", {{2, 2}}}, {"turn", 1}, {"drawn", -1}});
    g->refresh();
    g->tick(0.7);
    EXPECT_EQ(g->state["turn"], 0);
    EXPECT_EQ(g->state["drawn"], -1);
}

TEST(CollectionBots, TheDurakLevelComesFromTheSettingsAndChoosesTheThrowIn)
{
    for (const int level : {1, 2}) {
        CollectionWindow w("durak");
        w.m.settings["durak_difficulty"] = level;
        ASSERT_TRUE(w.click("Mode_solo"));
        CollectionGame *g = w.game();
        ASSERT_EQ(g->state["difficulty"], level);
        // The computer attacks; a seven and a six lie on the table, covered, and it
        // holds two sevens and one six.
        g->state = with(g->state, {{"hands", {{durak_card(13, 1)}, {durak_card(7, 0), durak_card(6, 1), durak_card(7, 2), durak_card(12, 0)}}},
                                   {"stock", json::array()}, {"trump", 3}, {"attacker", 1}, {"defender", 0}, {"turn", 1},
                                   {"last_thrower", 1}, {"passed", json::array()}, {"limit", 6},
                                   {"table", {{{"attack", durak_card(6, 0)}, {"defense", durak_card(7, 1)}}}}});
        g->refresh();
        g->tick(1.0);
        ASSERT_EQ(g->state["table"].size(), 2u) << "level " << level;
        EXPECT_EQ(R::durak_rank(g->state["table"][1]["attack"].get<int>()), level == 2 ? 7 : 6) << "level " << level;
    }
}

TEST(CollectionBots, AComputerWithoutAnActionStopsAndSaysSo)
{
    CollectionWindow w("durak");
    ASSERT_TRUE(w.click("Mode_solo"));
    CollectionGame *g = w.game();
    // A hostile save: the thrower is to move while an attack lies uncovered and the
    // table is full, so neither a throw-in, a pass nor a take is open to it.
    g->state = with(g->state, {{"hands", {{durak_card(13, 1)}, {durak_card(8, 0)}}}, {"stock", json::array()},
                               {"attacker", 1}, {"defender", 0}, {"turn", 1}, {"last_thrower", 1},
                               {"passed", json::array()}, {"limit", 1},
                               {"table", {{{"attack", durak_card(8, 1)}, {"defense", -1}}}}});
    g->refresh();
    const json before = g->state;
    QStringList log;
    g_log = &log;
    const QtMessageHandler previous = qInstallMessageHandler(keep_message);
    g->tick(1.0);
    QTest::qWait(300);
    qInstallMessageHandler(previous);
    g_log = nullptr;
    EXPECT_EQ(g->state, before);
    ASSERT_EQ(log.filter(QStringLiteral("finds no action")).size(), 1) << "said once, then no more frames";
}
