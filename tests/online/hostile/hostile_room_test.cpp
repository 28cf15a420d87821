// Every online screen fed by a hostile server on loopback: the real room of its game,
// then the same room with one field at a time changed to a value of a wrong type, and
// for the realtime games the same with their snapshots. The window must not throw, must
// stay in the game and must show no broken value; where the tables below name a field,
// the screen must keep what it showed before.
#include "games/battleship/battleship_rules.h"
#include "games/numbers/number_game.h"
#include "games/survival/survival_game.h"
#include "hostile_server.h"
#include "hostile_window.h"
#include "real_room.h"

#include <gtest/gtest.h>

#include <QPushButton>

using json = nlohmann::json;

namespace {

struct OnlineGame {
    const char *name;
    const char *game;
    json options;
    std::vector<RoomMove> moves;
    int steps = 0;
};

void PrintTo(const OnlineGame &g, std::ostream *os) { *os << g.name; }

// Both fleets placed and a shot or two: the view then holds hits and the last shot.
std::vector<RoomMove> battleship_shots()
{
    std::vector<RoomMove> out = {{1, "move", BattleshipRules::fleet_payload(BattleshipRules::generate())},
                                 {2, "move", BattleshipRules::fleet_payload(BattleshipRules::generate())}};
    for (int cell : {0, 0, 55, 55})
        for (int seat : {1, 2})
            out.push_back({seat, "move", BattleshipRules::shot_payload(cell)});
    return out;
}

std::vector<RoomMove> chess_colours()
{
    return {{1, "move", {{"kind", "color"}, {"color", "white"}}}, {2, "move", {{"kind", "color"}, {"color", "black"}}}};
}

std::vector<RoomMove> survival_run()
{
    return {{1, "move", {{"kind", "ready"}}}, {2, "move", {{"kind", "ready"}}}, {1, "move", {{"kind", "start"}}}};
}

json rt_state(const json &room, const json &state)
{
    return {{"type", "rt_state"}, {"room", room["id"]}, {"round", room["round"]}, {"state", state}};
}

std::string trace(const Mutation &m) { return m.where + " as " + m.as; }

// Puts the window into the game's real room; false when it did not get there.
bool enter(HostileWindow &w, const RealRoom &real)
{
    if (!w.connect_now())
        return false;
    w.server.send_room(real.room);
    if (!w.settle() || !w.pump([&] { return w.m.current_page == QLatin1String("play"); }))
        return false;
    if (!real.snapshot.is_null()) {
        w.server.send(rt_state(real.room, real.snapshot));
        if (!w.settle())
            return false;
    }
    return true;
}

} // namespace

class HostileRoom : public ::testing::TestWithParam<OnlineGame> {};

