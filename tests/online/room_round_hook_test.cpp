// RoomBook tells the end of each round once, whatever the game: which key sat where
// and how the scores moved over that round alone. Tic-tac-toe stands in for any game.
#include "online/room_protocol.h"

#include <gtest/gtest.h>

using json = nlohmann::json;

namespace {

const std::string KEY1(64, 'a'), KEY2(64, 'b');

struct HookedBook {
    RoomBook book{[](unsigned n) { return n / 2; }};
    std::vector<RoomBook::RoundResult> told;

    HookedBook()
    {
        book.on_round_over([this](const RoomBook::RoundResult &r) { told.push_back(r); });
        EXPECT_EQ(book.command(KEY1, {{"action", "create"},
                                      {"payload", {{"game", "tic"}, {"visibility", "private"}, {"options", {{"variant", "classic"}}}}}})
                      .error,
                  "");
        EXPECT_EQ(book.command(KEY2, {{"action", "join"}, {"payload", {{"invite", book.view(KEY1)["invite"]}}}}).error, "");
    }
    std::string act(const std::string &key, const std::string &action, json payload = json::object())
    {
        const json room = book.view(key);
        return book.command(key, {{"action", action}, {"room", room["id"]}, {"revision", room["revision"]}, {"payload", payload}})
            .error;
    }
    // Plays cells in turn, starting with `first`.
    void play(const std::string &first, std::initializer_list<int> cells)
    {
        bool one = first == KEY1;
        for (int cell : cells) {
            EXPECT_EQ(act(one ? KEY1 : KEY2, "move", {{"cell", cell}}), "") << cell;
            one = !one;
        }
    }
};

} // namespace

TEST(RoomRoundHook, EachRoundIsToldOnceWithItsOwnScoreChange)
{
    HookedBook b;
    b.play(KEY1, {0, 3, 1, 4});
    EXPECT_TRUE(b.told.empty());
    b.play(KEY1, {2});
    ASSERT_EQ(b.told.size(), 1u);
    EXPECT_EQ(b.told[0].game, "tic");
    EXPECT_EQ(b.told[0].round, 1);
    EXPECT_EQ(b.told[0].keys, (std::vector<std::string>{KEY1, KEY2}));
    EXPECT_EQ(b.told[0].scores_delta, (json{{"X", 1.0}, {"O", 0.0}, {"draw", 0.0}}));
    // A refused move after the end tells nothing more.
    EXPECT_EQ(b.act(KEY2, "move", {{"cell", 8}}), "ROUND-OVER");
    EXPECT_EQ(b.told.size(), 1u);

    // The next round opens with seat 2; only its own result is in the change.
    EXPECT_EQ(b.act(KEY1, "ready"), "");
    EXPECT_EQ(b.act(KEY2, "ready"), "");
    b.play(KEY2, {0, 3, 1, 4, 2});
    ASSERT_EQ(b.told.size(), 2u);
    EXPECT_EQ(b.told[1].round, 2);
    EXPECT_EQ(b.told[1].scores_delta, (json{{"X", 0.0}, {"O", 1.0}, {"draw", 0.0}}));
}

TEST(RoomRoundHook, ARoundVoidedByALeaveIsNotTold)
{
    HookedBook b;
    b.play(KEY1, {0, 3, 1, 4});
    EXPECT_EQ(b.act(KEY2, "leave"), "");
    EXPECT_TRUE(b.told.empty());
}
