// The settings pages built on a real main window in preview mode: the pop-up, the
// switches, the slider, the account routes, the updates page and what survives a restart.
#include "app/settings/settings_switch.h"
#include "app/settings/settings_ui.h"
#include "app/shell/audio_bus.h"
#include "app/shell/frame_driver.h"
#include "app/shell/main_window.h"
#include "app/ui/modal.h"
#include "online/app_updater.h"
#include "online/auth_client.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace {

// Builds the settings pages in a real main window, presses their widgets and reads the outcome
// from the stored preferences, the current page and widgets found by object name. flush() stands
// between an action and its check: it runs the queued work and then delivers the deferred
// deletions, which processEvents() leaves waiting when no event loop is running. Without the
// second step the rows of a page already left, or a pop-up already closed, could still be found.
// Pointers taken before a page change must be looked up again after it.
void flush()
{
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

struct Window {
    Main m;
    explicit Window(const QString &page = QStringLiteral("settings"), QSize size = {402, 860})
    {
        m.resize(size);
        m.show();
        // The page comes in as a start argument, so Window("settings_sound") opens straight on the
        // sound page without passing through the index.
        m.start({QStringLiteral("--test"), QStringLiteral("--page=") + page});
        flush();
    }
    // Without a type argument this finds buttons and nothing else, so labels, sliders and fields
    // need theirs. The result is null when no widget of that type has the name.
    template <class T = QPushButton> T *find(const QString &name) const { return m.findChild<T *>(name); }
    // The visible row of the content whose title is `title`.
    QPushButton *row(const QString &title) const
    {
        for (QPushButton *b : m.findChildren<QPushButton *>(QStringLiteral("SettingsRow")))
            if (auto *t = b->findChild<QLabel *>(QStringLiteral("RowTitle")); t && t->text() == title && b->isVisibleTo(&m))
                return b;
        // The second pass takes in buttons that hold a RowTitle under another object name. If
        // neither pass finds a visible one the result is null, which some tests use to show that a
        // row is absent.
        for (QPushButton *b : m.findChildren<QPushButton *>())
            if (auto *t = b->findChild<QLabel *>(QStringLiteral("RowTitle")); t && t->text() == title && b->isVisibleTo(&m))
                return b;
        return nullptr;
    }
    // Hidden rows are left out, so the list is what the user can see under the given widget, in
    // the order of the widget tree.
    QStringList row_titles(QWidget *under) const
    {
        QStringList out;
        for (QLabel *l : under->findChildren<QLabel *>(QStringLiteral("RowTitle")))
            if (l->isVisibleTo(&m))
                out << l->text();
        return out;
    }
    // The pop-up layer is a direct child of the window, laid over the page. Null means that it is
    // closed.
    QWidget *choice() const
    {
        return m.findChild<QWidget *>(QStringLiteral("SettingsChoice"), Qt::FindDirectChildrenOnly);
    }
    // Compares whole texts and looks under the page content alone, so a label elsewhere in the
    // window does not count.
    bool has_text(const QString &text) const
    {
        for (QLabel *l : m.content->findChildren<QLabel *>())
            if (l->isVisibleTo(&m) && l->text() == text)
                return true;
        return false;
    }
};

} // namespace

