// Time of Sudoku::generate per level (median and worst over a run of puzzles),
// beside Debian's qqwing generating puzzles of its four levels on the same machine.
//   bench_sudoku_generate [puzzles per level, default 100]

#include "table/sudoku_rules.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Takes a steady_clock start, so a change of the system time during a run can't distort the
// result; fractions of a millisecond are kept.
double ms_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Searches PATH first, then /usr/games, where Debian installs games and which a PATH may leave
// out. An empty string means neither has it, and main() tests for that.
QString find_qqwing()
{
    QString path = QStandardPaths::findExecutable(QStringLiteral("qqwing"));
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(QStringLiteral("qqwing"), {QStringLiteral("/usr/games")});
    return path;
}

// Milliseconds per puzzle, or a negative number when qqwing could not run.
double qqwing_ms(const QString &program, const char *difficulty, int count)
{
    // One process makes all `count` puzzles, so its launch and exit are timed too but spread over
    // the batch: 100 puzzles in 250 ms give 2.5 ms each.
    QProcess p;
    QElapsedTimer t;
    t.start();
    p.start(program, {"--generate", QString::number(count), "--difficulty", difficulty, "--one-line"});
    // The limit of 600000 ms, ten minutes, covers the whole batch. The wait also returns false
    // when the program can't start, so that case ends in -1 as well.
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return double(t.nsecsElapsed()) / 1e6 / count;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Text that isn't a number gives 0 from atoi and is raised to 1, which keeps the divisions by
    // `count` and the indexes into `times` valid.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;

    std::printf("Sudoku::generate, %d puzzles per level\n", count);
    std::printf("%-8s %10s %10s %10s %10s\n", "level", "median ms", "worst ms", "mean ms", "givens");
    for (const char *level : {"easy", "normal", "hard"}) {
        std::vector<double> times;
        double givens = 0;
        for (int i = 0; i < count; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const nlohmann::json st = Sudoku::generate(level);
            // The time is taken before the givens are counted, so the count below costs the figure
            // nothing.
            times.push_back(ms_since(start));
            for (const auto &g : st["givens"])
                givens += g.get<int>() != 0;
        }
        std::sort(times.begin(), times.end());
        double sum = 0;
        for (double t : times)
            sum += t;
        // Needs the sorted list. With 100 puzzles it averages times[49] and times[50]; with 5 it
        // takes times[2].
        const double median = count % 2 ? times[count / 2] : (times[count / 2 - 1] + times[count / 2]) / 2;
        std::printf("%-8s %10.3f %10.3f %10.3f %10.1f\n", level, median, times.back(), sum / count, givens / count);
    }

    const QString qqwing = find_qqwing();
    if (qqwing.isEmpty()) {
        // A missing qqwing only drops the comparison; our own figures are already printed, so the
        // exit code stays 0.
        std::printf("\nqqwing not found (apt-get install qqwing)\n");
        return 0;
    }
    std::printf("\n%s --generate %d, per puzzle\n", qPrintable(qqwing), count);
    for (const char *level : {"simple", "easy", "intermediate", "expert"}) {
        const double ms = qqwing_ms(qqwing, level, count);
        if (ms < 0)
            std::printf("%-13s failed\n", level);
        else
            std::printf("%-13s %10.3f ms\n", level, ms);
    }
    return 0;
}
