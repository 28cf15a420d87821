// The catalogue's cards: a window on screen builds those in sight before its first
// frame and the others right after it, ending where building all at once would.
#include "app/catalogue/catalogue.h"
#include "app/catalogue/game_art.h"
#include "app/catalogue/game_card.h"
#include "app/shell/fonts.h"
#include "app/shell/main_window.h"

#include <QApplication>
#include <QGridLayout>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <future>

namespace {

QGridLayout *grid_of(Main &m)
{
    return m.games_grid ? qobject_cast<QGridLayout *>(m.games_grid->layout()) : nullptr;
}

struct Placed {
    QString name;
    int row, column;
    QRect geometry;
    bool operator==(const Placed &o) const
    {
        return name == o.name && row == o.row && column == o.column && geometry == o.geometry;
    }
};

std::vector<Placed> cards_of(Main &m)
{
    std::vector<Placed> out;
    QGridLayout *grid = grid_of(m);
    if (!grid)
        return out;
    for (int i = 0; i < grid->count(); ++i)
        if (QWidget *w = grid->itemAt(i)->widget(); w && w->property("game_card").toBool()) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            out.push_back({w->objectName(), row, column, w->geometry()});
        }
    std::sort(out.begin(), out.end(), [](const Placed &a, const Placed &b) {
        return std::pair(a.row, a.column) < std::pair(b.row, b.column);
    });
    return out;
}

// The launch buttons in the order Tab visits them.
QStringList tab_order(Main &m)
{
    QStringList out;
    QWidget *first = m.content->findChild<QAbstractButton *>("LaunchGame");
    QWidget *w = first;
    for (int guard = 0; w && guard < 2000; ++guard) {
        if (w->objectName() == QLatin1String("LaunchGame") && w->parentWidget())
            out << w->parentWidget()->objectName();
        w = w->nextInFocusChain();
        if (w == first)
            break;
    }
    return out;
}

void settle()
{
    for (int i = 0; i < 6; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
}

// Every ready game's card, in the catalogue's order.
QStringList every_card(Main &m)
{
    QStringList out;
    for (const GameEntry &entry : GAMES())
        if (m.game_ready(entry.id))
            out << QStringLiteral("Card_") + entry.id;
    return out;
}

} // namespace

TEST(CatalogueCards, ThoseOutOfSightComeAfterTheFirstFrameWhereTheyWouldHaveBeen)
{
    for (const QSize window : {QSize(402, 860), QSize(800, 1000)}) {
        SCOPED_TRACE(testing::Message() << window.width() << "x" << window.height());
        // All at once: a window that is shown only after its first page is built.
        Main whole;
        whole.resize(window);
        whole.start({"--test", "--page=games"});
        whole.show();
        settle();
        const std::vector<Placed> want = cards_of(whole);
        ASSERT_EQ(int(want.size()), every_card(whole).size());

        Main m;
        m.resize(window);
        m.show();
        m.start({"--test", "--page=games"});
        // Before the first frame: every card in sight or partly so is there already.
        const std::vector<Placed> first = cards_of(m);
        EXPECT_LT(first.size(), want.size());
        const QRect sight(QPoint(), m.findChild<QScrollArea *>()->viewport()->size());
        for (const Placed &card : want) {
            const QPoint at = whole.games_grid->mapTo(whole.findChild<QScrollArea *>()->viewport(), card.geometry.topLeft());
            if (!sight.intersects(QRect(at, card.geometry.size())))
                continue;
            EXPECT_TRUE(std::any_of(first.begin(), first.end(), [&](const Placed &p) { return p.name == card.name; }))
                << card.name.toStdString() << " is in sight but missing from the first frame";
        }
        settle();
        EXPECT_EQ(cards_of(m), want);
        EXPECT_EQ(tab_order(m), tab_order(whole));
        EXPECT_EQ(tab_order(m), every_card(m));
    }
}

