// Start-up time: from process start to the first painted frame of the games page,
// beside the same figure for a bare Qt window with one label, both off screen;
// and the memory each holds at that frame. The two start in turn, round after
// round, and each round's ratio is taken, so a busy moment of the machine
// weighs on both alike.
//   bench_startup            runs both kinds of child many times and prints min/median/max
#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "foundation/process_memory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

long long nowUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The resident memory of this process in KiB, from the kernel's status file.
long long resident_kib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Reports the wall-clock moment after the first paint of `w` has finished and
// the memory then, then quits.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && !seen) {
            seen = true;
            QTimer::singleShot(0, [] {
                const long long at = nowUs();
                std::printf("%lld %lld\n", at, resident_kib());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }
    bool seen = false;
};

int child(int argc, char **argv, bool bare)
{
    // As the program's own main() does; the bare window too, so like meets like.
    ProcessMemory::give_back_large_blocks();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's main() starts reading the system's font configuration here.
    if (!bare)
        Fonts::read_system_configuration_ahead();
    QApplication app(argc, argv);
    QApplication::setOrganizationName("NuFa");
    QApplication::setApplicationName("NuFaPlay");
    FirstPaint probe;
    if (bare) {
        QWidget w;
        auto *layout = new QVBoxLayout(&w);
        layout->addWidget(new QLabel(QStringLiteral("Игры")));
        w.installEventFilter(&probe);
        w.resize(402, 860);
        w.show();
        return app.exec();
    }
    Main m;
    m.installEventFilter(&probe);
    m.resize(402, 860);
    m.show();
    m.start({QStringLiteral("--test"), QStringLiteral("--page=games")});
    return app.exec();
}

struct Start {
    double ms = -1;        // from launch to the first painted frame; -1 on failure
    double mib = 0;        // resident then
};

Start runOnce(const char *self, const char *kind)
{
    QProcess p;
    const long long start = nowUs();
    p.start(QString::fromLocal8Bit(self), {QString::fromLatin1(kind)});
    if (!p.waitForFinished(20000))
        return {};
    const QList<QByteArray> words = p.readAllStandardOutput().trimmed().split(' ');
    const long long painted = words.value(0).toLongLong();
    if (painted <= start)
        return {};
    return {double(painted - start) / 1000.0, words.value(1).toDouble() / 1024.0};
}

struct Spread {
    double min, median, max;
};

Spread spread(std::vector<double> v)
{
    if (v.empty())
        return {-1, -1, -1};
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && (qstrcmp(argv[1], "bare") == 0 || qstrcmp(argv[1], "main") == 0))
        return child(argc, argv, qstrcmp(argv[1], "bare") == 0);
    QCoreApplication app(argc, argv);
    const int runs = 41;
    std::vector<double> bareMs, mainMs, timeRatio, bareMib, mainMib, memoryRatio;
    for (int i = 0; i < runs; ++i) {
        const Start b = runOnce(argv[0], "bare");
        const Start m = runOnce(argv[0], "main");
        if (b.ms <= 0 || m.ms <= 0)
            continue;
        bareMs.push_back(b.ms);
        mainMs.push_back(m.ms);
        timeRatio.push_back(m.ms / b.ms);
        bareMib.push_back(b.mib);
        mainMib.push_back(m.mib);
        if (b.mib > 0)
            memoryRatio.push_back(m.mib / b.mib);
    }
    const Spread tb = spread(bareMs), tm = spread(mainMs), tr = spread(timeRatio);
    const Spread mb = spread(bareMib), mm = spread(mainMib), mr = spread(memoryRatio);
    std::printf("start-up to first painted frame, %zu of %d rounds (offscreen), min / median / max\n",
                timeRatio.size(), runs);
    std::printf("  bare Qt window with one label : %7.1f / %7.1f / %7.1f ms, %6.1f MiB\n", tb.min, tb.median, tb.max,
                mb.median);
    std::printf("  NuFaPlay games page           : %7.1f / %7.1f / %7.1f ms, %6.1f MiB\n", tm.min, tm.median, tm.max,
                mm.median);
    std::printf("  time ratio per round          : %.2f / %.2f / %.2f x the bare window (aim: at most 1.3x)\n", tr.min,
                tr.median, tr.max);
    std::printf("  memory ratio per round        : %.2f / %.2f / %.2f x the bare window (aim: at most 1.5x)\n", mr.min,
                mr.median, mr.max);
    return 0;
}
