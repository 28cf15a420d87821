// Each game socket is read and written on a thread of its own after the upgrade, while
// its messages are answered on the server's main thread: what one client sends is still
// answered in the order it was sent, from the first message on, the ones that came in
// while the socket was being handed over included.
#include "server_fixture.h"
#include "socket_peer.h"

#include <QDeadlineTimer>

#include <memory>
#include <string>
#include <vector>

using json = nlohmann::json;

namespace {

class GameSocketOrder : public ServerTest {};

constexpr int PEERS = 8;
constexpr int PAIRS = 40;   // with the hello, under the 200 messages a second that close a socket

// The n-th command id: malformed on purpose, so that it is answered at once, by name,
// and never counts against the command budget.
std::string id_of(int n)
{
    return "order-" + std::to_string(n);
}

} // namespace

TEST_F(GameSocketOrder, AnswersComeInTheOrderOfTheirMessagesFromTheFirstOn)
{
    std::vector<std::unique_ptr<SocketPeer>> peers;
    for (int i = 0; i < PEERS; ++i)
        peers.push_back(std::make_unique<SocketPeer>(server.port()));
    for (auto &p : peers)
        ASSERT_TRUE(p->wait_open());
    // Everything at once, the hello first: nothing waits for an answer.
    for (auto &p : peers) {
        p->send({{"v", 1}, {"type", "hello"}, {"key", p->key}});
        for (int n = 0; n < PAIRS; ++n) {
            p->send({{"type", "ping"}});
            p->send({{"v", 1}, {"type", "command"}, {"id", id_of(n)}, {"action", "create"}, {"payload", json::object()}});
        }
    }
    const auto answers = [](const SocketPeer &p) {
        std::vector<std::string> seen;
        for (const json &m : p.inbox) {
            const std::string type = m.value("type", "");
            if (type == "pong")
                seen.push_back("pong");
            else if (type == "error")
                seen.push_back(m.value("id", "") + " " + m.value("code", ""));
            else if (type == "hello")
                seen.push_back("hello");
        }
        return seen;
    };
    const QDeadlineTimer deadline(20000);
    for (auto &p : peers)
        while (answers(*p).size() < std::size_t(1 + 2 * PAIRS) && !deadline.hasExpired()
               && p->socket.state() == QAbstractSocket::ConnectedState)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    std::vector<std::string> expected = {"hello"};
    for (int n = 0; n < PAIRS; ++n) {
        expected.push_back("pong");
        expected.push_back(id_of(n) + " INPUT-INVALID");
    }
    for (std::size_t i = 0; i < peers.size(); ++i) {
        EXPECT_EQ(peers[i]->socket.state(), QAbstractSocket::ConnectedState) << "peer " << i;
        EXPECT_EQ(answers(*peers[i]), expected) << "peer " << i;
    }
}
