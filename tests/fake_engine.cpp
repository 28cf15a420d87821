// A stand-in UCI engine for the engine bridge's tests. FAKE_ENGINE_MODE picks
// how it misbehaves, FAKE_ENGINE_MOVE is the move it answers (e2e4 unless set),
// and FAKE_ENGINE_LOG names a file where it notes its pid, its arguments and
// every line it reads, so a test can see what the bridge sent and when.
//
// Modes: normal, no-uciok, no-readyok, silent-go, ignore-quit, stderr-flood,
// stdout-flood.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

std::string env(const char *name, const char *fallback)
{
    const char *v = std::getenv(name);
    return v && *v ? v : fallback;
}

FILE *log_file = nullptr;

void note(const std::string &text)
{
    if (!log_file)
        return;
    std::fprintf(log_file, "%s\n", text.c_str());
    std::fflush(log_file);
}

void say(const std::string &line)
{
    std::cout << line << '\n' << std::flush;
}

void idle_forever()
{
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

} // namespace

int main(int argc, char **argv)
{
    const std::string mode = env("FAKE_ENGINE_MODE", "normal");
    // Set but empty means a bare "bestmove".
    const char *chosen = std::getenv("FAKE_ENGINE_MOVE");
    const std::string move = chosen ? chosen : "e2e4";
    const std::string log = env("FAKE_ENGINE_LOG", "");
    if (!log.empty())
        log_file = std::fopen(log.c_str(), "a");
    note("pid " + std::to_string(getpid()));
    std::string args = "args";
    for (int i = 1; i < argc; ++i)
        args += std::string(" ") + argv[i];
    note(args);
    if (mode == "ignore-quit")
        std::signal(SIGTERM, SIG_IGN);

    std::string line;
    while (std::getline(std::cin, line)) {
        note(line);
        if (line == "uci") {
            if (mode == "stderr-flood") {
                // Far more than a pipe holds: this blocks unless the reader drains it.
                const std::string noise(1024, 'e');
                for (int i = 0; i < 8 * 1024; ++i)
                    std::cerr << noise << '\n';
                std::cerr << std::flush;
            }
            if (mode == "stdout-flood") {
                const std::string noise(1024 * 1024, 'o');
                for (int i = 0; i < 4; ++i)
                    std::cout << noise;
                std::cout << '\n';
                for (int i = 0; i < 2000; ++i)
                    std::cout << "info string filler line " << i << '\n';
            }
            say("id name Fake Engine");
            say("option name Threads type spin default 1 min 1 max 1");
            if (mode != "no-uciok")
                say("uciok");
        } else if (line == "isready") {
            if (mode != "no-readyok")
                say("readyok");
        } else if (line.rfind("go", 0) == 0) {
            if (mode != "silent-go") {
                say("info depth 1 score cp 0");
                say(move.empty() ? "bestmove" : "bestmove " + move);
            }
        } else if (line == "quit") {
            if (mode != "ignore-quit")
                return 0;
        }
    }
    // Input closed. An engine that ignores quit ignores that too.
    if (mode == "ignore-quit")
        idle_forever();
    return 0;
}