TEST(SettingsIndex, SearchRefillsTheGroups)
{
    Window w;
    auto *field = w.find<QLineEdit>(QStringLiteral("SettingsSearch"));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Найти настройку"));
    QWidget *groups = w.find<QWidget>(QStringLiteral("SettingsGroups"));
    ASSERT_TRUE(groups);
    EXPECT_EQ(w.row_titles(groups).size(), 8);   // no updater row off Windows
    // Neither of the two titles contains the query, so the search must look at more than the
    // visible title.
    field->setText(QStringLiteral("пароль"));
    flush();
    EXPECT_EQ(w.row_titles(groups), (QStringList{QStringLiteral("Аккаунт"), QStringLiteral("Безопасность")}));
    field->setText(QStringLiteral("квантовый"));
    flush();
    EXPECT_TRUE(w.row_titles(groups).isEmpty());
    EXPECT_TRUE(w.find<QLabel>(QStringLiteral("SettingsNothing")));
    EXPECT_EQ(w.find<QLabel>(QStringLiteral("SettingsNothing"))->text(), QStringLiteral("Ничего не найдено"));
    // The padded query still finds a row, and again one whose title does not contain it.
    field->setText(QStringLiteral(" FPS "));
    flush();
    QPushButton *row = w.row(QStringLiteral("Производительность"));
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton);
    flush();
    EXPECT_EQ(w.m.current_page, QStringLiteral("settings_performance"));
    // The back button of a sub-page shows the index again, with an empty search.
    auto *back = w.find(QStringLiteral("PageBack"));
    ASSERT_TRUE(back);
    QTest::mouseClick(back, Qt::LeftButton);
    flush();
    EXPECT_EQ(w.m.current_page, QStringLiteral("settings"));
    // The field is looked up anew, since the pointer taken at the start belongs to the page that
    // was left.
    EXPECT_TRUE(w.find<QLineEdit>(QStringLiteral("SettingsSearch"))->text().isEmpty());
}

TEST(SettingsIndex, RowTextKeepsTheThemeInkOnTheCard)
{
    // A style sheet on a row must not turn its title to the default black: in the dark
    // theme the title is drawn in light ink on the dark card.
    Window w;
    QPushButton *row = w.row(QStringLiteral("Аккаунт"));
    ASSERT_TRUE(row);
    QTest::qWait(20);
    const QImage image = row->grab().toImage();
    int brightest = 0;
    // Scans a band of columns over the title and keeps the brightest grey, on a scale of 0 to 255.
    // Black text on the dark card would leave the maximum at the card's own dark tone, far below
    // 200. The check against the image width keeps pixel() inside the image when the row is
    // narrower than the band.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 50; x < 150 && x < image.width(); ++x)
            brightest = std::max(brightest, qGray(image.pixel(x, y)));
    EXPECT_GT(brightest, 200);
}

TEST(SettingsIndex, AnUnknownSubPageShowsOnlyTheHeader)
{
    Window w(QStringLiteral("settings_nowhere"));
    EXPECT_TRUE(w.find<QWidget>(QStringLiteral("PageHeader")));
    EXPECT_FALSE(w.m.content->findChild<QWidget *>(QStringLiteral("SettingsCard")));
    EXPECT_FALSE(w.m.content->findChild<QWidget *>(QStringLiteral("SettingsInfo")));
}

