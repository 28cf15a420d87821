// The friends, events and rooms pages fed by a hostile server: the data they list,
// then the same with one field at a time of a wrong type. The window must not throw
// and must show no broken value.
#include "hostile_server.h"
#include "hostile_window.h"
#include "app/ui/modal.h"
#include "online/auth_client.h"
#include "real_room.h"

#include <gtest/gtest.h>

using json = nlohmann::json;

namespace {

json social_data()
{
    return {{"me", {{"name", "Нюфа"}, {"code", "NUFA-1234"}}},
            {"invitations", json::array({{{"id", "i1"}, {"name", "Борис"}, {"game", "chess"}}})},
            {"incoming", json::array({{{"name", "Вера"}, {"code", "VERA-0001"}}})},
            {"friends", json::array({{{"name", "Галя"}, {"code", "GALA-0002"}, {"online", true}},
                                     {{"name", "Дима"}, {"code", "DIMA-0003"}, {"online", false}}})},
            {"outgoing", json::array({{{"name", "Егор"}, {"code", "EGOR-0004"}}})},
            {"sent", json::array({{{"id", "s1"}, {"name", "Женя"}, {"game", "tic"}}})}};
}

json events_data()
{
    return {{"tournaments", json::array({{{"title", "Неделя судоку"},
                                          {"description", "Решите больше всех."},
                                          {"status", "active"},
                                          {"score", 12},
                                          {"rank", 3},
                                          {"leaders", json::array({{{"name", "Борис"}, {"score", 40}},
                                                                   {{"name", "Вера"}, {"score", 31}}})}}})},
            {"achievements", json::array({{{"title", "Первая победа"}, {"description", "Выиграйте партию."},
                                           {"icon", "★"}, {"progress", 1}, {"target", 1}},
                                          {{"title", "Сто партий"}, {"description", "Сыграйте сто партий."},
                                           {"icon", "♞"}, {"progress", 7}, {"target", 100}}})}};
}

json open_rooms()
{
    return json::array({{{"invite", "AB1234"}, {"game", "chess"}, {"options", {{"difficulty", "easy"}}}, {"players", 1},
                         {"capacity", 2}},
                        {{"invite", "CD5678"}, {"game", "survival"}, {"options", {{"players", 4}}}, {"players", 2},
                         {"capacity", 4}}});
}

// Signs the window's account in and waits until the server has said yes.
bool sign_in(HostileWindow &w)
{
    w.server.authenticate = true;
    w.m.auth->token = QStringLiteral("token-1");
    w.m.auth->profile = {{"userId", "u1"}, {"email", "me@example.ru"}};
    return w.pump([&] { return w.m.network->account_authenticated; });
}

// Sends each changed message on `page`, then the good one again. The window rebuilds
// the page on each change by itself.
void sweep(HostileWindow &w, const QString &page, const json &good, const std::string &at, int depth = 0)
{
    w.server.send(good);
    ASSERT_TRUE(w.settle());
    w.m._show_page(page);
    ASSERT_TRUE(w.settle());
    ASSERT_EQ(HostileWindow::garbage(w.texts()), QString());
    for (const Mutation &m : mutations(good, at, depth)) {
        SCOPED_TRACE(m.where + " as " + m.as);
        EXPECT_NO_THROW({
            w.server.send(m.whole);
            ASSERT_TRUE(w.settle());
            w.paint();
        });
        EXPECT_EQ(HostileWindow::garbage(w.texts()), QString());
        EXPECT_EQ(w.m.current_page, page);
        w.server.send(good);
    }
}

} // namespace

