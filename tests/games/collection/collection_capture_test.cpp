// Plays each collection game part-way and to its end in the phone and tablet
// windows of both themes and checks that the board fits its window: nothing
// wider than the screen, the hand and the action rows above the navigation.
// With NUFAPLAY_CAPTURES set to a folder the windows are also written there.
#include "collection_window.h"

#include <QDir>
#include <QScrollArea>

using nlohmann::json;

namespace {

struct Format {
    const char *name;
    QSize size;
    QStringList args;
};

using game_test::save;

// A few moves of the local player and the computers.
void play_some(CollectionWindow &w, int moves)
{
    CollectionGame *g = w.game();
    const std::string kind = g->kind.toStdString();
    if (kind == "solitaire") {
        for (int i = 0; i < moves; ++i)
            w.click_tag(json::array({"stock"}));
        return;
    }
    if (kind == "kakuro") {
        w.click_tag(json::array({"cell", 0, 0}));
        w.click("CollectionHint");
        w.click_tag(json::array({"cell", 1, 3}));
        w.click("CollectionDigit9");
        return;
    }
    if (kind == "word") {
        type_text(g, QStringLiteral("КОШКА"));
        QTest::keyClick(g, Qt::Key_Return);
        type_text(g, QStringLiteral("ПРИ"));
        return;
    }
    for (int i = 0; i < moves && !g->over(); ++i) {
        if (g->state["turn"] != 0) {
            g->tick(1.0);
            continue;
        }
        click_move(w, CollectionAi::choose(g->state));
    }
    while (!g->over() && g->state["turn"] != 0)
        g->tick(1.0);
    // A domino tile in hand, chosen, shows where it may go.
    if (kind == "domino" && !g->over()) {
        const json move = CollectionAi::choose(g->state);
        if (move["kind"] == "play")
            w.click_tag(json::array({"tile", move["index"]}));
    }
}

void finish(CollectionWindow &w)
{
    CollectionGame *g = w.game();
    const std::string kind = g->kind.toStdString();
    if (kind == "domino" || kind == "uno" || kind == "durak") {
        play_card_game_out(w);
        return;
    }
    if (kind == "solitaire") {
        // A random deal need not come out, so the game goes on from an end position
        // that play reaches: every card face up in four runs from king to ace, each
        // of two alternating suits. The cards then go home one by one, as a person
        // would send them, until the rules call the game won.
        json piles = json::array();
        for (const auto &[first, second] : {std::pair{0, 1}, {1, 0}, {3, 2}, {2, 3}}) {
            json run = json::array();
            for (int rank = 13; rank >= 1; --rank)
                run.push_back(((13 - rank) % 2 == 0 ? first : second) * 13 + rank - 1);
            piles.push_back(run);
        }
        for (int i = 0; i < 3; ++i)
            piles.push_back(json::array());
        g->state["piles"] = piles;
        g->state["hidden"] = json::array({0, 0, 0, 0, 0, 0, 0});
        g->state["stock"] = json::array();
        g->state["waste"] = json::array();
        g->state["foundations"] = json::array({json::array(), json::array(), json::array(), json::array()});
        g->refresh();
        for (int sent = 0; sent < 52 && !g->over();) {
            const int before = sent;
            for (int p = 0; p < 4 && !g->over(); ++p) {
                const int top = int(g->state["piles"][p].size()) - 1;
                if (top < 0 || !w.click_tag(json::array({"pile", p, top})) || !w.click("В основание"))
                    continue;
                if (int(g->state["piles"][p].size()) == top)
                    ++sent;
                else if (!g->selection.empty())
                    w.click_tag(json::array({"pile", p, top}));   // not yet: let go of it
            }
            ASSERT_GT(sent, before) << "no card could go home";
        }
        ASSERT_EQ(g->state.value("outcome", ""), "X");
        return;
    }
    if (kind == "kakuro") {
        for (int i = 0; i < 16 && !g->over(); ++i)
            w.click("CollectionHint");
        return;
    }
    for (const char *word : {"ЛАМПА", "СТОЛБ"}) {
        if (g->over())
            break;
        type_text(g, QString::fromUtf8(word));
        QTest::keyClick(g, Qt::Key_Return);
    }
    type_text(g, QString::fromStdString(g->state["answer"]));
    QTest::keyClick(g, Qt::Key_Return);
}

void check_fits(CollectionWindow &w)
{
    CollectionGame *g = w.game();
    CollectionWindow::flush();
    const int nav_top = w.m.navigation_panel->mapTo(&w.m, QPoint(0, 0)).y();
    EXPECT_LE(g->actions_box->mapTo(&w.m, QPoint(0, g->actions_box->height())).y(), nav_top + 1);
    EXPECT_LE(g->board->mapTo(&w.m, QPoint(g->board->width(), 0)).x(), w.m.width());
    g->board->layout(nullptr);
    for (const CollectionBoard::Drawn &d : g->board->drawn)
        EXPECT_LE(d.rect.right(), g->board->width() + 1) << d.what.toStdString();
}

} // namespace

TEST(CollectionCaptures, EveryKindMidGameAndFinishedInBothFormatsAndThemes)
{
    const Format formats[] = {
        {"phone", QSize(402, 860), {}},
        {"tablet", QSize(800, 1000), {"--window-format=tablet"}},
    };
    for (const Format &f : formats)
        for (const char *theme : {"dark", "light"})
            for (const std::string &kind : CollectionRules::IDS) {
                SCOPED_TRACE(std::string(f.name) + " " + theme + " " + kind);
                CollectionWindow w(QString::fromStdString(kind), f.size, f.args + QStringList{QStringLiteral("--") + theme});
                w.m.resize(f.size);
                const QString prefix = QStringLiteral("collection-%1-%2-%3-").arg(f.name, theme).arg(kind.c_str());
                w.m.settings[kind + "_opponents"] = 2;
                w.m._show_page("detail");
                CollectionWindow::flush();
                ASSERT_TRUE(w.click("Mode_solo"));
                play_some(w, 8);
                check_fits(w);
                save(w.m, prefix + "playing");
                if (w.button("CollectionDeck")) {
                    ASSERT_TRUE(w.click("CollectionDeck"));
                    save(w.m, prefix + "playing-plain");
                    ASSERT_TRUE(w.click("CollectionDeck"));
                }
                // One unfinished game for the detail page.
                ASSERT_TRUE(w.click("GameBack"));
                ASSERT_TRUE(w.click("Mode_solo"));
                finish(w);
                ASSERT_TRUE(w.game()->over());
                if (kind == "solitaire") {
                    // The end shown is one play reaches: every card home.
                    size_t home = 0;
                    for (const json &f : w.game()->state["foundations"])
                        home += f.size();
                    EXPECT_EQ(home, 52u);
                }
                check_fits(w);
                save(w.m, prefix + "finished");
                if (kind == "durak" || kind == "word") {
                    ASSERT_TRUE(w.click("CollectionHelpButton"));
                    save(w.m, prefix + "help");
                    ASSERT_TRUE(w.click("Понятно"));
                }
                ASSERT_TRUE(w.click("GameBack"));
                EXPECT_EQ(w.m.current_page, "detail");
                save(w.m, prefix + "detail");
            }
}