// The keyboard reaches a card's launch button, which lights the card, and Space opens
// the card's game as a press does.
TEST(CatalogueCards, ACardOpensItsGameFromTheKeyboard)
{
    Main m;
    m.resize(402, 860);
    m.show();
    m.start({"--test", "--page=games"});
    QApplication::setActiveWindow(&m);
    settle();
    auto *card = m.findChild<GameCard *>("Card_chess");
    ASSERT_TRUE(card);
    QAbstractButton *launch = card->launch_button();
    const QColor unlit = card->boxStyle().border;
    launch->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_TRUE(launch->hasFocus());
    EXPECT_EQ(card->boxStyle().border, m.palette.accent);
    EXPECT_NE(unlit, m.palette.accent);
    QTest::keyClick(launch, Qt::Key_Space);
    settle();
    EXPECT_EQ(m.current_page, "detail");
    EXPECT_EQ(m.selected_game, "chess");
}

TEST(CatalogueCards, APageLeftBeforeTheRestCameIsWholeOnTheWayBack)
{
    Main m;
    m.resize(402, 860);
    m.show();
    m.start({"--test", "--page=games"});
    ASSERT_LT(int(cards_of(m).size()), every_card(m).size());
    m._show_page(QStringLiteral("settings"));
    settle();
    m._show_page(QStringLiteral("games"));
    settle();
    QStringList names;
    for (const Placed &card : cards_of(m))
        names << card.name;
    EXPECT_EQ(names, every_card(m));
    EXPECT_EQ(tab_order(m), every_card(m));
    for (const Placed &card : cards_of(m))
        EXPECT_TRUE(m.content->findChild<QWidget *>(card.name)->isVisible()) << card.name.toStdString();
}

namespace {

// Runs `check` on a catalogue shown in the phone and the tablet window, in both
// themes, with no cover made yet.
void in_every_catalogue(const std::function<void(Main &)> &check)
{
    for (const QSize window : {QSize(402, 860), QSize(800, 1000)})
        for (const char *theme : {"--dark", "--light"}) {
            SCOPED_TRACE(testing::Message() << window.width() << "x" << window.height() << " " << theme);
            Main m;
            m.resize(window);
            m.show();
            m.start({"--test", "--page=games", theme});
            settle();
            GameArt::drop_cache();
            check(m);
        }
}

// The picture `art` asks for was among the `made` ones kept, and is the one the
// main thread draws.
void expect_kept_as_drawn(GameArt &art, int made)
{
    const QImage &kept = GameArt::cached(art.kind(), art.size(), art.accent(), art.muted(), art.devicePixelRatioF());
    EXPECT_EQ(GameArt::cached_count(), made) << art.kind().toStdString() << " was made for another card";
    EXPECT_EQ(kept, GameArt::render(art.kind(), art.size(), art.accent(), art.muted(), art.devicePixelRatioF()))
        << art.kind().toStdString() << " differs from the main thread's";
}

} // namespace

// While the fonts register, start-up makes the covers that write no text, here and
// on a worker. They are only worth it when they are the very pictures the cards then
// ask for: the same size, colours and pixel ratio.
TEST(CatalogueCards, CoversMadeBeforeTheFontsAreThoseTheCardsAskFor)
{
    in_every_catalogue([](Main &m) {
        m.cards_after_first_frame = true;
        Main::CoverClaims claims;
        claims.order = m._plain_covers();
        m.cards_after_first_frame = false;
        m._covers_while(claims, [] { return false; });
        EXPECT_EQ(GameArt::cached_count(), 0) << "no time, no covers";
        // This thread takes one, the worker the rest.
        int turns = 0;
        m._covers_while(claims, [&turns] { return turns++ == 0; });
        EXPECT_EQ(GameArt::cached_count(), 1);
        const Main::Covers drawn = std::async(std::launch::async, [&claims] { return Main::_claim_covers(claims); }).get();
        EXPECT_EQ(drawn.size() + 1, size_t(claims.order.kinds.size())) << "each is made once";
        EXPECT_TRUE(Main::_claim_covers(claims).empty()) << "none is left to take";
        Main::_keep_covers(claims.order, drawn);
        const int made = GameArt::cached_count();
        EXPECT_GE(made, 3);

        int asked = 0;
        for (GameArt *art : m.games_grid->findChildren<GameArt *>()) {
            const GameEntry *entry = find_game(art->kind());
            if (!entry || entry->cover_text || !m._first_cards().contains(art->kind()))
                continue;
            ++asked;
            EXPECT_EQ(art->size(), m._card_art_size()) << art->kind().toStdString();
            expect_kept_as_drawn(*art, made);
        }
        EXPECT_EQ(asked, made);
    });
}

