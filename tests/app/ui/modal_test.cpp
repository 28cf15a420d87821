/*
 * Drives the real main window with synthetic keys and clicks to pin down how Modal dialogs open,
 * stack, size themselves, take focus and go away. The fixture builds a fresh window on the games
 * page for each test and tears it down afterwards. Closing has two stages that the tests keep
 * apart: a disposed dialog leaves the window's group at once, but the object lives until the
 * deferred deletes run. Assertions on the group can therefore follow a close directly, while those
 * on freed objects or returned focus need next_frame() first.
 */
#include "app/shell/main_window.h"
#include "app/ui/modal.h"
#include "tic/tic_experience.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>

#include <memory>

namespace {

// Deferred deletions and queued calls (focus return, relayout) run at the end of a frame.
void next_frame()
{
    // processEvents() can leave deferred deletes pending, so they are sent explicitly by type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // Calls run by the first pass may themselves use deleteLater() or post more events; the second
    // pass picks those up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class ModalTest : public ::testing::Test {
protected:
    void SetUp() override { open_window(402, 860); }

    // The window must be started before a test touches its pages, and activated so that setFocus()
    // really moves the keyboard focus. The closing frame lets the start-up layout settle before
    // anything is measured.
    void open_window(int w, int h)
    {
        m = std::make_unique<Main>();
        // The phone-sized minimum would hide the small windows these tests need.
        m->setMinimumSize(0, 0);
        m->resize(w, h);
        m->show();
        m->start({"--test", "--page=games"});
        QApplication::setActiveWindow(m.get());
        next_frame();
    }

    void TearDown() override
    {
        // Destroying the window can leave posted work behind; it is flushed here so that it cannot
        // run inside the next test.
        m.reset();
        next_frame();
    }

    // Keys arrive where a person's would: at the control that has the focus.
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // With no focused control the key goes to the window itself, so a test still exercises the
        // window's own key handling.
        QWidget *target = m->focusWidget() ? m->focusWidget() : m.get();
        QTest::keyClick(target, Qt::Key(key), mods);
    }

    QWidget *focus() const { return m->focusWidget(); }

    // Both outcomes are wired to dispose(), as a caller of Modal has to do itself. After a confirm
    // or cancel the returned pointer is valid only until the next frame; use a QPointer to look at
    // it later.
    Modal *open_plain(const QString &title = "Вопрос")
    {
        auto *d = new Modal(m.get());
        d->title = title;
        d->dialog_text = "Текст";
        QObject::connect(d, &Modal::canceled, d, &Modal::dispose);
        QObject::connect(d, &Modal::confirmed, d, &Modal::dispose);
        d->popup_centered();
        return d;
    }

    std::unique_ptr<Main> m;
};

// Reads the rows from the body's layout rather than from the child list, so the result is the
// visual order. Each layout item must hold a widget: a spacer or a nested layout gives null from
// widget().
QStringList row_names(const Modal *d)
{
    QStringList names;
    QLayout *rows = d->body()->widget()->layout();
    for (int i = 0; i < rows->count(); ++i)
        names << rows->itemAt(i)->widget()->objectName();
    return names;
}

} // namespace

TEST_F(ModalTest, MessageComesFirstThenCallerRowsInOrder)
{
    // The rows are made children of the dialog before popup_centered(), which is the point where
    // they end up in the scrollable body beneath the message. _label() returns a label without a
    // parent, hence the setParent(), while _row() takes the dialog directly.
    auto *d = new Modal(m.get());
    d->title = "<b>Имя</b>";
    d->dialog_text = "<i>ник</i> из сети";
    QLabel *first = m->_label("первая");
    first->setObjectName("first");
    first->setParent(d);
    QWidget *second = m->_row(d);
    second->setObjectName("second");
    d->popup_centered();

    EXPECT_EQ(row_names(d), QStringList({"ModalText", "first", "second"}));
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(d->body()->isAncestorOf(first));
    // Text from outside is shown as it stands, never as markup.
    for (auto *label : {d->findChild<QLabel *>("ModalTitle"), d->findChild<QLabel *>("ModalText")})
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(d->findChild<QLabel *>("ModalTitle")->text(), "<b>Имя</b>");

    // No message: the rows stand alone. Defaults of the buttons.
    auto *bare = new Modal(m.get());
    m->_row(bare)->setObjectName("only");
    bare->popup_centered();
    EXPECT_EQ(row_names(bare), QStringList({"only"}));
    EXPECT_EQ(bare->ok_button_text(), "ОК");
    EXPECT_EQ(bare->cancel_button_text(), "Отмена");
    EXPECT_TRUE(bare->get_cancel_button()->isVisible());
    // Accept takes the focus on opening, so Space or Enter answers the dialog without a Tab first.
    EXPECT_EQ(focus(), bare->accept);
}

