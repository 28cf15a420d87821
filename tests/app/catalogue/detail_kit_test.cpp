/*
 * Checks the detail page's shared controls in a real main window: the row of tabs, the mode cards
 * and the looks that buttons take from the window's style sheet. The tests put controls of their
 * own on the page, then drive them with clicks, focus and mouse moves. A page rebuild deletes its
 * old widgets late, so events are flushed before widgets are looked up again. Looks are checked by
 * drawing a button twice, from the shared rules and from a sheet written out here, and comparing
 * the pixels.
 */
#include "app/shell/main_window.h"

#include "app/shell/control_looks.h"
#include "app/ui/box_style.h"
#include "app/ui/table_toolkit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// The catalogue's detail page replaced by a page holding only the selector.
struct TabsPage {
    Main m;
    QStringList titles;
    // A press does not change it: the callback only records the index, so the same tab stays
    // marked after a rebuild.
    int current = 0;
    QList<int> changes;
    int builds = 0;

    explicit TabsPage(QStringList t, int shown) : titles(std::move(t)), current(shown)
    {
        m.resize(402, 860);
        m.show();
        m.start({"--test", "--page=games"});
        m.selected_game = "tabs_probe";
        // Must be registered, with the game selected, before _show_page() asks for the page. It
        // reads titles and current through this on each later build as well.
        m.detail_builders["tabs_probe"] = [this](Main *h) {
            ++builds;
            Main::tabs(h, h->content, titles, current, [this](int i) { changes << i; });
        };
        m._show_page("detail");
        flush();
    }
    // Outside an event loop processEvents() leaves deleteLater() requests waiting, so they are
    // sent by hand; the last pass handles whatever the deletions post. Otherwise the old page's
    // buttons might still be found by name.
    static void flush()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // Looked up by name on each call, because a rebuild replaces the buttons. A missing tab gives
    // a null entry, so positions still match the titles.
    QList<QPushButton *> buttons() const
    {
        QList<QPushButton *> out;
        for (int i = 0; i < titles.size(); ++i)
            out << m.content->findChild<QPushButton *>(QStringLiteral("Tab_%1").arg(i));
        return out;
    }
};

} // namespace

TEST(DetailTabs, APressReportsItsIndexThenRebuildsThePage)
{
    TabsPage page({"Лёгкая", "Нормальная", "Сложная"}, 1);
    // The constructor's _show_page() is the first build; the three presses below bring the count
    // to four.
    ASSERT_EQ(page.builds, 1);
    // The active button too: same index, and the page is built again.
    for (int i : {1, 2, 0}) {
        // Fetched again in each round, since the press before it had the page rebuilt with new
        // buttons.
        QPushButton *b = page.buttons()[i];
        ASSERT_TRUE(b);
        b->click();
        TabsPage::flush();
        EXPECT_EQ(page.changes.back(), i);
    }
    EXPECT_EQ(page.changes, QList<int>({1, 2, 0}));
    EXPECT_EQ(page.builds, 4);
    EXPECT_EQ(page.m.current_page, "detail");
}

TEST(DetailTabs, OnlyTheCurrentButtonIsFilledAndAllShareTheWidth)
{
    // -1 and titles lie just outside the range, and there no button may be marked; 0 and titles -
    // 1 are its two ends.
    for (int titles : {2, 3, 4})
        for (int current : {-1, 0, titles - 1, titles}) {
            SCOPED_TRACE(testing::Message() << titles << " titles, current " << current);
            QStringList names;
            for (int i = 0; i < titles; ++i)
                names << QString::number(i + 1);
            TabsPage page(names, current);
            const QList<QPushButton *> buttons = page.buttons();
            const int width = buttons[0]->width();
            for (int i = 0; i < titles; ++i) {
                ASSERT_TRUE(buttons[i]);
                EXPECT_EQ(buttons[i]->property("active").toBool(), i == current);
                // One pixel of slack, for a row width that does not divide evenly.
                EXPECT_NEAR(buttons[i]->width(), width, 1);
                EXPECT_GE(buttons[i]->height(), 42);
                // One look for every state: no hover or focus highlight.
                const QImage rest = buttons[i]->grab().toImage();
                // Focus and hover are applied together, and the picture must still equal the one
                // taken before either.
                buttons[i]->setFocus();
                QTest::mouseMove(buttons[i], buttons[i]->rect().center());
                QApplication::processEvents();
                EXPECT_EQ(buttons[i]->grab().toImage(), rest);
            }
            // The row takes the content's width.
            const QWidget *row = buttons[0]->parentWidget();
            EXPECT_GE(row->width(), page.m.content->width() - 2);
        }
}