TEST(HostilePages, FriendsEventsAndOpenRoomsTakeEveryWrongTypeWithoutBreaking)
{
    HostileServer server;
    ASSERT_TRUE(server.listening());
    HostileWindow w(server);
    ASSERT_TRUE(w.connect_now());
    ASSERT_TRUE(sign_in(w));
    {
        SCOPED_TRACE("friends");
        sweep(w, QStringLiteral("friends"), {{"type", "social_state"}, {"data", social_data()}}, "/data");
    }
    {
        SCOPED_TRACE("events");
        sweep(w, QStringLiteral("events"), {{"type", "events_state"}, {"data", events_data()}}, "/data");
    }
    {
        SCOPED_TRACE("rooms");
        w.mark_by_events = true;
        sweep(w, QStringLiteral("online"), {{"type", "rooms"}, {"rooms", open_rooms()}}, "/rooms");
    }
}

TEST(HostilePages, PagesThatShowTheHeldRoomTakeEveryWrongTypeWithoutBreaking)
{
    struct PageCase {
        const char *page, *game, *status;
        json options;
    };
    const PageCase cases[] = {
        {"online", "chess", "waiting", json::object()},
        {"games", "chess", "playing", json::object()},
        {"detail", "chess", "playing", json::object()},
        {"detail", "sudoku", "playing", {{"difficulty", "easy"}}},
        {"detail", "tic", "playing", {{"variant", "classic"}}},
        {"detail", "numbers", "playing", {{"variant", "classic"}, {"difficulty", "normal"}}},
    };
    for (const PageCase &c : cases) {
        SCOPED_TRACE(std::string(c.page) + " with a room of " + c.game);
        HostileServer server;
        HostileWindow w(server);
        ASSERT_TRUE(w.connect_now());
        // The events data carries the mark: a change of the open-room list would
        // rebuild the page once more for every case.
        ASSERT_TRUE(sign_in(w));
        w.mark_by_events = true;
        w.m.selected_game = QString::fromLatin1(c.game);
        json room = real_room(c.game, c.options).room;
        ASSERT_TRUE(room.is_object());
        room["status"] = c.status;
        if (std::string(c.status) == "waiting")
            room["members"] = json::array({{{"seat", 1}, {"online", true}}});
        // These pages read the room and the first level of its state.
        sweep(w, QString::fromLatin1(c.page), {{"type", "state"}, {"room", room}}, "/room", 2);
    }
}

TEST(HostilePages, EveryOtherMessageOfTheSocketTakesWrongTypesWithoutBreaking)
{
    HostileServer server;
    HostileWindow w(server);
    ASSERT_TRUE(w.connect_now());
    ASSERT_TRUE(sign_in(w));
    w.server.send({{"type", "social_state"}, {"data", social_data()}});
    ASSERT_TRUE(w.settle());
    w.m._show_page(QStringLiteral("friends"));
    const json messages[] = {
        {{"type", "hello"}, {"player", "p1"}},
        {{"type", "ack"}, {"id", "c1"}},
        {{"type", "error"}, {"id", "c1"}, {"code", "ROOM-FULL"}},
        {{"type", "account"}, {"authenticated", true}},
        {{"type", "social_ack"}, {"id", "s1"}, {"result", {{"name", "Нюфа"}}}},
        {{"type", "social_error"}, {"id", "s1"}, {"code", "RATE-LIMIT"}},
        {{"type", "rt_state"}, {"room", "r1"}, {"round", 1}, {"state", {{"seq", 1}}}},
    };
    for (const json &good : messages)
        for (const Mutation &m : mutations(good, "")) {
            SCOPED_TRACE(good["type"].get<std::string>() + " " + m.where + " as " + m.as);
            EXPECT_NO_THROW({
                w.server.send(m.whole);
                ASSERT_TRUE(w.settle());
                w.paint();
            });
            EXPECT_EQ(HostileWindow::garbage(w.texts()), QString());
            // A failure's dialog may come up; the next case must not wait behind it.
            for (Modal *dialog : w.m.findChildren<Modal *>())
                dialog->dispose();
            // Whatever came, the window is back in its account for the next case.
            w.server.send({{"type", "account"}, {"authenticated", true}});
            ASSERT_TRUE(w.pump([&] { return w.m.network->connected && w.m.network->account_authenticated; }));
        }
}
