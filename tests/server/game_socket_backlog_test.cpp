// A game socket whose client reads nothing: what the server has for it piles up in the
// server's memory unless the connection is closed once its backlog passes a bound. The
// client here is a bare TCP socket with a small receive buffer that speaks just enough
// WebSocket to send, and never reads after the upgrade. Bounded: a minute at most, on
// loopback.
#include "server_fixture.h"
#include "socket_peer.h"

#include <QDeadlineTimer>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

using json = nlohmann::json;

namespace {

class DeafClient {
public:
    explicit DeafClient(quint16 port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int small = 4096;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval wait{5, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        if (::connect(fd_, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0)
            return;
        const std::string upgrade = "GET /net/v1/ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                                    "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                    "Sec-WebSocket-Version: 13\r\n\r\n";
        if (!write_all(upgrade))
            return;
        // The answer's head, byte by byte, so nothing after it is taken.
        std::string head;
        char c = 0;
        while (head.size() < 4096 && head.find("\r\n\r\n") == std::string::npos && ::recv(fd_, &c, 1, 0) == 1)
            head += c;
        upgraded_ = head.rfind("HTTP/1.1 101", 0) == 0;
    }
    ~DeafClient()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool upgraded() const { return upgraded_; }
    // One masked text frame; false once the server has closed the connection.
    bool send(const json &m)
    {
        const std::string text = m.dump();
        std::string frame;
        frame += char(0x81);
        if (text.size() < 126) {
            frame += char(0x80 | text.size());
        } else {
            frame += char(0x80 | 126);
            frame += char((text.size() >> 8) & 0xff);
            frame += char(text.size() & 0xff);
        }
        const char mask[4] = {0x12, 0x34, 0x56, 0x78};
        frame.append(mask, 4);
        for (std::size_t i = 0; i < text.size(); ++i)
            frame += char(text[i] ^ mask[i % 4]);
        return write_all(frame);
    }

private:
    bool write_all(const std::string &bytes)
    {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += std::size_t(n);
        }
        return true;
    }
    int fd_ = -1;
    bool upgraded_ = false;
};

} // namespace

class GameSocketBacklog : public ServerTest {};

TEST_F(GameSocketBacklog, AClientThatReadsNothingIsClosedOnceItsBacklogPassesTheBound)
{
    DeafClient deaf(server.port());
    ASSERT_TRUE(deaf.upgraded());
    ASSERT_TRUE(deaf.send({{"v", 1}, {"type", "hello"}, {"key", SocketPeer::random_hex(64)}}));
    // A room with the largest options a room may have: every answer to a command sent
    // again carries the whole room, a couple of KiB that the client never takes.
    const std::string id = SocketPeer::random_hex(32);
    const json create = {{"v", 1}, {"type", "command"}, {"id", id}, {"action", "create"},
                         {"payload", {{"game", "tic"}, {"visibility", "private"},
                                      {"options", {{"note", std::string(1900, 'x')}}}}}};
    ASSERT_TRUE(deaf.send(create));
    // 180 messages a second stay under the flood limit of 200; 4 MiB of answers take
    // about ten seconds of this.
    bool open = true;
    const QDeadlineTimer deadline(60000);
    while (open && !deadline.hasExpired()) {
        for (int i = 0; i < 18 && open; ++i)
            open = deaf.send(create);
        QThread::msleep(100);
    }
    EXPECT_FALSE(open) << "the server still takes the messages of a client that reads nothing";
    EXPECT_TRUE(server.output().contains("bytes unread")) << server.output().toStdString();
    // Everyone else is served as before.
    SocketPeer other(server.port());
    other.hello();
    other.send({{"type", "ping"}});
    EXPECT_FALSE(other.next("pong").is_null());
}
