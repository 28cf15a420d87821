// The scoring and ordering of mini-tournaments, the --tournament option, and the events
// data an account is sent, on a real database in a temporary folder.
#include "events_service.h"
#include "tournament_ranking.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using json = nlohmann::json;
using TournamentRanking::Entry;

// A win is worth 2 points, a draw 1 to each seat, a loss 0. An empty result means the round is not
// scored at all, which is different from a list of zeros. The last case shows that absent seats
// and an absent "draw" read as 0: with three seats, {"3": 1} gives {0, 0, 2}.
TEST(TournamentRanking, PointsFromTheChangeOfTheScores)
{
    struct Case {
        json delta;
        int seats;
        // Index 0 belongs to seat "1", index 1 to seat "2".
        std::vector<int> points;
    } cases[] = {
        {{{"1", 1}, {"2", 0}, {"draw", 0}}, 2, {2, 0}},
        {{{"1", 0}, {"2", 1.0}, {"draw", 0}}, 2, {0, 2}},
        {{{"1", 0}, {"2", 0}, {"draw", 1}}, 2, {1, 1}},
        {{{"1", 0}, {"2", 0}, {"draw", 0}}, 2, {}},        // no outcome
        {{{"1", 1}, {"2", 1}}, 2, {}},                      // two winners at once
        {{{"1", -1}, {"draw", 0}}, 2, {}},
        {{{"1", "1"}}, 2, {}},                              // not a number
        {json::array(), 2, {}},
        {{{"X", 0}, {"O", 0}, {"draw", 1}}, 2, {}},        // not counted by seat
        {{{"3", 1}}, 3, {0, 0, 2}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TournamentRanking::points(c.delta, c.seats), c.points) << c.delta.dump();
}

TEST(TournamentRanking, EqualPointsShareAPlaceAndTheNextSkips)
{
    // Entries are user, points, games played. a, b and c all have 4 points, so b's extra game only
    // puts it last of the three and does not cost it the first place; d has three entries ahead of
    // it and gets 4.
    const std::vector<Entry> out = TournamentRanking::ranked(
        {{"d", 1, 1}, {"b", 4, 3}, {"a", 4, 2}, {"c", 4, 2}, {"e", 0, 5}});
    std::string order;
    std::vector<int> ranks;
    for (const Entry &e : out) {
        order += e.user.toStdString();
        ranks.push_back(e.rank);
    }
    EXPECT_EQ(order, "acbde");   // fewer games first within a place, then the id
    EXPECT_EQ(ranks, (std::vector<int>{1, 1, 1, 4, 5}));
    EXPECT_TRUE(TournamentRanking::ranked({}).empty());
}

TEST(TournamentOption, ParsesTimesAndRefusesBadFields)
{
    QString error;
    // A time may be ISO text or a number of seconds since the epoch, and one announcement may mix
    // both. Spaces around the title are trimmed.
    const std::optional<Tournament> t = Tournament::parse(
        QStringLiteral(R"({"id":"chess-day","game":"chess","title":" День шахмат ","startsAt":"2027-01-09T09:00:00Z","endsAt":1800000000})"),
        &error);
    ASSERT_TRUE(t) << error.toStdString();
    EXPECT_EQ(t->title, "День шахмат");
    EXPECT_EQ(t->starts_at, 1799485200);
    // The start second already belongs to the tournament, the end second no longer does.
    EXPECT_EQ(t->status(1799485199), "soon");
    EXPECT_EQ(t->status(1799485200), "active");
    EXPECT_EQ(t->status(1800000000), "finished");
    // After the text that is no JSON, each entry spoils one field: id, unknown game, empty title,
    // an end equal to the start, a time without a zone, a control character in the title, a
    // missing start.
    const char *bad[] = {
        "not json",
        R"({"id":"Chess Day","game":"chess","title":"x","startsAt":1,"endsAt":2})",
        R"({"id":"d","game":"nothing","title":"x","startsAt":1,"endsAt":2})",
        R"({"id":"d","game":"chess","title":"","startsAt":1,"endsAt":2})",
        R"({"id":"d","game":"chess","title":"x","startsAt":2,"endsAt":2})",
        R"({"id":"d","game":"chess","title":"x","startsAt":"2027-01-09T09:00:00","endsAt":1800000000})",
        R"({"id":"d","game":"chess","title":"x\u0007","startsAt":1,"endsAt":2})",
        R"({"id":"d","game":"chess","title":"x","endsAt":2})",
    };
    for (const char *text : bad)
        EXPECT_FALSE(Tournament::parse(QString::fromUtf8(text), &error)) << text;
}

// The service asks for the time through a lambda over `now`, so a test moves the clock by
// assigning to it. `dir` is declared before `service` so that the service is destroyed first,
// while its database's folder still exists.
class EventsServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString error;
        ASSERT_TRUE(service.open(dir.filePath("events.sqlite"), &error)) << error.toStdString();
        // At the starting time of 150 this one is running, and the next, from 500 to 600, has yet
        // to begin.
        ASSERT_TRUE(service.add({"day", "chess", "День шахмат", "", 100, 200}));
        ASSERT_TRUE(service.add({"later", "chess", "Позже", "", 500, 600}));
    }
    // The index must exist: nlohmann's operator[] on a const array does not check it.
    static json entry(const json &data, std::size_t i) { return data["tournaments"][i]; }

    QTemporaryDir dir;
    qint64 now = 150;
    EventsService service{[this] { return now; }, [](const QString &user) { return QStringLiteral("Игрок ") + user; }};
};

