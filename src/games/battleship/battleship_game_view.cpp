// The battleship screen's controls, texts and the turning of the board toward
// whoever fires.
#include "games/battleship/battleship_game.h"

#include "app/shell/control_looks.h"
#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "app/ui/box_style.h"
#include "app/ui/modal.h"
#include "games/kit/help_dialog.h"
#include "app/ui/shell_widgets.h"
#include "games/battleship/battleship_board.h"
#include "online/network_client.h"
#include "app/ui/table_toolkit.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPushButton>

using nlohmann::json;
using Rules = BattleshipRules;

namespace {

// Doubles as the dialog's name and the key show_help() searches for, so both uses must share this
// constant or a second dialog could open over the first.
const QString kHelpName = QStringLiteral("BattleshipHelp");

const QString kHelpText = QStringLiteral(
    "Поле — 10 × 10 клеток. Во флоте один четырёхпалубный корабль, два трёхпалубных, три двухпалубных "
    "и четыре однопалубных. Корабли не касаются друг друга — даже углами.\n\n"
    "Расстановка: выберите длину корабля внизу и нажмите клетку, с которой он начнётся. Кнопка ориентации "
    "поворачивает корабль, нажатие на уже поставленный корабль убирает его. «Случайно» расставит весь флот "
    "сам, «Очистить» освободит поле.\n\n"
    "После «В бой» стреляйте, нажимая клетки поля противника. Крестик — попадание, точка — промах. "
    "Попали — стреляете ещё раз. Потопленный корабль открывается целиком. Побеждает тот, кто первым "
    "потопит весь флот противника. Переключатель «Ваш флот» показывает, куда стрелял противник.\n\n"
    "Лёгкий компьютер стреляет наугад, нормальный добивает найденные корабли, а сложный ещё и прикидывает, "
    "где могут стоять оставшиеся. Спрятанный флот не видит ни один уровень.\n\n"
    "Сохраняются пять последних незавершённых партий. Партия без единого выстрела не сохраняется. "
    "Таймера нет — думайте сколько угодно.");

// Keeps the result button centred on the board at 88% of its width.
class CentreOnParent : public QObject {
public:
    // The child owns this filter, so the two are destroyed together and child_ cannot dangle. The
    // child must already sit in its final parent here, because the filter is installed on that
    // parent once and does not follow a later setParent().
    CentreOnParent(QWidget *child) : QObject(child), child_(child) { child->parentWidget()->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            place();
        // False lets the parent go on to handle its own resize; true would swallow the event.
        return false;
    }
    // Also called once by hand after construction, since a resize event may not come until later.
    // On a 410 by 410 parent, 360.8 is cut to a width of 360, which puts the button at x 25 and y
    // 181 with its fixed height of 48.
    void place()
    {
        QWidget *p = child_->parentWidget();
        const int w = int(p->width() * 0.88);
        child_->setGeometry((p->width() - w) / 2, (p->height() - 48) / 2, w, 48);
    }

private:
    QWidget *child_;
};

// Any result other than "hit" or "sunk" reads as a miss, so a new result string needs its own
// branch here.
QString result_word(const std::string &r)
{
    if (r == "hit")
        return QStringLiteral("попадание");
    if (r == "sunk")
        return QStringLiteral("потоплен");
    return QStringLiteral("мимо");
}

} // namespace

