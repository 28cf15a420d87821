// The code field of the e-mail dialog opens focused with its digits centred; its
// "000000" must show all the same until the first digit is typed.
#include "app/shell/main_window.h"
#include "app/ui/modal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// How far across the field something other than its background is drawn.
int inked_width(QLineEdit *field)
{
    const QImage shot = field->grab().toImage();
    const QRect inside = field->rect().adjusted(6, 6, -6, -6);
    const QColor ground = shot.pixelColor(inside.topLeft());
    int left = shot.width(), right = -1;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor px = shot.pixelColor(x, y);
            if (std::abs(px.lightness() - ground.lightness()) > 24) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    return right < 0 ? 0 : right - left + 1;
}

} // namespace

TEST(CodeDialog, ThePlaceholderShowsInTheFocusedFieldUntilADigitIsTyped)
{
    Main m;
    m.resize(402, 860);
    m.show();
    m.start({"--test", "--page=games"});
    QApplication::setActiveWindow(&m);
    m._code_dialog(nlohmann::json::object(), QStringLiteral("login"), QStringLiteral("challenge-1"));
    QApplication::processEvents();
    auto *field = m.findChild<QLineEdit *>(QStringLiteral("AuthCode"));
    ASSERT_TRUE(field);
    ASSERT_TRUE(field->hasFocus());
    EXPECT_EQ(field->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    // Six digits at 18 px are far wider than a text cursor.
    EXPECT_GE(inked_width(field), 50) << "the placeholder is hidden";
    if (const QString keep = qEnvironmentVariable("NUFAPLAY_CAPTURE_DIR"); !keep.isEmpty())
        m.grab().save(keep + QStringLiteral("/code-dialog-402x860-dark.png"));
    QTest::keyClick(field, Qt::Key_4);
    EXPECT_EQ(field->text(), "4");
    EXPECT_LT(inked_width(field), 30) << "the placeholder stays behind a typed digit";
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_GE(inked_width(field), 50) << "an emptied field shows it again";
}