TEST(DetailKit, AnUnavailableModeCardIsShownButLeadsNowhere)
{
    Main m;
    m.resize(402, 860);
    m.show();
    m.start({"--test", "--page=games"});
    m.selected_game = "probe";
    // Both cards get true as the last argument and must come out disabled, although the flag
    // before it differs.
    m.detail_builders["probe"] = [](Main *h) {
        h->_mode_card(h->content, "Одна", "Сейчас", "user", "solo", true, true);
        h->_mode_card(h->content, "По сети", "Скоро будет", "network_players", "online", false, true);
    };
    m._show_page("detail");
    TabsPage::flush();
    for (const char *name : {"Mode_solo", "Mode_online"}) {
        SCOPED_TRACE(name);
        auto *card = m.content->findChild<QPushButton *>(name);
        ASSERT_TRUE(card);
        EXPECT_FALSE(card->isEnabled());
        EXPECT_TRUE(card->graphicsEffect());
        bool badge = false;
        // The whole text is compared, so the subtitle "Скоро будет" does not pass for the badge.
        for (QLabel *label : card->findChildren<QLabel *>())
            badge = badge || label->text() == "Скоро";
        EXPECT_TRUE(badge);
        QTest::mouseClick(card, Qt::LeftButton);
        TabsPage::flush();
        EXPECT_EQ(m.current_page, "detail");
    }
}

namespace {

// What each look drew when every button carried a sheet of its own, written out
// from the look's rules: the window's shared rules must give the same pixels in
// every state, although they now compete with the standard button rules.
QString own_sheet(const Main &m, const QString &look)
{
    const Palette &p = m.palette;
    auto box = [](const QColor &fill, int radius, const QColor &border, QMargins margins) {
        BoxStyle s;
        s.fill = fill;
        s.radius = radius;
        s.border = border;
        s.margins = margins;
        return s.declarations();
    };
    if (look == "bare")
        return bareButtonCss();
    if (look.startsWith("stable_"))
        return TableToolkit::stable_rules(p, look.startsWith("stable_icon"), QStringLiteral("QPushButton"),
                                          look.endsWith("_check"));
    if (look.startsWith("mode")) {
        const bool primary = look == "mode_primary";
        QColor fill = primary ? p.selected : p.surface;
        // Only the fill is faded. Hover, press and focus change just the border to the accent,
        // which mode_primary has at rest already, so its own sheet looks the same in those states.
        fill.setAlphaF(0.38f);
        return QStringLiteral("QPushButton { %1 }\nQPushButton:hover, QPushButton:pressed, QPushButton:focus { %2 }\n"
                              "QLabel#ModeTitle { color: %3; } QLabel#ModeSubtitle { color: %4; }\n")
            .arg(box(fill, 12, primary ? p.accent : p.line, {}), box(fill, 12, p.accent, {}), cssColor(p.text),
                 cssColor(p.muted));
    }
    if (look.startsWith("nav")) {
        const bool active = look == "nav_active";
        BoxStyle normal = m._button_style(active ? p.selected : QColor(Qt::transparent));
        normal.margins = QMargins(6, 4, 6, 4);
        BoxStyle hover = m._button_style(p.selected, p.accent);
        // Equal margins in both states, so the text does not shift when the mouse enters.
        hover.margins = normal.margins;
        return QStringLiteral("QPushButton { %1 color: %2; }\nQPushButton:hover, QPushButton:pressed { %3 color: %4; }\n"
                              "QPushButton:focus { border: 1px solid %5; }\n")
            .arg(normal.declarations(), cssColor(active ? p.accent : p.muted), hover.declarations(), cssColor(p.text),
                 cssColor(p.accent));
    }
    if (look.startsWith("tab")) {
        const bool active = look == "tab_active";
        const StateLook &chosen = ControlLooks::of(p).segment_active;
        return QStringLiteral("QPushButton, QPushButton:hover, QPushButton:pressed, QPushButton:focus { %1 color: %2; }")
            .arg(box(active ? chosen.fill : p.card, 8, Qt::transparent, {}), cssColor(active ? chosen.ink : p.text));
    }
    // Any look not matched above is drawn as a segment, so a new name needs a branch of its own
    // before this point.
    const bool current = look == "segment_current";
    const QMargins pad(4, 0, 4, 0);
    // The focus rule comes last because it weighs the same as hover: with both active it decides
    // the border, while the hover fill stays.
    return QStringLiteral("QPushButton { %1 color: %3; }\nQPushButton:hover, QPushButton:pressed { %2 color: %3; }\n"
                          "QPushButton:focus { border: 1px solid %4; }\n")
        .arg(box(current ? p.accent : QColor(Qt::transparent), 8, Qt::transparent, pad),
             box(current ? mixColors(p.accent, Qt::white, 0.08) : p.selected, 8, Qt::transparent, pad),
             cssColor(current ? p.on_accent : p.text), cssColor(p.accent));
}

} // namespace

