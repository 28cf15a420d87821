#include "games/collection/collection_board.h"
#include "games/collection/collection_game.h"
#include "games/collection/collection_preview.h"
#include "games/collection/collection_rules.h"
#include "games/collection/nuf_cards.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

using nlohmann::json;

namespace {

// A screen that never enters the window, holding one state, and its board.
struct Bench {
    CollectionGame game;
    CollectionBoard *board;

    Bench(const json &state, QSize size)
    {
        if (state.is_object())
            game.kind = QString::fromStdString(state.value("kind", std::string("domino")));
        game.state = state;
        game.puzzle_id = "bench";
        board = new CollectionBoard(&game, &game);
        board->resize(size);
        board->layout(nullptr);
    }
    // The tag a press at `at` delivers: the topmost hit there.
    json hit_at(QPointF at) const
    {
        for (auto it = board->hits.rbegin(); it != board->hits.rend(); ++it)
            if (it->rect.contains(at))
                return it->data;
        return nullptr;
    }
    int count(const QString &what) const
    {
        return int(std::count_if(board->drawn.begin(), board->drawn.end(),
                                 [&](const CollectionBoard::Drawn &d) { return d.what == what; }));
    }
};

json dealt(const std::string &kind, int seed = 7, int opponents = 1)
{
    QRandomGenerator random{quint32(seed)};
    return CollectionRules::initial(kind, opponents, 1, &random);
}

} // namespace

TEST(CollectionBoard, DominoSlotsOfEveryChainLengthFitTheirAreaWithoutOverlapping)
{
    for (const QRectF area : {QRectF(8, 64, 386, 400), QRectF(8, 64, 200, 180), QRectF(8, 64, 760, 600)})
        for (int length = 0; length <= 28; ++length) {
            SCOPED_TRACE(length);
            const int count = length == 0 ? 1 : length + 2;
            const auto path = CollectionBoard::domino_path(count, area);
            ASSERT_EQ(int(path.size()), count);
            for (size_t i = 0; i < path.size(); ++i) {
                const QRectF &r = path[i].rect;
                EXPECT_TRUE(area.adjusted(-0.01, -0.01, 0.01, 0.01).contains(r)) << i;
                // Never enlarged; a tile stays twice as long as it is wide.
                EXPECT_LE(std::max(r.width(), r.height()), 54.01);
                EXPECT_NEAR(std::max(r.width(), r.height()) / std::min(r.width(), r.height()), 2.0, 1e-9);
                EXPECT_EQ(path[i].upright, r.height() > r.width());
                for (size_t j = 0; j < i; ++j)
                    EXPECT_FALSE(r.intersects(path[j].rect)) << i << " over " << j;
                // Neighbours touch or nearly so: the chain runs on without jumps.
                if (i > 0) {
                    const QRectF &p = path[i - 1].rect;
                    const double gap = std::max({p.left() - r.right(), r.left() - p.right(), p.top() - r.bottom(),
                                                 r.top() - p.bottom()});
                    EXPECT_LT(gap, 3.0) << i;
                }
            }
        }
}

TEST(CollectionBoard, AnEmptyChainHasOneSlotWhereTheSelectedTileLiesUnturned)
{
    json s = dealt("domino");
    s["turn"] = 0;
    Bench b(s, QSize(402, 600));
    EXPECT_EQ(b.count("ghost"), 0);
    b.game.selection = json::array({"tile", 2});
    b.board->layout(nullptr);
    ASSERT_EQ(b.count("ghost"), 1);
    const auto ghost = std::find_if(b.board->drawn.begin(), b.board->drawn.end(),
                                    [](const CollectionBoard::Drawn &d) { return d.what == "ghost"; });
    const json t = s["hands"][0][2];
    EXPECT_EQ(ghost->value, t[0].get<int>() * 7 + t[1].get<int>());
    EXPECT_EQ(b.hit_at(ghost->rect.center()), json::array({"place", true}));
    // On a computer's turn no place is offered.
    b.game.state["turn"] = 1;
    b.board->layout(nullptr);
    EXPECT_EQ(b.count("ghost"), 0);
}

