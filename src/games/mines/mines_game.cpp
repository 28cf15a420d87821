/*
 * Runs one minesweeper game on screen. start() loads or creates the world, builds the widgets and
 * begins a one-second timer; moves from the board arrive in choose(), and stop() saves and lets
 * go. Progress lives in world->meta, from which refresh() derives the texts and buttons.
 * account_time() credits the time since last_tick according to the current flags, so it has to run
 * before a move, a pause or the help changes them. A failed save blocks further moves until a
 * later save succeeds.
 */
#include "games/mines/mines_game.h"

#include "app/shell/control_looks.h"
#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "app/ui/icon_art.h"
#include "app/ui/icons.h"
#include "app/ui/modal.h"
#include "app/ui/shell_widgets.h"
#include "games/mines/mines_board.h"
#include "games/mines/mines_help.h"
#include "games/mines/mines_store.h"
#include "app/ui/screen_toolkit.h"
#include "app/ui/table_toolkit.h"
#include "app/ui/confirm_dialog.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using nlohmann::json;

namespace {

const QString kStorageMessage = QStringLiteral("Не удалось сохранить. Освободите место и повторите выход.");

// A missing key or a value that is not an integer counts as zero, so an incomplete record does not
// throw here.
int64_t count_of(const json &meta, const char *key)
{
    const auto it = meta.find(key);
    return it != meta.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
}

} // namespace

MinesGame::MinesGame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MinesGame"));
}

MinesGame::~MinesGame() = default;

// Milliseconds from the clock function if one is set, otherwise the system time, which can also
// jump backwards; account_time allows for that.
qint64 MinesGame::now() const
{
    return clock ? clock() : QDateTime::currentMSecsSinceEpoch();
}

MinesStore *MinesGame::store() const
{
    return host ? dynamic_cast<MinesStore *>(host->store("mines_store")) : nullptr;
}

// Empty while there is no world or its record has no id.
QString MinesGame::resume_key() const
{
    return world ? QString::fromStdString(world->meta.value("id", std::string())) : QString();
}

// Needs host to be set and does nothing without it. The helper and the world come before build(),
// which uses both.
void MinesGame::start()
{
    if (!host)
        return;
    mode = QStringLiteral("solo");
    helper = std::make_unique<TableToolkit>(host);
    world = std::make_unique<MinesWorld>();
    MinesStore *s = store();
    // Stays an empty object when there is nothing to resume, and begin() receives it in that form.
    json saved = json::object();
    if (s && !resume_id.isEmpty()) {
        // A record that fails the checks is treated as absent and left in its table.
        for (const json &record : s->saved_games())
            if (record.value("id", json()) == resume_id.toStdString() && MinesRules::checked_meta(record)) {
                saved = record;
                break;
            }
    }
    // Variant and level come from the host, so whoever resumes a game must set them to match its
    // record beforehand.
    world->begin(s, host->game_variant.toStdString(), host->mines_difficulty.toStdString(), saved);
    puzzle_id = resume_key();
    build();
    QPointer<MinesGame> self(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [self](Qt::ApplicationState state) {
                if (self)
                    self->application_focus(state == Qt::ApplicationActive);
            });
    // The timer is a child of the screen and is destroyed with it.
    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &MinesGame::tick);
    timer_->start();
    // Counting starts here, so the time spent loading and building is not credited; until now the
    // zero in last_tick kept account_time from adding anything.
    last_tick = now();
    refresh();
}

// The timer and the focus signal are cut off first, so neither can start another save after the
// final one.
void MinesGame::stop()
{
    if (timer_)
        timer_->stop();
    // A screen on its way out neither pauses nor saves on a later focus change.
    disconnect(qApp, nullptr, this, nullptr);
    save_progress(false);
    helper.reset();
}

