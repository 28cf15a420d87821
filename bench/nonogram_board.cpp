// How long one frame of the nonogram board takes for a 50 × 40 picture,
// half-solved, fully zoomed out and fully zoomed in, on a phone-sized board.
// Aim: under 4 ms each.
#include "app/shell/fonts.h"
#include "games/nonogram/nonogram_board.h"
#include "games/nonogram/nonogram_rules.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <cstdio>

namespace {

// Times rendering with a minimal owner in place of the game: its painting and zoom callbacks do
// nothing, and it reports every third line as matched. The main function fills this owner with the
// picture, cell state and clues before building the board on it, then renders the board at its
// smallest and largest zoom. It returns 1 if the catalogue has no picture of the wanted size.
struct Screen : NonogramBoardOwner {
    void begin_paint() override {}
    void paint(int, int) override {}
    void end_paint() override {}
    void change_zoom(double) override {}
    bool line_matched(int index, bool) override { return index % 3 == 0; }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Fonts::register_fonts();
    NonogramRules::load_catalog_file(QString());
    // Stays null when nothing fits. The loop has no break, so the last matching picture wins.
    const nlohmann::json *picture = nullptr;
    for (const nlohmann::json &p : NonogramRules::catalog()["puzzles"])
        if (NonogramRules::width(p) == 50 && NonogramRules::height(p) == 40)
            picture = &p;
    if (!picture) {
        std::fprintf(stderr, "no 50 × 40 picture in the catalogue\n");
        return 1;
    }
    Screen screen;
    screen.picture = *picture;
    screen.state = NonogramRules::initial(*picture);
    const std::vector<int> answer = NonogramRules::solution(*picture);
    // Only cells 0, 2, 4 and so on take their answer; the odd ones keep their initial value.
    for (size_t i = 0; i < answer.size(); i += 2)
        screen.state["cells"][i] = answer[i] ? 1 : 0;
    screen.clue_data = NonogramRules::all_clues(*picture);
    // The slots hold the longest clue list on each side: rows with 3, 5 and 2 numbers give x = 5.
    for (const auto &c : screen.clue_data["rows"])
        screen.clue_slots.setX(std::max(screen.clue_slots.x(), int(c.size())));
    for (const auto &c : screen.clue_data["columns"])
        screen.clue_slots.setY(std::max(screen.clue_slots.y(), int(c.size())));
    NonogramBoard board(&screen);
    board.resize(390, 560);
    for (bool zoomed_in : {false, true}) {
        board.set_zoom(zoomed_in ? board.max_zoom() : board.min_zoom());
        QImage image(board.size(), QImage::Format_ARGB32_Premultiplied);
        // This untimed render keeps first-frame work out of the average.
        board.render(&image);
        const int rounds = 100;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < rounds; ++i)
            board.render(&image);
        // A mean, not a median, so one slow frame raises it: 250 ms for 100 rounds prints 2.50.
        std::printf("50 x 40, zoom %5.2f %-12s %8.2f ms   (aim: under 4 ms)\n", board.zoom,
                    zoomed_in ? "(largest)" : "(smallest)", double(timer.nsecsElapsed()) / 1e6 / rounds);
    }
    return 0;
}
