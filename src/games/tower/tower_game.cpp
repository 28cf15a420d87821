/*
 * Holds the tower's state and id and connects the board, the rules, the store and the controls
 * around them. Drops from the button, the board and the keys meet in drop_floor(); the board plays
 * the drop and calls after_drop(), which saves and then refreshes the labels. The state and the id
 * belong together, since a save writes the state under the current id. Whoever replaces the state
 * also clears the board's motion, so that a running drop is not committed to another tower.
 */
#include "games/tower/tower_game.h"

#include "app/shell/control_looks.h"
#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "foundation/random_id.h"
#include "app/ui/modal.h"
#include "games/kit/help_dialog.h"
#include "app/ui/shell_widgets.h"
#include "games/tower/tower_board.h"
#include "games/tower/tower_rules.h"
#include "games/tower/tower_store.h"
#include "app/ui/table_toolkit.h"
#include "app/ui/confirm_dialog.h"
#include "games/kit/save_notice.h"
#include "games/kit/resume_saved.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include <cmath>

using nlohmann::json;

namespace {

const QString kHelpName = QStringLiteral("TowerHelp");

const QString kHelpText = QStringLiteral(
    "Кран держит над домиком готовый этаж и водит его из стороны в сторону. Чтобы отпустить этаж, "
    "коснитесь поля, нажмите кнопку под ним, пробел или Enter.\n\n"
    "Большая часть этажа должна лечь на тот, что под ним. Неточная посадка раскачивает башню сильнее, "
    "а полный промах заканчивает игру.\n\n"
    "Башня качается, поэтому ронять этаж нужно с поправкой на её движение. Точная посадка выравнивает "
    "секцию, немного успокаивает здание и продлевает серию. Когда раскачивание дойдёт до предела, башня "
    "рухнет. Кран понемногу разгоняется.\n\n"
    "Кнопка с весами показывает схему: цветные линии — опору этажей, пунктир — проекцию центра масс, "
    "стрелка — куда качается башня. Круглая стрелка начинает эту башню заново, а «Новая игра» оставляет "
    "начатую башню в незавершённых. Пустая игра не сохраняется; продолжить можно пять последних начатых "
    "башен.");

const QString kShowPhysics = QStringLiteral("Показать физику башни");
const QString kHidePhysics = QStringLiteral("Скрыть физику башни");

} // namespace

TowerGame::TowerGame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TowerGame"));
}

TowerGame::~TowerGame() = default;

// Null without a host or a matching store; save_progress() then counts as failed.
TowerStore *TowerGame::store() const
{
    return host ? dynamic_cast<TowerStore *>(host->store("tower_store")) : nullptr;
}

bool TowerGame::lost() const
{
    return TowerRules::lost(state);
}

int TowerGame::actions() const
{
    return TowerRules::actions(state);
}

// The order matters: build() uses the helper, and resume() and initial() need the board that
// build() makes.
void TowerGame::start()
{
    if (!host)
        return;
    helper = std::make_unique<TableToolkit>(host);
    build();
    board->reduced_motion = Preferences::boolValue(host->settings, "reduced_motion");
    board->attach(host->frames);
    if (!resume())
        initial();
    board->setFocus(Qt::OtherFocusReason);
    // Installed on the application, so the drop keys are seen before the focused button gets them;
    // stop() takes it off again.
    qApp->installEventFilter(this);
}

void TowerGame::stop()
{
    // The host reported a failed save when the player chose to leave; going away
    // says nothing more.
    save_progress(false);
    qApp->removeEventFilter(this);
    helper.reset();
}

void TowerGame::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // Callbacks hold a guarded pointer, as a button or dialog may call back after the screen has
    // gone.
    QPointer<TowerGame> self(this);
    QBoxLayout *row = helper->_game_header_row(this);
    QPushButton *reset = helper->_icon_button(QStringLiteral("reset"), [self] { if (self) self->reset_game(); },
                                              QStringLiteral("Начать башню заново"));
    reset->setObjectName(QStringLiteral("TowerReset"));
    QPushButton *help = helper->_icon_button(QStringLiteral("help"), [self] { if (self) self->show_help(); },
                                             QStringLiteral("Правила"));
    help->setObjectName(QStringLiteral("TowerHelpButton"));
    QPushButton *next = helper->_new_game_button(QStringLiteral("TowerNewGame"), [self] { if (self) self->new_round(); });
    helper->_header_icons(row, {reset, help});
    next->setFixedHeight(40);
    row->addWidget(next, 0, Qt::AlignVCenter);
    // A click leaves the keys with the view, where Space and Enter drop; the
    // buttons are still reached with Tab.
    for (QPushButton *b : {reset, help, next})
        b->setFocusPolicy(Qt::TabFocus);

    const InfoPanel info = helper->_info_panel(QStringLiteral("TowerInfo"), QStringLiteral("TowerStatus"),
                                               QStringLiteral("TowerCaption"));
    status = info.status;
    caption = info.detail;
    column->addWidget(info.box);

    board = new TowerBoard(this);
    column->addWidget(board, 1);
    result_button = host->_button(QStringLiteral("Башня упала · Новая игра"), [self] { if (self) self->new_round(); }, true);
    result_button->setObjectName(QStringLiteral("TowerResult"));
    // A child of the board outside any layout, so it can lie over the picture;
    // place_result_button() has to position it, also after each resize.
    result_button->setParent(board);
    result_button->hide();
    connect(board, &TowerBoard::resized, this, &TowerGame::place_result_button);
    build_controls();
}