TEST_F(ModalTest, ShadeSwallowsClicksAndTheDialogStays)
{
    Modal *d = open_plain();
    QSignalSpy confirmed(d, &Modal::confirmed), canceled(d, &Modal::canceled);
    QPushButton *nav = m->nav_buttons.value("games");
    ASSERT_TRUE(nav);
    // The button's centre is converted to window coordinates, because childAt() and the dialog,
    // which fills the window, both work in that space.
    const QPoint under = nav->mapTo(m.get(), nav->rect().center());
    // What lies under the shade cannot be hit.
    QWidget *hit = m->childAt(under);
    EXPECT_TRUE(hit == d || d->isAncestorOf(hit));
    // QTest delivers the event straight to the widget it is given, so these clicks land on the
    // shade itself: one in the corner, one right above the covered navigation button.
    QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::mouseClick(d, Qt::LeftButton, {}, under);
    next_frame();
    EXPECT_EQ(Modal::open_count(m.get()), 1);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(confirmed.count() + canceled.count(), 0);
}

// A dialog shown by a page, not by the window, still shades and blocks the whole
// window: the navigation bar beside the page must not lead away mid-question.
TEST_F(ModalTest, ADialogOfAPageCoversTheWholeWindow)
{
    QPushButton *nav = m->nav_buttons.value("events");
    ASSERT_TRUE(nav);
    const QPoint under = nav->mapTo(m.get(), nav->rect().center());
    // A game on its play page, whose screen opens its help and questions on itself.
    m->selected_game = "merge";
    // The game is started before any colour is sampled, since the reference pixel has to come from
    // the same page that the dialogs will shade.
    m->_start_game("solo");
    next_frame();
    ASSERT_EQ(m->current_page, "play");
    // The unshaded reference, shared by all three hosts. It stays valid only because each pass
    // closes its dialog before the next one opens.
    const QColor bright = m->grab().toImage().pixelColor(under);
    const struct {
        const char *name;
        QWidget *host;
    } hosts[] = {{"window", m.get()}, {"game screen", m->table_game.data()}, {"page", m->content.data()}};
    for (const auto &h : hosts) {
        SCOPED_TRACE(h.name);
        ASSERT_TRUE(h.host);
        auto *d = new Modal(h.host);
        d->title = "Вопрос";
        QObject::connect(d, &Modal::canceled, d, &Modal::dispose);
        d->popup_centered();
        next_frame();
        // childAt() returns the deepest widget at the point, so a hit inside the button has to be
        // ruled out as well as the button itself.
        QWidget *hit = m->childAt(under);
        EXPECT_FALSE(hit == nav || (hit && nav->isAncestorOf(hit))) << "the bar is not covered";
        const QColor shaded = m->grab().toImage().pixelColor(under);
        // Lightness must fall below 60% of the reference: a pixel of 200 has to come out under
        // 120.
        EXPECT_LT(shaded.lightness(), bright.lightness() * 0.6) << "the bar is not darkened";
        // Since QTest does no hit testing, the click is sent to whatever childAt() found, with the
        // point mapped into that widget's coordinates. This imitates where a real click would go.
        QTest::mouseClick(hit ? hit : m.get(), Qt::LeftButton, {}, hit ? hit->mapFrom(m.get(), under) : under);
        next_frame();
        EXPECT_EQ(m->current_page, "play");
        EXPECT_TRUE(d->isVisible());
        // Gone with its dialog: the bar answers again.
        d->request_cancel();
        next_frame();
        // Checks that the shade went with the dialog and left no invisible cover over the bar.
        EXPECT_EQ(m->childAt(under) == nav || nav->isAncestorOf(m->childAt(under)), true);
    }
}

