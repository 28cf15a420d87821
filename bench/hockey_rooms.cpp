// The server's processor time for 50 air-hockey matches played at once: the real server
// binary on loopback, 100 sockets in pairs, each pair in a room of its own, each socket
// sending its paddle target 30 times a second and reading every snapshot. The figure is
// the server process's user and system time over ten seconds of play, as a share of one
// core. Aim: one core at most.
#include "server_process.h"

#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QWebSocket>

#include <cmath>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

using json = nlohmann::json;

namespace {

constexpr int MATCHES = 50;
constexpr int SECONDS = 10;

QString hex(int digits)
{
    QString out;
    for (int i = 0; i < digits; ++i)
        out += QChar::fromLatin1("0123456789abcdef"[QRandomGenerator::global()->bounded(16)]);
    return out;
}

struct Peer {
    QWebSocket socket;
    json room;
    long long seq = 0, snapshots = 0;
    void send(const json &m) { socket.sendTextMessage(QString::fromStdString(m.dump())); }
    void command(const char *action, const json &payload)
    {
        json m = {{"v", 1}, {"type", "command"}, {"id", hex(32).toStdString()}, {"action", action}, {"payload", payload}};
        if (room.is_object()) {
            m["room"] = room["id"];
            m["revision"] = room["revision"];
            m["round"] = room["round"];
        }
        send(m);
    }
};

bool wait(const std::function<bool()> &done, int ms = 10000)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The server's process: the one whose command line names its data folder.
pid_t server_pid(const QString &data_dir)
{
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number)
            continue;
        QFile f(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(data_dir.toUtf8()) && pid != getpid())
            return pid;
    }
    return 0;
}

// User plus system time of a process, in seconds.
double cpu_seconds(pid_t pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return NAN;
    const QByteArray stat = f.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ServerProcess server;
    if (!server.running()) {
        std::fprintf(stderr, "the server did not start: %s\n", server.output().constData());
        return 1;
    }
    const pid_t pid = server_pid(server.data_dir());
    std::vector<std::unique_ptr<Peer>> peers;
    for (int i = 0; i < 2 * MATCHES; ++i) {
        auto peer = std::make_unique<Peer>();
        Peer *p = peer.get();
        QObject::connect(&p->socket, &QWebSocket::textMessageReceived, [p](const QString &text) {
            const json m = json::parse(text.toStdString(), nullptr, false);
            const std::string type = m.value("type", "");
            if (type == "state")
                p->room = m["room"];
            else if (type == "rt_state")
                ++p->snapshots;
        });
        QObject::connect(&p->socket, &QWebSocket::connected, [p] {
            p->send({{"v", 1}, {"type", "hello"}, {"key", hex(64).toStdString()}});
            p->send({{"type", "presence"}, {"active", true}});
        });
        p->socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/net/v1/ws").arg(server.port())));
        peers.push_back(std::move(peer));
    }
    for (int m = 0; m < MATCHES; ++m) {
        Peer &a = *peers[size_t(2 * m)], &b = *peers[size_t(2 * m + 1)];
        if (!wait([&] { return a.room.is_null() && b.room.is_null() && a.socket.isValid() && b.socket.isValid(); })) {
            std::fprintf(stderr, "socket %d did not connect\n", 2 * m);
            return 1;
        }
        a.command("create", {{"game", "hockey"}, {"visibility", "private"}});
        if (!wait([&] { return a.room.is_object(); }))
            return 1;
        b.command("join", {{"invite", a.room["invite"]}});
        if (!wait([&] { return b.room.is_object() && b.room.value("status", "") == "playing"; }))
            return 1;
    }

    // Play: every socket moves its paddle back and forth across its half.
    const double start_cpu = cpu_seconds(pid);
    QElapsedTimer clock, since_input;
    clock.start();
    since_input.start();
    long long before = 0;
    for (const auto &p : peers)
        before += p->snapshots;
    while (clock.elapsed() < SECONDS * 1000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (since_input.elapsed() < 33)
            continue;
        since_input.restart();
        const double t = clock.elapsed() / 1000.0;
        for (size_t i = 0; i < peers.size(); ++i) {
            Peer &p = *peers[i];
            const double y = p.room.value("yourSeat", 1) == 1 ? 1.3 : 0.4;
            p.send({{"v", 1}, {"type", "rt_input"}, {"room", p.room["id"]}, {"round", p.room["round"]},
                    {"seq", ++p.seq}, {"x", 0.5 + 0.4 * std::sin(t * 3 + double(i))}, {"y", y}});
        }
    }
    const double seconds = clock.elapsed() / 1000.0;
    const double used = cpu_seconds(pid) - start_cpu;
    long long after = 0;
    for (const auto &p : peers)
        after += p->snapshots;
    std::printf("hockey rooms: %d matches, %.0f snapshots a second received in all\n", MATCHES,
                double(after - before) / seconds);
    std::printf("server CPU: %.1f%% of one core (aim: at most 100%%)\n", 100 * used / seconds);
    return 0;
}