// Creates the widgets once, top to bottom in the order they are added to the column. helper and
// host are used unchecked, so both must be set beforehand. Texts left empty here are filled in by
// refresh().
void BattleshipGame::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The button callbacks hold this guarded pointer instead of a bare this: it turns null when
    // the screen is destroyed, and a late click then does nothing.
    QPointer<BattleshipGame> self(this);
    QBoxLayout *row = helper->_game_header_row(this);
    QPushButton *help = helper->_icon_button(QStringLiteral("help"), [self] { if (self) self->show_help(); },
                                             QStringLiteral("Правила"));
    help->setObjectName(QStringLiteral("BattleshipHelpButton"));
    helper->_header_icons(row, {help});
    QPushButton *next = helper->_new_game_button(QStringLiteral("BattleshipNewGame"), [self] { if (self) self->new_round(); });
    next->setFixedHeight(40);
    row->addWidget(next, 0, Qt::AlignVCenter);

    BoxStyle look = host->_style(host->palette.surface, 12, host->palette.line);
    look.margins = QMargins(14, 10, 14, 10);
    auto *info = new BoxWidget(look);
    info->setObjectName(QStringLiteral("BattleshipInfo"));
    auto *lines = new QVBoxLayout(info);
    lines->setContentsMargins(look.margins);
    lines->setSpacing(2);
    status = host->_label(QString(), 18, false, true);
    status->setObjectName(QStringLiteral("BattleshipStatus"));
    detail = host->_label(QString(), 12, true);
    detail->setObjectName(QStringLiteral("BattleshipDetailLine"));
    detail->setWordWrap(true);
    lines->addWidget(status);
    lines->addWidget(detail);
    column->addWidget(info);

    switch_row = host->_row(this, 6);
    column->addWidget(switch_row);
    enemy_button = host->_button(QStringLiteral("Поле противника"), [self] { if (self) self->select_field(false); });
    own_button = host->_button(QStringLiteral("Ваш флот"), [self] { if (self) self->select_field(true); });
    enemy_button->setObjectName(QStringLiteral("BattleshipEnemyField"));
    own_button->setObjectName(QStringLiteral("BattleshipOwnField"));
    for (QPushButton *b : {enemy_button.data(), own_button.data()}) {
        b->setMinimumHeight(36);
        b->setFixedHeight(36);
        b->setFont(Fonts::FONT(13));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        switch_row->layout()->addWidget(b);
    }

    board = new BattleshipBoard(this);
    // The stretch of 1 gives the board the column's spare height; the other rows are added without
    // any.
    column->addWidget(board, 1);
    result_button = host->_button(QStringLiteral("Новый раунд"), [self] { if (self) self->new_round(); }, true);
    result_button->setObjectName(QStringLiteral("BattleshipResult"));
    // The button becomes a child of the board and joins no layout, so it floats over the cells.
    // This has to come before CentreOnParent, which watches whatever parent it finds.
    result_button->setParent(board);
    result_button->hide();
    (new CentreOnParent(result_button))->place();

    fleet_line = host->_label(QString(), 13, true);
    fleet_line->setObjectName(QStringLiteral("BattleshipFleetLine"));
    fleet_line->setAlignment(Qt::AlignHCenter);
    column->addWidget(fleet_line);
    build_placement(column);
}

void BattleshipGame::build_placement(QBoxLayout *column)
{
    QPointer<BattleshipGame> self(this);
    placement_panel = host->_vbox(this, 6);
    placement_panel->setObjectName(QStringLiteral("BattleshipPlacement"));
    column->addWidget(placement_panel);
    QWidget *ships = host->_row(placement_panel, 4);
    // Slot i of ship_buttons holds the button for lengths[i]. refresh() repeats this order to
    // label the buttons, so the two arrays must change together.
    const int lengths[4] = {4, 3, 2, 1};
    for (int i = 0; i < 4; ++i) {
        // A copy per iteration, so each callback keeps its own length.
        const int length = lengths[i];
        QPushButton *b = host->_button(QString(), [self, length] { if (self) self->select_length(length); });
        b->setObjectName(QStringLiteral("BattleshipShip%1").arg(length));
        b->setMinimumHeight(36);
        b->setFixedHeight(36);
        b->setFont(Fonts::FONT(13));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        ships->layout()->addWidget(b);
        ship_buttons[i] = b;
    }
    QWidget *tools = host->_row(placement_panel, 6);
    random_button = host->_button(QStringLiteral("Случайно"), [self] { if (self) self->randomize(); });
    rotate_button = host->_button(QStringLiteral("Горизонтально"), [self] { if (self) self->rotate(); });
    clear_button = host->_button(QStringLiteral("Очистить"), [self] { if (self) self->clear_draft(); });
    random_button->setObjectName(QStringLiteral("BattleshipRandom"));
    rotate_button->setObjectName(QStringLiteral("BattleshipRotate"));
    clear_button->setObjectName(QStringLiteral("BattleshipClear"));
    for (QPushButton *b : {random_button.data(), rotate_button.data(), clear_button.data()}) {
        b->setMinimumHeight(36);
        b->setFixedHeight(36);
        b->setFont(Fonts::FONT(12));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        tools->layout()->addWidget(b);
    }
    battle_button = host->_button(QStringLiteral("В бой"), [self] { if (self) self->battle(); }, true);
    battle_button->setObjectName(QStringLiteral("BattleshipBattle"));
    placement_panel->layout()->addWidget(battle_button);
}