void TowerGame::build_controls()
{
    QWidget *row = host->_row(this, 8);
    row->setObjectName(QStringLiteral("TowerControls"));
    QPointer<TowerGame> self(this);
    drop_button = host->_button(QStringLiteral("Уронить этаж"), [self] { if (self) self->drop_floor(); }, true);
    drop_button->setObjectName(QStringLiteral("TowerDrop"));
    drop_button->setFixedHeight(48);
    drop_button->setFont(Fonts::FONT(16));
    drop_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Clicking the button leaves the keyboard focus where it was.
    drop_button->setFocusPolicy(Qt::NoFocus);
    // No click action: the toggled signal below does the work, so the diagram follows the checked
    // state however it changes.
    physics_button = helper->_icon_button(QStringLiteral("physics"), {}, kShowPhysics);
    physics_button->setObjectName(QStringLiteral("TowerPhysics"));
    physics_button->setCheckable(true);
    physics_button->setFixedSize(48, 48);
    physics_button->setFocusPolicy(Qt::TabFocus);
    // The toolbar look has no pressed-in state of its own; a toggled button keeps the pressed one.
    const StateLook &on = ControlLooks::of(host->palette).toggle_held;
    // Setting a style sheet replaces the old one, so the button's own rules are repeated before
    // the checked look is added.
    physics_button->setStyleSheet(helper->_own_sheet(physics_button)
                                  + QStringLiteral("QPushButton:checked { background: %1; border: 1px solid %2; }\n")
                                        .arg(cssColor(on.fill), cssColor(on.border)));
    connect(physics_button, &QPushButton::toggled, this, [self](bool on) { if (self) self->set_physics(on); });
    row->layout()->addWidget(drop_button);
    row->layout()->addWidget(physics_button);
}

// Centred at 84% of the board's width: a 280 by 360 board gives a button 235 wide at 22, 154.
void TowerGame::place_result_button()
{
    if (!board || !result_button)
        return;
    const int w = int(board->width() * 0.84);
    result_button->setGeometry((board->width() - w) / 2, (board->height() - 52) / 2, w, 52);
}

bool TowerGame::resume()
{
    // A damaged or foreign tower starts a new one and leaves the row alone.
    const std::optional<json> restored =
        kit::resume_saved(store(), resume_id, [](const json &game) -> std::optional<json> {
            const auto it = game.find("state");
            return it != game.end() ? TowerRules::restore(*it) : std::nullopt;
        });
    if (!restored)
        return false;
    state = *restored;
    // Keeps the saved id, so later saves go to the same tower instead of adding a second one.
    puzzle_id = resume_id;
    board->clear_motion();
    // Puts the camera at the height of the restored tower at once instead of travelling up from
    // the ground.
    board->sync_camera();
    refresh();
    return true;
}

// Always takes a fresh id, so the previous tower's row is not overwritten. Nothing is saved at
// this point.
void TowerGame::initial()
{
    state = TowerRules::initial();
    puzzle_id = random_hex_id();
    if (board) {
        board->clear_motion();
        board->sync_camera();
    }
    refresh();
}

// Ignored during a drop or collapse and after the end, so repeated presses cannot queue floors.
void TowerGame::drop_floor()
{
    if (!board || board->busy() || !state.is_object() || lost())
        return;
    board->start_drop();
}

// Called by the board when a drop, and any collapse after it, has finished, so the stored state is
// a settled one.
void TowerGame::after_drop()
{
    save_progress();
    refresh();
}

void TowerGame::refresh()
{
    if (!state.is_object())
        return;
    if (status)
        status->setText(lost() ? QStringLiteral("Башня упала") : QStringLiteral("Этажей: %1").arg(actions()));
    if (caption) {
        const double instability = state.value("instability", 0.0);
        // The instability is shown as a whole percentage: 0.374 appears as 37%.
        QString text = QStringLiteral("Очки: %1 · Раскачивание: %2%")
                           .arg(state.value("score", 0))
                           .arg(int(std::lround(instability * 100)));
        const int combo = state.value("combo", 0);
        // A series is shown from the second exact landing on, and not for a fallen tower.
        if (!lost() && combo > 1)
            text += QStringLiteral(" · Идеально ×%1").arg(combo);
        caption->setText(text);
    }
    if (result_button) {
        // A lost tower still collapsing counts as busy, so the button waits for the refresh after
        // the collapse.
        result_button->setVisible(lost() && board && !board->busy());
        place_result_button();
        result_button->raise();
    }
    if (board)
        board->update();
}