TEST_F(ModalTest, NoticeClosesByEscapeAndByItsButton)
{
    m->_auth_notice("Не удалось сохранить игру. Проверьте свободное место.");
    QList<Modal *> open = Modal::group(m.get());
    ASSERT_EQ(open.size(), 1);
    // A QPointer turns null when the object is destroyed, which is how the test tells a hidden
    // notice from a freed one.
    QPointer<Modal> notice = open.first();
    EXPECT_EQ(notice->title, "Аккаунт NuFa");
    EXPECT_FALSE(notice->get_cancel_button()->isVisible());
    QSignalSpy canceled(notice.data(), &Modal::canceled);
    press(Qt::Key_Escape);
    EXPECT_EQ(canceled.count(), 1);
    next_frame();
    EXPECT_TRUE(notice.isNull());

    m->_auth_notice("Код отправлен.");
    // value(0) yields null for an empty list, so a notice that failed to open is reported by the
    // assertion below instead of an out-of-range access.
    notice = Modal::group(m.get()).value(0);
    ASSERT_TRUE(notice);
    QTest::mouseClick(notice->accept, Qt::LeftButton);
    EXPECT_FALSE(notice->isVisible());   // hidden at once, freed at the end of the frame
    next_frame();
    EXPECT_TRUE(notice.isNull());
    EXPECT_EQ(Modal::open_count(m.get()), 0);
}

TEST_F(ModalTest, DisabledCancelBlocksEscapeAndCross)
{
    Modal *d = open_plain();
    QSignalSpy canceled(d, &Modal::canceled);
    // The cancel button's enabled state governs the other ways of canceling too: while it is off,
    // neither Escape nor the "×" may emit canceled.
    d->get_cancel_button()->setEnabled(false);
    press(Qt::Key_Escape);
    QTest::mouseClick(d->close_button, Qt::LeftButton);
    next_frame();
    EXPECT_EQ(canceled.count(), 0);
    EXPECT_EQ(Modal::open_count(m.get()), 1);

    d->get_cancel_button()->setEnabled(true);
    // Enabling the button again is enough to restore the cross; the dialog keeps no separate
    // blocked state.
    QTest::mouseClick(d->close_button, Qt::LeftButton);
    EXPECT_EQ(canceled.count(), 1);
}

TEST_F(ModalTest, StackedNoticesCloseNewestFirst)
{
    m->_auth_notice("первое");
    m->_auth_notice("второе");
    // The group is listed in opening order, so last() is the topmost dialog and the one that gets
    // the keys.
    QList<Modal *> open = Modal::group(m.get());
    ASSERT_EQ(open.size(), 2);
    EXPECT_EQ(open.last()->dialog_text, "второе");

    press(Qt::Key_Escape);
    // The one being freed no longer counts, even before the frame ends.
    open = Modal::group(m.get());
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.first()->dialog_text, "первое");
    next_frame();
    // The second Escape must reach the older notice although the focus was in the one just freed.
    press(Qt::Key_Escape);
    next_frame();
    EXPECT_EQ(Modal::open_count(m.get()), 0);
}

