// The events page offscreen: the placeholder and the sign-in notice, tournaments of
// each status, and the two achievement grids.
#include "app/events/events_page.h"
#include "app/shell/main_window.h"
#include "online/achievement_store.h"
#include "online/auth_client.h"
#include "online/network_client.h"

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

using json = nlohmann::json;

// The window is never shown here, so the tests look at which widgets exist and what they hold, not
// at whether they are visible.
struct EventsRig {
    Main m;
    EventsRig()
    {
        m.resize(420, 860);
        m.start({"--test", "--page=games"});
    }
    // Stands in for a sign-in by writing the client's fields directly. The page is shown
    // afterwards because it takes its data from those fields when it is built; the events replace
    // the former ones whole, so a key left out is gone.
    void authenticate(json events)
    {
        m.network->account_authenticated = true;
        m.network->events = std::move(events);
        m._show_page("events");
    }
    // Collects the labels' texts in the order findChildren walks the widget tree, so comparing the
    // list checks the order on the page as well as the words. The search stays inside the content
    // area.
    QStringList texts(const char *name)
    {
        QStringList out;
        for (QLabel *l : m.content->findChildren<QLabel *>(name))
            out << l->text();
        return out;
    }
    QList<QWidget *> all(const char *name) { return m.content->findChildren<QWidget *>(name); }
};

TEST(EventsPage, SignedOutShowsTheNoticeAndThePlaceholderTournament)
{
    EventsRig rig;
    rig.m._show_page("events");
    ASSERT_EQ(rig.all("EventsSignIn").size(), 1);
    EXPECT_EQ(rig.texts("TournamentTitle"), QStringList{"День шахмат"});
    EXPECT_EQ(rig.texts("TournamentStatus"), QStringList{"Скоро"});
    EXPECT_EQ(rig.texts("TournamentScore"), QStringList{"Ваш результат: 0"});
    EXPECT_EQ(rig.texts("TournamentPlace"), QStringList{"Место: —"});
    EXPECT_TRUE(rig.all("TournamentLeader").isEmpty());
    // The button leads to the account settings and sets settings_auth_return along with the change
    // of page.
    rig.m.content->findChild<QPushButton *>("EventsSignInButton")->click();
    EXPECT_EQ(rig.m.current_page, "settings_account");
    EXPECT_TRUE(rig.m.settings_auth_return);
}

TEST(EventsPage, TournamentsOfEachStatusWithTheirResultsAndThreeLeaders)
{
    EventsRig rig;
    json leaders = json::array();
    // Five leaders with scores 10 down to 6, more than the page lists, so that the cut to three is
    // exercised.
    for (int i = 0; i < 5; ++i)
        leaders.push_back({{"name", "Игрок " + std::to_string(i)}, {"score", 10 - i}});
    // The entries cover incomplete data too. A missing score reads as 0 and a missing rank as a
    // dash; 12.0 is printed as 12. The last entry has no title, an unknown status and a rank that
    // is text, and falls back to "Турнир", "Скоро" and a dash.
    rig.authenticate({{"tournaments", json::array({
                          {{"title", "Идёт"}, {"status", "active"}, {"score", 7}, {"rank", 4}, {"leaders", leaders}},
                          {{"title", "Позже"}, {"status", "soon"}},
                          {{"title", "Было"}, {"status", "finished"}, {"score", 12.0}, {"rank", 1}},
                          {{"status", "paused"}, {"rank", "x"}},
                      })},
                      {"achievements", json::array()}});
    EXPECT_TRUE(rig.all("EventsSignIn").isEmpty());
    EXPECT_EQ(rig.texts("TournamentTitle"), (QStringList{"Идёт", "Позже", "Было", "Турнир"}));
    EXPECT_EQ(rig.texts("TournamentStatus"), (QStringList{"Идёт", "Скоро", "Завершён", "Скоро"}));
    EXPECT_EQ(rig.texts("TournamentScore"),
              (QStringList{"Ваш результат: 7", "Ваш результат: 0", "Ваш результат: 12", "Ваш результат: 0"}));
    EXPECT_EQ(rig.texts("TournamentPlace"), (QStringList{"Место: 4", "Место: —", "Место: 1", "Место: —"}));
    // Counted over the whole page: the first tournament gives three of its five leaders, and the
    // others have none.
    EXPECT_EQ(rig.all("TournamentLeader").size(), 3);

    // An empty list, signed in: the placeholder without the notice.
    rig.authenticate({{"tournaments", json::array()}});
    EXPECT_EQ(rig.texts("TournamentTitle"), QStringList{"День шахмат"});
    EXPECT_TRUE(rig.all("EventsSignIn").isEmpty());
}