// Forgets both countdowns and everything observed. With -1 in the observed fields, the first turn
// and shot count seen afterwards count as new.
void BattleshipGame::reset_preview()
{
    preview_left = 0;
    switch_left = 0;
    pending_effects.clear();
    observed_turn = -1;
    observed_actions = -1;
    own = false;
    if (board)
        board->clear_effects();
    if (clock)
        clock->frames(false);
}

// Compares the state with what was last observed and turns the differences into animations and
// countdowns. It runs at the start of every refresh(), so repeated calls with an unchanged state
// must start nothing new.
void BattleshipGame::follow_opponent_turn()
{
    if (placing() || !both_ready()) {
        reset_preview();
        return;
    }
    const json last = state.value("last", json::array());
    const int actions = state.value("actions", 0);
    // last holds shooter, cell and result. The action counter tells a new shot from a mere redraw,
    // even if two shots look alike. If several shots arrive between two refreshes, only the latest
    // is animated.
    if (actions != observed_actions && last.is_array() && last.size() == 3) {
        const int shooter = last[0].get<int>();
        const int cell = last[1].get<int>();
        const QString result = QString::fromStdString(last[2].get<std::string>());
        if (shooter != seat()) {
            // Each enemy shot restarts the full preview, so during a run of hits the player's own
            // field stays up until 1.2 seconds after the last one.
            preview_left = SHOT_PREVIEW_SECONDS;
            if (own) {
                if (board)
                    board->animate_shot(cell, result, true);
            } else {
                // The player is still looking at the enemy field, so the shot waits in the queue
                // until the switch. A full queue drops its oldest entry.
                if (int(pending_effects.size()) >= BattleshipBoard::MAX_EFFECTS)
                    pending_effects.erase(pending_effects.begin());
                pending_effects.push_back(last);
                // Only an idle countdown is started; restarting it on every shot would let a quick
                // series keep pushing the switch back.
                if (switch_left <= 0)
                    switch_left = FIELD_SWITCH_DELAY;
            }
        } else if (board) {
            board->animate_shot(cell, result, false);
        }
    }
    const int turn = state.value("turn", 0);
    // Turns toward the player's fleet as soon as the turn passes, before the opponent has fired.
    // Comparing with observed_turn makes this happen once per change of turn, so a player who
    // switches back by hand is not pulled over again by the next refresh.
    if (turn != observed_turn && turn != seat() && !over() && !own && switch_left <= 0)
        switch_left = FIELD_SWITCH_DELAY;
    run_frames();
    observed_turn = turn;
    observed_actions = actions;
}

// Keeps the clock ticking only while a countdown or a board effect remains. Call it after changing
// any of these, or frames may never start.
void BattleshipGame::run_frames()
{
    if (clock)
        clock->frames(preview_left > 0 || switch_left > 0 || (board && !board->effects.empty()));
}

