// Start-up time: from process start to the first painted frame of the games page,
// beside the same figure for a bare Qt window with one label, both off screen.
//   bench_startup            runs both kinds of child many times and prints medians
#include "app/shell/main_window.h"

#include <QApplication>
#include <QElapsedTimer>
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

// Reports the wall-clock moment after the first paint of `w` has finished, then quits.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && !seen) {
            seen = true;
            QTimer::singleShot(0, [] {
                std::printf("%lld\n", nowUs());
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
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

// One start of a child, in milliseconds from launch to its first painted frame; -1 on failure.
double runOnce(const char *self, const char *kind)
{
    QProcess p;
    const long long start = nowUs();
    p.start(QString::fromLocal8Bit(self), {QString::fromLatin1(kind)});
    if (!p.waitForFinished(20000))
        return -1;
    const long long painted = p.readAllStandardOutput().trimmed().toLongLong();
    return painted > start ? double(painted - start) / 1000.0 : -1;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && (qstrcmp(argv[1], "bare") == 0 || qstrcmp(argv[1], "main") == 0))
        return child(argc, argv, qstrcmp(argv[1], "bare") == 0);
    QCoreApplication app(argc, argv);
    const int runs = 41;
    // Interleaved, so a busy moment of the machine weighs on both figures alike.
    std::vector<double> bareRuns, mainRuns;
    for (int i = 0; i < runs; ++i) {
        if (const double b = runOnce(argv[0], "bare"); b > 0)
            bareRuns.push_back(b);
        if (const double m = runOnce(argv[0], "main"); m > 0)
            mainRuns.push_back(m);
    }
    const double bare = median(bareRuns);
    const double main = median(mainRuns);
    std::printf("start-up to first painted frame, median of %d runs (offscreen)\n", runs);
    std::printf("  bare Qt window with one label : %7.1f ms\n", bare);
    std::printf("  NuFaPlay games page           : %7.1f ms  (%.2fx the floor; aim <= 1.5x)\n", main,
                bare > 0 ? main / bare : 0.0);
    return 0;
}
