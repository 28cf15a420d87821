// The survival screen on the program's window in preview mode, driven by the
// test's own frames and clock; online against a network client on a fake wire.
#include "app/shell/frame_driver.h"
#include "app/shell/main_window.h"
#include "app/ui/modal.h"
#include "foundation/preferences.h"
#include "games/survival/survival_board.h"
#include "games/survival/survival_game.h"
#include "games/survival/survival_hud.h"
#include "games/survival/survival_records.h"
#include "support/fake_transport.h"
#include "survival_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

using nlohmann::json;

namespace {

// processEvents does not deliver deferred deletions by itself, so they are sent explicitly between
// two passes. The second pass handles whatever the deletions posted, and lookups afterwards no
// longer find replaced widgets.
void flush()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Owns the whole window for one test, started with --test, and a hand-set clock. The game screen
// belongs to the window, so pointers from game() and play() must not outlive this object.
struct SurvivalWindow {
    Main m;
    qint64 now = 0;

    explicit SurvivalWindow(QSize size = QSize(402, 860), const QStringList &extra = {})
    {
        m.resize(size);
        m.show();
        m.start(QStringList{"--test", "--page=games"} + extra);
        m.selected_game = "survival";
    }
    // Looked up again on every call because showing a page can replace the screen. Null when no
    // game is open or the open one is another game.
    SurvivalGame *game() const
    {
        return m.table_game ? qobject_cast<SurvivalGame *>(m.table_game.data()) : nullptr;
    }
    SurvivalGame *play(const QString &mode)
    {
        m.game_mode = mode;
        m._show_page("play");
        flush();
        SurvivalGame *g = game();
        if (g) {
            // From here on only the test's own frame() calls advance the game. Left subscribed,
            // the window's frames would add time of their own and break the exact checks.
            if (m.frames)
                m.frames->unsubscribe(g->frame_id);
            // Puts the test's clock in place of the real one, so waiting is done by adding
            // milliseconds to now.
            g->now_ms = [this] { return now; };
        }
        return g;
    }
    // Returns the first visible button with exactly this text, or null. Hidden buttons are
    // skipped, since the same text may exist on a page that is not shown. Ask again after a click,
    // because the click may rebuild the widgets.
    QPushButton *button(const QString &text) const
    {
        flush();
        for (QPushButton *b : m.findChildren<QPushButton *>())
            if (b->isVisible() && b->text() == text)
                return b;
        return nullptr;
    }
    // Collects the texts of the overlay's labels whether or not they are visible, so a match
    // proves that the text was built, not that it is on screen. Empty without a game.
    QStringList lines() const
    {
        flush();
        QStringList out;
        if (SurvivalGame *g = game())
            for (QLabel *l : g->overlay->findChildren<QLabel *>())
                out << l->text();
        return out;
    }
};

// Builds the room as the server would send it to the given seat. The members are taken from the
// state's players and are online, so the two lists cannot disagree.
json lobby_room(const json &state, int seat, long long round = 1)
{
    json members = json::array();
    for (const json &p : state["players"])
        members.push_back({{"seat", p["seat"]}, {"online", true}});
    // Static, so the number keeps rising across calls and tests: the first room gets 4, the next
    // 5.
    static int revision = 3;
    return {{"id", "room1"},      {"revision", ++revision},        {"round", round},     {"game", "survival"},
            {"status", "playing"}, {"invite", "SV1234"}, {"visibility", "private"}, {"capacity", 4},
            {"members", members},  {"yourSeat", seat},    {"ready", json::array()}, {"state", state},
            {"scores", json::object()}, {"options", {{"players", 4}}}};
}

class SurvivalGameTest : public SurvivalTest {};

} // namespace

