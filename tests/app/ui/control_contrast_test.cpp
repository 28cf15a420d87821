// Every ink the shared controls put on a fill, measured as a WCAG contrast
// ratio in both themes: a new colour of the toolkit, the palette, the badges or
// the dialogs is one more row of the table below.
#include "app/friends/friends_page.h"
#include "app/shell/control_looks.h"
#include "app/shell/main_window.h"
#include "app/ui/modal.h"
#include "games/collection/collection_board.h"
#include "app/ui/table_toolkit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

double channel(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c)
{
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

// A translucent colour as it shows over an opaque backdrop.
QColor over(const QColor &top, const QColor &backdrop)
{
    const double a = top.alphaF();
    auto mix = [a](double t, double b) { return t * a + b * (1 - a); };
    return QColor::fromRgbF(float(mix(top.redF(), backdrop.redF())), float(mix(top.greenF(), backdrop.greenF())),
                            float(mix(top.blueF(), backdrop.blueF())));
}

// Text needs 4.5:1; icons, art, borders of fields and the step from a live ink
// to its disabled one need 3:1.
enum class Need { Text, Icon, Border, Step };

double needed(Need n)
{
    return n == Need::Text ? 4.5 : 3.0;
}

struct Pair {
    std::string what;
    QColor ink, fill;
    Need need;
};

std::vector<Pair> pairs_of(const Palette &p)
{
    const ControlLooks &l = ControlLooks::of(p);
    const DialogInks &d = DialogInks::fixed();
    const QColor bg = p.bg;
    std::vector<Pair> rows;
    // The toolkit's tiles, icon and text variants: the ink on the tile as it shows on the page.
    for (const auto &[name, looks] : {std::pair<const char *, const ButtonLooks &>{"icon", l.icon},
                                      std::pair<const char *, const ButtonLooks &>{"text", l.text}}) {
        const std::string v = name;
        rows.push_back({v + " normal", looks.normal.ink, over(looks.normal.fill, bg), Need::Text});
        rows.push_back({v + " hover", looks.hover.ink, over(looks.hover.fill, bg), Need::Text});
        rows.push_back({v + " pressed", looks.pressed.ink, over(looks.pressed.fill, bg), Need::Text});
        rows.push_back({v + " focus", looks.focus.ink, over(looks.normal.fill, bg), Need::Text});
        rows.push_back({v + " focus frame", over(looks.focus.border, bg), over(looks.normal.fill, bg), Need::Border});
        rows.push_back({v + " disabled against live", looks.disabled.ink, looks.normal.ink, Need::Step});
    }
    rows.push_back({"toggle on", l.toggle_on.ink, over(l.toggle_on.fill, bg), Need::Text});
    rows.push_back({"toggle on frame", l.toggle_on.border, over(l.toggle_on.fill, bg), Need::Border});
    // Primary buttons and their disabled look.
    rows.push_back({"primary", l.primary.ink, l.primary.fill, Need::Text});
    rows.push_back({"primary hover", l.primary_hover.ink, l.primary_hover.fill, Need::Text});
    rows.push_back({"primary pressed", l.primary_pressed.ink, l.primary_pressed.fill, Need::Text});
    rows.push_back({"primary disabled against live", l.primary_disabled.fill, l.primary.fill, Need::Step});
    // The standard controls of the theme.
    rows.push_back({"button", p.text, p.card, Need::Text});
    rows.push_back({"button hover", p.text, p.selected, Need::Text});
    QColor dim = p.muted;
    dim.setAlphaF(0.55f);
    rows.push_back({"button disabled against live", over(dim, p.card), p.text, Need::Step});
    rows.push_back({"page text", p.text, p.bg, Need::Text});
    rows.push_back({"page muted", p.muted, p.bg, Need::Text});
    rows.push_back({"card muted", p.muted, p.card, Need::Text});
    rows.push_back({"field text", p.text, p.surface, Need::Text});
    rows.push_back({"field placeholder", p.muted, p.surface, Need::Text});
    rows.push_back({"field focus frame", p.accent, p.surface, Need::Border});
    rows.push_back({"accent on page", p.accent, p.bg, Need::Icon});
    rows.push_back({"on accent", p.on_accent, p.accent, Need::Text});
    // Selectors, badges and captions.
    rows.push_back({"selector chosen", l.segment_active.ink, l.segment_active.fill, Need::Text});
    rows.push_back({"selector other", p.text, p.card, Need::Text});
    rows.push_back({"choice not chosen", l.quiet_ink, p.card, Need::Text});
    rows.push_back({"soon badge", l.soon_badge.ink, over(l.soon_badge.fill, p.card), Need::Text});
    rows.push_back({"tournament status", l.status_badge.ink, over(l.status_badge.fill, p.surface), Need::Text});
    QColor bar = p.surface;
    bar.setAlphaF(0.72f);
    rows.push_back({"friends count", l.count_badge, over(bar, bg), Need::Text});
    rows.push_back({"board caption", l.caption, bg, Need::Text});
    // Choices named after the colour cards' suits, on a plain button.
    for (const QColor &suit : CollectionBoard::COLORS) {
        const StateLook choice = l.colour_choice(suit);
        rows.push_back({"colour choice " + suit.name().toStdString(), choice.ink, over(choice.fill, p.card), Need::Text});
    }
    // Cover art on the catalogue card and on the detail page.
    rows.push_back({"cover nought", l.cover_nought, p.surface, Need::Icon});
    rows.push_back({"cover nought on card", l.cover_nought, p.card, Need::Icon});
    rows.push_back({"cover clue", l.cover_clue, p.surface, Need::Icon});
    rows.push_back({"cover clue on card", l.cover_clue, p.card, Need::Icon});
    // The always-dark dialogs and panels, the same in both themes.
    rows.push_back({"dialog title", d.title, d.card_fill, Need::Text});
    rows.push_back({"dialog message", d.message, d.card_fill, Need::Text});
    rows.push_back({"dialog close", d.close, d.card_fill, Need::Icon});
    rows.push_back({"dialog icon", d.accent, d.card_fill, Need::Icon});
    rows.push_back({"dialog accept", d.on_accent, d.accent, Need::Text});
    const Palette dark = Palette::dark();
    rows.push_back({"dialog button", dark.text, dark.card, Need::Text});
    rows.push_back({"dialog field", dark.text, dark.surface, Need::Text});
    rows.push_back({"dialog field placeholder", d.adopt(p.muted), dark.surface, Need::Text});
    rows.push_back({"dialog field focus frame", dark.accent, dark.surface, Need::Border});
    rows.push_back({"info panel status", d.title, d.panel_fill, Need::Text});
    rows.push_back({"info panel detail", d.panel_muted, d.panel_fill, Need::Text});
    if (!p.isDark()) {
        // Fields on a light page need a border that shows; the dark theme keeps its own.
        rows.push_back({"field border", l.field_border, p.surface, Need::Border});
        rows.push_back({"field border on page", l.field_border, p.bg, Need::Border});
        rows.push_back({"icon tile outline on page", l.icon.normal.border, p.bg, Need::Border});
        rows.push_back({"text tile outline on page", l.text.normal.border, p.bg, Need::Border});
        rows.push_back({"plain button outline on page", l.button_border, p.bg, Need::Border});
        rows.push_back({"boxed field frame on page", l.field_frame, p.bg, Need::Border});
        rows.push_back({"boxed field frame on its box", l.field_frame, p.card, Need::Border});
    }
    return rows;
}

} // namespace

