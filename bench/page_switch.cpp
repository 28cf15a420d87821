// Median and worst time of one _show_page between two pages, in-process.
#include "app/shell/main_window.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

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
    const QString pages[] = {QStringLiteral("games"), QStringLiteral("detail")};
    std::vector<double> ms;
    for (int i = 0; i < 400; ++i) {
        QElapsedTimer t;
        t.start();
        m._show_page(pages[i % 2]);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        // Let the old page be freed and the new one laid out, as between frames.
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("_show_page games <-> detail, %zu switches: median %.3f ms, p95 %.3f ms, worst %.3f ms (aim: median < 8 ms)\n",
                ms.size(), ms[ms.size() / 2], ms[ms.size() * 95 / 100], ms.back());
    return 0;
}