TEST(EventsPage, LocalAchievementsAfterAWinAndOnlineOnesOnlyWhileSignedIn)
{
    EventsRig rig;
    rig.m.unlock_achievement("first_chess_win");
    // Progress of 3 towards a goal of 5 shows as "3 из 5", while the achievement unlocked without
    // a number counts as received. The one between them in the list was not touched and stays at
    // "0 из 1".
    rig.m.unlock_achievement("chess_five_wins", 3);
    rig.m._show_page("events");
    rig.m.content->findChild<QPushButton *>("EventsTab_achievements")->click();
    EXPECT_EQ(rig.m.events->view, "achievements");
    EXPECT_EQ(rig.texts("AchievementStatus"), (QStringList{"Получено", "0 из 1", "3 из 5"}));
    EXPECT_EQ(rig.texts("AchievementTitle").first(), "Первый мат");
    EXPECT_EQ(rig.all("AchievementGrid").size(), 1);
    ASSERT_EQ(rig.all("EventsOnlineEmpty").size(), 1);
    EXPECT_EQ(rig.all("EventsOnlineEmpty").first()->findChild<QLabel *>()->text(),
              "Войдите в аккаунт, чтобы видеть места в турнирах.");

    // Online ones while authenticated; their descriptions are escaped in the tooltip.
    const json online = json::array({{{"title", "1 место"}, {"description", "<b>Турнир</b>"}, {"unlockedAt", 5}},
                                     {{"title", "Без цели"}}});
    rig.authenticate({{"tournaments", json::array()}, {"achievements", online}});
    EXPECT_EQ(rig.m.events->view, "achievements") << "the tab is kept";
    EXPECT_EQ(rig.all("AchievementGrid").size(), 2);
    EXPECT_EQ(rig.texts("AchievementStatus"), (QStringList{"Получено", "0 из 1", "3 из 5", "Получено", "0 из 1"}));
    // Local badges are among those searched, so one matching tooltip anywhere is enough.
    bool escaped = false;
    for (QWidget *badge : rig.all("AchievementBadge"))
        escaped = escaped || badge->toolTip() == "&lt;b&gt;Турнир&lt;/b&gt;";
    EXPECT_TRUE(escaped);

    // The events stay in the client and only the flag changes, so the online grid must depend on
    // being signed in and not on leftover data.
    rig.m.network->account_authenticated = false;
    rig.m._show_page("events");
    EXPECT_EQ(rig.all("AchievementGrid").size(), 1);
    EXPECT_EQ(rig.all("EventsOnlineEmpty").size(), 1);

    // Signed in with none yet.
    rig.authenticate({{"achievements", json::array()}});
    // The same empty notice has another text when signed in: it tells how a place is earned
    // instead of asking for a sign-in.
    EXPECT_EQ(rig.all("EventsOnlineEmpty").first()->findChild<QLabel *>()->text(),
              "После завершения турнира занятое место появится здесь.");
}

TEST(EventsPage, TheGridHasTwoColumnsOnANarrowWindowAndFourOtherwise)
{
    EventsRig rig;
    // Set before the page is first built, so it opens on the achievements without a click on the
    // tab.
    rig.m.events->view = "achievements";
    // Shows the page twice and measures the second build. The number of columns is chosen while
    // building, from a flag that follows the width only after a layout, so a single build could
    // still use the former width.
    const auto columns = [&rig] {
        // The page is laid out after it is built: the second build sees the width's flag.
        rig.m._show_page("events");
        rig.m._show_page("events");
        // Nobody is signed in, so the first grid is the local one. columnCount includes empty
        // columns, so the result does not depend on how many badges fill the last row.
        return qobject_cast<QGridLayout *>(rig.all("AchievementGrid").first()->layout())->columnCount();
    };
    EXPECT_EQ(columns(), 2);
    EXPECT_TRUE(rig.m.compact);
    // Widening the same window checks that the flag is also cleared again, not just set at the
    // start.
    rig.m.resize(1000, 860);
    EXPECT_EQ(columns(), 4);
    EXPECT_FALSE(rig.m.compact);
}

} // namespace