TEST(ControlContrast, EveryInkReadsOnItsFillInBothThemes)
{
    for (const Palette &p : {Palette::dark(), Palette::light()}) {
        SCOPED_TRACE(p.isDark() ? "dark" : "light");
        for (const Pair &row : pairs_of(p)) {
            const double ratio = contrast(row.ink, row.fill);
            EXPECT_GE(ratio, needed(row.need))
                << row.what << ": " << row.ink.name().toStdString() << " on " << row.fill.name().toStdString()
                << " gives " << ratio;
        }
    }
}

TEST(ControlContrast, DisabledAndSwitchedOnLookOtherThanNormal)
{
    for (const Palette &p : {Palette::dark(), Palette::light()}) {
        SCOPED_TRACE(p.isDark() ? "dark" : "light");
        const ControlLooks &l = ControlLooks::of(p);
        for (const ButtonLooks *looks : {&l.icon, &l.text}) {
            // A disabled tile draws a paler ink than a live one on a light page and a
            // darker one on a dark page: never the other way round.
            const double live = luminance(looks->normal.ink), off = luminance(looks->disabled.ink);
            EXPECT_TRUE(p.isDark() ? off < live : off > live);
            EXPECT_NE(looks->disabled.ink, looks->normal.ink);
            // Off and on toggles differ by more than the ink.
            EXPECT_TRUE(l.toggle_on.fill != looks->normal.fill || l.toggle_on.border != looks->normal.border);
        }
        EXPECT_NE(l.primary_disabled.fill, l.primary.fill);
        EXPECT_NE(l.primary_disabled.ink, l.primary.ink);
    }
}

