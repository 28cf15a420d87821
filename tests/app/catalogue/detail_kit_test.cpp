#include "app/shell/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// The catalogue's detail page replaced by a page holding only the selector.
struct TabsPage {
    Main m;
    QStringList titles;
    int current = 0;
    QList<int> changes;
    int builds = 0;

    explicit TabsPage(QStringList t, int shown) : titles(std::move(t)), current(shown)
    {
        m.resize(402, 860);
        m.show();
        m.start({"--test", "--page=games"});
        m.selected_game = "tabs_probe";
        m.detail_builders["tabs_probe"] = [this](Main *h) {
            ++builds;
            Main::tabs(h, h->content, titles, current, [this](int i) { changes << i; });
        };
        m._show_page("detail");
        flush();
    }
    static void flush()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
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
    ASSERT_EQ(page.builds, 1);
    // The active button too: same index, and the page is built again.
    for (int i : {1, 2, 0}) {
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
                EXPECT_NEAR(buttons[i]->width(), width, 1);
                EXPECT_GE(buttons[i]->height(), 42);
                // One look for every state: no hover or focus highlight.
                const QImage rest = buttons[i]->grab().toImage();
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
        for (QLabel *label : card->findChildren<QLabel *>())
            badge = badge || label->text() == "Скоро";
        EXPECT_TRUE(badge);
        QTest::mouseClick(card, Qt::LeftButton);
        TabsPage::flush();
        EXPECT_EQ(m.current_page, "detail");
    }
}