void MinesGame::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QPointer<MinesGame> self(this);
    QBoxLayout *row = helper->_game_header_row(this);
    pause_button = helper->_icon_button(QStringLiteral("pause"), [self] { if (self) self->toggle_pause(); },
                                        QStringLiteral("Пауза"));
    pause_button->setObjectName(QStringLiteral("MinesPause"));
    QPushButton *reset = helper->_icon_button(QStringLiteral("reset"), [self] { if (self) self->reset_game(); },
                                              QStringLiteral("Сбросить игру"));
    reset->setObjectName(QStringLiteral("MinesReset"));
    QPushButton *help = helper->_icon_button(QStringLiteral("help"), [self] { if (self) self->show_help(); },
                                             QStringLiteral("Правила"));
    help->setObjectName(QStringLiteral("MinesHelpButton"));
    helper->_header_icons(row, {pause_button.data(), reset, help});
    // Only the classic game runs a clock, so only it can be paused.
    pause_button->setVisible(world->classic());
    QPushButton *next = helper->_new_game_button(QStringLiteral("MinesNewGame"), [self] { if (self) self->new_game(); });
    next->setFixedSize(100, 40);
    row->addWidget(next, 0, Qt::AlignVCenter);

    const InfoPanel info = helper->_info_panel(QStringLiteral("MinesInfo"), QStringLiteral("MinesStatus"),
                                               QStringLiteral("MinesDetailLine"), 17);
    status = info.status;
    detail = info.detail;
    column->addWidget(info.box);

    board = new MinesBoard(this, this);
    // Camera and zoom are read without checks, which relies on begin() having filled them for new
    // and resumed games alike.
    const json &camera = world->meta["camera"];
    board->center = QPointF(camera[0].get<double>(), camera[1].get<double>());
    // Assigned directly and not through set_zoom, so the limits have to be applied here.
    board->zoom = std::clamp(world->meta["zoom"].get<double>(), MinesBoard::MIN_ZOOM, MinesBoard::MAX_ZOOM);
    column->addWidget(board, 1);

    result = host->_button(QStringLiteral("Новая игра"), [self] { if (self) self->new_game(); }, true);
    result->setObjectName(QStringLiteral("MinesResult"));
    // Hidden until refresh() finds that the game has an outcome.
    result->hide();
    column->addWidget(result);
    build_toolbar();
}

// The picture is rendered at 96 pixels and shown at 24, which leaves detail for dense screens. The
// white version stays on the button as a property, and refresh() tints the flag button's icon from
// it.
QPushButton *MinesGame::mines_icon_button(const QString &file, std::function<void()> action, const QString &label)
{
    QPushButton *b = host->_button(QString(), std::move(action));
    const QImage image =
        IconArt::rasterizeSupersampled(IconArt::readAsset(QStringLiteral("icons/mines/") + file), QSize(96, 96));
    b->setProperty("white_icon", QPixmap::fromImage(image));
    b->setIconSize(QSize(24, 24));
    b->setAccessibleName(label);
    b->setProperty("action_name", label);
    helper->_stable_button(b, true);
    b->setFixedHeight(44);
    return b;
}

void MinesGame::build_toolbar()
{
    QPointer<MinesGame> self(this);
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("MinesToolbar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    flag_button = mines_icon_button(QStringLiteral("flag.svg"), [self] {
        if (!self)
            return;
        // A checkable button flips its own state on a click; refresh() then sets it from
        // flag_mode, so the two cannot drift apart.
        self->flag_mode = !self->flag_mode;
        self->refresh();
    }, QStringLiteral("Ставить флажки"));
    flag_button->setObjectName(QStringLiteral("MinesFlagMode"));
    flag_button->setCheckable(true);
    // setStyleSheet replaces the whole sheet, so the checked border is added to the button's own
    // rules.
    flag_button->setStyleSheet(helper->_own_sheet(flag_button)
                               + QStringLiteral("QPushButton:checked { border: 1px solid %1; }\n")
                                     .arg(cssColor(host->palette.accent)));
    QPushButton *target = mines_icon_button(QStringLiteral("target.svg"), [self] { if (self) self->recentre(); },
                                            QStringLiteral("К последнему ходу"));
    target->setObjectName(QStringLiteral("MinesRecentre"));
    row->addWidget(flag_button, 1);
    row->addWidget(target, 1);
    struct Zoom {
        const char *text, *name;
        double factor;
    };
    // The factors are reciprocal, 0.8 × 1.25 = 1, so one step out and one in restore the zoom
    // unless a limit is reached. Both use the middle of the board as the anchor, which keeps the
    // camera about where it is.
    for (const Zoom &z : {Zoom{"−", "MinesZoomOut", 0.8}, Zoom{"+", "MinesZoomIn", 1.25}}) {
        const double factor = z.factor;
        // The minus sign is not ASCII, so the text has to be read as UTF-8.
        QPushButton *b = host->_button(QString::fromUtf8(z.text), [self, factor] {
            if (self && self->board)
                self->board->set_zoom(self->board->zoom * factor, QPointF(self->board->rect().center()));
        });
        b->setObjectName(QString::fromLatin1(z.name));
        helper->_stable_button(b);
        b->setFont(Fonts::FONT(20));
        b->setFixedSize(40, 44);
        row->addWidget(b);
    }
    // The cast holds because build() has already installed a QVBoxLayout. Adding the bar also
    // gives it the screen as its parent and owner.
    static_cast<QBoxLayout *>(layout())->addWidget(bar);
}

