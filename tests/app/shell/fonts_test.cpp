#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "foundation/app_paths.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainterPath>
#include <QRawFont>

namespace {

QByteArray asset(const char *name)
{
    QFile file(AppPaths::asset(QStringLiteral("fonts/") + QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The program's faces are registered only where the system lacks that very file; the
// install list brings the same Open Sans. Another version of the face, a file of
// another length, another family or no font at all is not that file.
TEST(Fonts, TheSystemsCopyOfTheRegularFaceIsFoundAndNothingElse)
{
    const QByteArray font = asset("OpenSans-Regular.ttf");
    ASSERT_FALSE(font.isEmpty());
    EXPECT_TRUE(Fonts::system_holds(font, "Open Sans"));
    EXPECT_TRUE(Fonts::system_holds(asset("OpenSans-Semibold.ttf"), "Open Sans"));

    QByteArray other_version = font;
    other_version[12 + 4] = char(other_version[12 + 4] ^ 0x01);   // the first table's checksum
    EXPECT_FALSE(Fonts::system_holds(other_version, "Open Sans"));
    EXPECT_FALSE(Fonts::system_holds(font + QByteArray(4, '\0'), "Open Sans"));
    EXPECT_FALSE(Fonts::system_holds(font, "No Such Family"));
    EXPECT_FALSE(Fonts::system_holds(QByteArray("not a font"), "Open Sans"));
    EXPECT_FALSE(Fonts::system_holds(font.left(40), "Open Sans"));
}

// Start-up gives text its faces by name before the fonts are registered: registering
// the program's files must find those very names in them.
TEST(Fonts, TheFacesAreKnownByTheNamesTheirFilesDeclare)
{
    for (const auto &[name, file] : {std::pair(Fonts::regular_family(), "OpenSans-Regular.ttf"),
                                     std::pair(Fonts::bold_family(), "OpenSans-Semibold.ttf")}) {
        SCOPED_TRACE(file);
        const int id = QFontDatabase::addApplicationFontFromData(asset(file));
        ASSERT_GE(id, 0);
        EXPECT_TRUE(QFontDatabase::applicationFontFamilies(id).contains(name))
            << QFontDatabase::applicationFontFamilies(id).join(", ").toStdString();
        QFontDatabase::removeApplicationFont(id);
    }
}

// Whichever copy the faces come from, the program's text is drawn with its own faces:
// each glyph of the regular and the bold text has the outline and the advance it has
// in the program's file, and the bold one is the semibold face, not the regular one made
// bolder.
TEST(Fonts, TextIsDrawnWithTheProgramsOwnFaces)
{
    Fonts::register_fonts();
    const QString text = QStringLiteral("Игры Сапёр 2048 Ход соперника · X");
    for (const auto &[font, file] : {std::pair(Fonts::FONT(14), "OpenSans-Regular.ttf"),
                                     std::pair(Fonts::BOLD(14), "OpenSans-Semibold.ttf")}) {
        SCOPED_TRACE(file);
        const QRawFont drawn = QRawFont::fromFont(font);
        const QRawFont own(asset(file), 14);
        ASSERT_TRUE(drawn.isValid() && own.isValid());
        EXPECT_EQ(drawn.styleName(), own.styleName());
        const QList<quint32> glyphs = own.glyphIndexesForString(text);
        ASSERT_EQ(drawn.glyphIndexesForString(text), glyphs);
        EXPECT_EQ(drawn.advancesForGlyphIndexes(glyphs), own.advancesForGlyphIndexes(glyphs));
        for (quint32 glyph : glyphs)
            EXPECT_EQ(drawn.pathForGlyph(glyph), own.pathForGlyph(glyph)) << glyph;
    }
}

// Every text the pages show is in the program's faces at the size meant for it: a
// button or field with a style sheet of its own and no font of its own once showed the
// system's default face and size (12 px here, something else on each system).
TEST(Fonts, EveryTextOfThePagesIsInTheProgramsFaces)
{
    struct Page {
        const char *page, *game;
    };
    const Page pages[] = {{"online", "tic"}, {"detail", "mines"}, {"detail", "nonogram"}, {"settings_updates", ""},
                          {"events", ""},    {"friends", ""},      {"games", ""}};
    for (const Page &at : pages) {
        SCOPED_TRACE(std::string(at.page) + " " + at.game);
        Main m;
        m.resize(800, 1000);
        m.show();
        QStringList args = {"--test", QStringLiteral("--page=") + QLatin1String(at.page)};
        if (*at.game)
            args << QStringLiteral("--game=") + QLatin1String(at.game);
        m.start(args);
        for (int i = 0; i < 4; ++i)
            QApplication::processEvents();
        int texts = 0;
        for (QWidget *w : m.findChildren<QWidget *>()) {
            if (!w->isVisible())
                continue;
            const auto *button = qobject_cast<QAbstractButton *>(w);
            const auto *label = qobject_cast<QLabel *>(w);
            const auto *field = qobject_cast<QLineEdit *>(w);
            const bool text = (button && !button->text().isEmpty()) || (label && !label->text().isEmpty()) ||
                              (field && !(field->text() + field->placeholderText()).isEmpty());
            if (!text)
                continue;
            ++texts;
            const QFontInfo shown(w->font());
            const QString family = shown.family();
            EXPECT_TRUE(family == QLatin1String("Open Sans") || family == QLatin1String("Open Sans Semibold"))
                << family.toStdString() << " in " << w->objectName().toStdString();
            EXPECT_GE(shown.pixelSize(), 9) << w->objectName().toStdString();
            if (button && w->font().resolveMask() == 0) {
                EXPECT_EQ(shown.pixelSize(), 14) << "a button without a font of its own: " << w->objectName().toStdString();
            }
        }
        EXPECT_GT(texts, 3);
    }
}
