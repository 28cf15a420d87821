// The server's realtime rooms under load: the real server binary on loopback, N rooms of
// air hockey (120 steps a second) and then of the survival game (30 a second), N = 10,
// 50, 100, 200 and 500, and last 500 of each at once. Two sockets a room, each sending its
// input 30 times a second and reading every snapshot, spread over a few client threads.
// Printed per run: the server's processor time per room (user and system, as a share of
// one core), the snapshots received against one per member per step of the time played,
// the steps some member got no snapshot of (gaps in the state's step number "seq"), and
// the longest wait between two snapshots of one room at one member; and what the clients
// themselves used meanwhile, since they share the machine with the server.
// Aim: every step's snapshot to every member, up to 500 rooms of each game.
#include "server_process.h"

#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

using json = nlohmann::json;

namespace {

constexpr int WARM_UP_MS = 1000;
constexpr int PLAY_MS = 5000;
constexpr int CLIENT_THREADS = 8;

struct Game {
    const char *name;
    double steps_per_second;
};
const Game HOCKEY{"hockey", 120}, SURVIVAL{"survival", 30};

std::string hex(int digits)
{
    std::string out;
    for (int i = 0; i < digits; ++i)
        out += "0123456789abcdef"[QRandomGenerator::global()->bounded(16)];
    return out;
}

std::int64_t now_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What the client threads share with the main one.
struct Run {
    std::atomic<int> ready{0}, failed{0};
    std::atomic<bool> measuring{false}, stop{false};
    std::mutex mutex;
    long long received = 0, missing = 0;
    std::string why_not;   // the first set-up step some room of it did not pass
    std::int64_t worst_gap_ns = 0;
    qsizetype largest = 0;
};

struct Peer {
    QWebSocket socket;
    json room;
    std::string last_answer;
    long long seq = 0, last_step = -1, received = 0, missing = 0;
    std::int64_t last_at = 0, worst_gap = 0;
    qsizetype largest = 0;   // the longest message, in UTF-16 units (the bytes for ASCII text)
    bool seat_one = false;