void MinesGame::recentre()
{
    if (!world || !board)
        return;
    const json &last = world->meta["last"];
    // Half a cell is added to aim at the middle of the last move's cell: [3, 7] puts the camera at
    // (3.5, 7.5).
    board->center = QPointF(last[0].get<int64_t>() + 0.5, last[1].get<int64_t>() + 0.5);
    board->update();
}

// Handles a move from the board. It is refused during a pause, with the help open or after a
// failed save, and in flag mode an ordinary press places a flag too.
void MinesGame::choose(MinesWorld::Cell cell, bool alternate)
{
    if (!world || paused || help_open || failed_save)
        return;
    // Comes before the move because the move can change whether time counts. Time before the first
    // move is dropped, since the game has not started, and time up to the last one is credited
    // while there is still no outcome.
    account_time();
    // A move that changes nothing is neither saved nor redrawn.
    if (!world->act(cell, alternate || flag_mode))
        return;
    if (world->hit && *world->hit == cell) {
        hit_until = now() + 900;
        // The flash ends on time, not at the next tick.
        QPointer<MinesBoard> b(board);
        // One millisecond past the 900 of the flash, since the board draws it only while now() is
        // below hit_until.
        QTimer::singleShot(901, this, [b] {
            if (b)
                b->update();
        });
    }
    save_progress();
    refresh();
}

// Writes time, camera and zoom into the record and stores it. Without a world there is nothing to
// lose, so it reports success and the caller may go on.
bool MinesGame::save_progress(bool)
{
    if (!world)
        return true;
    account_time();
    if (board) {
        // Within the reach that a stored record may have, so the game can always be resumed.
        const auto reach = [](double v) {
            return std::clamp(v, -MinesRules::MAX_COORDINATE, MinesRules::MAX_COORDINATE);
        };
        world->meta["camera"] = json::array({reach(board->center.x()), reach(board->center.y())});
        world->meta["zoom"] = board->zoom;
    }
    const bool ok = world->save();
    const bool was = failed_save;
    failed_save = !ok;
    // Refreshes only when the state flips, to show or remove the storage message.
    if (was != failed_save)
        refresh();
    return ok;
}

// Adds the time since the last call to a classic game that has started, has no outcome and is
// neither paused nor covered by the help. Calling it twice in a row does no harm, as the second
// span is close to zero.
void MinesGame::account_time()
{
    const qint64 t = now();
    if (world && last_tick > 0 && world->classic() && world->meta.value("started", false) && world->outcome().empty()
        && !paused && !help_open)
        world->meta["elapsed"] = count_of(world->meta, "elapsed") + std::max<qint64>(0, t - last_tick);
    // Moves on even when nothing was credited, which is how a pause disappears: paused at 5000 and
    // resumed at 9000, the next span starts at 9000.
    last_tick = t;
}

void MinesGame::tick()
{
    account_time();
    // Stores the game on every tenth tick, roughly every ten seconds, besides the save after each
    // move. This is also what retries after a failure.
    if (++save_ticks >= 10) {
        save_ticks = 0;
        save_progress();
    }
    refresh();
}

void MinesGame::toggle_pause()
{
    if (!world || !world->classic())
        return;
    // Runs while paused still has its old value, so play before a pause is credited and the pause
    // itself is not.
    account_time();
    paused = !paused;
    refresh();
}

// Pauses an unfinished classic game when the application loses focus. Regaining focus does not
// resume it; the player does that with the button.
void MinesGame::application_focus(bool focused)
{
    if (focused || !world || !world->classic() || !world->outcome().empty())
        return;
    account_time();
    paused = true;
    refresh();
    // Saved at once, because the application may be closed while it is in the background.
    save_progress();
}