TEST_F(ModalTest, TabCyclesInsideTheTopmostDialogOnly)
{
    // Stays open underneath for the whole test, so that a Tab leaking out of the top dialog would
    // have somewhere to land.
    Modal *below = open_plain("Нижний");
    auto *d = new Modal(m.get());
    QPushButton *own = m->_button("Своя", {});
    own->setParent(d);
    QPushButton *off = m->_button("Выключена", {});
    off->setEnabled(false);
    off->setParent(d);
    d->popup_centered();
    ASSERT_EQ(focus(), d->accept);

    // Node order: the "×", the caller's button, cancel, accept; disabled ones are skipped.
    const QList<QWidget *> ring = {d->close_button, own, d->cancel, d->accept};
    // Focus starts on accept, the last entry, so step 0 wraps to the "×". Eight steps make two
    // full rounds: step 3 is accept, step 4 the "×" again.
    for (int i = 0; i < 8; ++i) {
        press(Qt::Key_Tab);
        EXPECT_EQ(focus(), ring[i % 4]) << "forward step " << i;
    }
    d->close_button->setFocus();
    press(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(focus(), d->accept);
    // Shift+Tab may arrive as Key_Tab with Shift or as Key_Backtab, depending on the platform;
    // both must step backwards.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focus(), d->cancel);

    // From a control outside the list, Tab goes to the first one of the topmost.
    below->accept->setFocus();
    press(Qt::Key_Tab);
    EXPECT_EQ(focus(), d->close_button);

    // Escape reaches the topmost only, wherever the focus is.
    QSignalSpy below_canceled(below, &Modal::canceled), top_canceled(d, &Modal::canceled);
    // The focus is put in the covered dialog on purpose: the choice of who is canceled must follow
    // the stacking, not the focus.
    below->accept->setFocus();
    press(Qt::Key_Escape);
    EXPECT_EQ(top_canceled.count(), 1);
    EXPECT_EQ(below_canceled.count(), 0);
}

TEST_F(ModalTest, CardWidthAndBodyHeightFollowTheWindow)
{
    struct Case {
        int w, h;
        int card, body;
    };
    // The widths fit the window less 32, capped at 440: 300 gives 268, 1000 gives 440 rather than
    // 968. The heights fit the window less 260 with a floor of 80: 500 gives 240, while 320 would
    // give 60 and is raised to 80.
    const Case cases[] = {
        {300, 500, 268, 240},
        {402, 320, 370, 80},
        {360, 200, 328, 80},
        {1000, 860, 440, 600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        m->resize(c.w, c.h);
        auto *d = new Modal(m.get());
        d->title = "Длинный текст";
        auto *tall = new QWidget(d);
        // Taller than any body limit in the table, so the measured height is the limit itself and
        // not the content's.
        tall->setFixedHeight(1500);
        d->popup_centered();
        EXPECT_EQ(d->geometry(), m->rect());
        EXPECT_EQ(d->card()->width(), c.card);
        EXPECT_EQ(d->body()->height(), c.body);
        EXPECT_EQ(d->card()->geometry().center().x(), m->rect().center().x());
        // This dialog has no handlers that free it, so the loop does it, and before the next
        // resize, to measure one dialog at a time.
        d->deleteLater();
        next_frame();
    }

    // Short content keeps its natural height; the card follows later resizes.
    m->resize(402, 860);
    Modal *d = open_plain();
    // Taken at the 402 wide window, before the resize below rewraps the text.
    const int natural = d->body()->height();
    EXPECT_GT(natural, 0);
    EXPECT_LT(natural, 100);
    m->resize(300, 500);
    EXPECT_EQ(d->card()->width(), 268);
    const QLabel *text = d->findChild<QLabel *>("ModalText");
    // The text is 40 narrower than the card: 370 - 40 = 330 at the first size, 268 - 40 = 228
    // after the resize. The body height has to follow the rewrapped text.
    EXPECT_EQ(natural, text->heightForWidth(330));
    EXPECT_EQ(d->body()->height(), text->heightForWidth(228));

    // Content that grows after the popup makes the body grow, up to the limit.
    auto *later = new QLabel("ещё");
    d->body()->widget()->layout()->addWidget(later);
    // The window is still 300 by 500, so the limit is 240 as in the first case of the table; a row
    // of 400 has to run into it.
    later->setFixedHeight(400);
    next_frame();
    EXPECT_EQ(d->body()->height(), 240);
}

TEST_F(ModalTest, RichTextGrowsInsteadOfScrolling)
{
    auto *d = new Modal(m.get());
    auto *rich = new QTextBrowser(d);
    rich->setHtml(QString("<p>Абзац правил игры.</p>").repeated(6));
    d->popup_centered();
    next_frame();
    // A maximum of 0 means the browser has nothing left to scroll. The text must lie open at full
    // height, leaving any scrolling to the dialog's body and avoiding one scroll area inside
    // another.
    EXPECT_EQ(rich->verticalScrollBar()->maximum(), 0);
    EXPECT_GE(rich->height(), int(rich->document()->size().height()));
}

TEST_F(ModalTest, SecondConfirmIsDroppedAndNeverRuns)
{
    int first = 0, second = 0, third = 0;
    m->tic->confirm("Удалить партию?", "Партия будет удалена.", "Удалить", [&] { ++first; });
    // With a question already open the request is discarded, not queued: the first dialog keeps
    // its texts and the second callback must never run, not even after the first closes.
    m->tic->confirm("Сбросить?", "Другое", "Сбросить", [&] { ++second; });
    QList<Modal *> open = Modal::group(m.get());
    ASSERT_EQ(open.size(), 1);
    Modal *d = open.first();
    EXPECT_EQ(d->objectName(), "TicActionDialog");
    EXPECT_EQ(d->ok_button_text(), "Удалить");
    EXPECT_EQ(d->cancel_button_text(), "Отмена");
    EXPECT_EQ(d->dialog_text, "Партия будет удалена.");

    // No frame runs between this click and the next confirm(). That gap is the case under test:
    // the answered dialog has left the group but still exists.
    QTest::mouseClick(d->accept, Qt::LeftButton);
    EXPECT_EQ(first, 1);
    // Still being freed in this frame: a new request is dropped too.
    m->tic->confirm("Сбросить?", "Другое", "Сбросить", [&] { ++second; });
    next_frame();
    EXPECT_EQ(Modal::open_count(m.get()), 0);
    EXPECT_EQ(second, 0);

    // Canceling runs nothing; afterwards a new question may open.
    m->tic->confirm("Начать?", "", "Начать", [&] { ++third; });
    ASSERT_EQ(Modal::open_count(m.get()), 1);
    press(Qt::Key_Escape);
    next_frame();
    EXPECT_EQ(third, 0);
    EXPECT_EQ(Modal::open_count(m.get()), 0);
    EXPECT_EQ(first, 1);
}

TEST_F(ModalTest, FocusReturnsOneFrameAfterTheDialogGoes)
{
    QPushButton *opener = m->_button("Удалить", {});
    // The opener has to sit on the page to be focusable there, and it thereby shares the page's
    // lifetime, which the second half relies on.
    m->content->layout()->addWidget(opener);
    next_frame();
    opener->setFocus();
    ASSERT_EQ(focus(), opener);

    m->tic->confirm("Удалить?", "", "Удалить", [] {});
    EXPECT_NE(focus(), opener);
    press(Qt::Key_Escape);
    // The focus comes back through a queued call, so it can be checked only after a frame.
    next_frame();
    EXPECT_EQ(focus(), opener);

    // The opener's page is rebuilt meanwhile: nothing to return to, and no crash.
    m->tic->confirm("Удалить?", "", "Удалить", [] {});
    // Set before the page is replaced, since opener dangles afterwards. The dialog itself survives
    // the page change and is closed by the Escape below.
    QPointer<QPushButton> gone = opener;
    m->_show_page("games");
    press(Qt::Key_Escape);
    next_frame();
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(Modal::open_count(m.get()), 0);
}

TEST_F(ModalTest, RebuildDropsOpenDialogsAndKeepsTheCompanion)
{
    // Three dialogs from different sources: a notice, a question asked through tic, and a named
    // one created directly on the window. The rebuild has to drop them all.
    m->_auth_notice("раз");
    m->tic->confirm("Вопрос", "", "Да", [] {});
    auto *on_main = new Modal(m.get());
    on_main->setObjectName("LeaveGameDialog");
    on_main->popup_centered();
    EXPECT_EQ(Modal::find(m.get(), "LeaveGameDialog"), on_main);
    QPointer<Modal> watched = on_main;
    ASSERT_EQ(Modal::open_count(m.get()), 3);

    ASSERT_TRUE(m->_rebuild());
    // Checked before a frame runs: the dialogs must leave the group and the name lookup within
    // _rebuild() itself, while their memory goes with the next frame.
    EXPECT_EQ(Modal::open_count(m.get()), 0);
    EXPECT_EQ(Modal::find(m.get(), "LeaveGameDialog"), nullptr);
    next_frame();
    EXPECT_TRUE(watched.isNull());
    ASSERT_TRUE(m->tic);
    EXPECT_EQ(m->tic->parent(), m.get());
    EXPECT_EQ(m->tic->host, m.get());
    EXPECT_TRUE(m->service_nodes.contains(m->tic));

    bool ran = false;
    // Shows that tic still works after the rebuild. A question left over from before would make
    // this confirm() be dropped.
    m->tic->confirm("Вопрос", "", "Да", [&] { ran = true; });
    ASSERT_EQ(Modal::open_count(m.get()), 1);
    press(Qt::Key_Space);   // the accept button has the focus
    EXPECT_TRUE(ran);
}

TEST_F(ModalTest, HideOnOkAndGroupMembership)
{
    auto *d = new Modal(m.get());
    EXPECT_EQ(Modal::open_count(m.get()), 0);   // joins only when shown
    // With this off, accepting emits its signal but leaves the dialog on screen, and closing it is
    // up to the owner.
    d->dialog_hide_on_ok = false;
    d->popup_centered();
    QTest::mouseClick(d->accept, Qt::LeftButton);
    EXPECT_TRUE(d->isVisible());

    auto *e = new Modal(m.get());
    e->popup_centered();
    QTest::mouseClick(e->accept, Qt::LeftButton);
    // Hidden after the accept, yet still open until its owner frees it.
    EXPECT_FALSE(e->isVisible());
    // Hiding does not end membership; only dispose() or destruction does. An owner that connects
    // nothing to confirmed therefore keeps an invisible dialog in the group.
    EXPECT_EQ(Modal::group(m.get()), QList<Modal *>({d, e}));
    e->dispose();
    EXPECT_TRUE(e->disposed());
    EXPECT_EQ(Modal::group(m.get()), QList<Modal *>({d}));
    // Named dialogs are looked up the same way: one being freed no longer counts.
    d->setObjectName("Named");
    EXPECT_EQ(Modal::find(m.get(), "Named"), d);
    d->dispose();
    EXPECT_EQ(Modal::find(m.get(), "Named"), nullptr);
    // Taken while e is disposed but not yet destroyed; a QPointer made after the flush would start
    // from a dangling pointer.
    QPointer<Modal> gone(e);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(gone) << "dispose() frees it at the end of the frame";

    // A dialog freed the plain way leaves the group once it is gone.
    auto *f = new Modal(m.get());
    f->popup_centered();
    // deleteLater() does not mark the dialog as disposed, so the group is checked only after the
    // deletion has run.
    f->deleteLater();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Modal::group(m.get()).isEmpty());
}

TEST_F(ModalTest, ResetOfSettingsAsksFirst)
{
    // Both values differ from the defaults of 2 and 60, so an unwanted reset on cancel and a
    // missing one on accept would each show.
    m->settings["theme"] = 1;
    m->settings["fps"] = 30;
    m->_confirm_reset();
    QList<Modal *> open = Modal::group(m.get());
    ASSERT_EQ(open.size(), 1);
    Modal *d = open.first();
    EXPECT_EQ(d->title, "Сброс настроек");
    EXPECT_EQ(d->dialog_text, "Вернуть исходную тему, звук и частоту кадров?");
    EXPECT_EQ(d->ok_button_text(), "Сбросить");
    EXPECT_EQ(d->cancel_button_text(), "Отмена");

    QTest::mouseClick(d->cancel, Qt::LeftButton);
    next_frame();
    EXPECT_EQ(Modal::open_count(m.get()), 0);
    EXPECT_EQ(m->settings["theme"], 1);

    m->_confirm_reset();
    QTest::mouseClick(Modal::group(m.get()).value(0)->accept, Qt::LeftButton);
    EXPECT_EQ(m->settings["theme"], 2);
    EXPECT_EQ(m->settings["fps"], 60);
    // The reset must also reach the live palette, not just the stored settings.
    EXPECT_EQ(m->palette.bg, Palette::dark().bg);
    next_frame();
    EXPECT_EQ(Modal::open_count(m.get()), 0);
}
