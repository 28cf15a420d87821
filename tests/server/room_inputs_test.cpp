// The realtime input of a step is applied room by room on the stepping threads: every
// input reaches its own room, whichever thread takes the room, with the same outcome
// as applying every input one after another on one thread.
#include "online/room_protocol.h"
#include "step_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using json = nlohmann::json;

namespace {

constexpr int ROOMS = 24;

std::string key_of(int room, int seat)
{
    return std::string(60, "0123456789abcdef"[seat]) + std::to_string(1000 + room);
}

// The same invites and ids in every book made with it, each a fresh one.
std::function<unsigned(unsigned)> counting()
{
    return [state = 1u](unsigned n) mutable {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
    };
}

// ROOMS hockey rooms, each with both seats taken, so every one plays.
void fill(RoomBook &book)
{
    for (int r = 0; r < ROOMS; ++r) {
        ASSERT_EQ(book.command(key_of(r, 1), {{"action", "create"},
                                              {"payload", {{"game", "hockey"}, {"visibility", "private"}, {"options", json::object()}}}})
                      .error,
                  "");
        ASSERT_EQ(book.command(key_of(r, 2), {{"action", "join"}, {"payload", {{"invite", book.view(key_of(r, 1))["invite"]}}}})
                      .error,
                  "");
        ASSERT_EQ(book.view(key_of(r, 1))["status"], "playing");
    }
}

// The inputs as they came, the rooms' interleaved: per seat a rising run, then one that
// was overtaken on the way (an older seq, which must not be applied), then one more.
std::vector<std::pair<std::string, json>> arrivals(const RoomBook &book)
{
    struct Plan {
        int seat;
        long long seq;
        double x;
    };
    const std::vector<Plan> plan = {{1, 1, 0.1}, {2, 1, 0.2}, {1, 2, 0.3}, {1, 4, 0.7}, {2, 2, 0.4},
                                    {1, 3, 0.9}, {2, 5, 0.6}, {2, 3, 0.95}, {1, 5, 0.25}};
    std::vector<std::pair<std::string, json>> out;
    for (const Plan &p : plan)
        for (int r = 0; r < ROOMS; ++r) {
            const std::string key = key_of(r, p.seat);
            const json room = book.view(key);
            out.push_back({key, {{"type", "rt_input"}, {"room", room["id"]}, {"round", room["round"]}, {"seq", p.seq},
                                 {"x", p.x + 0.001 * r}, {"y", p.seat == 1 ? 1.3 : 0.4}}});
        }
    return out;
}

} // namespace

TEST(RoomInputs, EachRoomTakesItsOwnWhicheverThreadAppliesThem)
{
    RoomBook one_by_one(counting()), side_by_side(counting());
    fill(one_by_one);
    fill(side_by_side);
    const json before = side_by_side.snapshot(key_of(0, 1))["state"]["targets"];
    for (const auto &[key, m] : arrivals(one_by_one))
        one_by_one.input(key, m);
    // The jobs run on four threads, and the rooms are handed out last first.
    StepPool pool(3);
    side_by_side.inputs(arrivals(side_by_side), [&pool](std::size_t n, const RoomBook::Job &job) {
        pool.run(n, [&job, n](std::size_t i) { job(n - 1 - i); });
    });
    for (int r = 0; r < ROOMS; ++r)
        for (int seat : {1, 2}) {
            const json targets = side_by_side.snapshot(key_of(r, seat))["state"]["targets"];
            EXPECT_EQ(targets, one_by_one.snapshot(key_of(r, seat))["state"]["targets"]) << "room " << r;
            EXPECT_NE(targets, before) << "room " << r;
        }
    // Seat 1 of room 0 heads for its newest input, x 0.25; the overtaken 0.9 never applied.
    const json targets = side_by_side.snapshot(key_of(0, 1))["state"]["targets"];
    EXPECT_NEAR(targets[0][0].get<double>(), 0.25, 1e-9) << targets;
    // Input of a key that holds no room, among the rest, changes nothing and stops nothing.
    std::vector<std::pair<std::string, json>> stray = {{std::string(64, 'e'), {{"x", 0.5}, {"y", 0.5}}}};
    side_by_side.inputs(stray, [](std::size_t n, const RoomBook::Job &job) {
        for (std::size_t i = 0; i < n; ++i)
            job(i);
    });
    EXPECT_EQ(side_by_side.snapshot(key_of(0, 1))["state"]["targets"], targets);
}
