// How long the icon art takes to make: every icon is rendered once per id and
// size and then cached, so these figures bound the cost of the first page.
#include "app/ui/icon_art.h"
#include "app/ui/icons.h"

#include <QGuiApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

namespace {

// Prints the time of one item; `body` makes `items` of them per round.
void measure(const char *what, int rounds, const std::function<void()> &body, int items = 1)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        body();
    const double us = double(timer.nsecsElapsed()) / 1000.0 / rounds / items;
    std::printf("%-44s %10.1f us\n", what, us);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    measure("Icons preload (11 toolbar icons at 96 px)", 1, [] { Icons::texture("undo"); });
    const QStringList drawings = IconArt::drawingIds();
    measure("line drawing at 22 px", 20, [&] {
        for (const QString &id : drawings)
            IconArt::render(id, 22);
    }, int(drawings.size()));
    measure("line drawing at 28 px", 20, [&] {
        for (const QString &id : drawings)
            IconArt::render(id, 28);
    }, int(drawings.size()));
    measure("player icon, small asset (20 px)", 50, [] { IconArt::render("network_players", 20); });
    measure("player icon, mode asset (28 px)", 50, [] { IconArt::render("local", 28); });
    measure("player icon, standard asset (64 px)", 50, [] { IconArt::render("user", 64); });
    measure("crown at 26 px", 50, [] { IconArt::render("crown", 26); });
    const QPixmap white = QPixmap::fromImage(IconArt::render("lock", 22));
    int shade = 0;
    measure("tinted, first use of a colour", 200, [&] {
        IconArt::tinted(white, QColor::fromRgb(shade & 0xff, 0x80, 0xff));
        ++shade;
    });
    measure("tinted, cached", 2000, [&] { IconArt::tinted(white, QColor("#00d9f5")); });
    return 0;
}