TEST(SettingsChoice, OpensOnceAndClosesWithoutChoosing)
{
    Window w(QStringLiteral("settings_performance"));
    auto *fps = w.find(QStringLiteral("FpsSelector"));
    ASSERT_TRUE(fps);
    // The accessible name joins the title and the current value, so later checks use it to see
    // that the selector follows a choice.
    EXPECT_EQ(fps->accessibleName(), QStringLiteral("Частота кадров 60 FPS"));
    QTest::mouseClick(fps, Qt::LeftButton);
    flush();
    QWidget *layer = w.choice();
    ASSERT_TRUE(layer);
    // The layer covers the whole window, so that a press beside the panel lands on it and can
    // close the list.
    EXPECT_EQ(layer->geometry(), w.m.rect());
    // The panel under the selector, the current value checked and filled.
    QWidget *panel = layer->findChild<QWidget *>(QStringLiteral("SettingsChoicePanel"));
    ASSERT_TRUE(panel);
    const QRect anchor(fps->mapTo(&w.m, QPoint(0, 0)), fps->size());
    EXPECT_EQ(panel->geometry().right(), anchor.right());
    // QRect::bottom() is the last row inside the rectangle, so + 1 is the first row below it and 5
    // is the gap. A selector at y 100 with a height of 40 has its bottom at 139 and the panel's
    // top at 145.
    EXPECT_EQ(panel->geometry().top(), anchor.bottom() + 1 + 5);
    QList<QPushButton *> rows = panel->findChildren<QPushButton *>(QStringLiteral("SettingsRow"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_FALSE(rows[0]->property("choice_selected").toBool());
    EXPECT_TRUE(rows[1]->property("choice_selected").toBool());
    EXPECT_TRUE(rows[1]->findChild<QLabel *>(QStringLiteral("RowArrow")));
    EXPECT_FALSE(rows[0]->findChild<QLabel *>(QStringLiteral("RowArrow")));
    // A second press does not open another.
    SettingsUI::choice(&w.m, fps, {{1, "x", "speed"}}, 1, [](int) {});
    // The direct call above brings a different list while the first pop-up is open; a count of two
    // would mean that it had laid a second layer on top.
    EXPECT_EQ(w.m.findChildren<QWidget *>(QStringLiteral("SettingsChoice"), Qt::FindDirectChildrenOnly).size(), 1);
    // Escape closes it, and nothing is chosen.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    flush();
    EXPECT_FALSE(w.choice());
    // A press outside the list closes it too.
    QTest::mouseClick(w.find(QStringLiteral("FpsSelector")), Qt::LeftButton);
    flush();
    ASSERT_TRUE(w.choice());
    // mouseClick() presses the centre of a widget by default; the point given here keeps the press
    // in the corner of the layer.
    QTest::mouseClick(w.choice()->findChild<QPushButton *>(QStringLiteral("SettingsChoiceOutside")), Qt::LeftButton,
                      {}, QPoint(5, 5));
    flush();
    EXPECT_FALSE(w.choice());
    // Checked after both ways of closing: neither Escape nor the press outside has changed the
    // stored value.
    EXPECT_EQ(Preferences::intValue(w.m.settings, "fps"), 60);
}

// The pop-up stands off the card under it as the other menus do: the surface colour
// inside a line border, with a shadow around it, in both themes.
TEST(SettingsChoice, ThePanelHasTheMenusLookInBothThemes)
{
    for (const char *theme : {"--light", "--dark"}) {
        SCOPED_TRACE(theme);
        Main m;
        m.resize(402, 860);
        m.show();
        m.start({QStringLiteral("--test"), QStringLiteral("--page=settings_performance"), QString::fromLatin1(theme)});
        flush();
        auto *fps = m.findChild<QPushButton *>(QStringLiteral("FpsSelector"));
        ASSERT_TRUE(fps);
        // Taken before the pop-up opens, so that the shadow can be judged against the same pixel
        // of the same page.
        const QImage before = m.grab().toImage();
        QTest::mouseClick(fps, Qt::LeftButton);
        flush();
        QWidget *panel = m.findChild<QWidget *>(QStringLiteral("SettingsChoicePanel"));
        ASSERT_TRUE(panel);
        const QImage after = m.grab().toImage();
        const QRect r(panel->mapTo(&m, QPoint(0, 0)), panel->size());
        // Adds up the differences of the three channels. Differences of 10, 12 and 15 give 37 and
        // pass, while 14 in each gives 42 and fails.
        const auto near = [](QColor a, QColor b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 40;
        };
        // Samples are taken at half height, away from the corners of the panel.
        const int mid = r.center().y();
        EXPECT_TRUE(near(after.pixelColor(r.left() + 3, mid), m.palette.surface)) << "fill";
        // The line colour may show in either of the first two columns, so one match is enough.
        EXPECT_TRUE(near(after.pixelColor(r.left(), mid), m.palette.line) ||
                    near(after.pixelColor(r.left() + 1, mid), m.palette.line))
            << "border";
        // Just outside the panel the page is darker than it was: the shadow.
        const QPoint out(r.left() - 3, mid);
        // The pixel must lose more than 3 steps of lightness: one that was at 240 has to be at 236
        // or lower.
        EXPECT_LT(after.pixelColor(out).lightness(), before.pixelColor(out).lightness() - 3) << "shadow";
    }
}

TEST(SettingsChoice, ChoosingRunsAfterClosingEvenForTheSameValue)
{
    Window w(QStringLiteral("settings_performance"));
    QTest::mouseClick(w.find(QStringLiteral("FpsSelector")), Qt::LeftButton);
    flush();
    QList<QPushButton *> rows = w.choice()->findChildren<QPushButton *>(QStringLiteral("SettingsRow"));
    QTest::mouseClick(rows[0], Qt::LeftButton);
    flush();
    EXPECT_FALSE(w.choice());
    EXPECT_EQ(Preferences::intValue(w.m.settings, "fps"), 30);
    // The cap depends on whether the window has the focus during the run. With focus it follows
    // the chosen 30, without it the window is held to 10.
    EXPECT_EQ(w.m.frames->cap(), w.m.focused ? 30 : 10);
    EXPECT_EQ(w.find(QStringLiteral("FpsSelector"))->accessibleName(), QStringLiteral("Частота кадров 30 FPS"));

    // The theme: choosing the selected one still rebuilds the window.
    w.m._show_page(QStringLiteral("settings_appearance"));
    flush();
    // A QPointer turns null when its widget is destroyed. The check below can thus tell a rebuilt
    // window from one that was merely repainted, which a plain pointer could not.
    QPointer<QWidget> old_content = w.m.content;
    auto *theme = w.find(QStringLiteral("ThemeSelector"));
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->accessibleName(), QStringLiteral("Тема Тёмная"));
    QTest::mouseClick(theme, Qt::LeftButton);
    flush();
    rows = w.choice()->findChildren<QPushButton *>(QStringLiteral("SettingsRow"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0]->findChild<QLabel *>(QStringLiteral("RowTitle"))->text(), QStringLiteral("Как в системе"));
    QTest::mouseClick(rows[2], Qt::LeftButton);
    flush();
    EXPECT_FALSE(old_content);
    EXPECT_EQ(w.m.current_page, QStringLiteral("settings_appearance"));
}

TEST(SettingsSwitch, DrawsItsStateWhereItSays)
{
    Switch s;
    s.resize(44, 40);
    // The 40 by 20 track is centred in the 44 by 40 widget: (44 - 40) / 2 = 2 and (40 - 20) / 2 =
    // 10. The knob's centre stays half a track height from the end it rests at, so it is at 2 + 10
    // = 12 when off and 42 - 10 = 32 when on.
    EXPECT_EQ(s.track(), QRectF(2, 10, 40, 20));
    EXPECT_EQ(s.knob_centre(), QPointF(12, 20));
    s.setChecked(true);
    EXPECT_EQ(s.knob_centre(), QPointF(32, 20));
    // Pure green differs from both the white knob and the off colour, so the pixel checks cannot
    // mistake one for another.
    s.accent = QColor(0x00ff00);
    const QImage on = s.grab().toImage();
    EXPECT_EQ(QColor(on.pixel(6, 20)), QColor(0x00ff00));   // the track's filled left end
    EXPECT_EQ(QColor(on.pixel(32, 20)), QColor(Qt::white)); // the knob
    s.setChecked(false);
    const QImage off = s.grab().toImage();
    // The sample moves to the right end, because in this state the knob covers the left one.
    EXPECT_EQ(QColor(off.pixel(36, 20)), QColor(Switch::OFF_TRACK));
    EXPECT_EQ(QColor(off.pixel(12, 20)), QColor(Qt::white));
}

// Each setting is moved away from the value it has at the start: dark to light, texture on to off,
// volume 70 to 37, 60 FPS to 30. A second window that fell back to its defaults would therefore
// fail the checks at the end.
TEST(SettingsPrefs, ChangesSurviveARestart)
{
    {
        Window w(QStringLiteral("settings_appearance"));
        auto switches = w.m.content->findChildren<Switch *>();
        ASSERT_EQ(switches.size(), 1);
        EXPECT_TRUE(switches[0]->isChecked());
        EXPECT_EQ(switches[0]->accessibleName(), QStringLiteral("Текстурный фон"));
        QTest::mouseClick(switches[0], Qt::LeftButton);
        EXPECT_FALSE(Preferences::boolValue(w.m.settings, "textured_background"));
        EXPECT_FALSE(w.m.background->isVisibleTo(&w.m));
        // Light theme through the pop-up, then the tablet format.
        QTest::mouseClick(w.find(QStringLiteral("ThemeSelector")), Qt::LeftButton);
        flush();
        // The second row is the light theme, and its position matches the stored value 1 that is
        // read after the restart.
        QTest::mouseClick(w.choice()->findChildren<QPushButton *>(QStringLiteral("SettingsRow"))[1], Qt::LeftButton);
        flush();
        EXPECT_EQ(w.m.palette.bg, Palette::light().bg);
        QTest::mouseClick(w.find(QStringLiteral("WindowFormatSelector")), Qt::LeftButton);
        flush();
        QTest::mouseClick(w.choice()->findChildren<QPushButton *>(QStringLiteral("SettingsRow"))[1], Qt::LeftButton);
        flush();
        // The selector is looked up again by name, as the one pressed may have been replaced along
        // with its page.
        EXPECT_EQ(w.find(QStringLiteral("WindowFormatSelector"))->accessibleName(), QStringLiteral("Формат окна Планшет"));

        w.m._show_page(QStringLiteral("settings_sound"));
        flush();
        auto *sound = w.m.content->findChild<Switch *>();
        ASSERT_TRUE(sound);
        QTest::mouseClick(sound, Qt::LeftButton);
        EXPECT_TRUE(AudioBus::main().muted());
        auto *slider = w.find<QSlider>(QStringLiteral("VolumeSlider"));
        ASSERT_TRUE(slider);
        EXPECT_EQ(slider->value(), 70);
        slider->setValue(0);
        // The logarithm of zero has no finite value, so silence is represented by a floor of -60
        // dB.
        EXPECT_DOUBLE_EQ(AudioBus::main().volumeDb(), -60.0);
        slider->setValue(70);
        // 70% is a linear gain of 0.7, and 20 * log10(0.7) is about -3.098 dB.
        EXPECT_NEAR(AudioBus::main().volumeDb(), -3.098, 0.001);
        slider->setValue(37);
        EXPECT_EQ(w.find<QLabel>(QStringLiteral("VolumeValue"))->text(), QStringLiteral("37%"));
        // The slider works in whole numbers, but the preference has to be kept as a floating-point
        // number; 37 is read back as 37.0 below.
        EXPECT_TRUE(w.m.settings["volume"].is_number_float());

        w.m._show_page(QStringLiteral("settings_performance"));
        flush();
        QTest::mouseClick(w.find(QStringLiteral("FpsSelector")), Qt::LeftButton);
        flush();
        QTest::mouseClick(w.choice()->findChildren<QPushButton *>(QStringLiteral("SettingsRow"))[0], Qt::LeftButton);
        flush();
    }
    // The first window was destroyed at the end of its block, so the values here were loaded from
    // what it had stored and not taken from a live object.
    Window again(QStringLiteral("settings_sound"));
    EXPECT_EQ(Preferences::intValue(again.m.settings, "theme"), 1);
    EXPECT_EQ(again.m.palette.bg, Palette::light().bg);
    EXPECT_FALSE(Preferences::boolValue(again.m.settings, "textured_background"));
    EXPECT_EQ(Preferences::intValue(again.m.settings, "window_format"), 1);
    EXPECT_FALSE(Preferences::boolValue(again.m.settings, "sound"));
    EXPECT_DOUBLE_EQ(Preferences::realValue(again.m.settings, "volume"), 37.0);
    EXPECT_EQ(again.find<QSlider>(QStringLiteral("VolumeSlider"))->value(), 37);
    EXPECT_EQ(Preferences::intValue(again.m.settings, "fps"), 30);
}

TEST(SettingsAccount, SignedOutRoutesToTheAccountPage)
{
    Window w(QStringLiteral("settings_account"));
    EXPECT_TRUE(w.has_text(QStringLiteral("Игра без авторизации")));
    QPushButton *sign_in = w.row(QStringLiteral("Войти или зарегистрироваться"));
    ASSERT_TRUE(sign_in);
    // Both flags are raised first, so that finding them lowered shows that this row opens the
    // plain sign-in form whatever was left behind.
    w.m.reset_mode = true;
    w.m.register_mode = true;
    QTest::mouseClick(sign_in, Qt::LeftButton);
    flush();
    EXPECT_EQ(w.m.current_page, QStringLiteral("account"));
    EXPECT_TRUE(w.m.settings_auth_return);
    EXPECT_FALSE(w.m.reset_mode);
    EXPECT_FALSE(w.m.register_mode);

    // Cleared so that the second route has to set it by itself. The first route left reset_mode
    // false, so a true after this press comes from the password row.
    w.m.settings_auth_return = false;
    w.m._show_page(QStringLiteral("settings_security"));
    flush();
    QTest::mouseClick(w.row(QStringLiteral("Сбросить пароль")), Qt::LeftButton);
    flush();
    EXPECT_EQ(w.m.current_page, QStringLiteral("account"));
    EXPECT_TRUE(w.m.settings_auth_return);
    EXPECT_TRUE(w.m.reset_mode);
    EXPECT_FALSE(w.m.register_mode);
}

TEST(SettingsAccount, SignOutAsksThenShowsThePageOnlyWhileOnSettings)
{
    for (bool leave_meanwhile : {false, true}) {
        SCOPED_TRACE(leave_meanwhile ? "left for the games" : "stayed");
        Window w(QStringLiteral("settings_account"));
        // Nobody listens here: the server cannot confirm, the session ends here anyway.
        w.m.auth->base = QStringLiteral("http://127.0.0.1:9");
        w.m.auth->token = QStringLiteral("t");
        w.m.auth->profile = {{"userId", "u1"}};
        // The window was built signed out, so the page is shown again to be built from the session
        // filled in above.
        w.m._show_page(QStringLiteral("settings_account"));
        flush();
        // A profile without an e-mail still offers to sign out.
        EXPECT_TRUE(w.has_text(QStringLiteral("Игра без авторизации")));
        QPushButton *out = w.row(QStringLiteral("Выйти из аккаунта"));
        ASSERT_TRUE(out);
        QTest::mouseClick(out, Qt::LeftButton);
        flush();
        QList<Modal *> asked = Modal::group(&w.m);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0]->title, QStringLiteral("Выйти из аккаунта?"));
        EXPECT_EQ(asked[0]->dialog_text, QStringLiteral("Локальные сохранения останутся на устройстве."));
        EXPECT_EQ(asked[0]->ok_button_text(), QStringLiteral("Выйти"));
        // Emits the dialog's signal directly in place of a press on its button, which starts the
        // sign-out.
        emit asked[0]->confirmed();
        // The page is left before any further events run, while the sign-out is still waiting for
        // the server's answer.
        if (leave_meanwhile)
            w.m._show_page(QStringLiteral("games"));
        // Waits up to 200 rounds of 10 ms, about two seconds, and stops as soon as a dialog
        // appears. This depends on the question having left the group once it was confirmed;
        // otherwise the loop would end at once on the old dialog.
        for (int i = 0; i < 200 && Modal::group(&w.m).isEmpty(); ++i) {
            QTest::qWait(10);
            flush();
        }
        // The profile is gone although the server could not be reached; the dialog tells the user
        // that the session was not confirmed as revoked.
        EXPECT_TRUE(w.m.auth->profile.empty());
        ASSERT_EQ(Modal::group(&w.m).size(), 1);
        EXPECT_EQ(Modal::group(&w.m)[0]->dialog_text,
                  QStringLiteral("Вы вышли на этом устройстве. Сервер не подтвердил отзыв сессии."));
        // Signing out must not pull the user back: whoever went to the games stays there, and
        // whoever stayed sees the account page with its sign-in row again.
        EXPECT_EQ(w.m.current_page, leave_meanwhile ? QStringLiteral("games") : QStringLiteral("settings_account"));
        if (!leave_meanwhile) {
            flush();
            EXPECT_TRUE(w.row(QStringLiteral("Войти или зарегистрироваться"))) << w.row_titles(w.m.content).join(u',').toStdString();
        }
    }
}