// The countdowns run one after the other: while switch_left is positive the method returns before
// touching preview_left. An enemy shot seen from the other field thus takes 0.5 seconds to switch
// and then 1.2 to preview, about 1.7 in all.
void BattleshipGame::frame(double seconds)
{
    if (board)
        board->advance(seconds);
    // Board effects have already advanced above, but the countdowns pause while help is open or
    // the host is unfocused, so the field does not turn unseen.
    if (help_open || (host && !host->focused))
        return;
    if (switch_left > 0) {
        switch_left -= seconds;
        if (switch_left <= 0) {
            switch_left = 0;
            own = true;
            // The queued shots start only now that the own field is showing. The queue is emptied
            // before refresh() so that none plays twice.
            for (const json &e : pending_effects)
                if (board)
                    board->animate_shot(e[1].get<int>(), QString::fromStdString(e[2].get<std::string>()), true);
            pending_effects.clear();
            refresh();
        }
        return;
    }
    if (preview_left > 0) {
        preview_left -= seconds;
        if (preview_left <= 0) {
            preview_left = 0;
            // The view returns to the enemy field only if the player is to fire. After a lost
            // round, or while the opponent keeps the turn, it stays on the own fleet.
            if (!over() && state.value("turn", 0) == seat())
                own = false;
            refresh();
        }
        return;
    }
    // Reached with both countdowns at zero, so this stops the clock once the board has no effects
    // left.
    run_frames();
}

// A choice by hand overrides the automatic turning: both countdowns end and queued animations are
// dropped, not played later.
void BattleshipGame::select_field(bool own_field)
{
    preview_left = 0;
    switch_left = 0;
    pending_effects.clear();
    own = own_field;
    refresh();
}

