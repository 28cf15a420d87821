#include "opponent_fixture.h"

#include "table/chess_rules.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

using json = nlohmann::json;

namespace {

// choose on a worker thread without an event loop, as the table screen runs it.
struct Worker {
    json result;
    std::unique_ptr<QThread> thread;

    void run(const json &state, const Opponent::Setup &setup, const CancelToken &token)
    {
        thread.reset(QThread::create([this, state, setup, token] { result = Opponent::choose(state, "normal", token, setup); }));
        thread->start();
    }
};

} // namespace

// A cancellation in any of the three waits ends the exchange at once, with
// no move and no error, and still reaps the process. The waits here are the
// real ones, so an ignored cancellation would take seconds.
TEST_F(OpponentFake, CancelDuringEachWaitReturnsEmptyAndReaps)
{
    struct Case {
        const char *mode;
        const char *stage; // the last command the engine reads before it goes quiet
    };
    const Case cases[] = {{"no-uciok", "uci"}, {"no-readyok", "isready"}, {"silent-go", "go movetime"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        QFile::remove(log_path());
        Opponent::Setup s = fake(c.mode);
        const Opponent::Setup real;
        s.uci_ms = real.uci_ms;
        s.ready_ms = real.ready_ms;
        s.search_margin_ms = real.search_margin_ms;
        CancelToken job;
        Worker w;
        w.run(ChessRules::initial(), s, job);
        for (int i = 0; i < 400 && !received_line(c.stage); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(received_line(c.stage));

        QElapsedTimer clock;
        clock.start();
        job.cancel();
        ASSERT_TRUE(w.thread->wait(3000));
        const qint64 spent = clock.elapsed();
        std::printf("[ cancel   ] %s: returned %lld ms after the cancel (aim: 50 ms plus the 200 ms grace)\n", c.mode,
                    static_cast<long long>(spent));
        EXPECT_LT(spent, 1000);
        EXPECT_EQ(w.result, json::object());
        EXPECT_TRUE(received_line("quit"));
        EXPECT_TRUE(engine_gone());
    }
}

// The engine that ignores quit is killed after the grace even when cancelled.
TEST_F(OpponentFake, CancelledEngineThatIgnoresQuitIsKilled)
{
    CancelToken job;
    job.cancel();
    EXPECT_EQ(Opponent::choose(ChessRules::initial(), "easy", job, fake("ignore-quit")), json::object());
    EXPECT_TRUE(engine_gone());
}

TEST(OpponentCancel, ResetNeverRevivesAnEarlierJob)
{
    const CancelToken first = Opponent::reset_cancel();
    EXPECT_FALSE(Opponent::is_canceled());
    Opponent::cancel();
    EXPECT_TRUE(first.canceled());
    EXPECT_TRUE(Opponent::is_canceled());

    // The next screen starts its job: the old one stays stopped.
    const CancelToken second = Opponent::reset_cancel();
    EXPECT_TRUE(first.canceled());
    EXPECT_FALSE(second.canceled());
    EXPECT_FALSE(Opponent::is_canceled());
    EXPECT_FALSE(Opponent::current_token().canceled());

    // A job's own token stops only that job; the program-wide cancel stops all.
    CancelToken own;
    own.cancel();
    EXPECT_FALSE(second.canceled());
    CancelToken other;
    Opponent::cancel();
    EXPECT_TRUE(second.canceled());
    EXPECT_TRUE(other.canceled());
    Opponent::reset_cancel();
}
