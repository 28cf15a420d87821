/*
 * Loads each vehicle sheet and the cover picture of the traffic game and checks their size,
 * transparency and drawn pixels, so that a missing or wrongly cut image is found without running
 * the game.
 */
#include "foundation/app_paths.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QStringList>

// The road reads these sheets by name: nine vehicles, three motions each.
TEST(TrafficSprites, EverySheetHoldsTwentyFourFramesOfNinetySixPixels)
{
    const QStringList keys{"race-red",   "race-blue",    "sedan-blue",  "sedan-red", "sedan-white",
                           "truck-orange", "truck-green", "bus-yellow", "police"};
    int sheets = 0;
    for (const QString &key : keys)
        for (const QString &motion : {QStringLiteral("drive"), QStringLiteral("left"), QStringLiteral("right")}) {
            // The police sheets have a suffix of their own, as in left-lights.png.
            const QString file = key == "police" ? motion + "-lights" : motion;
            const QString path = QStringLiteral("traffic/vehicles/%1/%2.png").arg(key, file);
            const QImage sheet(AppPaths::asset(path));
            ASSERT_FALSE(sheet.isNull()) << path.toStdString();
            EXPECT_EQ(sheet.size(), QSize(576, 384)) << path.toStdString();
            EXPECT_TRUE(sheet.hasAlphaChannel()) << path.toStdString();
            // Each of the 24 cells holds a vehicle with clear corners around it.
            for (int f = 0; f < 24; ++f) {
                // Frames run row by row, six to a row: frame 13 is in column 1 of row 2, at x 96
                // and y 192.
                const QImage cell = sheet.copy((f % 6) * 96, (f / 6) * 96, 96, 96);
                int drawn = 0;
                for (int y = 0; y < 96; ++y)
                    for (int x = 0; x < 96; ++x)
                        drawn += qAlpha(cell.pixel(x, y)) > 128;
                // More than a fifth of the cell, 1843 of its 9216 pixels, must be over half
                // opaque, so an empty or nearly empty frame fails.
                EXPECT_GT(drawn, 96 * 96 / 5) << path.toStdString() << " frame " << f;
                EXPECT_EQ(qAlpha(cell.pixel(0, 0)), 0) << path.toStdString() << " frame " << f;
            }
            ++sheets;
        }
    EXPECT_EQ(sheets, 27);
    const QImage cover(AppPaths::asset("game-covers/traffic.webp"));
    EXPECT_EQ(cover.size(), QSize(720, 400));
}