    void send(const json &m) { socket.sendTextMessage(QString::fromStdString(m.dump())); }
    std::string command(const char *action, const json &payload)
    {
        const std::string id = hex(32);
        json m = {{"v", 1}, {"type", "command"}, {"id", id}, {"action", action}, {"payload", payload}};
        if (room.is_object()) {
            m["room"] = room["id"];
            m["revision"] = room["revision"];
            m["round"] = room["round"];
        }
        send(m);
        return id;
    }
    void on_text(const QString &text, const Run &run)
    {
        largest = std::max(largest, text.size());
        // Snapshots come by the hundred thousand a second: this client reads only what it
        // counts, the step number, which is the only "seq" in them (the keys are sorted,
        // "type" last).
        if (text.endsWith(QLatin1String("\"type\":\"rt_state\"}"))) {
            if (!run.measuring.load(std::memory_order_relaxed))
                return;
            const std::int64_t at = now_ns();
            if (last_at != 0)
                worst_gap = std::max(worst_gap, at - last_at);
            last_at = at;
            ++received;
            const qsizetype from = text.lastIndexOf(QLatin1String("\"seq\":"));
            qsizetype to = from + 6;
            while (to < text.size() && text[to].isDigit())
                ++to;
            bool number = false;
            const long long step = from < 0 ? -1 : QStringView(text).mid(from + 6, to - from - 6).toLongLong(&number);
            // A survival run that is over goes on being sent with the same step number.
            if (number && last_step >= 0 && step > last_step + 1)
                missing += step - last_step - 1;
            if (number)
                last_step = std::max(last_step, step);
            return;
        }
        const json m = json::parse(text.toStdString(), nullptr, false);
        const std::string type = m.is_object() ? m.value("type", "") : "";
        if (type == "state")
            room = m["room"];
        else if (type == "ack" || type == "error")
            last_answer = m.value("id", "") + ":" + type;
    }
};

bool pump_until(const std::function<bool()> &done, int ms = 20000)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// One client thread: opens its rooms, plays until told to stop, adds up what it saw.
// `open` counts the client threads of the whole measurement whose sockets are all open,
// `threads` of them: no room starts before every socket is in, so that the rooms already
// playing do not hold up the handshakes of the rest.
void client_thread(quint16 port, const Game &game, int rooms, Run &run, std::atomic<int> &open, int threads)
{
    std::vector<std::unique_ptr<Peer>> peers;
    for (int i = 0; i < 2 * rooms; ++i) {
        auto peer = std::make_unique<Peer>();
        Peer *p = peer.get();
        p->seat_one = i % 2 == 0;
        QObject::connect(&p->socket, &QWebSocket::textMessageReceived, [p, &run](const QString &t) { p->on_text(t, run); });
        QObject::connect(&p->socket, &QWebSocket::connected, [p] {
            p->send({{"v", 1}, {"type", "hello"}, {"key", hex(64)}});
            p->send({{"type", "presence"}, {"active", true}});
        });
        peers.push_back(std::move(peer));
    }
    // A few connections at a time: hundreds at once overflow the server's queue of
    // connections not yet accepted, and some would wait for a retry beyond any deadline.
    constexpr std::size_t OPEN_AT_ONCE = 16;
    for (std::size_t i = 0; i < peers.size(); i += OPEN_AT_ONCE) {
        const std::size_t end = std::min(peers.size(), i + OPEN_AT_ONCE);
        for (std::size_t j = i; j < end; ++j)
            peers[j]->socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/net/v1/ws").arg(port)));
        pump_until([&] {
            for (std::size_t j = i; j < end; ++j)
                if (!peers[j]->socket.isValid())
                    return false;
            return true;
        });
    }
    // Each step of the set-up is taken by every room of the thread at once: one room
    // after another, the later ones would wait their turn while the rooms already
    // playing stream in, and the thread would start the measured time behind.
    const auto seat = [&](int r, int which) -> Peer & { return *peers[std::size_t(2 * r + which)]; };
    const auto every_room = [&](const std::function<bool(int)> &done) {
        return pump_until([&] {
            for (int r = 0; r < rooms; ++r)
                if (!done(r))
                    return false;
            return true;
        });
    };
    std::vector<std::string> ids(static_cast<std::size_t>(rooms));
    std::string failed;   // the step some room did not pass
    const auto step = [&](const char *name, bool passed) {
        if (!passed && failed.empty())
            failed = name;
        return passed;
    };
    // Sends one command from seat `which` of every room, and waits for every answer to be an ack.
    const auto each_sends = [&](int which, const std::function<std::string(Peer &, int)> &send) {
        for (int r = 0; r < rooms; ++r)
            ids[std::size_t(r)] = send(seat(r, which), r);
        if (!every_room([&](int r) { return seat(r, which).last_answer.rfind(ids[std::size_t(r)], 0) == 0; }))
            return false;
        for (int r = 0; r < rooms; ++r)
            if (seat(r, which).last_answer != ids[std::size_t(r)] + ":ack") {
                failed = "an answer " + seat(r, which).last_answer.substr(ids[std::size_t(r)].size() + 1);
                return false;
            }
        return true;
    };
    bool ok = step("the sockets opening",
                   every_room([&](int r) { return seat(r, 0).socket.isValid() && seat(r, 1).socket.isValid(); }));
    ++open;
    ok = step("the other threads' sockets opening", pump_until([&] { return open.load() == threads; }, 60000)) && ok
         && step("create", each_sends(0, [&](Peer &a, int) {
                return a.command("create", {{"game", game.name}, {"visibility", "private"}, {"options", {{"players", 2}}}});
            }))
         && step("the created room", every_room([&](int r) { return seat(r, 0).room.is_object(); }))
         && step("join", each_sends(1, [&](Peer &b, int r) { return b.command("join", {{"invite", seat(r, 0).room["invite"]}}); }))
         && step("the joined room", every_room([&](int r) {
                return seat(r, 1).room.is_object() && seat(r, 0).room.value("members", json::array()).size() == 2;
            }));
    if (ok && std::string(game.name) == "survival") {
        ok = step("ready", each_sends(0, [](Peer &a, int) { return a.command("move", {{"kind", "ready"}}); }))
             && step("ready", each_sends(1, [](Peer &b, int) { return b.command("move", {{"kind", "ready"}}); }))
             && step("start", each_sends(0, [](Peer &a, int) { return a.command("move", {{"kind", "start"}}); }));
    }
    if (!ok) {
        std::lock_guard lock(run.mutex);
        if (run.why_not.empty())
            run.why_not = failed;
    }
    if (!ok)
        ++run.failed;
    ++run.ready;

    // Input 30 times a second: the paddle back and forth, the hero walking in a circle.
    QEventLoop loop;
    QTimer input, watch;
    const std::int64_t start = now_ns();
    QObject::connect(&input, &QTimer::timeout, [&] {
        const double t = double(now_ns() - start) / 1e9;
        for (std::size_t i = 0; i < peers.size(); ++i) {
            Peer &p = *peers[i];
            if (!p.room.is_object())
                continue;
            double x, y;
            if (std::string(game.name) == "hockey") {
                x = 0.5 + 0.4 * std::sin(t * 3 + double(i));
                y = p.seat_one ? 1.3 : 0.4;
            } else {
                x = std::cos(t + double(i));
                y = std::sin(t + double(i));
            }
            p.send({{"v", 1}, {"type", "rt_input"}, {"room", p.room["id"]}, {"round", p.room["round"]},
                    {"seq", ++p.seq}, {"x", x}, {"y", y}});
        }
    });
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (run.stop.load())
            loop.quit();
    });
    input.start(33);
    watch.start(10);
    loop.exec();

    {
        std::lock_guard lock(run.mutex);
        for (const auto &p : peers) {
            run.received += p->received;
            run.missing += p->missing;
            run.worst_gap_ns = std::max(run.worst_gap_ns, p->worst_gap);
            run.largest = std::max(run.largest, p->largest);
        }
    }
    // The rooms go with their players, so the next run starts on an empty server.
    for (std::size_t i = 0; i < peers.size(); i += 2)
        peers[i]->command("close", {});
    pump_until([&] { return false; }, 300);
    for (auto &p : peers)
        p->socket.close();
    pump_until([&] { return false; }, 200);
}

