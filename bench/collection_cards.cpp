// How long the collection's computer needs per action, and how long a board's
// worth of cards takes to draw at hand size and at small size once the
// pictures are cached. Prints each figure beside its aim.
#include "app/shell/fonts.h"
#include "games/collection/collection_ai.h"
#include "games/collection/collection_rules.h"
#include "games/collection/nuf_cards.h"
#include "games/collection/solitaire_visuals.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <chrono>
#include <cstdio>

namespace {

// A steady clock has no meaningful zero, so only differences between two calls count; a change of
// the system time does not disturb them.
double now_ms()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One generator with a fixed seed runs through all 200 games, so the games differ from each other
// while a rerun draws the same numbers. The time includes dealing each game, spread over its
// actions.
void actions(const char *kind, int opponents)
{
    QRandomGenerator rng(42);
    long count = 0;
    const double start = now_ms();
    for (int g = 0; g < 200; ++g) {
        nlohmann::json s = CollectionRules::initial(kind, opponents, 2, &rng);
        // A game ends with an outcome or when the computer reports no action; that last refused
        // call is timed but not counted.
        while (s["outcome"] == "" && CollectionAi::act(s, &rng))
            ++count;
    }
    const double us = (now_ms() - start) * 1000 / count;
    std::printf("%-7s %d players: %.1f µs per computer action (aim: under 1000 µs, one frame)\n", kind,
                opponents + 1, us);
}

void cards(int width)
{
    QImage canvas(1280, 800, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&canvas);
    p.setFont(Fonts::BOLD(12));
    const QRectF r(10, 10, width, width * 1.5);
    for (int v = 0; v < 52; ++v) // warm the caches
        SolitaireVisuals::draw_card(p, r, v, true, v % 2 == 0);
    const double start = now_ms();
    for (int round = 0; round < 20; ++round)
        for (int i = 0; i < 52; ++i) {
            // The second row starts at y = 210, below the tallest card of the first: 120 px wide
            // is 180 high and ends at 190.
            SolitaireVisuals::draw_card(p, r.translated(i * 3, 0), i, true, round % 2 == 0);
            // 4 and 13 share no factor, so i from 0 to 51 gives every pair of the two indices
            // exactly once.
            Nufs::draw_card(p, r.translated(i * 3, 200), i % 4, i % 13, false, false, round % 2 == 0);
        }
    // A round draws 104 cards, 52 of each kind, and is scaled to 60: 208 ms in all is 10.4 ms a
    // round, so 6 ms.
    const double per_board = (now_ms() - start) / 20 * 60.0 / 104.0;
    std::printf("cards %3d px wide: %.2f ms for 60 cards (aim: under 8 ms, half a frame)\n", width, per_board);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Fonts::register_fonts();
    for (const char *kind : {"domino", "uno", "durak"})
        for (int opponents = 1; opponents <= 3; opponents += 2)
            actions(kind, opponents);
    cards(40);
    cards(64);
    cards(120);
    return 0;
}