void BattleshipGame::refresh()
{
    if (!state.is_object())
        return;
    // Must come first: it can reset own and both countdowns, which the visibility checks and
    // style_switch() below read.
    follow_opponent_turn();
    const bool place = placing();
    const int s = seat();
    if (placement_panel)
        placement_panel->setVisible(place);
    if (switch_row)
        switch_row->setVisible(!place);
    if (fleet_line)
        fleet_line->setVisible(!place);
    // Waits for both countdowns, so the button does not cover the board before the deciding enemy
    // shot has been shown.
    if (result_button)
        result_button->setVisible(over() && preview_left <= 0 && switch_left <= 0);
    if (battle_button)
        battle_button->setEnabled(place && Rules::valid(draft) && (!online() || may_send()));
    if (rotate_button)
        rotate_button->setText(vertical ? QStringLiteral("Вертикально") : QStringLiteral("Горизонтально"));
    const int lengths[4] = {4, 3, 2, 1};
    for (int i = 0; i < 4; ++i) {
        if (!ship_buttons[i])
            continue;
        int placed = 0, total = 0;
        // draft is matched to FLEET by index and may be shorter than ten; missing or empty entries
        // count as not placed. With one of the two three-cell ships set, the label reads "●●●
        // 1/2".
        for (size_t k = 0; k < 10; ++k)
            if (Rules::FLEET[k] == lengths[i]) {
                ++total;
                placed += k < draft.size() && !draft[k].empty() ? 1 : 0;
            }
        ship_buttons[i]->setText(QStringLiteral("%1  %2/%3").arg(QString(QStringLiteral("●")).repeated(lengths[i])).arg(placed).arg(total));
        // selected_ship is an index into FLEET, not a length. Clamping keeps the lookup inside its
        // ten entries.
        const bool chosen = Rules::FLEET[size_t(std::clamp(selected_ship, 0, 9))] == lengths[i];
        ship_buttons[i]->setStyleSheet(chosen ? QString()
                                              : QStringLiteral("QPushButton { color: %1; }")
                                                    .arg(cssColor(ControlLooks::of(host->palette).quiet_ink)));
        ship_buttons[i]->setProperty("chosen", chosen);
    }

    QString line;
    if (place)
        line = QStringLiteral("Расставьте корабли");
    else
        line = state.value("turn", 0) == s ? QStringLiteral("Ваш ход") : QStringLiteral("Ход противника");
    const json ready = state.value("ready", json::array());
    // 2 - s is the opponent's zero-based index: 1 for seat 1 and 0 for seat 2.
    if (!place && ready.is_array() && ready.size() == 2 && ready[size_t(2 - s)] == false)
        line = QStringLiteral("Противник расставляет флот");
    // Checked last so that the result replaces any turn or waiting text. Seat 1 wins as "X" and
    // seat 2 as "O".
    if (over())
        line = state.value("outcome", std::string()) == (s == 1 ? "X" : "O") ? QStringLiteral("Вы победили!")
                                                                           : QStringLiteral("Ваш флот потоплен");
    if (status)
        status->setText(line);

    QString sub = place ? QStringLiteral("Выберите корабль и клетку") : QStringLiteral("Попадание — ещё один выстрел");
    const json last = state.value("last", json::array());
    if (!place && last.is_array() && last.size() == 3)
        sub = QStringLiteral("%1: %2 · %3")
                  .arg(last[0] == s ? QStringLiteral("Вы") : QStringLiteral("Противник"),
                       QString::fromStdString(Rules::cell_name(last[1].get<int>())), result_word(last[2].get<std::string>()));
    // Null offline, which leaves the shot text in place. Online the first matching problem wins,
    // so a lost connection hides the messages about the opponent and unsent commands.
    if (const NetworkClient *n = net()) {
        if (!n->connected)
            sub = QStringLiteral("Восстанавливаем связь…");
        else if (!host->_opponent_present())
            sub = QStringLiteral("Ожидание подключения противника");
        else if (!n->pending.empty())
            sub = QStringLiteral("Отправляем…");
    }
    if (detail)
        detail->setText(sub);

    // Online both counts are taken ready-made from the state, with 10 when absent. Against the
    // computer they are worked out here: fleets[0] is the player's and is hit by shots[1], and the
    // other way round.
    int own_afloat = 10, enemy_afloat = 10;
    if (online()) {
        own_afloat = state.value("own_remaining", 10);
        enemy_afloat = state.value("enemy_remaining", 10);
        if (result_button) {
            const bool asked = asked_next_round();
            result_button->setText(asked ? QStringLiteral("Ожидание второго игрока…") : QStringLiteral("Новый раунд"));
            result_button->setEnabled(may_send() && !asked);
        }
    } else {
        own_afloat = Rules::afloat(Rules::fleet_of(state["fleets"][0]), Rules::list_of(state["shots"][1]));
        enemy_afloat = Rules::afloat(Rules::fleet_of(state["fleets"][1]), Rules::list_of(state["shots"][0]));
    }
    if (fleet_line)
        fleet_line->setText(QStringLiteral("Ваших: %1  ·  Противника: %2").arg(own_afloat).arg(enemy_afloat));
    style_switch();
    if (board)
        board->update();
}

void BattleshipGame::style_switch()
{
    if (!host)
        return;
    for (QPushButton *b : {enemy_button.data(), own_button.data()}) {
        if (!b)
            continue;
        // True for exactly one of the two buttons: the own-fleet button when own is set, the enemy
        // one otherwise.
        const bool shown = (b == own_button.data()) == own;
        BoxStyle look = host->_style(shown ? host->palette.selected : host->palette.card, 8,
                                     shown ? host->palette.accent : ControlLooks::of(host->palette).button_border);
        look.margins = QMargins();
        b->setStyleSheet(QStringLiteral("QPushButton { %1 color: %2; }").arg(look.declarations(), cssColor(host->palette.text)));
        b->setProperty("shown", shown);
    }
}

void BattleshipGame::show_help()
{
    if (help_open || Modal::find(this, kHelpName))
        return;
    // frame() holds its countdowns while this is set, so the closing callback must clear it or the
    // field would stop turning.
    help_open = true;
    GameKit::open_help(this, nullptr, {.name = kHelpName, .text = kHelpText}, this, [this] { help_open = false; });
}