TEST(SettingsAbout, LicencesArePlainTextAndAMissingFileIsSaid)
{
    Window w(QStringLiteral("settings_about"));
    EXPECT_FALSE(w.row(QStringLiteral("Обновление приложения")));
    QStringList opened;
    const auto saved = SettingsUI::open_url;
    SettingsUI::open_url = [&opened](const QString &url) { opened << url; };
    QTest::mouseClick(w.row(QStringLiteral("Сайт приложения")), Qt::LeftButton);
    for (QPushButton *link : w.m.content->findChildren<QPushButton *>(QStringLiteral("SettingsLink")))
        QTest::mouseClick(link, Qt::LeftButton);
    SettingsUI::open_url = saved;
    // The first address comes from the site row and the other three from the links, pressed in the
    // order of the widget tree.
    EXPECT_EQ(opened, (QStringList{SettingsUI::site_url(), SettingsUI::site_url("/legal/terms"),
                                   SettingsUI::site_url("/legal/privacy"), SettingsUI::site_url()}));

    // The row and the title name the engine whose licence the dialog shows.
    QTest::mouseClick(w.row(QStringLiteral("Stockfish · лицензии")), Qt::LeftButton);
    flush();
    Modal *dialog = Modal::find(&w.m, QStringLiteral("LicenceDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->title, QStringLiteral("Шахматный движок Stockfish"));
    EXPECT_TRUE(dialog->dialog_text.contains(QStringLiteral("UCI engine Stockfish"))) << "the text names another engine";
    // Wrapped once, by the dialog: sentences that the files break over lines read whole.
    for (const char *sentence : {"It is free software under the GNU General Public License, version 3 or any later version",
                                 "The engine reads Syzygy endgame tables through probing code that is part of the engine"})
        EXPECT_TRUE(dialog->dialog_text.contains(QString::fromUtf8(sentence))) << sentence;
    EXPECT_EQ(dialog->ok_button_text(), QStringLiteral("Закрыть"));
    EXPECT_EQ(dialog->dialog_text, SettingsUI::licence_text());
    if (const QString keep = qEnvironmentVariable("NUFAPLAY_CAPTURE_DIR"); !keep.isEmpty())
        w.m.grab().save(keep + QStringLiteral("/settings-licence-402x860-dark.png"));
    // The message is required just for files missing from the built-in resources, so the test
    // holds with and without them. The text names the file concerned.
    for (const char *file : {"LICENSE.txt", "syzygy-license.txt"})
        if (!QFile::exists(QStringLiteral(":/legal/arasan/") + QLatin1String(file)))
            EXPECT_TRUE(dialog->dialog_text.contains(QStringLiteral("Файл лицензии %1 не найден.").arg(file))) << file;
    // As plain text, angle brackets in a licence are shown as written and not taken for markup.
    for (QLabel *label : dialog->findChildren<QLabel *>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    emit dialog->confirmed();
    flush();
    EXPECT_FALSE(Modal::find(&w.m, QStringLiteral("LicenceDialog")));
}

TEST(SettingsAbout, HardWrappedLinesJoinIntoParagraphs)
{
    // Each pair is an input and the exact text expected from it, including the loss of leading
    // spaces. Empty input stays empty.
    const struct {
        const char *in, *out;
    } cases[] = {
        {"It is free software under the GNU General Public License, version 3 or any\nlater version.",
         "It is free software under the GNU General Public License, version 3 or any later version."},
        // A short line ends its paragraph; blank lines and headings stay.
        {"Endgame tables\n\nThe engine reads Syzygy endgame tables through probing code that is\npart of it.",
         "Endgame tables\n\nThe engine reads Syzygy endgame tables through probing code that is part of it."},
        {"Copyright (C) 2004-2008 Tord Romstad\nCopyright (C) 2008 Marco Costalba",
         "Copyright (C) 2004-2008 Tord Romstad\nCopyright (C) 2008 Marco Costalba"},
        {"Copyright (C) 2008-2015 Marco Costalba, Joona Kiiski, Tord Romstad\nCopyright (C) 2015-2016 Gary "
         "Linscott, Tord Romstad, Marco Costalba\nand the developers.",
         "Copyright (C) 2008-2015 Marco Costalba, Joona Kiiski, Tord Romstad\nCopyright (C) 2015-2016 Gary "
         "Linscott, Tord Romstad, Marco Costalba and the developers."},
        {" Copyright (C) 2007 Free Software Foundation, Inc. <https://fsf.org/>\n Everyone is permitted",
         "Copyright (C) 2007 Free Software Foundation, Inc. <https://fsf.org/>\nEveryone is permitted"},
        // List items start their own lines, their continuations lose the indentation.
        {"limited to, the following lines of a list that goes on and on and on:\n  i. the right to reproduce, "
         "adapt, distribute, perform, display,\n     communicate;\n ii. moral rights",
         "limited to, the following lines of a list that goes on and on and on:\ni. the right to reproduce, adapt, "
         "distribute, perform, display, communicate;\nii. moral rights"},
        {"  a) The work must carry prominent notices stating that you modified\n  it.\n  b) The work",
         "a) The work must carry prominent notices stating that you modified it.\nb) The work"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SettingsUI::unwrapped(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(SettingsUpdates, ThePageFollowsTheUpdaterUntilItLeaves)
{
    Window w(QStringLiteral("settings_updates"));
    AppUpdater *u = w.m.updater;
    ASSERT_TRUE(u);
    auto *button = w.find(QStringLiteral("UpdateButton"));
    auto *status = w.find<QLabel>(QStringLiteral("UpdateStatus"));
    auto *bar = w.find<QWidget>(QStringLiteral("UpdateProgress"));
    // These pointers are used through all the phases below, so the page has to update the same
    // widgets on each change and not rebuild them.
    ASSERT_TRUE(button && status && bar);
    EXPECT_EQ(status->text(), QStringLiteral("Нажмите, чтобы проверить обновления."));
    EXPECT_EQ(button->text(), QStringLiteral("Проверить обновления"));
    EXPECT_FALSE(bar->isVisibleTo(&w.m));
    struct Row {
        const char *phase;
        double progress;
        const char *text;
        bool enabled;
        bool bar;
    };
    // The bar is shown while downloading and in no other listed phase, and the button is off while
    // checking or downloading. The progress is rounded to whole percent: 0.426 gives 43%.
    const Row rows[] = {
        {"checking", 0, "Проверяем…", false, false},    {"available", 0, "Скачать обновление", true, false},
        {"downloading", 0.426, "Загрузка · 43%", false, true}, {"ready", 1, "Установить обновление", true, false},
        {"error", 0, "Проверить обновления", true, false}, {"current", 0, "Проверить обновления", true, false},
    };
    for (const Row &r : rows) {
        // The fields are filled in before changed() is emitted, because the page reads them while
        // it handles the signal.
        u->phase = QString::fromLatin1(r.phase);
        u->progress = r.progress;
        u->status = QStringLiteral("Состояние ") + u->phase;
        emit u->changed();
        EXPECT_EQ(button->text(), QString::fromUtf8(r.text)) << r.phase;
        EXPECT_EQ(button->isEnabled(), r.enabled) << r.phase;
        EXPECT_EQ(bar->isVisibleTo(&w.m), r.bar) << r.phase;
        EXPECT_EQ(status->text(), u->status) << r.phase;
    }
    // A press checks: nothing listens on this origin, so the check ends in "error".
    u->origin = QStringLiteral("http://127.0.0.1:9");
    u->phase = QStringLiteral("idle");
    QTest::mouseClick(button, Qt::LeftButton);
    // Checked without running events: the press itself moves the phase on and disables the button,
    // which leaves no moment for a second press.
    EXPECT_EQ(u->phase, QStringLiteral("checking"));
    EXPECT_FALSE(button->isEnabled());
    // Allows about three seconds for the connection to fail and ends as soon as the phase changes.
    for (int i = 0; i < 300 && u->phase == QLatin1String("checking"); ++i)
        QTest::qWait(10);
    EXPECT_EQ(u->phase, QStringLiteral("error"));
    EXPECT_EQ(button->text(), QStringLiteral("Проверить обновления"));
    // Gone from the tree, the page no longer follows; a late change is harmless.
    w.m._show_page(QStringLiteral("games"));
    flush();
    // The widgets fetched above belong to the page that was left, so from here the test touches
    // the updater alone, which lives on with the window.
    u->phase = QStringLiteral("ready");
    emit u->changed();
    flush();
    // There is no value to compare; arriving here after the late signal is the result.
    SUCCEED();
}