TEST(CollectionBoard, LaterItemsWinThePress)
{
    json s = dealt("solitaire");
    Bench b(s, QSize(402, 700));
    const auto layout = CollectionBoard::solitaire_layout(s, b.board->size());
    // The top card of a column over the cards it covers and over the empty place.
    for (const auto &e : layout)
        if (e.data[0] == "pile" && e.data[1] == 6 && e.data[2] == 6) {
            EXPECT_EQ(b.hit_at(e.rect.center() + QPointF(0, e.rect.height() / 3)), json::array({"pile", 6, 6}));
        }
    const double w = (402 - 24) / 7.0;
    const QPointF column0(w / 2, 1.5 * w + 16 + 1.5 * w / 2);
    int place = -1, top = -1;
    for (int i = 0; i < int(b.board->hits.size()); ++i)
        if (b.board->hits[size_t(i)].rect.contains(column0) && b.board->hits[size_t(i)].data == json::array({"pile", 0, 0}))
            (place < 0 ? place : top) = i;
    EXPECT_GE(top, 0);
    EXPECT_LT(place, top) << "the card is laid over its empty place";
    // The top stock card over "↻", both giving the stock; a press outside every item gives nothing.
    int stock_hits = 0;
    for (const auto &h : b.board->hits)
        stock_hits += h.data == json::array({"stock"});
    EXPECT_EQ(stock_hits, 2);
    EXPECT_EQ(b.hit_at(QPointF(w / 2, w * 0.75)), json::array({"stock"}));
    EXPECT_TRUE(b.hit_at(QPointF(2 * (w + 4) + w / 2, 10)).is_null());   // the empty column beside the waste
    // With the stock and waste empty only the place is left.
    b.game.state["stock"] = json::array();
    b.board->layout(nullptr);
    stock_hits = 0;
    for (const auto &h : b.board->hits)
        stock_hits += h.data == json::array({"stock"});
    EXPECT_EQ(stock_hits, 1);
}

TEST(CollectionBoard, MinimumHeights)
{
    json d = dealt("domino");
    // 7 tiles in 5 columns 70.8 px wide at 386 px: two rows.
    EXPECT_EQ(CollectionBoard::domino_height(d, 386), 340);
    d["chain"] = json(std::vector<json>(28, json::array({1, 1})));
    EXPECT_EQ(CollectionBoard::domino_height(d, 386), int(std::ceil(80 + 6 * 43 + 2 * (70.8 / 2 + 6))));
    json u = dealt("uno");
    for (int i = 0; i < 10; ++i)
        u["hands"][0].push_back(json::array({0, 1}));
    EXPECT_EQ(CollectionBoard::uno_height(u, 386), 248 + 4 * 104);   // 17 cards, 5 a row
    EXPECT_EQ(CollectionBoard::uno_height(u, 800), 248 + 3 * 104);   // 8 a row
    json k = dealt("durak");
    EXPECT_EQ(CollectionBoard::durak_height(k, 386), 64 + 146 + 32 + 2 * 104 + 4);
    k["table"] = json::array();
    for (int i = 0; i < 5; ++i)
        k["table"].push_back({{"attack", i}, {"defense", -1}});
    EXPECT_EQ(CollectionBoard::durak_height(k, 386), 64 + 3 * 146 + 32 + 2 * 104 + 4);   // two pairs a row
}

TEST(CollectionBoard, SolitaireMovesFlyAndTurnTheUncoveredCard)
{
    json s = dealt("solitaire", 3);
    Bench b(s, QSize(402, 700));
    b.board->sync_animation();
    EXPECT_EQ(b.board->solitaire_progress, 1);
    // Find a move of one tableau card onto another, or fall back to the stock.
    json before = s;
    bool moved = false;
    for (int from = 0; from < 7 && !moved; ++from)
        for (int to = 0; to < 7 && !moved; ++to) {
            json trial = s;
            const int top = int(trial["piles"][from].size()) - 1;
            if (from != to && CollectionRules::solitaire_move(trial, from, top, to)) {
                b.game.state = trial;
                moved = true;
                b.board->sync_animation();
                // The moved card flies; the card it uncovered turns face up in place.
                const int card = before["piles"][from][top];
                ASSERT_TRUE(b.board->solitaire_tracks.count(card));
                if (top > 0) {
                    const int under = before["piles"][from][top - 1];
                    ASSERT_TRUE(b.board->solitaire_tracks.count(under));
                    EXPECT_FALSE(b.board->solitaire_tracks[under].from.face);
                    EXPECT_TRUE(b.board->solitaire_tracks[under].to.face);
                }
            }
        }
    if (!moved) {
        ASSERT_TRUE(CollectionRules::solitaire_stock(b.game.state));
        b.board->sync_animation();
        ASSERT_EQ(b.board->solitaire_tracks.size(), 1u);
    }
    EXPECT_EQ(b.board->solitaire_progress, 0);
    EXPECT_TRUE(b.board->animating());
    b.board->advance(0.2);
    EXPECT_GT(b.board->solitaire_progress, 0.5);
    b.board->advance(0.2);
    EXPECT_EQ(b.board->solitaire_progress, 1);
    EXPECT_TRUE(b.board->solitaire_tracks.empty());
    EXPECT_FALSE(b.board->animating());
    // A new round flies nothing.
    b.game.puzzle_id = "other";
    b.game.state = dealt("solitaire", 4);
    b.board->sync_animation();
    EXPECT_EQ(b.board->solitaire_progress, 1);
}