TEST_P(HostileRoom, EveryFieldOfAWrongTypeLeavesTheScreenStandingWithNothingBroken)
{
    const OnlineGame &g = GetParam();
    const RealRoom real = real_room(g.game, g.options, g.moves, g.steps);
    ASSERT_TRUE(real.room.is_object()) << "no room for " << g.game;
    // Half the shots come out of turn; every other move must be taken.
    EXPECT_GE(real.applied, int(g.moves.size()) / 2 + (g.moves.empty() ? 0 : 1));
    HostileServer server;
    ASSERT_TRUE(server.listening());
    HostileWindow w(server);
    ASSERT_TRUE(enter(w, real));
    w.paint();
    ASSERT_EQ(HostileWindow::garbage(w.texts()), QString());

    const auto check = [&](const Mutation &m, const json &message, const json &good) {
        SCOPED_TRACE(trace(m));
        EXPECT_NO_THROW({
            w.server.send(message);
            ASSERT_TRUE(w.settle());
            w.paint();
        });
        EXPECT_EQ(HostileWindow::garbage(w.texts()), QString());
        EXPECT_EQ(w.m.current_page, QStringLiteral("play"));
        EXPECT_EQ(w.m.game_mode, QStringLiteral("online"));
        // The next case comes after the good one, on the same ordered socket.
        w.server.send(good);
    };
    const json good_room = {{"type", "state"}, {"room", real.room}};
    for (const Mutation &m : mutations(real.room, ""))
        check(m, {{"type", "state"}, {"room", m.whole}}, good_room);
    if (!real.snapshot.is_null()) {
        const json good = rt_state(real.room, real.snapshot);
        for (const Mutation &m : mutations(good, ""))
            check(m, m.whole, good);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Games, HostileRoom,
    ::testing::Values(OnlineGame{"tic", "tic", {{"variant", "classic"}}},
                      OnlineGame{"tic_infinite", "tic", {{"variant", "infinite"}}},
                      OnlineGame{"sudoku", "sudoku", {{"difficulty", "easy"}}},
                      OnlineGame{"chess", "chess", json::object()},
                      OnlineGame{"chess_colours", "chess", json::object(), chess_colours()},
                      OnlineGame{"checkers", "checkers", json::object()},
                      OnlineGame{"numbers", "numbers", {{"variant", "classic"}, {"difficulty", "normal"}}},
                      OnlineGame{"domino", "domino", json::object()},
                      OnlineGame{"uno", "uno", json::object()},
                      OnlineGame{"durak", "durak", json::object()},
                      OnlineGame{"battleship", "battleship", json::object()},
                      OnlineGame{"battleship_shots", "battleship", json::object(), battleship_shots()},
                      OnlineGame{"hockey", "hockey", json::object(), {}, 3},
                      OnlineGame{"traffic", "traffic", {{"difficulty", 1}}, {}, 3},
                      OnlineGame{"survival_lobby", "survival", {{"players", 2}}},
                      OnlineGame{"survival_run", "survival", {{"players", 2}}, survival_run(), 40}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

struct FieldCase {
    const char *where;
    json value;
};

// A field the screen reads, broken, sent in the room and in a snapshot: the screen
// keeps the state it held and the lines it showed.
void expect_kept(HostileWindow &w, const RealRoom &real, const std::vector<FieldCase> &cases,
                 const std::function<json()> &held)
{
    const json before = held();
    const QStringList shown = w.texts();
    ASSERT_FALSE(shown.isEmpty());
    for (const FieldCase &c : cases) {
        SCOPED_TRACE(std::string(c.where) + " = " + c.value.dump());
        std::vector<json> messages = {{{"type", "state"}, {"room", with(real.room, c.where, c.value)}}};
        if (!real.snapshot.is_null() && std::string(c.where).rfind("/state", 0) == 0)
            messages.push_back(rt_state(real.room, with(json{{"state", real.snapshot}}, c.where, c.value)["state"]));
        for (const json &message : messages) {
            EXPECT_NO_THROW({
                w.server.send(message);
                ASSERT_TRUE(w.settle());
                w.paint();
            });
            EXPECT_EQ(held(), before);
            EXPECT_EQ(w.texts(), shown);
        }
    }
}

} // namespace

TEST(HostileSurvival, ABrokenLobbyOrRunStateKeepsThePreviousOne)
{
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "run" : "lobby");
        const RealRoom real =
            real_room("survival", {{"players", 2}}, running ? survival_run() : std::vector<RoomMove>{}, running ? 40 : 0);
        HostileServer server;
        HostileWindow w(server);
        ASSERT_TRUE(enter(w, real));
        auto *game = qobject_cast<SurvivalGame *>(w.m.table_game.data());
        ASSERT_TRUE(game);
        // The lines must not change with the clock while the table runs.
        game->now_ms = [] { return qint64(0); };
        game->snapshot_at = 0;
        ASSERT_TRUE(game->state.is_object());
        const json text = "x", yes = "yes";
        expect_kept(w, real,
                    {{"/state/pause_reason", nullptr}, {"/state/paused", text}, {"/state/phase", nullptr},
                     {"/state/players/0/hero", nullptr}, {"/state/players/0/ready", yes}, {"/state/players/0", nullptr},
                     {"/state/players/1", 3}, {"/state/players", text}, {"/state/players/0/seat", text},
                     {"/state/players/0/online", 1}, {"/state/players/0/chosen", text}, {"/state/host", text},
                     {"/state/level", nullptr}, {"/state/pause_by", json::array()}, {"/state/seq", text},
                     {"/state/time", text}, {"/state/kills", json::object()}, {"/state/players/0/hp", text},
                     {"/state/players/0/cards", text}, {"/state/choice_left", text}},
                    [&] { return game->state; });
    }
}

TEST(HostileNumbers, AnUndoFlagThatIsNoBooleanKeepsThePreviousState)
{
    const RealRoom real = real_room("numbers", {{"variant", "classic"}, {"difficulty", "normal"}});
    HostileServer server;
    HostileWindow w(server);
    ASSERT_TRUE(enter(w, real));
    auto *game = qobject_cast<NumberGame *>(w.m.table_game.data());
    ASSERT_TRUE(game);
    ASSERT_TRUE(game->state.is_object());
    const auto undo_enabled = [&] { return game->undo_button && game->undo_button->isEnabled(); };
    const bool undo_before = undo_enabled();
    expect_kept(w, real,
                {{"/state/can_undo", "x"}, {"/state/can_undo", 1}, {"/state/can_undo", nullptr},
                 {"/state/can_undo", json::array()}, {"/state/undo_request", "x"}, {"/state/undo_request", true}},
                [&] { return game->state; });
    EXPECT_EQ(undo_enabled(), undo_before);
}
