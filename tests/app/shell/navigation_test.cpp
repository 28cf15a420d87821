#include "app/shell/main_window.h"
#include "app/ui/shell_widgets.h"
#include "foundation/app_paths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

// The navigation button that shows the accent ink: the highlighted one.
QStringList highlighted(Main &m)
{
    QStringList ids;
    for (auto it = m.nav_buttons.begin(); it != m.nav_buttons.end(); ++it)
        if (it.value() && it.value()->palette().color(QPalette::ButtonText) == m.palette.accent)
            ids << it.key();
    return ids;
}

} // namespace

TEST(Navigation, HighlightAndBarPerPage)
{
    Main m;
    m.resize(402, 860);
    m.show();
    m.start({"--test", "--page=games"});
    struct Case {
        const char *page;
        QStringList lit;
        bool bar;
    };
    const Case cases[] = {
        {"games", {"games"}, true},    {"home", {}, true},           {"detail", {"games"}, true},
        {"play", {"games"}, true},     {"events", {"events"}, true}, {"friends", {"friends"}, true},
        {"settings", {"settings"}, true}, {"settings_sound", {"settings"}, true},
        {"online", {}, true},          {"nowhere", {}, true},        {"account", {}, false},
        {"startup", {}, false},        {"games", {"games"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.page);
        m._show_page(c.page);
        EXPECT_EQ(m.current_page, c.page);
        EXPECT_EQ(highlighted(m), c.lit);
        EXPECT_EQ(m.navigation_panel->isVisibleTo(&m), c.bar);
    }
}

TEST(Navigation, OldPageIsFreedAndLabelsFollowCompactness)
{
    Main m;
    m.resize(402, 860);
    m.show();
    m.start({"--test", "--page=startup"});
    QPointer<QLabel> startupLabel = m.content->findChild<QLabel *>();
    ASSERT_TRUE(startupLabel);
    m._show_page("games");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(startupLabel);

    EXPECT_TRUE(m.compact);
    EXPECT_TRUE(m.nav_buttons["games"]->text().isEmpty());
    m.resize(800, 1000);
    QApplication::processEvents();
    EXPECT_FALSE(m.compact);
    EXPECT_EQ(m.nav_buttons["games"]->text(), "Игры");
    EXPECT_EQ(m.nav_buttons["friends"]->text(), "Друзья");
    EXPECT_EQ(m.nav_buttons["games"]->minimumWidth(), 124);
}

TEST(Navigation, RebuildKeepsPageAndFollowsTheme)
{
    Main m;
    m.resize(402, 860);
    m.show();
    m.start({"--test", "--page=settings_appearance"});
    QPointer<QWidget> oldContent = m.content;
    m.settings["theme"] = 1;
    EXPECT_TRUE(m._rebuild());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(oldContent);
    EXPECT_EQ(m.current_page, "settings_appearance");
    EXPECT_EQ(m.palette.bg, QColor(0xeff8fd));
    EXPECT_FALSE(m.background->isVisibleTo(&m));   // no texture in the light theme

    // The system's mode matters only while following the system.
    m.settings["theme"] = 2;
    QPointer<QWidget> before = m.content;
    m._system_theme_changed();
    EXPECT_EQ(m.content, before);
    m.settings["theme"] = 0;
    m._system_theme_changed();
    EXPECT_NE(m.content, before);
    EXPECT_EQ(m.palette.bg, QColor(0x141c23));   // this machine cannot tell: dark
}

// Start-up decodes and scales the dark theme's texture on a worker and puts it in
// before the first frame; a rebuild draws it from the file.
TEST(Navigation, TheTextureIsInPlaceForTheFirstFrame)
{
    Main m;
    m.resize(402, 860);
    m.show();
    m.start({"--test", "--page=games", "--dark"});
    ASSERT_TRUE(m.background);
    ASSERT_TRUE(m.background->isVisibleTo(&m));
    const QImage expected = CoverImage::cover(QImage(AppPaths::asset("background-graphite-v1.png")), m.size());
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(m.background->size(), m.size());
    EXPECT_EQ(m.background->grab().toImage().convertToFormat(expected.format()), expected);
    EXPECT_TRUE(m._rebuild());
    ASSERT_TRUE(m.background);
    EXPECT_EQ(m.background->grab().toImage().convertToFormat(expected.format()), expected);
}

// The catalogue is kept while other pages are shown: the way back shows the same
// cards, drawn as a fresh catalogue would be, and other pages never find them; a new
// palette builds it again.
TEST(Navigation, TheCatalogueIsKeptBetweenVisitsUntilTheColoursChange)
{
    Main m;
    m.resize(402, 860);
    m.show();
    m.start({"--test", "--page=games"});
    auto settle = [] {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    };
    settle();
    // The cards out of sight come after the first frame.
    settle();
    const QImage fresh = m.grab().toImage();
    QPointer<QWidget> card = m.content->findChild<QWidget *>("Card_chess");
    ASSERT_TRUE(card);
    card->findChild<QAbstractButton *>("LaunchGame")->click();
    settle();
    ASSERT_EQ(m.current_page, "detail");
    EXPECT_TRUE(card);
    EXPECT_FALSE(card->isVisibleTo(&m));
    EXPECT_FALSE(m.games_grid);
    m._show_page("games");
    settle();
    EXPECT_EQ(m.content->findChild<QWidget *>("Card_chess"), card.data());
    EXPECT_EQ(m.games_grid, m.kept_games_grid);
    EXPECT_EQ(m.grab().toImage(), fresh);
    // Twice in a row builds nothing twice: one grid in the page.
    m._show_page("games");
    settle();
    EXPECT_EQ(m.content->findChildren<QWidget *>("Card_chess").size(), 1);

    m.settings["theme"] = m.palette.isDark() ? 1 : 2;
    ASSERT_TRUE(m._rebuild());
    settle();
    EXPECT_FALSE(card);
    QWidget *again = m.content->findChild<QWidget *>("Card_chess");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isVisibleTo(&m));
}