// The card games' covers in sight are drawn by two workers while the shell is built,
// each taking the next one; they are only worth it as the very pictures the cards
// then ask for.
TEST(CatalogueCards, CoversDrawnBesideTheShellAreThoseTheCardsAskFor)
{
    in_every_catalogue([](Main &m) {
        m.cards_after_first_frame = true;
        Main::CoverClaims claims;
        claims.order = m._covers_beside();
        m.cards_after_first_frame = false;
        const auto take = [&claims] { return Main::_claim_covers(claims); };
        auto first = std::async(std::launch::async, take);
        auto second = std::async(std::launch::async, take);
        const Main::Covers one = first.get(), other = second.get();
        EXPECT_EQ(one.size() + other.size(), size_t(claims.order.kinds.size())) << "each is drawn once";
        Main::_keep_covers(claims.order, one);
        Main::_keep_covers(claims.order, other);
        const int made = GameArt::cached_count();
        EXPECT_GE(made, 3);

        int asked = 0;
        for (GameArt *art : m.games_grid->findChildren<GameArt *>()) {
            const GameEntry *entry = find_game(art->kind());
            if (!entry || !entry->cover_text || !entry->cover_any_thread || !art->isVisible() ||
                art->visibleRegion().isEmpty())
                continue;
            ++asked;
            expect_kept_as_drawn(*art, made);
        }
        EXPECT_GE(asked, 3);
    });
}

// A card's title keeps the heights it measured, and answers as a label would: for
// every width asked again and again, and after whatever it is measured by changes.
TEST(CatalogueCards, ATitleMeasuresAsALabelAndKeepsUpWithItsChanges)
{
    Main m;
    m.resize(402, 860);
    m.show();
    m.start({"--test", "--page=games"});
    CardTitle title;
    QLabel label;
    for (QLabel *l : {static_cast<QLabel *>(&title), &label}) {
        l->setParent(m.content);
        m._label_look(l, QStringLiteral("Японские кроссворды"), 14, false, true);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignCenter);
    }
    const std::vector<std::function<void(QLabel &)>> changes = {
        [](QLabel &) {},
        [](QLabel &l) { l.setText(QStringLiteral("Цветные нюфушки и ещё очень длинное название")); },
        [](QLabel &l) { l.setFont(Fonts::BOLD(20)); },
        [](QLabel &l) { l.setWordWrap(false); },
        [](QLabel &l) { l.setWordWrap(true); l.setMargin(6); },
        [](QLabel &l) { l.setIndent(12); },
        [](QLabel &l) { l.setContentsMargins(3, 9, 3, 9); },
        [](QLabel &l) { l.setText(QString()); },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        changes[i](title);
        changes[i](label);
        for (int round = 0; round < 2; ++round)
            for (int width = 20; width <= 400; width += 7) {
                SCOPED_TRACE(testing::Message() << "change " << i << ", width " << width);
                EXPECT_EQ(title.heightForWidth(width), label.heightForWidth(width));
            }
        if (i == 1) {
            EXPECT_GT(label.heightForWidth(60), label.heightForWidth(400)) << "a title that wraps is met";
        }
    }
}
