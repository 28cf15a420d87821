/*
 * Checks the window's widget builders and icon cache, the look of toolbar buttons, and the helper
 * that runs work after a paint. Button looks are judged both by the generated style rules and by
 * comparing rendered pixels. A toolbar button normally carries only a property that the window's
 * sheet matches, and gets a sheet of its own where a container's sheet would win, so the tests
 * cover both places.
 */
#include "app/shell/main_window.h"
#include "app/shell/theme_style.h"
#include "app/ui/shell_widgets.h"
#include "app/ui/table_toolkit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Declared first in each test that uses it, so the window is destroyed last, after the locals that
// refer to it.
struct Window {
    Main m;
    Window()
    {
        m.resize(402, 860);
        m.show();
        m.start({"--test", "--page=games"});
    }
};

} // namespace

TEST(UiKit, IconCacheAndPlayerIconSizes)
{
    Window w;
    const QPixmap a = w.m._icon("back", 22);
    const QPixmap b = w.m._icon("back", 22);
    // Equal cache keys mean that both pixmaps share the same data, so the second call did not draw
    // the icon again.
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
    EXPECT_NE(w.m._icon("back", 20).cacheKey(), a.cacheKey());
    // Entries are keyed by name and size joined together, so each size of an icon is cached on its
    // own.
    EXPECT_TRUE(w.m.icon_cache.contains("back22"));
    EXPECT_TRUE(w.m.icon_cache.contains("back20"));

    // The small asset at 20, the mode asset at exactly 28, the standard one resampled otherwise.
    const QPixmap small = w.m._icon("network_players", 20);
    const QPixmap mode = w.m._icon("network_players", 28);
    const QPixmap standard = w.m._icon("network_players", 32);
    // The pixmaps hold four times the requested height: 20 gives 80, 28 gives 112, 32 gives 128.
    EXPECT_EQ(small.height(), 80);
    EXPECT_EQ(mode.height(), 112);
    EXPECT_EQ(standard.height(), 128);

    // The cache outlives a rebuild.
    w.m._rebuild();
    EXPECT_EQ(w.m._icon("back", 22).cacheKey(), a.cacheKey());
    // Two names with the same picture; the images are compared because the cache keys would
    // differ.
    EXPECT_EQ(w.m._icon("document", 22).toImage(), w.m._icon("games", 22).toImage());
}

TEST(UiKit, BuildersAddOrReturn)
{
    Window w;
    QWidget parent;
    parent.setLayout(new QVBoxLayout);
    QPushButton *button = w.m._button("Кнопка", [] {});
    // _button() only returns the button and leaves the placing to the caller, so the test must
    // delete it. The builders below take a parent and add themselves to its layout.
    EXPECT_EQ(button->parent(), nullptr);
    EXPECT_GE(button->minimumHeight(), 44);
    delete button;
    QWidget *vbox = w.m._vbox(&parent);
    QWidget *row = w.m._row(&parent);
    QWidget *panel = w.m._panel(&parent, w.m.palette.card);
    QLabel *paragraph = w.m._paragraph("Текст", &parent);
    w.m._spacer(&parent);
    for (QWidget *added : {vbox, row, panel, static_cast<QWidget *>(paragraph)})
        EXPECT_EQ(added->parentWidget(), &parent);
    // The four widgets above plus the spacer, which returns nothing to check by itself.
    EXPECT_EQ(parent.layout()->count(), 5);
    EXPECT_TRUE(paragraph->wordWrap());
    EXPECT_EQ(paragraph->palette().color(QPalette::WindowText), w.m.palette.muted);

    QLabel *big = w.m._label("<b>Имя</b>", 18);
    QLabel *small = w.m._label("x", 17);
    // Wrapping sets in at size 18; at 17 the label stays on one line.
    EXPECT_TRUE(big->wordWrap());
    EXPECT_FALSE(small->wordWrap());
    EXPECT_EQ(big->textFormat(), Qt::PlainText);   // names from outside are never markup
    delete big;
    delete small;
}

TEST(TableToolkit, ButtonsOutliveTheirToolkit)
{
    Window w;
    int pressed = 0;
    QPushButton *button = nullptr;
    {
        auto *toolkit = new TableToolkit(&w.m);
        button = toolkit->_icon_button("undo", [&pressed] { ++pressed; }, "Отменить ход");
        // Deleted before the first click: neither the handler nor the look may depend on the
        // toolkit that made the button.
        delete toolkit;
    }
    ASSERT_TRUE(button);
    EXPECT_EQ(button->property("action_name").toString(), "Отменить ход");
    EXPECT_TRUE(button->text().isEmpty());
    EXPECT_FALSE(button->icon().isNull());
    button->click();
    button->click();
    EXPECT_EQ(pressed, 2);
    // Drawn by the window's sheet; the rules it draws by, written out as its own.
    EXPECT_EQ(button->property("look").toString(), "stable_icon");
    EXPECT_TRUE(button->styleSheet().isEmpty());
    // Asked of a second, temporary toolkit, so the rules must be derived from the button and the
    // palette alone.
    const QString css = TableToolkit(&w.m)._own_sheet(button);
    EXPECT_TRUE(css.contains("border-radius: 12px"));
    // Disabled: no fill, a faint outline, the ink in 718693.
    const int disabled = css.indexOf("QPushButton:disabled");
    ASSERT_GE(disabled, 0);
    // Cuts out the text from the selector up to its closing brace, so that a match in another
    // state's rule cannot satisfy the checks.
    const QString rule = css.mid(disabled, css.indexOf('}', disabled) - disabled);
    EXPECT_TRUE(rule.contains("background-color: rgba(0, 0, 0, 0.000)"));
    EXPECT_TRUE(rule.contains("border: 1px solid rgba(112, 158, 179, 0.1")) << rule.toStdString();
    EXPECT_TRUE(rule.contains("color: #718693"));
    const QImage disabledIcon = button->icon().pixmap(QSize(22, 22), QIcon::Disabled).toImage();
    bool sawInk = false;
    for (int y = 0; y < disabledIcon.height() && !sawInk; ++y)
        for (int x = 0; x < disabledIcon.width() && !sawInk; ++x) {
            const QColor c = disabledIcon.pixelColor(x, y);
            // Only fully opaque pixels count, as antialiased edges are blended and would not carry
            // the exact ink colour.
            sawInk = c.alpha() == 255 && c.rgb() == QColor(0x718693).rgb();
        }
    EXPECT_TRUE(sawInk);
    delete button;
}

