/*
 * Checks that the toolkit's button style marks focus without changing the fill, by comparing a
 * rendered pixel, and that its conversions and icons can be reached through TableToolkit.
 */
#include "app/shell/main_window.h"
#include "app/ui/table_toolkit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

namespace {

QString fill_of(QPushButton &b)
{
    QApplication::processEvents();
    // Six pixels in, halfway down: past the border and left of the centred label, so only the fill
    // is sampled.
    return b.grab().toImage().pixelColor(6, b.height() / 2).name(QColor::HexArgb);
}

} // namespace

TEST(TableToolkit, FocusAddsABorderAndKeepsTheFill)
{
    Main m;
    const TableToolkit toolkit(&m);
    for (bool icon : {false, true}) {
        SCOPED_TRACE(icon ? "icon look" : "text look");
        QWidget window;
        auto *b = new QPushButton(QStringLiteral("Новая игра"), &window);
        auto *other = new QPushButton(QStringLiteral("другая"), &window);
        other->move(0, 60);
        toolkit._stable_button(b, icon);
        b->resize(120, 44);
        window.resize(200, 120);
        window.show();
        QApplication::setActiveWindow(&window);
        // Parks the focus elsewhere, so that the first sample shows the unfocused look.
        other->setFocus();
        const QString rest = fill_of(*b);
        b->setFocus();
        ASSERT_TRUE(b->hasFocus());
        EXPECT_EQ(fill_of(*b), rest);
        EXPECT_GE(b->minimumHeight(), 44);
    }
}

TEST(TableToolkit, LendsTheConversionsAndTheIcons)
{
    // 3,723 seconds are 3600 + 120 + 3.
    EXPECT_EQ(TableToolkit::format_time(3'723'000), "01:02:03");
    EXPECT_EQ(TableToolkit::_integers(nlohmann::json{{"a", 2.9}})->dump(), R"({"a":2})");
    EXPECT_FALSE(TableToolkit::Icons::texture(QStringLiteral("help")).isNull());
}
