#pragma once

#include "table/chess_opponent_cancel_engine.h"

#include <QProcess>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// One chess engine process and its pipes, driven from a worker thread that has
// no event loop: every wait is one of QProcess's blocking waits, a few
// milliseconds long, so a raised cancel token is seen at once.
class EnginePipe {
public:
    // The engine's output cut into lines. An engine cannot make it grow without
    // bound: a line longer than kCap is dropped up to its end.
    class Lines {
    public:
        static constexpr std::size_t kCap = 64 * 1024;

        void add(std::string_view bytes);
        // Consumes lines up to and including the first complete one whose first
        // word is `word`, and answers it trimmed; the lines before it are dropped.
        bool take(std::string_view word, std::string &line);
        std::size_t pending() const { return buffer_.size(); }

    private:
        std::string buffer_;
        bool skipping_ = false; // inside a line that was too long to keep
    };

    EnginePipe() = default;
    EnginePipe(const EnginePipe &) = delete;
    EnginePipe &operator=(const EnginePipe &) = delete;
    ~EnginePipe();

    // False when no process came up. The engine's stderr is thrown away, so a
    // talkative engine never blocks on a full pipe.
    bool start(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment);

    // Writes one protocol line; refuses (false) a text holding a line break,
    // which would smuggle a second command in.
    bool send(const std::string &line);

    // The first complete output line beginning with the word `token` (trimmed),
    // or "" once `deadline` (steady milliseconds, see now_ms) has passed, the
    // token was raised, or the engine has ended without writing it.
    std::string wait_for(std::string_view token, int64_t deadline, const CancelToken &cancel);

    // Asks the engine to stop and quit, gives it `grace_ms` to end, then kills
    // it; the process is reaped and its pipes are closed on every path.
    void finish(int grace_ms);

    qint64 pid() const { return process_.processId(); }

    static int64_t now_ms();

private:
    // Reads what the engine has written, up to the first line beginning with `token`.
    bool read_until(std::string_view token, std::string &line);

    QProcess process_;
    Lines lines_;
};
