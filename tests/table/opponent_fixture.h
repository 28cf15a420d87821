#pragma once

#include "table/chess_opponent_engine.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

// Runs the bridge against the scripted engine built beside the tests. Each
// case gets its own log, where the engine notes its pid and every line it read.
class OpponentFake : public ::testing::Test {
protected:
    Opponent::Setup fake(const char *mode, const char *move = "e2e4")
    {
        Opponent::Setup s;
        s.executable = QStringLiteral(NUFAPLAY_BINARY_DIR "/fake_engine");
        s.network = dir.filePath(QStringLiteral("net.nnue"));
        s.environment.insert(QStringLiteral("FAKE_ENGINE_MODE"), QString::fromLatin1(mode));
        s.environment.insert(QStringLiteral("FAKE_ENGINE_MOVE"), QString::fromLatin1(move));
        s.environment.insert(QStringLiteral("FAKE_ENGINE_LOG"), log_path());
        // Shorter waits keep the failure cases quick; one case keeps the real ones.
        s.uci_ms = 1000;
        s.ready_ms = 1000;
        s.search_margin_ms = 1000;
        return s;
    }

    QString log_path() const { return dir.filePath(QStringLiteral("engine.log")); }

    std::vector<std::string> log() const
    {
        std::vector<std::string> lines;
        QFile f(log_path());
        if (!f.open(QIODevice::ReadOnly))
            return lines;
        for (const QByteArray &l : f.readAll().split('\n'))
            if (!l.isEmpty())
                lines.push_back(l.toStdString());
        return lines;
    }

    // The commands the engine read, without its own pid and argument notes.
    std::vector<std::string> received() const
    {
        std::vector<std::string> lines;
        for (const std::string &l : log())
            if (l.rfind("pid ", 0) != 0 && l.rfind("args", 0) != 0)
                lines.push_back(l);
        return lines;
    }

    bool received_line(const std::string &prefix) const
    {
        for (const std::string &l : received())
            if (l.rfind(prefix, 0) == 0)
                return true;
        return false;
    }

    long engine_pid() const
    {
        for (const std::string &l : log())
            if (l.rfind("pid ", 0) == 0)
                return std::stol(l.substr(4));
        return 0;
    }

    // Neither running nor left as a zombie: kill(pid, 0) still finds a zombie.
    bool engine_gone() const
    {
        const long pid = engine_pid();
        return pid > 0 && ::kill(pid_t(pid), 0) == -1 && errno == ESRCH;
    }

    QTemporaryDir dir;
    CancelToken token;
};