TEST_F(SurvivalGameTest, ALongSoloFrameRunsThreeStepsAndADialogPauses)
{
    SurvivalWindow w;
    SurvivalGame *g = w.play("solo");
    ASSERT_TRUE(g);
    ASSERT_EQ(g->state.value("phase", ""), "running");
    EXPECT_EQ(g->state["run_id"].get<std::string>().size(), 32u);
    // The generator works modulo 2147483647, so a usable seed lies between 1 and 2147483646; zero
    // would repeat itself for ever.
    const double rng = g->state["rng"].get<double>();
    EXPECT_GE(rng, 1);
    EXPECT_LE(rng, 2147483646);
    const double before = g->state["time"].get<double>();
    // Half a second is more than one frame may catch up on, so the clock moves by three steps and
    // the rest is not played. The difference is measured because opening the page may already have
    // run frames.
    g->frame(0.5);
    EXPECT_NEAR(g->state["time"].get<double>() - before, 3 * SurvivalGame::STEP, 1e-9);

    auto *dialog = new Modal(&w.m);
    dialog->title = "x";
    dialog->popup_centered();
    flush();
    g->frame(1.0 / 60);
    EXPECT_TRUE(g->state["paused"].get<bool>());
    EXPECT_EQ(g->state["pause_by"], 1);
    EXPECT_EQ(g->state["pause_reason"], "manual");
    EXPECT_TRUE(w.lines().contains("Игрок 1 поставил паузу"));
    EXPECT_FALSE(g->zoom_controls->isVisible());
    dialog->dispose();
    flush();
    // Closing the dialog does not resume the run: a further frame leaves the time as it was until
    // the button is pressed.
    const double paused_at = g->state["time"].get<double>();
    g->frame(0.2);
    EXPECT_DOUBLE_EQ(g->state["time"].get<double>(), paused_at);
    ASSERT_TRUE(w.button("Продолжить"));
    w.button("Продолжить")->click();
    EXPECT_FALSE(g->state["paused"].get<bool>());
    EXPECT_TRUE(g->zoom_controls->isVisible());
}

// Setting 0 means the mage and 1 the archer. An argument overrides the setting, and with both
// arguments present the mage is chosen.
TEST_F(SurvivalGameTest, TheHeroComesFromTheSettingAndTheMageArgumentWins)
{
    EXPECT_EQ(SurvivalGame::solo_hero(0, {}), "mage");
    EXPECT_EQ(SurvivalGame::solo_hero(1, {}), "archer");
    EXPECT_EQ(SurvivalGame::solo_hero(0, {"--survival-hero=archer"}), "archer");
    EXPECT_EQ(SurvivalGame::solo_hero(1, {"--survival-hero=mage", "--survival-hero=archer"}), "mage");
}

// The seats setting holds the number of players, not the tab's place; the hero its index.
TEST_F(SurvivalGameTest, TheDetailTabsStoreTheHeroAndTheNumberOfSeats)
{
    SurvivalWindow w;
    w.m.settings["survival_players"] = 3;
    w.m._show_page("detail");
    ASSERT_TRUE(w.button("3"));
    EXPECT_TRUE(w.button("3")->property("active").toBool());
    EXPECT_FALSE(w.button("2")->property("active").toBool());
    w.button("4")->click();
    EXPECT_EQ(Preferences::intValue(w.m.settings, "survival_players"), 4);
    // The click showed the page again, so the button is fetched anew instead of reusing the
    // earlier pointer.
    ASSERT_TRUE(w.button("4"));
    EXPECT_TRUE(w.button("4")->property("active").toBool()) << "the page is shown again with the choice";
    w.button("2")->click();
    EXPECT_EQ(Preferences::intValue(w.m.settings, "survival_players"), 2);
    w.button("Лучник")->click();
    EXPECT_EQ(Preferences::intValue(w.m.settings, "survival_hero"), 1);
    EXPECT_EQ(Preferences::intValue(w.m.settings, "survival_players"), 2);
    ASSERT_TRUE(w.button("Лучник"));
    EXPECT_TRUE(w.button("Лучник")->property("active").toBool());
}

