/*
 * Runs a tic-tac-toe round around its board: the status banner, the toolbar, the confirmations,
 * the rules dialog, and saving and resuming. The round itself and the chosen mode, variant and
 * difficulty live in the main window; the companion adds only ids, flags and weak pointers to the
 * widgets built last. Because a rebuilt page destroys those widgets, refresh tests the pointers
 * before writing to them. An unfinished offline round is written to the series store, while a
 * finished one is counted if it was played against the computer and then removed from the
 * unfinished games.
 */
#include "tic/tic_experience.h"
#include "online/network_client.h"

#include "app/shell/control_looks.h"
#include "app/shell/fonts.h"
#include "app/ui/icon_art.h"
#include "app/ui/icons.h"
#include "app/shell/main_window.h"
#include "app/ui/modal.h"
#include "games/kit/help_dialog.h"
#include "foundation/series_store.h"
#include "app/ui/shell_widgets.h"
#include "app/ui/table_toolkit.h"
#include "games/kit/save_notice.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kHelpDialog = QStringLiteral("TicHelpDialog");

QString variant_title(const QString &variant)
{
    return variant == QLatin1String("infinite") ? QStringLiteral("Бесконечные") : QStringLiteral("Классические");
}

// The first line of the banner is smaller on narrow phones.
class BannerSizer : public QObject {
public:
    // The parent is the banner being watched, so the filter is destroyed together with it.
    BannerSizer(Main *host, QLabel *line, QObject *parent) : QObject(parent), host_(host), line_(line) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show)
            apply();
        // The event is only observed; returning true would keep it from the banner.
        return false;
    }
    void apply()
    {
        // The width of the window decides, not that of the banner: 389 gives size 15, 390 gives
        // 18.
        if (host_ && line_)
            line_->setFont(Fonts::BOLD(host_->width() < 390 ? 15 : 18));
    }

private:
    QPointer<Main> host_;
    QPointer<QLabel> line_;
};

} // namespace

// Any other value, an empty string included, reads as the normal level.
QString TicExperience::level_name(const QString &level)
{
    if (level == QLatin1String("easy"))
        return QStringLiteral("Лёгкое");
    if (level == QLatin1String("impossible"))
        return QStringLiteral("Невозможное");
    return QStringLiteral("Нормальное");
}

// Both refresh and save depend on this, so they do nothing on another page or before a board
// exists.
bool TicExperience::active() const
{
    return host && host->selected_game == QLatin1String("tic") && host->current_page == QLatin1String("play") &&
           host->tic_round.has_board();
}

// Clears only the companion's own marks; the board in the window is left as it is. Callers that
// need a fresh board restart or replace tic_round themselves.
void TicExperience::new_round()
{
    recorded_id.clear();
    help_open = false;
}

// A new round is recognised by its key. Room "r7" in round 2 gives "r7:2"; receiving that state
// again changes nothing, so an open help flag survives, while round 3 gives "r7:3" and clears the
// marks.
void TicExperience::sync_online(const nlohmann::json &room)
{
    if (!room.is_object())
        return;
    const std::string id = room.value("id", nlohmann::json()).is_string() ? room["id"].get<std::string>() : std::string();
    long long round = 0;
    // JSON numbers may arrive as floating point, so 2.0 is cut to 2 and yields the same key as the
    // integer. A missing or non-numeric round counts as 0.
    if (auto it = room.find("round"); it != room.end() && it->is_number())
        round = it->is_number_integer() ? it->get<long long>() : (long long)(it->get<double>());
    const QString key = QString::fromStdString(id) + QLatin1Char(':') + QString::number(round);
    if (key != online_id) {
        online_id = key;
        new_round();
    }
}

