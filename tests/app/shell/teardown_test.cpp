#include "app/events/events_page.h"
#include "app/friends/friends_page.h"
#include "app/shell/frame_driver.h"
#include "app/shell/main_window.h"
#include "app/shell/system_theme.h"
#include "online/app_updater.h"
#include "online/auth_client.h"
#include "online/network_client.h"
#include "table/table_board.h"
#include "table/table_game.h"
#include "tic/tic_experience.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

void flush()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Which watched objects died, in the order they died.
struct Deaths {
    std::vector<std::string> order;

    void watch(QObject *o, const std::string &name)
    {
        ASSERT_TRUE(o) << name;
        QObject::connect(o, &QObject::destroyed, [this, name] { order.push_back(name); });
    }
    size_t at(const std::string &name) const
    {
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i] == name)
                return i;
        return order.size();
    }
    std::string text() const
    {
        std::string s;
        for (const std::string &n : order)
            s += (s.empty() ? "" : ", ") + n;
        return s;
    }
};

struct TeardownCase {
    const char *name;
    // Puts a game on the play page and names the page widgets that use the services.
    std::function<void(Main &, Deaths &)> play;
};

void hovered_tic_round(Main &m, Deaths &d)
{
    m.selected_game = "tic";
    m.game_variant = "classic";
    m._start_game("solo");
    flush();
    ASSERT_EQ(m.current_page, "play");
    ASSERT_EQ(m.cells.size(), 9);
    QTest::mouseClick(m.cells[0], Qt::LeftButton);
    // The pointer rests on a cell, so the cell's destruction is a Leave for the hover filter.
    QTest::mouseMove(m.cells[4]);
    flush();
    ASSERT_EQ(m.hovered_cell, 4);
    for (int i = 0; i < 9; ++i)
        d.watch(m.cells[i], "cell " + std::to_string(i));
}

// A board game with a move still sliding across the board: the board holds a
// frame subscription until the slide ends.
std::function<void(Main &, Deaths &)> sliding_move(const QString &kind)
{
    return [kind](Main &m, Deaths &d) {
        m.selected_game = kind;
        m._start_game("local");
        flush();
        auto *g = m.findChild<TableGame *>(QStringLiteral("TableGame"));
        ASSERT_TRUE(g);
        ASSERT_TRUE(g->board_view);
        // A move slides only from a position the board has shown.
        for (int i = 0; i < 500 && g->board_view->shown_board.size() != 64; ++i) {
            QTest::qWait(5);
            g->refresh();
        }
        ASSERT_EQ(g->board_view->shown_board.size(), 64u);
        ASSERT_FALSE(g->moves.empty());
        g->_action({{"path", g->moves[0]["path"]}});
        ASSERT_TRUE(g->board_view->animating());
        d.watch(g, "screen");
        d.watch(g->board_view, "board");
    };
}

const TeardownCase kTeardownCases[] = {
    {"HoveredTicTacToeRound", hovered_tic_round},
    {"ChessMoveInFlight", sliding_move("chess")},
    {"DraughtsMoveInFlight", sliding_move("checkers")},
};

void PrintTo(const TeardownCase &c, std::ostream *os)
{
    *os << c.name;
}

class MainTeardown : public testing::TestWithParam<TeardownCase> {};

} // namespace

// Closing the window mid-game frees the page first: no widget of it may outlive
// the frame driver, the tic-tac-toe companion or another service it calls into.
TEST_P(MainTeardown, PageGoesBeforeTheServicesItUses)
{
    Deaths d;
    {
        auto m = std::make_unique<Main>();
        m->resize(402, 860);
        m->show();
        m->start({"--test", "--page=games"});
        flush();
        GetParam().play(*m, d);
        if (HasFatalFailure())
            return;
        d.watch(m->content, "page");
        d.watch(m->frames, "frames");
        d.watch(m->system_theme, "system theme");
        d.watch(m->tic, "tic companion");
        d.watch(m->network, "network");
        d.watch(m->auth, "auth");
        d.watch(m->friends, "friends");
        d.watch(m->events, "events");
        d.watch(m->updater, "updater");
    }
    const std::vector<std::string> services{"frames", "system theme", "tic companion", "network",
                                            "auth", "friends", "events", "updater"};
    size_t first_service = d.order.size();
    for (const std::string &s : services) {
        ASSERT_LT(d.at(s), d.order.size()) << s << " was never freed; order: " << d.text();
        first_service = std::min(first_service, d.at(s));
    }
    for (size_t i = first_service; i < d.order.size(); ++i)
        EXPECT_TRUE(std::find(services.begin(), services.end(), d.order[i]) != services.end())
            << d.order[i] << " outlived a service; order: " << d.text();
    // The frame driver is the last to go: every service may subscribe to it.
    EXPECT_EQ(d.order.back(), "frames") << d.text();
}

INSTANTIATE_TEST_SUITE_P(Games, MainTeardown, testing::ValuesIn(kTeardownCases),
                         [](const testing::TestParamInfo<TeardownCase> &info) { return std::string(info.param.name); });