TEST_F(SurvivalGameTest, ZoomButtonsStopAtTheirLimits)
{
    SurvivalWindow w;
    SurvivalGame *g = w.play("solo");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->zoom_label->text(), "100%");
    EXPECT_FALSE(g->zoom_out->isEnabled());
    // Ten clicks are enough to reach the limit; clicking a disabled button does nothing in Qt, so
    // surplus clicks do no harm.
    for (int i = 0; i < 10; ++i)
        g->zoom_in->click();
    EXPECT_EQ(g->zoom_label->text(), "250%");
    EXPECT_FALSE(g->zoom_in->isEnabled());
    EXPECT_TRUE(g->zoom_out->isEnabled());
}

TEST_F(SurvivalGameTest, TheEndIsRecordedOncePerScreenAndTheBestOnlyRises)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("survival-records.cfg");
    SurvivalWindow w;
    SurvivalGame *g = w.play("solo");
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->records_path.isEmpty());   // preview mode keeps nothing
    // Must be set before the run ends, because refresh() writes the record when it first shows the
    // end. 95.5 seconds are then displayed as 01:35, the half second dropped.
    g->records_path = path;
    g->state["time"] = 95.5;
    g->state["level"] = 4;
    g->state["kills"] = 31;
    SurvivalRules::end(g->state);
    g->refresh();
    ASSERT_TRUE(w.lines().contains("Забег завершён")) << w.lines().join("|").toStdString();
    EXPECT_TRUE(w.lines().join("\n").contains("01:35 · Уровень 4"));
    ASSERT_TRUE(w.button("Новый забег"));
    ASSERT_TRUE(w.button("К играм"));
    // Indexed by the number of players minus one: r[0] holds solo runs and r[2] runs of three.
    std::array<SurvivalRecords::Record, 4> r;
    ASSERT_TRUE(SurvivalRecords::read(path, r));
    EXPECT_NEAR(r[0].best, 95.5, 1e-6);
    // The overlay rebuilt for another reason writes nothing more.
    QFile::remove(path);
    // Clearing the key makes refresh() build the overlay again. The file was removed first, so a
    // second write would show up as the file coming back.
    g->ui_key.clear();
    g->refresh();
    EXPECT_FALSE(QFile::exists(path));

    // The second solo run is shorter: the best stays at 95.5, while the last level and kills
    // become 2 and 9. No run of two is added, so r[1] keeps its zero.
    ASSERT_TRUE(SurvivalRecords::add(path, 1, 95.5, 4, 31));
    ASSERT_TRUE(SurvivalRecords::add(path, 1, 40, 2, 9));
    ASSERT_TRUE(SurvivalRecords::add(path, 3, 12, 1, 3));
    ASSERT_TRUE(SurvivalRecords::read(path, r));
    EXPECT_NEAR(r[0].best, 95.5, 1e-6);
    EXPECT_EQ(r[0].last_level, 2);
    EXPECT_EQ(r[0].last_kills, 9);
    EXPECT_NEAR(r[2].best, 12, 1e-6);
    EXPECT_EQ(r[1].best, 0);
}

