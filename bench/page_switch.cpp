// Time from a _show_page call to the first painted frame of the new page: the build,
// the deletion of the old page, the layout and the paint, in-process. The games page
// and a detail page are timed apart, each reached from the other.
#include "app/shell/main_window.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// Notes when something on the page in `content` receives its paint event.
class PaintWatch : public QObject {
public:
    QPointer<QWidget> content;
    bool painted = false;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && content) {
            auto *w = qobject_cast<QWidget *>(watched);
            if (w && (w == content || content->isAncestorOf(w)))
                painted = true;
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName("NuFa");
    QApplication::setApplicationName("NuFaPlay");
    Main m;
    m.resize(402, 860);
    m.show();
    m.start({QStringLiteral("--test"), QStringLiteral("--page=games")});
    m.selected_game = QStringLiteral("tic");
    QApplication::processEvents();

    PaintWatch watch;
    app.installEventFilter(&watch);
    const QString pages[] = {QStringLiteral("detail"), QStringLiteral("games")};
    std::map<QString, std::vector<double>> ms;
    int unpainted = 0;
    for (int i = 0; i < 400; ++i) {
        const QString page = pages[i % 2];
        watch.content = m.content;
        watch.painted = false;
        QElapsedTimer t;
        t.start();
        m._show_page(page);
        // The event loop frees the old page right after the handler that switched.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Then the layout requests and the window's update request, which paints.
        for (int round = 0; round < 50 && !watch.painted; ++round)
            QApplication::processEvents();
        if (!watch.painted) {
            ++unpainted;
            m.repaint();
        }
        ms[page].push_back(double(t.nsecsElapsed()) / 1e6);
    }
    for (auto &[page, times] : ms) {
        std::sort(times.begin(), times.end());
        std::printf("_show_page(\"%s\") to its first painted frame, %zu switches: median %.3f ms, p95 %.3f ms, "
                    "worst %.3f ms (aim: 8 ms)\n",
                    qPrintable(page), times.size(), times[times.size() / 2], times[times.size() * 95 / 100],
                    times.back());
    }
    if (unpainted)
        std::printf("%d switches painted only when forced\n", unpainted);
    return 0;
}