TEST(DetailKit, SharedLooksDrawEveryStateAsAButtonsOwnSheetDid)
{
    for (const char *theme : {"--light", "--dark"}) {
        Main m;
        m.resize(402, 860);
        m.show();
        m.start({"--test", "--page=games", theme});
        TabsPage::flush();
        // Keyboard focus belongs to the active window; without this the focus state could draw
        // like the resting one.
        QApplication::setActiveWindow(&m);
        for (const QString look : {"bare", "stable_icon", "stable_icon_check", "stable_text", "stable_text_check", "mode",
                                   "mode_primary", "tab", "tab_active", "segment", "segment_current", "nav", "nav_active"}) {
            auto make = [&](bool shared) {
                auto *b = new QPushButton(QStringLiteral("Нормальная"), m.content);
                b->setCheckable(look.endsWith("_check"));
                // Set before show(), so the property is already there when the style rules are
                // first matched to the button.
                if (shared)
                    b->setProperty("look", look);
                else
                    b->setStyleSheet(own_sheet(m, look));
                // Every look gets both labels, not just the mode ones, so rules that reach a
                // button's children are compared too.
                auto *title = new QLabel(QStringLiteral("Новая игра"), b);
                title->setObjectName(QStringLiteral("ModeTitle"));
                auto *sub = new QLabel(QStringLiteral("Один игрок"), b);
                sub->setObjectName(QStringLiteral("ModeSubtitle"));
                sub->move(0, 24);
                // Equal sizes let the images be compared directly, and tops at 0 and 100 keep the
                // two 60 px buttons apart.
                b->setGeometry(0, shared ? 0 : 100, 200, 60);
                b->show();
                return b;
            };
            QPushButton *shared = make(true), *own = make(false);
            // In order: rest, hover, press, focus, disabled, checked; true enters a state and
            // false undoes it. setChecked() has no effect on a button that is not checkable, so
            // the last one matters only for the _check looks.
            const std::function<void(QPushButton *, bool)> states[] = {
                [](QPushButton *, bool) {},
                [](QPushButton *b, bool on) {
                    QTest::mouseMove(on ? b : b->window(), on ? b->rect().center() : QPoint(1, 1));
                    QApplication::processEvents();
                },
                [](QPushButton *b, bool on) { b->setDown(on); },
                [](QPushButton *b, bool on) { on ? b->setFocus() : b->clearFocus(); },
                [](QPushButton *b, bool on) { b->setEnabled(!on); },
                [](QPushButton *b, bool on) { b->setChecked(on); },
            };
            const QImage rest = shared->grab().toImage();
            for (size_t state = 0; state < std::size(states); ++state) {
                SCOPED_TRACE(testing::Message() << theme << " " << look.toStdString() << ", state " << state);
                states[state](shared, true);
                const QImage a = shared->grab().toImage();
                // The states are really there to compare: these looks light up on hover,
                // press and focus, and a toggle's when it is checked.
                if ((look == "segment" || look == "mode" || look.startsWith("stable_") || look == "nav") && state >= 1 &&
                    state <= 3) {
                    EXPECT_NE(a, rest);
                }
                if (look.endsWith("_check") && state == 5) {
                    EXPECT_NE(a, rest);
                }
                // Undone before the other button takes its turn, since only one widget at a time
                // can have the mouse or the focus.
                states[state](shared, false);
                states[state](own, true);
                const QImage b = own->grab().toImage();
                states[state](own, false);
                EXPECT_EQ(a, b);
            }
            // Both are removed before the next look places its pair on the same spots.
            delete shared;
            delete own;
        }
    }
}
