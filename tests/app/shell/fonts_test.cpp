#include "app/shell/fonts.h"
#include "foundation/app_paths.h"

#include <gtest/gtest.h>

#include <QFile>

// The program's regular face is registered only where the system lacks that very
// file; the install list brings the same Open Sans. Another version of the face, a
// file of another length, another family or no font at all is not that file.
TEST(Fonts, TheSystemsCopyOfTheRegularFaceIsFoundAndNothingElse)
{
    QFile file(AppPaths::asset("fonts/OpenSans-Regular.ttf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray font = file.readAll();
    EXPECT_TRUE(Fonts::system_holds(font, "Open Sans"));

    QByteArray other_version = font;
    other_version[12 + 4] = char(other_version[12 + 4] ^ 0x01);   // the first table's checksum
    EXPECT_FALSE(Fonts::system_holds(other_version, "Open Sans"));
    EXPECT_FALSE(Fonts::system_holds(font + QByteArray(4, '\0'), "Open Sans"));
    EXPECT_FALSE(Fonts::system_holds(font, "No Such Family"));
    EXPECT_FALSE(Fonts::system_holds(QByteArray("not a font"), "Open Sans"));
    EXPECT_FALSE(Fonts::system_holds(font.left(40), "Open Sans"));
}