TEST(TableToolkit, FocusAddsTheOutlineToTheStateFill)
{
    Window w;
    QApplication::setActiveWindow(&w.m);
    TableToolkit toolkit(&w.m);
    for (const bool icon : {false, true}) {
        SCOPED_TRACE(icon ? "icon" : "text");
        auto *button = w.m._button(icon ? QString() : QStringLiteral("Новая игра"), [] {});
        toolkit._stable_button(button, icon);
        w.m.content->layout()->addWidget(button);
        // A fixed size keeps the sample points valid: 12 and 148 lie equally far from the two
        // sides of the 160 wide button, and (80, 8) sits above the text.
        button->setFixedSize(160, 44);
        QApplication::processEvents();
        const QImage plain = button->grab().toImage();
        button->setFocus();
        ASSERT_TRUE(button->hasFocus());
        const QImage focused = button->grab().toImage();
        // Inside the outline and clear of the text, the tile is the same colour.
        for (const QPoint at : {QPoint(12, 22), QPoint(148, 22), QPoint(80, 8)})
            EXPECT_EQ(QColor(focused.pixel(at)), QColor(plain.pixel(at))) << at.x() << "," << at.y();
        // And the outline is the accent.
        EXPECT_NE(QColor(focused.pixel(80, 0)), QColor(plain.pixel(80, 0)));
        button->clearFocus();
        delete button;
    }
}

TEST(TableToolkit, AToolbarButtonInAContainerWithASheetOfItsOwnDrawsAsWithItsOwnSheet)
{
    // A dialog's card carries the whole theme sheet, which beats the window's rules
    // whatever they select: a toolbar button inside must still look like one.
    Window w;
    TableToolkit kit(&w.m);
    // Both buttons get the same size and offset in their own holder, so their grabs can be
    // compared pixel by pixel. The holder is either plain or carries a whole theme sheet, as a
    // card does.
    const auto place = [&w](QPushButton *b, int y, bool card) {
        QWidget *holder = new QWidget(w.m.content);
        if (card)
            holder->setStyleSheet(ThemeStyle::sheet(Palette::dark()));
        holder->setGeometry(0, y, 200, 60);
        b->setParent(holder);
        b->setGeometry(10, 5, 120, 44);
        holder->show();
        return holder;
    };
    for (const bool card : {false, true}) {
        SCOPED_TRACE(card ? "in a card with its own sheet" : "in the window");
        auto *shared = new QPushButton(QStringLiteral("Подсказка"));
        // Styled before it has a parent, so the look has to adapt when place() moves the button
        // into its holder.
        kit._stable_button(shared, false);
        auto *own = new QPushButton(QStringLiteral("Подсказка"));
        // The reference draws the same rules from a sheet set directly on the button, which no
        // container's sheet can override.
        own->setStyleSheet(TableToolkit::stable_rules(w.m.palette, false, QStringLiteral("QPushButton")));
        QWidget *a = place(shared, 0, card), *b = place(own, 100, card);
        QApplication::processEvents();
        EXPECT_EQ(shared->grab().toImage(), own->grab().toImage());
        // Only where the window's rules reach it does the button go without a sheet.
        EXPECT_EQ(shared->styleSheet().isEmpty(), !card);
        // Deleting a holder takes its button along, as the button is its child.
        delete a;
        delete b;
    }
}

TEST(UiKit, WorkAfterTheNextPaintWaitsForItAndDiesWithTheWidget)
{
    QWidget shown;
    shown.resize(50, 50);
    int runs = 0;
    after_next_paint(&shown, [&runs] { ++runs; });
    // The widget is still hidden, so processing events produces no paint and the work must keep
    // waiting.
    QApplication::processEvents();
    EXPECT_EQ(runs, 0) << "nothing was painted yet";
    shown.show();
    ASSERT_TRUE(QTest::qWaitFor([&runs] { return runs == 1; }, 5000));
    // Forces another paint; the callback must have been removed after its first run.
    shown.update();
    QTest::qWait(50);
    EXPECT_EQ(runs, 1) << "once";

    auto *gone = new QWidget;
    gone->resize(50, 50);
    gone->show();
    bool ran = false;
    after_next_paint(gone, [&ran] { ran = true; });
    // No events are processed between show() and here, so the widget goes before its first paint.
    // The wait then gives a stray callback time to show itself.
    delete gone;
    QTest::qWait(50);
    EXPECT_FALSE(ran) << "the widget was gone before it was painted";
}