// User plus system time of each thread of a process, in seconds.
std::map<QString, double> thread_seconds(qint64 pid)
{
    std::map<QString, double> out;
    for (const QString &tid : QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(QStringLiteral("/proc/%1/task/%2/stat").arg(pid).arg(tid));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray stat = f.readAll();
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        out[tid] = (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
    }
    return out;
}

// User plus system time of a process, in seconds.
double cpu_seconds(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return NAN;
    const QByteArray stat = f.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

struct Part {
    Game game;
    int rooms;
};

bool measure(ServerProcess &server, const std::vector<Part> &parts)
{
    std::vector<std::unique_ptr<Run>> runs;
    std::vector<QThread *> threads;
    std::atomic<int> open{0};
    int all_threads = 0;
    for (const Part &part : parts)
        all_threads += std::min(CLIENT_THREADS, part.rooms);
    for (const Part &part : parts) {
        runs.push_back(std::make_unique<Run>());
        Run &run = *runs.back();
        const int n = std::min(CLIENT_THREADS, part.rooms);
        for (int k = 0; k < n; ++k) {
            const int rooms = part.rooms / n + (k < part.rooms % n ? 1 : 0);
            QThread *t = QThread::create([&server, game = part.game, rooms, &run, &open, all_threads] {
                client_thread(server.port(), game, rooms, run, open, all_threads);
            });
            t->start();
            threads.push_back(t);
        }
    }
    const auto all_ready = [&] {
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (runs[i]->ready.load() < std::min(CLIENT_THREADS, parts[i].rooms))
                return false;
        return true;
    };
    while (!all_ready())
        QThread::msleep(20);
    bool ok = true;
    for (const auto &run : runs)
        ok = ok && run->failed.load() == 0;
    QThread::msleep(WARM_UP_MS);
    const double cpu_before = cpu_seconds(server.pid());
    const double client_before = cpu_seconds(QCoreApplication::applicationPid());
    const std::map<QString, double> threads_before = thread_seconds(server.pid());
    const std::int64_t start = now_ns();
    for (const auto &run : runs)
        run->measuring = true;
    QThread::msleep(PLAY_MS);
    for (const auto &run : runs)
        run->measuring = false;
    const double seconds = double(now_ns() - start) / 1e9;
    const double cpu = cpu_seconds(server.pid()) - cpu_before;
    const double client = cpu_seconds(QCoreApplication::applicationPid()) - client_before;
    double busiest = 0;
    for (const auto &[tid, used] : thread_seconds(server.pid()))
        busiest = std::max(busiest, used - (threads_before.count(tid) ? threads_before.at(tid) : 0.0));
    for (const auto &run : runs)
        run->stop = true;
    for (QThread *t : threads) {
        t->wait();
        delete t;
    }
    int all_rooms = 0;
    for (const Part &part : parts)
        all_rooms += part.rooms;
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (runs[i]->failed.load() > 0)
            std::printf("  (some %s rooms did not start: %s)\n", parts[i].game.name, runs[i]->why_not.c_str());
    std::printf("  server: %.0f%% of a core in all, its busiest thread %.0f%%; the clients here %.0f%%\n",
                100 * cpu / seconds, 100 * busiest / seconds, 100 * client / seconds);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Part &part = parts[i];
        const Run &run = *runs[i];
        const double expected = 2.0 * part.rooms * part.game.steps_per_second * seconds;
        std::printf("%-8s %4d rooms | CPU %5.2f%% of a core a room (%6.1f%% in all) | snapshots %8lld of %8.0f "
                    "expected (%5.1f%%) | steps unsent %lld | worst gap %6.1f ms (a step is %.1f ms) | largest message %lld B\n",
                    part.game.name, part.rooms, 100 * cpu / seconds / all_rooms, 100 * cpu / seconds, run.received,
                    expected, 100 * double(run.received) / expected, run.missing, double(run.worst_gap_ns) / 1e6,
                    1000 / part.game.steps_per_second, (long long)run.largest);
    }
    std::fflush(stdout);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A thousand and more sockets from one address: the per-address caps are lifted.
    ServerProcess server({QStringLiteral("--connections-per-peer=5000"), QStringLiteral("--room-creates-per-minute=0")});
    if (!server.running()) {
        std::fprintf(stderr, "the server did not start: %s\n", server.output().constData());
        return 1;
    }
    std::printf("aim: snapshots 100%% of expected and no step unsent, up to 500 rooms of each game\n");
    bool ok = true;
    for (const Game &game : {HOCKEY, SURVIVAL})
        for (int rooms : {10, 50, 100, 200, 500})
            ok = measure(server, {{game, rooms}}) && ok;
    std::printf("both games at once:\n");
    ok = measure(server, {{HOCKEY, 500}, {SURVIVAL, 500}}) && ok;
    return ok ? 0 : 1;
}