namespace {

struct LightWindow {
    Main m;
    explicit LightWindow(const char *theme)
    {
        m.resize(402, 860);
        m.show();
        m.start({"--test", "--page=games", theme});
    }
};

// The strongest contrast any pixel inside `area` (the icon or the words) makes
// with the colour of the tile at `tile`.
double strongest_against(const QImage &image, const QPoint &tile, const QRect &area)
{
    const QColor base = image.pixelColor(tile);
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrast(image.pixelColor(x, y), base));
    return best;
}

} // namespace

TEST(ControlContrast, ToolkitButtonsAreDrawnInThePageThemesInks)
{
    for (const char *theme : {"--dark", "--light"}) {
        SCOPED_TRACE(theme);
        LightWindow w(theme);
        TableToolkit toolkit(&w.m);
        QPushButton *live = toolkit._icon_button(QStringLiteral("undo"), [] {}, QStringLiteral("Отменить"));
        QPushButton *off = toolkit._icon_button(QStringLiteral("undo"), [] {}, QStringLiteral("Отменить"));
        QPushButton *words = toolkit._new_game_button(QStringLiteral("Next"), [] {});
        off->setEnabled(false);
        // At the top of the page, so that they are in the window's sight for the grab.
        auto *page = static_cast<QBoxLayout *>(w.m.content->layout());
        for (QPushButton *b : {live, off, words}) {
            page->insertWidget(0, b);
            b->setFixedSize(120, 44);
        }
        QApplication::processEvents();
        // Taken from the window, so that translucent tiles show over the page.
        auto shot = [&w](QWidget *b) { return w.m.grab(QRect(b->mapTo(&w.m, QPoint()), b->size())).toImage(); };
        const QImage liveImage = shot(live);
        const QImage offImage = shot(off);
        const QImage wordsImage = shot(words);
        // The icon stands out from its tile, and so do the words of a header button.
        EXPECT_GE(strongest_against(liveImage, QPoint(20, 22), QRect(49, 11, 22, 22)), 4.5);
        EXPECT_GE(strongest_against(wordsImage, QPoint(6, 22), QRect(14, 12, 92, 20)), 4.5);
        // The disabled icon is plainly another ink than the live one.
        const QColor liveInk = w.m.palette.isDark() ? ControlLooks::dark().icon.normal.ink : ControlLooks::light().icon.normal.ink;
        bool offHasLiveInk = false;
        for (int y = 0; y < offImage.height(); ++y)
            for (int x = 0; x < offImage.width(); ++x)
                offHasLiveInk = offHasLiveInk || offImage.pixelColor(x, y).rgb() == liveInk.rgb();
        EXPECT_FALSE(offHasLiveInk);
        // A toggle shows whether it is on.
        QPushButton *toggle = w.m._button(QString(), [] {});
        toggle->setCheckable(true);
        toolkit._stable_button(toggle, true);
        page->insertWidget(0, toggle);
        toggle->setFixedSize(120, 44);
        QApplication::processEvents();
        // Taken from the button alone: the page's layout may have no room left for it.
        const QColor offTile = toggle->grab().toImage().pixelColor(20, 22);
        toggle->setChecked(true);
        QApplication::processEvents();
        EXPECT_NE(toggle->grab().toImage().pixelColor(20, 22), offTile) << "a switched-on toggle looks switched off";
        for (QPushButton *b : {live, off, words, toggle})
            delete b;
    }
}