void MinesGame::refresh()
{
    if (!world)
        return;
    const json &meta = world->meta;
    QString line1, line2;
    if (!world->classic()) {
        line1 = QStringLiteral("Собрано квадратов: %1").arg(count_of(meta, "completed"));
        line2 = QStringLiteral("9 × 9 · Сбросов: %1").arg(count_of(meta, "errors"));
    } else {
        const MinesTilePtr t = world->tile({0, 0});
        const auto flags = std::count(t->flags.begin(), t->flags.end(), 1);
        const auto opened = std::count(t->opened.begin(), t->opened.end(), 1);
        // Counts only the cells without a mine: a 9 by 9 field with 10 mines has 71 to open.
        line1 = QStringLiteral("Открыто %1 из %2").arg(opened).arg(world->w() * world->h() - world->mines_per_tile());
        line2 = QStringLiteral("Мин: %1 · Флажков: %2 · %3")
                    .arg(world->mines_per_tile())
                    .arg(flags)
                    .arg(ScreenToolkit::format_time(count_of(meta, "elapsed")));
    }
    const std::string outcome = world->outcome();
    // Later lines overwrite earlier ones, so an outcome takes precedence over the pause text, and
    // the storage message replaces the second line in every case.
    if (paused)
        line1 = QStringLiteral("Пауза");
    if (outcome == "lost")
        line1 = QStringLiteral("Мина!");
    if (outcome == "won")
        line1 = QStringLiteral("Поле очищено!");
    if (failed_save)
        line2 = kStorageMessage;
    if (status)
        status->setText(line1);
    if (detail)
        detail->setText(line2);
    if (pause_button) {
        const QPixmap white = Icons::texture(paused ? QStringLiteral("play") : QStringLiteral("pause"));
        pause_button->setProperty("white_icon", white);
        const ButtonLooks &icons = ControlLooks::of(host->palette).icon;
        pause_button->setIcon(IconArt::stateIcon(white, icons.normal.ink, icons.hover.ink, icons.disabled.ink));
        pause_button->setAccessibleName(paused ? QStringLiteral("Продолжить") : QStringLiteral("Пауза"));
    }
    if (flag_button) {
        flag_button->setChecked(flag_mode);
        const QPixmap white = flag_button->property("white_icon").value<QPixmap>();
        const ButtonLooks &icons = ControlLooks::of(host->palette).icon;
        // In flag mode the icon has the accent colour both at rest and under the pointer; only the
        // disabled colour stays as it is.
        const QColor ink = flag_mode ? host->palette.accent : icons.normal.ink;
        flag_button->setIcon(IconArt::stateIcon(white, ink, ink, icons.disabled.ink));
    }
    if (result) {
        result->setText(QStringLiteral("Новая игра"));
        result->setVisible(!outcome.empty());
    }
    if (board)
        board->update();
}

// Leaves this game in the store and starts another with the host's current variant and level.
void MinesGame::new_game()
{
    if (!world || !host)
        return;
    QPointer<MinesGame> self(this);
    // The host replaces this screen inside the call; nothing here runs after it.
    auto start_new = [self] {
        // If the save fails the screen stays, so progress is not dropped and the storage message
        // is visible.
        if (!self || !self->save_progress())
            return;
        Main *h = self->host;
        // Otherwise the next start would find the id of this game and resume it.
        h->mines_resume_id.clear();
        h->_start_game(QStringLiteral("solo"));
    };
    // Asks only when there is something to interrupt: a game with at least one action and no
    // outcome.
    if (count_of(world->meta, "actions") > 0 && world->outcome().empty()) {
        ConfirmDialog::ask(host, QStringLiteral("Новая игра?"), QStringLiteral("Текущая партия останется в незавершённых."),
                           QStringLiteral("Начать"), start_new);
        return;
    }
    start_new();
}

// Unlike new_game, this deletes the current game before it starts the next one.
void MinesGame::reset_game()
{
    if (!world || !host)
        return;
    QPointer<MinesGame> self(this);
    ConfirmDialog::ask(host, QStringLiteral("Сбросить игру?"),
                       QStringLiteral("Начать новую карту? Текущая незавершённая партия будет удалена."),
                       QStringLiteral("Сбросить"), [self] {
                           // The dialog answers later, so both the screen and its world are
                           // checked again.
                           if (!self || !self->world)
                               return;
                           MinesStore *s = self->store();
                           // If there is no store or the deletion fails, the current game simply
                           // goes on.
                           if (!s || !s->delete_game(self->world->meta.value("id", std::string())))
                               return;
                           // Nothing of this game is stored again when the screen goes.
                           self->world->meta["actions"] = 0;
                           Main *h = self->host;
                           h->mines_resume_id.clear();
                           h->_start_game(QStringLiteral("solo"));
                       });
}

void MinesGame::show_help()
{
    // A second press while the help is open must not stack another one.
    if (Modal::find(this, QStringLiteral("MinesHelp")))
        return;
    // Credits play up to this moment; once help_open is set, time no longer counts.
    account_time();
    help_open = true;
    GameKit::open_help(this, host, MinesHelp::help(), this, [this] { close_help(); });
}

void MinesGame::close_help()
{
    help_open = false;
    // Restarts the count without crediting anything, so the time spent reading is left out of the
    // result.
    last_tick = now();
    refresh();
}
