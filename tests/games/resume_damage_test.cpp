#include "foundation/damaged_fields.h"
#include "app/catalogue/game_screen.h"
#include "foundation/series_store.h"
#include "games/battleship/battleship_game.h"
#include "games/collection/collection_game.h"
#include "games/game_window.h"
#include "games/hockey/hockey_game.h"
#include "games/maze/maze_game.h"
#include "games/merge/merge_game.h"
#include "games/nufets/nufets_game.h"
#include "games/numbers/number_game.h"
#include "games/nuts/nuts_game.h"
#include "games/tower/tower_game.h"

#include <gtest/gtest.h>

#include <functional>

using nlohmann::json;

namespace {

// One game whose unfinished games are rows of a series store: where its rows live,
// how the host is told which one to open, and its sound saved game as its own screen
// writes it, taken from a fresh game.
struct Entry {
    const char *game;
    const char *store;
    QString Main::*resume;
    std::function<json(QWidget *screen, const std::string &id)> row;
    int depth = 4;   // how far into the saved game fields are damaged
};

template <typename Screen>
Screen *as(QWidget *w) { return qobject_cast<Screen *>(w); }

const Entry kEntries[] = {
    {"maze", "maze_store", &Main::maze_resume_id,
     [](QWidget *w, const std::string &id) { return json{{"id", id}, {"state", as<MazeGame>(w)->state}}; }},
    {"tower", "tower_store", &Main::tower_resume_id,
     [](QWidget *w, const std::string &id) { return json{{"id", id}, {"state", as<TowerGame>(w)->state}}; }},
    {"hockey", "hockey_store", &Main::hockey_resume_id,
     [](QWidget *w, const std::string &id) {
         return json{{"id", id}, {"state", as<HockeyGame>(w)->state}, {"mode", "solo"}, {"difficulty", 1}};
     }},
    {"battleship", "battleship_store", &Main::battleship_resume_id,
     [](QWidget *w, const std::string &id) { return json{{"id", id}, {"state", as<BattleshipGame>(w)->state}}; }},
    {"nufets", "nufets_store", &Main::nufets_resume_id,
     [](QWidget *w, const std::string &id) {
         const json s = as<NufetsGame>(w)->state;
         return json{{"id", id}, {"state", s}, {"history", {s}}};
     }},
    {"nuts", "nuts_store", &Main::nuts_resume_id,
     [](QWidget *w, const std::string &id) {
         const NutsGame *g = as<NutsGame>(w);
         return json{{"id", id}, {"state", g->state}, {"history", {g->state}}, {"origin", g->origin}};
     },
     2},   // its 3D view makes each opening slow: each field once, the stacks as a whole
    {"merge", "merge_store", &Main::merge_resume_id,
     [](QWidget *w, const std::string &id) {
         const MergeGame *g = as<MergeGame>(w);
         return json{{"id", id}, {"state", g->state}, {"history", {g->state}}, {"origin", g->origin}};
     }},
    {"numbers", "number_store", &Main::number_resume_id,
     [](QWidget *w, const std::string &id) {
         const json s = as<NumberGame>(w)->state;
         return json{{"id", id}, {"state", s}, {"history", {s}}};
     }},
};

const char *const kCollection[] = {"domino", "uno", "durak", "solitaire", "kakuro", "word"};

struct DamageWindow : GameWindow {
    DamageWindow() { start(QSize(402, 860), {}); }

    QWidget *open(const QString &game, QString Main::*resume, const QString &id)
    {
        show_detail(game);
        m.*resume = id;
        m._start_game(QStringLiteral("solo"));
        flush();
        return m.table_game.data();
    }
    void leave()
    {
        m._show_page(QStringLiteral("detail"));
        flush();
    }
};

// Whether the store's table holds a row of that id.
bool holds(SeriesStore *s, const std::string &id)
{
    for (const auto &row : s->saved_rows())
        if (row.first == id)
            return true;
    return false;
}

// Every field of the saved game, damaged in turn, goes through the detail page's list
// and the screen's resume: nothing may stop the program, a screen must come up, and
// the damaged row stays in its table.
void walk(DamageWindow &w, const QString &game, const char *store_field, QString Main::*resume,
          const std::function<json(QWidget *, const std::string &)> &row, int depth = 4)
{
    SeriesStore *store = w.m.series_store(store_field);
    ASSERT_TRUE(store) << store_field;
    QWidget *fresh = w.open(game, resume, QString());
    ASSERT_TRUE(fresh) << game.toStdString();
    const std::string id(32, 'd');
    const json sound = row(fresh, id);
    w.leave();
    ASSERT_TRUE(sound["state"].is_object()) << game.toStdString();
    int cases = 0;
    bool stopped = false;
    DamagedFields::for_each(sound, depth, [&](const json &damaged, const std::string &where) {
        if (stopped)
            return;
        ++cases;
        ASSERT_TRUE(store->delete_game(id));
        ASSERT_TRUE(store->save_game(id, damaged)) << where;
        QWidget *screen = w.open(game, resume, QString::fromStdString(id));
        ASSERT_TRUE(screen) << game.toStdString() << ' ' << where;
        // A damage the screen could not take leaves a new game on it and the row alone.
        const auto *played = dynamic_cast<GameScreen *>(screen);
        ASSERT_TRUE(played);
        const bool opened = played->puzzle_id == QString::fromStdString(id);
        w.leave();
        if (!opened) {
            EXPECT_TRUE(holds(store, id)) << game.toStdString() << ' ' << where;
        }
        stopped = testing::Test::HasFatalFailure();
    });
    EXPECT_GT(cases, 20) << game.toStdString();
    store->delete_game(id);
}

} // namespace

class ResumeDamage : public testing::TestWithParam<int> {};

TEST_P(ResumeDamage, EveryFieldOfASavedGameWithAWrongType)
{
    const Entry &e = kEntries[GetParam()];
    DamageWindow w;
    walk(w, QString::fromLatin1(e.game), e.store, e.resume, e.row, e.depth);
}

INSTANTIATE_TEST_SUITE_P(Games, ResumeDamage, testing::Range(0, int(std::size(kEntries))),
                         [](const testing::TestParamInfo<int> &info) { return std::string(kEntries[info.param].game); });

class CollectionResumeDamage : public testing::TestWithParam<const char *> {};

TEST_P(CollectionResumeDamage, EveryFieldOfASavedGameWithAWrongType)
{
    DamageWindow w;
    const QString kind = QString::fromLatin1(GetParam());
    walk(w, kind, ("collection:" + kind.toStdString()).c_str(), &Main::collection_resume_id,
         [](QWidget *s, const std::string &id) {
             const CollectionGame *g = as<CollectionGame>(s);
             return json{{"id", id}, {"state", g->state}, {"history", g->history.empty() ? json::array({g->state}) : g->history}};
         });
}

INSTANTIATE_TEST_SUITE_P(Games, CollectionResumeDamage, testing::ValuesIn(kCollection),
                         [](const testing::TestParamInfo<const char *> &info) { return std::string(info.param); });