// True also means that there was nothing to store: the page is not active, the game is online or
// the round has no id.
bool TicExperience::save()
{
    if (!active() || host->game_mode == QLatin1String("online") || host->tic_round.round_id().isEmpty())
        return true;
    SeriesStore *store = host->series_store("series");
    const std::string id = host->tic_round.round_id().toStdString();
    if (!host->tic_round.outcome().isEmpty()) {
        // Only games against the computer enter the statistics. The id is remembered after a
        // successful record, so a failed write is tried again on the next call, while a later call
        // for the same round does not count it twice.
        if (host->game_mode == QLatin1String("solo") && recorded_id != host->tic_round.round_id()) {
            if (!store || !store->record(id, host->game_variant.toStdString(), host->ai_difficulty.toStdString(),
                                         host->tic_round.outcome().toStdString()))
                return false;
            recorded_id = host->tic_round.round_id();
        }
        // Runs after the record, so a result that could not be written leaves the saved game in
        // place. If the delete fails, the next call skips the record and tries only the delete.
        return store && store->delete_game(id);
    }
    const nlohmann::json data = host->tic_round.save_data(host->game_mode, host->ai_difficulty);
    if (store && store->save_game(id, data)) {
        // A successful write arms the notice again, so a later failure will be reported.
        save_failure_shown_ = false;
        return true;
    }
    // Saving runs after every move; a full disk is reported once, not on each mark.
    if (!save_failure_shown_) {
        save_failure_shown_ = true;
        kit::save_failed(host, QStringLiteral("Не удалось сохранить партию. Проверьте свободное место на устройстве."));
    }
    return false;
}

bool TicExperience::resume(const nlohmann::json &data)
{
    if (!host)
        return false;
    // Loading goes into a local round first; the window's state and any room are touched only once
    // it has succeeded.
    TicRound round;
    QString mode, difficulty;
    if (!round.resume(data, &mode, &difficulty))
        return false;
    // A saved local game replaces any online room: it is closed for everybody.
    if (NetworkClient *net = host->network; net && (!net->room.empty() || net->has_saved_room || !net->pending.empty()))
        net->finish_room();
    host->selected_game = QStringLiteral("tic");
    host->game_mode = mode;
    host->game_variant = round.game_variant();
    host->ai_difficulty = difficulty;
    host->tic_round = round;
    // Has to follow the assignment above, which replaces the whole round and would overwrite
    // scores set earlier.
    if (mode == QLatin1String("solo"))
        host->tic_round.set_scores(host->recorded_scores());
    host->hovered_cell = -1;
    // Clears recorded_id, so the resumed round can be recorded when it ends.
    new_round();
    // Called in both modes and whoever is to move; this method does not decide whether a reply is
    // due.
    host->_computer_move();
    host->_show_page(QStringLiteral("play"));
    return true;
}

// Without both labels there is no banner to fill, and the call is simply dropped. That lets
// callers refresh at any moment, even between two builds of the page.
void TicExperience::refresh()
{
    if (!active() || !turn_label || !detail_label)
        return;
    const TicRound &r = host->tic_round;
    const QString variant = variant_title(r.game_variant());
    QString first, second;
    if (host->game_mode == QLatin1String("online")) {
        const NetworkClient *net = host->network;
        // The order sets the priority: a lost connection hides everything else, then a missing
        // opponent, then the turn. With both sides present, no outcome and nothing pending, a
        // player who can move as X reads "Ваш ход · X"; a finished round or a pending request
        // shows the general network status.
        if (!net || !net->connected)
            first = QStringLiteral("Восстанавливаем связь");
        else if (net->room.empty() || !host->_opponent_present())
            first = QStringLiteral("Ждём соперника");
        else if (r.outcome().isEmpty() && net->pending.empty())
            first = (host->_network_can_move() ? QStringLiteral("Ваш ход · ") : QStringLiteral("Ход соперника · ")) +
                    r.turn();
        else
            first = host->_network_status();
        second = variant + QStringLiteral(" · По сети");
    } else if (host->game_mode == QLatin1String("solo")) {
        // Against the computer the signs are fixed: X is the player, O the computer. The outcome
        // is tested first, since a finished round has no turn to announce.
        first = !r.outcome().isEmpty()            ? QStringLiteral("Раунд завершён")
                : r.turn() == QLatin1String("X") ? QStringLiteral("Ваш ход · X")
                                                  : QStringLiteral("Ход компьютера · O");
        second = variant + QStringLiteral(" · ") + level_name(host->ai_difficulty);
    } else {
        first = r.outcome().isEmpty() ? QStringLiteral("Ход игрока · ") + r.turn() : QStringLiteral("Раунд завершён");
        second = variant + QStringLiteral(" · На одном устройстве");
    }
    turn_label->setText(first);
    detail_label->setText(second);
    // The same conditions are tested again in reset_confirm; keep the two in step, or the button
    // would be enabled and do nothing.
    if (reset_button_)
        reset_button_->setEnabled(host->game_mode != QLatin1String("online") && r.outcome().isEmpty());
}