TEST(ControlContrast, DialogRowsKeepTheDialogsInksOnALightPage)
{
    LightWindow w("--light");
    auto *dialog = new Modal(&w.m);
    dialog->title = QStringLiteral("Как играть");
    dialog->confirmation = false;
    auto *row = new QWidget(dialog);
    auto *line = new QHBoxLayout(row);
    QLabel *title = w.m._label(QStringLiteral("Флажки"), 14, false, true);
    QLabel *text = w.m._label(QStringLiteral("Правая кнопка ставит флажок."), 13, true);
    line->addWidget(title);
    line->addWidget(text);
    auto *button = new QPushButton(QStringLiteral("Домино"), dialog);
    dialog->popup_centered();
    QApplication::processEvents();
    const DialogInks &inks = DialogInks::fixed();
    EXPECT_EQ(title->palette().color(QPalette::WindowText), inks.title);
    EXPECT_EQ(text->palette().color(QPalette::WindowText), inks.message);
    // A plain button inside the card wears the dark look, not the light page's.
    button->setFixedSize(120, 44);
    QApplication::processEvents();
    const QImage face = button->grab().toImage();
    EXPECT_LT(luminance(face.pixelColor(10, 22)), 0.1);
    EXPECT_GE(strongest_against(face, QPoint(10, 22), QRect(20, 12, 80, 20)), 4.5);
    dialog->dispose();
}

// The code dialog's field and the invite dialog's game buttons sit on the dark
// card: on a light page they must not turn into light boxes with faint words.
TEST(ControlContrast, CodeAndInviteDialogsKeepTheirDarkControlsInBothThemes)
{
    const QString keep = qEnvironmentVariable("NUFAPLAY_CAPTURE_DIR");
    for (const char *theme : {"--dark", "--light"}) {
        SCOPED_TRACE(theme);
        LightWindow w(theme);
        QApplication::setActiveWindow(&w.m);
        w.m._code_dialog(nlohmann::json::object(), QStringLiteral("login"), QStringLiteral("challenge-1"));
        QApplication::processEvents();
        auto *field = w.m.findChild<QLineEdit *>(QStringLiteral("AuthCode"));
        ASSERT_TRUE(field);
        const QImage face = field->grab().toImage();
        const QPoint ground(8, face.height() / 2);
        EXPECT_LT(luminance(face.pixelColor(ground)), 0.1) << "the field is a light box on the dark card";
        // The placeholder "000000" reads on the field.
        EXPECT_GE(strongest_against(face, ground, face.rect().adjusted(10, 6, -10, -6)), 4.5);
        if (!keep.isEmpty())
            w.m.grab().save(keep + QStringLiteral("/code-dialog-%1.png").arg(QString::fromLatin1(theme + 2)));
        for (Modal *open : w.m.findChildren<Modal *>())
            open->dispose();
        QApplication::processEvents();

        w.m.friends->choose_game({{"name", "Друг"}, {"code", "ABC123"}});
        QApplication::processEvents();
        QPushButton *game = nullptr;
        for (QPushButton *b : w.m.findChildren<QPushButton *>())
            if (b->objectName().startsWith(QLatin1String("FriendsGame_")) && b->isVisible())
                game = b;
        ASSERT_TRUE(game);
        const QImage button = game->grab().toImage();
        const QPoint tile(6, button.height() / 2);
        EXPECT_LT(luminance(button.pixelColor(tile)), 0.1) << "a light-theme button on the dark card";
        EXPECT_GE(strongest_against(button, tile, button.rect().adjusted(12, 8, -12, -8)), 4.5);
        if (!keep.isEmpty())
            w.m.grab().save(keep + QStringLiteral("/invite-dialog-%1.png").arg(QString::fromLatin1(theme + 2)));
        for (Modal *open : w.m.findChildren<Modal *>())
            open->dispose();
    }
}