TEST_F(SurvivalGameTest, OnlineLobbyStartRulesAndStateAdoption)
{
    SurvivalWindow w;
    ClientRig rig;
    rig.connect_now();
    w.m.network = rig.client.get();
    json s = SurvivalRules::initial();
    SurvivalRules::add_player(s, 1);
    SurvivalRules::add_player(s, 2);
    s["seq"] = 5;
    rig.feed({{"type", "state"}, {"room", lobby_room(s, 2)}});
    SurvivalGame *g = w.play("online");
    ASSERT_TRUE(g);
    g->now_ms = [&w] { return w.now; };
    g->update_network();
    ASSERT_TRUE(g->state.is_object());
    EXPECT_EQ(g->seat(), 2);
    EXPECT_TRUE(w.lines().contains("Лобби · SV1234"));
    EXPECT_FALSE(w.button("НАЧАТЬ"));   // seat 2 is not the host

    // The host seat sees НАЧАТЬ, disabled until two heroes are ready and online.
    rig.feed({{"type", "state"}, {"room", lobby_room(s, 1)}});
    // A new room state is followed by update_network() by hand, whereas the snapshots further down
    // are visible in the game's state as soon as they are fed.
    g->update_network();
    ASSERT_TRUE(w.button("НАЧАТЬ"));
    EXPECT_FALSE(w.button("НАЧАТЬ")->isEnabled());
    s["players"][0]["ready"] = true;
    s["players"][1]["ready"] = true;
    rig.feed({{"type", "state"}, {"room", lobby_room(s, 1)}});
    g->update_network();
    ASSERT_TRUE(w.button("НАЧАТЬ")) << w.lines().join("|").toStdString() << rig.client->room.dump();
    EXPECT_TRUE(w.button("НАЧАТЬ")->isEnabled());
    w.button("НАЧАТЬ")->click();
    const auto commands = rig.wire->sent_of("command");
    ASSERT_FALSE(commands.empty());
    // The start travels as an ordinary move, with its real kind inside the payload.
    EXPECT_EQ(commands.back()["action"], "move");
    EXPECT_EQ(commands.back()["payload"]["kind"], "start");
    // While that command is pending the lobby's buttons wait.
    EXPECT_FALSE(w.button("Покинуть лобби")->isEnabled());

    // Snapshots: the same seq is taken, an older one is not, a new round's room state is.
    SurvivalRules::start(s);
    s["seq"] = 9;
    json snap = {{"type", "rt_state"}, {"room", "room1"}, {"round", 1}, {"state", s}};
    rig.feed(snap);
    EXPECT_EQ(g->state["seq"], 9);
    EXPECT_EQ(g->state["phase"], "running");
    // Only the time changes here, so seeing 1.0 proves that a snapshot with an equal seq of 9 is
    // still applied.
    s["time"] = 1.0;
    snap["state"] = s;
    rig.feed(snap);
    EXPECT_EQ(g->state["time"], 1.0);
    s["seq"] = 8;
    s["time"] = 2.0;
    snap["state"] = s;
    rig.feed(snap);
    EXPECT_EQ(g->state["time"], 1.0);
    snap["round"] = 2;
    rig.feed(snap);
    EXPECT_EQ(g->state["time"], 1.0);   // another round's snapshot before its room state
    // Seq 1 is far below 9, yet it is accepted because the room state brings round 2, and
    // numbering starts over with a round.
    s["seq"] = 1;
    rig.feed({{"type", "state"}, {"room", lobby_room(s, 1, 2)}});
    g->update_network();
    EXPECT_EQ(g->round_number, 2);
    EXPECT_EQ(g->state["seq"], 1);

    // Silence over two seconds covers the world.
    w.now += 2500;
    // No message has arrived for 2500 ms of the test's clock, which is past the limit of two
    // seconds; no real waiting is needed.
    g->refresh();
    EXPECT_TRUE(w.lines().contains("Восстановление связи…"));
    EXPECT_FALSE(g->pause_button->isEnabled());
}

TEST_F(SurvivalGameTest, OnlineTheStickGoesOutThirtyTimesASecond)
{
    SurvivalWindow w;
    ClientRig rig;
    rig.connect_now();
    w.m.network = rig.client.get();
    json s = SurvivalRules::initial();
    SurvivalRules::add_player(s, 1);
    SurvivalRules::add_player(s, 2);
    SurvivalRules::start(s);
    rig.feed({{"type", "state"}, {"room", lobby_room(s, 1)}});
    SurvivalGame *g = w.play("online");
    ASSERT_TRUE(g);
    // The key is placed in the set directly, and the focus flags are set by hand, so the result
    // does not depend on the platform giving the window focus.
    g->keys_down.insert(Qt::Key_D);
    g->suspended = false;
    w.m.focused = true;
    // Sixty frames make one second, which should give 30 sends. One more or less is allowed for
    // rounding when sixtieths are summed.
    for (int i = 0; i < 60; ++i)
        g->frame(1.0 / 60);
    const auto inputs = rig.wire->sent_of("rt_input");
    EXPECT_GE(inputs.size(), 29u);
    EXPECT_LE(inputs.size(), 31u);
    ASSERT_FALSE(inputs.empty());
    EXPECT_EQ(inputs.back()["x"], 1.0);
    EXPECT_EQ(inputs.back()["room"], "room1");
}