TEST_F(EventsServiceTest, OnlyRoundsOfTheGameWhileItRunsCount)
{
    const json white_wins = {{"1", 1}, {"2", 0}, {"draw", 0}};
    // The answer lists the accounts that took part in a scored round, the loser with 0 points
    // included.
    EXPECT_EQ(service.round_finished("chess", {"u1", "u2"}, white_wins), (std::vector<QString>{"u1", "u2"}));
    EXPECT_TRUE(service.round_finished("checkers", {"u1", "u2"}, white_wins).empty());
    // A seat without an account plays for nobody; the other still scores.
    EXPECT_EQ(service.round_finished("chess", {"", "u2"}, {{"1", 0}, {"2", 0}, {"draw", 1}}),
              (std::vector<QString>{"u2"}));
    // Exactly the end time, so the round below comes too late to count.
    now = 200;
    EXPECT_TRUE(service.round_finished("chess", {"u1", "u2"}, white_wins).empty());

    const json u2 = service.state("u2");
    EXPECT_EQ(entry(u2, 0)["status"], "finished");
    // 0 for the lost game and 1 for the draw; u1 keeps the 2 from its win and stays ahead.
    EXPECT_EQ(entry(u2, 0)["score"], 1);
    EXPECT_EQ(entry(u2, 0)["rank"], 2);
    EXPECT_EQ(entry(u2, 0)["leaders"], (json{{{"name", "Игрок u1"}, {"score", 2}}, {{"name", "Игрок u2"}, {"score", 1}}}));
    EXPECT_EQ(entry(u2, 1)["status"], "soon");
    ASSERT_EQ(u2["achievements"].size(), 1u);
    EXPECT_EQ(u2["achievements"][0]["icon"], "2");
    EXPECT_EQ(u2["achievements"][0]["description"], "Место 2 из 2, очков: 1");
    EXPECT_TRUE(service.state("stranger")["achievements"].empty());
    // Rank 0 stands for an account with no result in the tournament.
    EXPECT_EQ(entry(service.state("stranger"), 0)["rank"], 0);
}

TEST_F(EventsServiceTest, ResultsAndAnnouncementsSurviveARestart)
{
    // The change may leave out "draw"; u1 still gets its 2 points.
    service.round_finished("chess", {"u1", "u2"}, {{"1", 1}, {"2", 0}});
    // Announced again with a new title: the same tournament, its results kept.
    EventsService again{[this] { return now; }, [](const QString &user) { return user; }};
    QString error;
    ASSERT_TRUE(again.open(dir.filePath("events.sqlite"), &error)) << error.toStdString();
    ASSERT_TRUE(again.add({"day", "chess", "Шахматный день", "", 100, 200}));
    const json u1 = again.state("u1");
    // Only "day" was announced to the second service, so "later" must have come from the database
    // file.
    ASSERT_EQ(u1["tournaments"].size(), 2u);
    EXPECT_EQ(entry(u1, 0)["title"], "Шахматный день");
    EXPECT_EQ(entry(u1, 0)["score"], 2);
    EXPECT_EQ(entry(u1, 0)["rank"], 1);
}

} // namespace
