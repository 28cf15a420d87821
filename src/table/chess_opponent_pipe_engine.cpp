#include "table/chess_opponent_pipe_engine.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

constexpr int kPollMs = 5;
constexpr int kReadChunk = 4096;
// Starting and writing are local and quick; these only bound a stuck system.
constexpr int kStartMs = 4000;
constexpr int kWriteMs = 200;
constexpr int kReapMs = 2000;

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// "bestmove" must name the whole first word: "bestmove" alone or followed by
// anything after a blank, never "bestmoves".
bool first_word_is(std::string_view line, std::string_view word)
{
    return line.substr(0, word.size()) == word && (line.size() == word.size() || blank(line[word.size()]));
}

} // namespace

void EnginePipe::Lines::add(std::string_view bytes)
{
    while (!bytes.empty()) {
        if (skipping_) {
            const auto end = bytes.find('\n');
            if (end == std::string_view::npos)
                return;
            skipping_ = false;
            bytes.remove_prefix(end + 1);
            continue;
        }
        const auto last = bytes.rfind('\n');
        const std::size_t tail = last == std::string_view::npos ? buffer_.size() + bytes.size() : bytes.size() - last - 1;
        if (tail <= kCap) {
            buffer_.append(bytes);
            return;
        }
        // The unfinished last line would pass the cap: keep what ends before
        // it and skip the rest of that line.
        if (last != std::string_view::npos)
            buffer_.append(bytes.substr(0, last + 1));
        else
            buffer_.erase(buffer_.rfind('\n') == std::string::npos ? 0 : buffer_.rfind('\n') + 1);
        skipping_ = true;
        return;
    }
}

bool EnginePipe::Lines::take(std::string_view word, std::string &line)
{
    word = trimmed(word);
    std::size_t start = 0;
    for (;;) {
        const auto end = buffer_.find('\n', start);
        if (end == std::string::npos) {
            buffer_.erase(0, start);
            return false;
        }
        const std::string_view candidate = trimmed(std::string_view(buffer_).substr(start, end - start));
        start = end + 1;
        if (first_word_is(candidate, word)) {
            line.assign(candidate);
            buffer_.erase(0, start);
            return true;
        }
    }
}

EnginePipe::~EnginePipe()
{
    finish(0);
}

bool EnginePipe::start(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
    process_.setProgram(program);
    process_.setArguments(arguments);
    process_.setProcessEnvironment(environment);
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.setReadChannel(QProcess::StandardOutput);
    process_.start(QIODevice::ReadWrite);
    return process_.waitForStarted(kStartMs);
}

bool EnginePipe::send(const std::string &line)
{
    if (line.find_first_of("\r\n") != std::string::npos || process_.state() != QProcess::Running)
        return false;
    const std::string out = line + "\n";
    if (process_.write(out.data(), qint64(out.size())) != qint64(out.size()))
        return false;
    return process_.waitForBytesWritten(kWriteMs) || process_.bytesToWrite() == 0;
}

bool EnginePipe::read_until(std::string_view token, std::string &line)
{
    char chunk[kReadChunk];
    // One chunk at a time, looking after each, so the text kept between reads
    // stays within the cap of Lines plus one chunk.
    for (;;) {
        const qint64 n = process_.read(chunk, sizeof chunk);
        if (n <= 0)
            return false;
        lines_.add(std::string_view(chunk, std::size_t(n)));
        if (lines_.take(token, line))
            return true;
    }
}

std::string EnginePipe::wait_for(std::string_view token, int64_t deadline, const CancelToken &cancel)
{
    std::string line;
    for (;;) {
        if (cancel.canceled())
            return "";
        if (lines_.take(token, line) || read_until(token, line))
            return line;
        // An engine that has ended writes nothing more; waiting on would only
        // delay the same answer.
        if (process_.state() == QProcess::NotRunning && process_.bytesAvailable() == 0)
            return "";
        const int64_t now = now_ms();
        if (now >= deadline)
            return "";
        // Wakes early when output arrives. When the wait gives up at once (the
        // output pipe is closed), the rest of the interval is slept, so the
        // loop never spins.
        const int wait = int(std::min<int64_t>(deadline - now, kPollMs));
        if (!process_.waitForReadyRead(wait)) {
            const int64_t spent = now_ms() - now;
            if (spent < wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(wait - spent));
        }
    }
}

void EnginePipe::finish(int grace_ms)
{
    if (process_.state() != QProcess::NotRunning) {
        send("stop");
        send("quit");
        const int64_t deadline = now_ms() + grace_ms;
        while (process_.state() != QProcess::NotRunning && now_ms() < deadline)
            process_.waitForFinished(kPollMs);
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(kReapMs);
        }
    }
    process_.close();
}

int64_t EnginePipe::now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