// Returns true when there is nothing to save, so that callers who go on only after a successful
// save are not held up. With `notify` off a failure shows only in the result.
bool TowerGame::save_progress(bool notify)
{
    if (!state.is_object() || puzzle_id.isEmpty())
        return true;
    TowerStore *s = store();
    const bool ok = s && s->persist(puzzle_id.toStdString(), state);
    if (!ok && notify)
        kit::save_failed_once(host, this, warning);
    return ok;
}

void TowerGame::new_round()
{
    if (board && board->busy())
        return;
    // Only a tower with floors that still stands needs the question. An empty one has nothing to
    // lose, and a fallen one was saved when its last drop ended.
    const bool started = state.is_object() && actions() > 0 && !lost();
    if (!started) {
        initial();
        return;
    }
    if (!host)
        return;
    QPointer<TowerGame> self(this);
    ConfirmDialog::ask(host, QStringLiteral("Новая игра?"), QStringLiteral("Текущая башня останется в незавершённых."),
                       QStringLiteral("Начать"), [self] {
                           // If the save fails the current tower stays on screen, since initial()
                           // would discard its only up-to-date copy.
                           if (self && self->save_progress())
                               self->initial();
                       });
}

void TowerGame::reset_game()
{
    // A tower without dropped floors is already at its start, so no question is asked.
    if (!state.is_object() || actions() == 0 || (board && board->busy()) || !host)
        return;
    QPointer<TowerGame> self(this);
    ConfirmDialog::ask(host, QStringLiteral("Начать сначала?"), QStringLiteral("Башня будет разобрана до первого этажа."),
                       QStringLiteral("Начать"), [self] {
                           // Checked again because the board keeps running while the question is
                           // open: the state may have changed or a drop may be under way by the
                           // time of the answer.
                           if (!self || !self->state.is_object() || (self->board && self->board->busy()))
                               return;
                           // A finished tower keeps its result: the restarted one is a new
                           // tower under a new id, or its first drop would overwrite a
                           // complete result (perhaps the record) with an unfinished one.
                           if (self->lost())
                               self->puzzle_id = random_hex_id();
                           // A tower still standing keeps its id, so the save below replaces its
                           // stored progress with the restarted tower.
                           TowerRules::reset(self->state);
                           if (self->board) {
                               self->board->clear_motion();
                               self->board->sync_camera();
                           }
                           self->save_progress();
                           self->refresh();
                       });
}

// The label names what the next click will do, so it changes together with the state, for screen
// readers too.
void TowerGame::set_physics(bool on)
{
    if (board) {
        board->show_physics = on;
        board->update();
    }
    if (physics_button) {
        physics_button->setProperty("action_name", on ? kHidePhysics : kShowPhysics);
        physics_button->setAccessibleName(on ? kHidePhysics : kShowPhysics);
    }
}

void TowerGame::show_help()
{
    // The tower keeps swaying behind the rules: reading them costs time.
    GameKit::open_help(this, nullptr, {.name = kHelpName, .title = QStringLiteral("Башня"), .text = kHelpText}, this);
}

// Sees the events of the whole application, so it returns false for whatever is not a plain drop
// key in this window. Returning true ends the event here, before the focused widget.
bool TowerGame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const int k = key->key();
    // Enter on the number pad carries the keypad modifier, which is masked out so that it still
    // counts as plain. Ctrl+Enter does not and passes through.
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if ((k != Qt::Key_Space && k != Qt::Key_Return && k != Qt::Key_Enter) || !plain)
        return false;
    // A button that kept the focus (the diagram toggle, once the result button has
    // gone) would take the key for itself; in a running tower the key is the drop.
    // A finished tower leaves it to its result button, and an open dialog to the dialog.
    auto *target = qobject_cast<QWidget *>(watched);
    if (!target || target->window() != window() || !isVisible() || !state.is_object() || lost() ||
        Modal::open_count(this) > 0)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Claimed, so the key comes as a press here before any shortcut.
        key->accept();
        return true;
    }
    // Repeats of a held key are swallowed as well; passed on, they could press the focused button.
    if (!key->isAutoRepeat())
        drop_floor();
    return true;
}

void TowerGame::keyPressEvent(QKeyEvent *event)
{
    // Keys that a header button let through still drop a floor.
    const int key = event->key();
    if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepted even when no floor drops, so the key does not travel on to the parent widgets. For
    // a fallen tower drop_floor() itself does nothing.
    event->accept();
    // A key that a dialog's button let through is not a drop.
    if (!event->isAutoRepeat() && Modal::open_count(this) == 0)
        drop_floor();
}
