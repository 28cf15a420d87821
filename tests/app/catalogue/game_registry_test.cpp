#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_art.h"
#include "app/shell/main_window.h"
#include "foundation/preferences.h"

#include <gtest/gtest.h>

#include <QSet>

#include <map>

namespace {

QStringList ids_of(const std::vector<StoreSpec> &stores)
{
    QStringList out;
    for (const StoreSpec &s : stores)
        out << QString::fromLatin1(s.field);
    return out;
}

} // namespace

// The catalogue is assembled from one list of entries declared in the games'
// folders; a line moved, doubled or dropped there shows here.
TEST(GameRegistry, TheCatalogueKeepsItsOrderAndEachIdOnce)
{
    const QStringList expected{"survival",  "traffic",  "nufets",     "maze",      "tower",  "hockey",    "domino",
                               "uno",       "durak",    "solitaire",  "nonogram",  "kakuro", "word",      "chess",
                               "tic",       "sudoku",   "checkers",   "battleship", "nuts",  "merge",     "nuf_snake",
                               "nuf_flight", "numbers", "mines",      "runner"};
    QStringList ids;
    for (const GameEntry &g : GAMES())
        ids << g.id;
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_FALSE(find_game("runner")->ready);
    EXPECT_FALSE(find_game("survival")->ready) << "survival is reached only by option or room";
    EXPECT_EQ(find_game("tic")->title, QStringLiteral("Крестики-нолики"));
    for (const QString &kind : collection_ids())
        EXPECT_TRUE(find_game(kind)) << kind.toStdString();
}

// A card the catalogue offers needs a picture and a screen; a screen that serves
// several games must be told which one it plays, or all of them play the first.
TEST(GameRegistry, EveryReadyGameHasWhatItsCardAndPlayNeed)
{
    std::map<QWidget *(*)(), int> sharing;
    for (const GameEntry &g : GAMES())
        if (g.screen)
            ++sharing[g.screen];
    for (const GameEntry &g : GAMES()) {
        SCOPED_TRACE(g.id.toStdString());
        if (g.ready) {
            EXPECT_TRUE(g.cover);
            EXPECT_TRUE(g.screen || g.id == QLatin1String("tic")) << "only tic-tac-toe is drawn by the window";
        }
        if (g.screen && sharing[g.screen] > 1) {
            EXPECT_TRUE(g.play.kind);
        }
        // Without a screen there is nothing to hand a saved game to or to save on leaving.
        if (!g.screen) {
            EXPECT_FALSE(g.play.resume);
            EXPECT_FALSE(g.play.saves_on_leave);
        }
        if (g.cover_image) {
            EXPECT_TRUE(g.cover);
        }
    }
    // The window hosts exactly the screens and pages the entries name.
    Main m;
    for (const GameEntry &g : GAMES()) {
        EXPECT_EQ(m.screen_factories.contains(g.id), g.screen != nullptr) << g.id.toStdString();
        EXPECT_EQ(m.detail_builders.contains(g.id), g.detail != nullptr) << g.id.toStdString();
    }
}

// Start-up opens the stores, and shut-down closes them, each in its own fixed
// order, whatever the order of the catalogue.
TEST(GameRegistry, StoresOpenAndCloseInTheirOwnOrders)
{
    const QStringList opens{"sudoku_store",      "chess_store",       "checkers_store",       "nufets_store",
                            "nonogram_store",    "maze_store",        "tower_store",          "hockey_store",
                            "battleship_store",  "nuts_store",        "collection:domino",    "collection:uno",
                            "collection:durak",  "collection:solitaire", "collection:kakuro", "collection:word",
                            "merge_store",       "number_store",      "mines_store",          "series"};
    const QStringList closes{"collection:domino", "collection:uno",  "collection:durak", "collection:solitaire",
                             "collection:kakuro", "collection:word", "mines_store",      "number_store",
                             "merge_store",       "nuts_store",      "hockey_store",     "nufets_store",
                             "nonogram_store",    "maze_store",      "tower_store",      "battleship_store",
                             "chess_store",       "checkers_store",  "sudoku_store",     "series"};
    EXPECT_EQ(ids_of(game_stores(&StoreSpec::opens)), opens);
    EXPECT_EQ(ids_of(game_stores(&StoreSpec::closes)), closes);
    QSet<QString> files;
    for (const StoreSpec &s : game_stores(&StoreSpec::opens)) {
        EXPECT_TRUE(s.make) << s.field;
        files.insert(QString::fromLatin1(s.file));
    }
    EXPECT_EQ(files.size(), opens.size()) << "two games would share one file";

    // The window holds them in the opening order, the achievements last.
    Main m;
    QStringList held;
    for (const Main::StoreSlot &slot : m.stores) {
        EXPECT_TRUE(slot.store) << slot.field;
        held << QString::fromLatin1(slot.field);
    }
    EXPECT_EQ(held, opens + QStringList{"achievement_store"});
}

// The reset's rules name keys of the preferences table, each under one game and
// one rule; a misspelt key would silently go back to its default.
TEST(GameRegistry, ResetRulesNameKnownKeysOnce)
{
    const Preferences::Dict defaults = Preferences::defaults();
    QStringList named;
    for (const GameEntry &g : GAMES()) {
        std::vector<const char *> keys = g.reset.kept;
        keys.insert(keys.end(), g.reset.dropped.begin(), g.reset.dropped.end());
        for (const auto &[key, field] : g.reset.from_host)
            keys.push_back(key);
        for (const char *key : keys) {
            EXPECT_TRUE(defaults.contains(key)) << g.id.toStdString() << ": " << key;
            named << QString::fromLatin1(key);
        }
    }
    EXPECT_EQ(QSet<QString>(named.begin(), named.end()).size(), named.size());
    EXPECT_EQ(named.size(), 17);
}

// A new room is made with the options its game's entry gives, the variant and the
// computer level for a game that gives none.
TEST(GameRegistry, RoomOptionsFollowEachGamesOwnPreferences)
{
    using nlohmann::json;
    Main m;
    m.settings["survival_players"] = 3;
    m.settings["traffic_difficulty"] = 2;
    m.settings["domino_opponents"] = 2;
    m.settings["uno_opponents"] = 3;
    m.settings["durak_opponents"] = 9;  // out of range: one opponent
    m.game_variant = "infinite";
    m.ai_difficulty = "impossible";
    m.sudoku_difficulty = "hard";
    const auto board = [&m](json o) {
        o["variant"] = "infinite";
        o["difficulty"] = "impossible";
        o["color_selection"] = true;
        return o;
    };
    const json plain{{"variant", "infinite"}, {"difficulty", "impossible"}};
    const std::pair<const char *, json> cases[] = {
        {"survival", {{"players", 3}}},
        {"traffic", {{"difficulty", 2}}},
        {"hockey", json::object()},
        {"domino", {{"players", 3}}},
        {"uno", {{"players", 4}}},
        {"durak", {{"players", 2}}},
        {"sudoku", {{"variant", "infinite"}, {"difficulty", "hard"}}},
        {"chess", board(m._chess_options())},
        {"checkers", board(m._checkers_options())},
        {"tic", plain},
        {"numbers", plain},
        {"battleship", plain},
    };
    for (const auto &[id, expected] : cases) {
        m.selected_game = id;
        EXPECT_EQ(m._network_game_options(), expected) << id;
    }
}