void TicExperience::build_status(QWidget *column)
{
    if (!host || !column)
        return;
    QColor fill = host->palette.card;
    fill.setAlphaF(0.7f);
    BoxStyle style = host->_style(fill, 12);
    style.margins = QMargins(14, 10, 14, 10);
    auto *banner = new BoxWidget(style);
    banner->setObjectName(QStringLiteral("TicStatusBanner"));
    auto *layout = new QVBoxLayout(banner);
    layout->setContentsMargins(style.margins);
    layout->setSpacing(2);
    // Both labels start empty and get their text from the refresh at the end, which needs the page
    // to be active already.
    turn_label = host->_label(QString(), 18, false, true);
    turn_label->setObjectName(QStringLiteral("TicTurn"));
    turn_label->setWordWrap(false);
    // With the horizontal size hint ignored, a long line cannot force the column wider than the
    // screen.
    turn_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(turn_label);
    detail_label = host->_label(QString(), 12, true);
    detail_label->setObjectName(QStringLiteral("TicDetail"));
    detail_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(detail_label);
    auto *sizer = new BannerSizer(host, turn_label, banner);
    banner->installEventFilter(sizer);
    // Sets the font at once instead of waiting for the first resize or show event.
    sizer->apply();
    column->layout()->addWidget(banner);
    refresh();
}