// Every road to a game's detail page: a game without one opens its play page, and
// a game the program does not know shows the games page instead of another game's options.
TEST(Navigation, RoutesToGamesWithoutADetailPage)
{
    const struct {
        const char *game, *page, *lands;
    } cases[] = {
        {"nuf_snake", "detail", "play"}, {"nuf_snake", "play", "play"},     {"merge", "detail", "detail"},
        {"chess", "detail", "detail"},   {"tic", "detail", "detail"},       {"no_such_game", "detail", "games"},
        {"no_such_game", "play", "games"}, {"", "detail", "games"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.game) + " " + c.page);
        // Shown by the program itself, and from the command line at start-up.
        Main m;
        m.resize(402, 860);
        m.show();
        m.start({"--test", "--page=games"});
        m.selected_game = QString::fromLatin1(c.game);
        m._show_page(QString::fromLatin1(c.page));
        QApplication::processEvents();
        EXPECT_EQ(m.current_page, c.lands);
        if (QLatin1String(c.lands) == QLatin1String("play") && QLatin1String(c.game) != QLatin1String("tic")) {
            ASSERT_TRUE(m.table_game);
            EXPECT_EQ(m.table_game->metaObject()->className(), QStringLiteral("NufSnakeGame"));
        }
        // No draughts options on the page of anything but draughts.
        EXPECT_FALSE(m.content->findChild<QWidget *>(QStringLiteral("CheckersRules")));

        Main started;
        started.resize(402, 860);
        started.show();
        started.start({"--test", QStringLiteral("--page=%1").arg(c.page), QStringLiteral("--game=%1").arg(c.game)});
        QApplication::processEvents();
        // An unknown --game= is dropped: the default game, tic-tac-toe, has both pages.
        const bool known = QLatin1String(c.lands) != QLatin1String("games");
        EXPECT_EQ(started.current_page, known ? c.lands : c.page);
        EXPECT_FALSE(started.content->findChild<QWidget *>(QStringLiteral("CheckersRules")));
    }
}

namespace {

// Counts the palettes the navigation bar's buttons take from the window's sheet, one
// each time a button is polished.
struct NavPolishes : QObject {
    int count = 0;
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::PaletteChange && watched->objectName().startsWith(QLatin1String("Nav_")))
            ++count;
        return false;
    }
};

} // namespace

// Polished without a look and again with the first page's, each navigation button was
// polished twice at start-up.
TEST(Navigation, StartUpPolishesEachButtonOnce)
{
    Main m;
    m.resize(402, 860);
    m.show();
    NavPolishes polishes;
    qApp->installEventFilter(&polishes);
    m.start({"--test", "--page=games"});
    for (int i = 0; i < 6; ++i)
        QApplication::processEvents();
    qApp->removeEventFilter(&polishes);
    ASSERT_FALSE(m.nav_buttons.isEmpty());
    EXPECT_EQ(polishes.count, m.nav_buttons.size());
}

// On a phone the bar's buttons show only their icons. They are sized as push buttons
// are, in both window formats, without measuring a text nothing draws.
TEST(Navigation, IconOnlyButtonsAreSizedAsPushButtons)
{
    for (const int width : {402, 800}) {
        SCOPED_TRACE(width);
        Main m;
        m.resize(width, 860);
        m.show();
        m.start({"--test", "--page=games"});
        QApplication::processEvents();
        ASSERT_FALSE(m.nav_buttons.isEmpty());
        for (QPushButton *button : m.nav_buttons) {
            SCOPED_TRACE(button->objectName().toStdString());
            ASSERT_TRUE(qobject_cast<IconTextButton *>(button));
            EXPECT_FALSE(button->icon().isNull());
            EXPECT_EQ(button->text().isEmpty(), width == 402);
            // The same button as a plain push button, beside it under the same sheet.
            auto *twin = new QPushButton(button->text(), button->parentWidget());
            twin->setIcon(button->icon());
            twin->setIconSize(button->iconSize());
            twin->setFont(button->font());
            twin->setMinimumSize(button->minimumSize());
            twin->setProperty("look", button->property("look"));
            EXPECT_EQ(button->sizeHint(), twin->sizeHint());
            EXPECT_EQ(button->minimumSizeHint(), twin->minimumSizeHint());
            twin->setIcon(QIcon());
            auto *plain = new IconTextButton(button->text(), button->parentWidget());
            plain->setFont(button->font());
            plain->setProperty("look", button->property("look"));
            EXPECT_EQ(plain->sizeHint(), twin->sizeHint()) << "without an icon it measures as a push button does";
            delete plain;
            delete twin;
        }
    }
}
