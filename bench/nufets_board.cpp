// How long one frame of the balance puzzle's board takes to draw: forest,
// four branches with plaques, five birds, the tray and a bird in flight, at
// phone and tablet board sizes. Aim: under 8 ms, so the spring and the landing
// run smoothly at 60 frames a second. The first frame, which reduces the large
// pictures to the board's size, is measured apart, after what the detail page
// prepares (the pictures read, cut and halved on another thread, the labels'
// fonts and the painter's shapes drawn once). `--out=DIR` also writes the first and
// the last frame of each size there, to compare pictures between builds.
#include "app/shell/fonts.h"
#include "games/nufets/nufets_art.h"
#include "games/nufets/nufets_board.h"
#include "games/nufets/nufets_game.h"
#include "games/nufets/nufets_rules.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>

#include <cstdio>

namespace {

void measure(QSize size, const QString &out)
{
    NufetsGame game;
    NufetsRules::Rng rng(7);
    game.state = NufetsRules::generate(rng, 1);
    NufetsBoard board(&game);
    board.resize(size);
    board.reset_motion();
    // Five birds seated along some solving order, the last one still in the air.
    for (int seat = 0, placed = 0; seat < 8 && placed < 5; ++seat) {
        nlohmann::json copy = game.state;
        if (NufetsRules::place(copy, seat) && NufetsRules::outcome(copy) == "") {
            game.state = copy;
            ++placed;
        }
    }
    board.animate(7, board.next_feet());
    board.flight = 0.3;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer first;
    first.start();
    board.render(&image);
    const double first_ms = double(first.nsecsElapsed()) / 1e6;
    if (!out.isEmpty())
        image.save(QStringLiteral("%1/nufets-first-%2x%3.png").arg(out).arg(size.width()).arg(size.height()));
    const int rounds = 100;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        board.angles[size_t(i % 4)] += 0.001;
        board.render(&image);
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6 / rounds;
    if (!out.isEmpty())
        image.save(QStringLiteral("%1/nufets-last-%2x%3.png").arg(out).arg(size.width()).arg(size.height()));
    std::printf("board %4d x %4d   first frame %7.2f ms   later frames %6.2f ms   (aim: under 8 ms)\n",
                size.width(), size.height(), first_ms, ms);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::register_fonts();
    QString out;
    for (const QString &a : app.arguments())
        if (a.startsWith(QLatin1String("--out=")))
            out = a.mid(6);
    if (!out.isEmpty())
        QDir().mkpath(out);
    QElapsedTimer load;
    load.start();
    NufetsArt::prepare();
    std::printf("pictures read, cut and halved: %.2f ms, on another thread while the detail page shows\n",
                double(load.nsecsElapsed()) / 1e6);
    QElapsedTimer text;
    text.start();
    NufetsBoard::prepare_painting();
    std::printf("labels' fonts and the painter's shapes drawn once: %.2f ms, once the detail page is up\n",
                double(text.nsecsElapsed()) / 1e6);
    measure(QSize(374, 640), out);
    measure(QSize(752, 780), out);
    return 0;
}