QPushButton *TicExperience::action_button(const QString &icon, std::function<void()> action, const QString &label)
{
    QPushButton *button = TableToolkit(host)._icon_button(icon, std::move(action), label);
    button->setMinimumSize(40, 40);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

// Expects the toolbar to be the first item of the column's layout. An empty column, or a first
// item that is not a widget with a layout, leaves everything unchanged.
void TicExperience::build_controls(QWidget *column)
{
    if (!host || !column || !column->layout() || column->layout()->count() == 0)
        return;
    QWidget *toolbar = column->layout()->itemAt(0)->widget();
    if (!toolbar || !toolbar->layout())
        return;
    toolbar->setObjectName(QStringLiteral("TicToolbar"));
    toolbar->layout()->setSpacing(8);
    // The buttons may outlive the companion, so each click checks this pointer first.
    QPointer<TicExperience> self(this);
    QPushButton *reset = action_button(QStringLiteral("reset"), [self] { if (self) self->reset_confirm(); },
                                       QStringLiteral("Начать заново"));
    reset->setObjectName(QStringLiteral("TicReset"));
    toolbar->layout()->addWidget(reset);
    reset_button_ = reset;
    QPushButton *help = action_button(QStringLiteral("help"), [self] { if (self) self->show_help(); },
                                      QStringLiteral("Правила"));
    help->setObjectName(QStringLiteral("TicHelp"));
    toolbar->layout()->addWidget(help);
    QPushButton *next = host->_button(QStringLiteral("Новая игра"), [self] { if (self) self->new_confirm(); });
    next->setObjectName(QStringLiteral("NextRound"));
    TableToolkit toolkit(host);
    toolkit._stable_button(next, true);
    toolkit._style_new_game_button(next);
    toolbar->layout()->addWidget(next);
    // Held weakly: next_button returns null once the toolbar has been destroyed.
    next_button_ = next;
    // A new board is a new screen as far as failure notices go.
    save_failure_shown_ = false;
}

void TicExperience::new_confirm()
{
    if (!host)
        return;
    // The question is asked only when an unfinished offline round would be left behind; an online
    // or finished round goes straight on.
    if (host->game_mode == QLatin1String("online") || !host->tic_round.outcome().isEmpty()) {
        host->_new_round();
        return;
    }
    QPointer<Main> h(host);
    confirm(QStringLiteral("Новая игра?"),
            QStringLiteral("Текущая партия сохранится в незавершённых играх. Хранятся пять последних партий."),
            QStringLiteral("Начать"), [h] {
                if (h)
                    h->_new_round();
            });
}

void TicExperience::reset_confirm()
{
    if (!host || host->game_mode == QLatin1String("online") || !host->tic_round.outcome().isEmpty())
        return;
    // The answer comes later, so both the companion and its host are tested again inside the
    // callback.
    QPointer<TicExperience> self(this);
    confirm(QStringLiteral("Начать заново?"), QStringLiteral("Ходы текущей партии будут сброшены. Общий счёт сохранится."),
            QStringLiteral("Сбросить"), [self] {
                if (!self || !self->host)
                    return;
                Main *h = self->host;
                // Same round, same id, same starting side: the saved game is replaced, not added.
                self->new_round();
                // The restart comes before the save, so the stored game is the cleared one and not
                // the position just abandoned.
                h->tic_round.restart();
                h->hovered_cell = -1;
                h->_computer_move();
                // The result is not used here; save itself reports a failed write of an unfinished
                // game.
                self->save();
                h->_show_page(QStringLiteral("play"));
            });
}

void TicExperience::show_help()
{
    // The dialog is looked up by name, so a second request while it is open does nothing.
    if (!host || Modal::find(host, kHelpDialog))
        return;
    // Set before the refresh and before the dialog opens; the closing callback below undoes it and
    // refreshes again.
    help_open = true;
    refresh();
    Modal *dialog = GameKit::open_help(
        host, host,
        {.name = kHelpDialog,
         .text = QStringLiteral(
             "Игроки по очереди ставят свои знаки. Побеждает тот, кто первым выстроит три своих знака в ряд: "
             "по горизонтали, по вертикали или по диагонали. В классических крестиках-ноликах партия сразу "
             "заканчивается вничью, как только выиграть не может уже никто.\n\n"
             "В бесконечном режиме у каждого на поле не больше трёх знаков: после третьего хода самый старый "
             "знак исчезает, когда ставится новый, — он заранее показан бледнее. Если одна и та же позиция "
             "повторится трижды, объявляется ничья. Первый ход в каждом раунде переходит к другому игроку.\n\n"
             "В сетевой игре новую партию можно начать, как только раунд завершён."),
         .rows = {{QStringLiteral("reset"), {}, QStringLiteral("Начать эту партию заново: очистить поле.")},
                  {QStringLiteral("help"), {}, QStringLiteral("Открыть правила игры и описание кнопок.")}},
         .closing = QStringLiteral("«Новая игра» начинает следующий раунд. Текущая партия сохранится, "
                                   "а среди незавершённых хранятся пять последних."),
         .look = GameKit::HelpLook::Buttons},
        this, [this] {
            help_open = false;
            refresh();
        });
    // A rebuild frees the dialog without an answer; the board must not stay blocked,
    // unless a newer rules dialog has opened meanwhile.
    help_dialog_ = dialog;
    // Kept only for comparing addresses and never dereferenced, since the dialog is being
    // destroyed when the slot runs.
    const QObject *shown = dialog;
    // Qt clears a QPointer before it emits destroyed, so for the latest dialog help_dialog_ is
    // already null here and the flag drops. If a newer dialog has taken its place, the pointer
    // holds another address and the flag stays set.
    connect(dialog, &QObject::destroyed, this, [this, shown] {
        if (!help_dialog_ || help_dialog_.data() == shown)
            help_open = false;
    });
}

QPushButton *TicExperience::next_button() const
{
    return next_button_;
}