TEST(CollectionBoard, TheLastPlaySlidesInFromItsPlayer)
{
    json s = dealt("durak", 5);
    Bench b(s, QSize(402, 700));
    b.board->sync_animation();
    const int attacker = s["attacker"];
    ASSERT_TRUE(CollectionRules::durak_attack(b.game.state, attacker, 0));
    b.board->sync_animation();
    EXPECT_EQ(b.board->move_progress, 0);
    EXPECT_EQ(b.board->moving_player, attacker);
    EXPECT_DOUBLE_EQ(std::abs(b.board->move_offset()), 118);
    EXPECT_EQ(b.board->move_offset() > 0, attacker == 0);
    b.board->advance(0.22);
    EXPECT_NEAR(std::abs(b.board->move_offset()), 118 * 0.125, 1e-9);
    b.board->advance(0.3);
    EXPECT_EQ(b.board->move_progress, 1);
}

TEST(CollectionBoard, EdgeLayouts)
{
    // A colour-card board narrower than 280 px shows no stock.
    json u = dealt("uno");
    EXPECT_EQ(Bench(u, QSize(279, 500)).count("stock"), 0);
    EXPECT_EQ(Bench(u, QSize(280, 500)).count("stock"), 1);

    // An empty durak stock leaves only the faded trump suit at the deck place.
    json d = dealt("durak");
    Bench full(d, QSize(402, 600));
    EXPECT_EQ(full.count("suit"), 0);
    d["stock"] = json::array();
    Bench empty(d, QSize(402, 600));
    ASSERT_EQ(empty.count("suit"), 1);
    const auto suit = std::find_if(empty.board->drawn.begin(), empty.board->drawn.end(),
                                   [](const CollectionBoard::Drawn &x) { return x.what == "suit"; });
    EXPECT_EQ(suit->value, d["trump"].get<int>());
    EXPECT_EQ(suit->rect.center(), QPointF(402 - 69 + 30, suit->rect.center().y()));
    EXPECT_EQ(full.count("card") - empty.count("card"), 2);   // neither the trump card nor the deck back

    // Six guesses leave no typing row.
    json w = dealt("word");
    Bench typing(w, QSize(402, 400));
    EXPECT_EQ(typing.count("typing"), 5);
    w["guesses"] = json::array({"КОШКА", "ЛАМПА", "СТОЛБ", "ВЕТЕР", "ГОРОД", "ПЕСОК"});
    w["outcome"] = "O";
    EXPECT_EQ(Bench(w, QSize(402, 400)).count("typing"), 0);

    // The wild colour's dot wears the colour chosen.
    for (size_t c = 0; c < 5; ++c)
        EXPECT_EQ(CollectionBoard::COLORS[c], Nufs::COLORS[c]);
    u["discard"].push_back(json::array({4, 13}));
    u["color"] = 2;
    Bench wild(u, QSize(402, 600));
    ASSERT_EQ(wild.count("dot"), 1);

    // A board without a state draws nothing and has no hits.
    Bench none(json(), QSize(402, 400));
    EXPECT_TRUE(none.board->hits.empty());
    EXPECT_TRUE(none.board->drawn.empty());
}

TEST(CollectionBoard, KakuroMarksConflictsAndFinishedSums)
{
    json s = dealt("kakuro");
    const json &sums = s["blocks"][0]["sums"];
    const auto solution = CollectionRules::kakuro_solutions({sums[0], sums[1], sums[2], sums[3]})[0];
    s["blocks"][0]["values"] = json::array({solution[0], solution[1], 0, 0});
    s["blocks"][1]["values"] = json::array({4, 4, 0, 0});
    Bench b(s, QSize(402, 500));
    EXPECT_EQ(b.count("conflict"), 2);
    EXPECT_EQ(b.count("sum_done"), 1);
    EXPECT_EQ(b.count("cell") + b.count("conflict"), 16);
}

TEST(CollectionPreview, ScenesStayCentredOnEveryCoverShape)
{
    for (const char *kind : {"domino", "uno", "durak", "solitaire", "anything"})
        for (const QSize size : {QSize(150, 95), QSize(300, 95), QSize(150, 200)}) {
            SCOPED_TRACE(std::string(kind) + " " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
            QImage image(size, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            CollectionPreview::paint(p, QString::fromLatin1(kind), QSizeF(size));
            p.end();
            QRect ink;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    if (qAlpha(image.pixel(x, y)) > 40)
                        ink = ink.united(QRect(x, y, 1, 1));
            ASSERT_FALSE(ink.isEmpty());
            EXPECT_NEAR(ink.center().x(), size.width() / 2.0, 14);
            EXPECT_NEAR(ink.center().y(), size.height() / 2.0, 14);
            // The scene keeps its 150:95 scale, so a wide cover leaves room at the sides.
            if (size.width() == 300) {
                EXPECT_LT(ink.width(), 160);
            }
        }
}
