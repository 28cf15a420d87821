// The survival screen's frame loop, commands, adoption of room states and overlay.
#include "games/survival/survival_game.h"

#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "foundation/json_fields.h"
#include "app/ui/modal.h"
#include "games/survival/survival_board.h"
#include "games/survival/survival_hud.h"
#include "games/survival/survival_records.h"
#include "games/survival/survival_rules.h"
#include "online/network_client.h"
#include "online/network_protocol.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include <cmath>

using nlohmann::json;
using NetworkProtocol::integer_or;
using NetworkProtocol::text_or;

namespace {

// toggle_pause() and focus_changed() call this before they check the state, so it may be null
// here.
QString phase_of(const json &s)
{
    return QString::fromStdString(JsonFields::string_or(s, "phase"));
}

bool paused_of(const json &s)
{
    return JsonFields::bool_or(s, "paused", false);
}

QString clock(double seconds)
{
    // Negative times count as zero and fractions are dropped: 754.9 gives 12:34. Two digits are a
    // minimum, so 6000 seconds give 100:00.
    const int whole = int(std::max(0.0, seconds));
    return QStringLiteral("%1:%2").arg(whole / 60, 2, 10, QLatin1Char('0')).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString hero_name(const json &p)
{
    // Anything but "archer", a missing hero included, is shown as the mage.
    return JsonFields::string_or(p, "hero") == "archer" ? QStringLiteral("Лучник") : QStringLiteral("Маг");
}

} // namespace

const json &SurvivalGame::players() const
{
    // Static because a reference is returned; callers loop over it after this method has ended.
    static const json none = json::array();
    const json *list = JsonFields::array_field(state, "players");
    return list ? *list : none;
}

// Runs once per window frame, in a fixed order: focus and dialog changes first, as they may pause
// the run, then input, then sending or stepping, and drawing and the overlay last, so they show
// the newest state.
void SurvivalGame::frame(double seconds)
{
    // Without a state there is nothing to steer or step, but the board still gets its frame.
    if (!state.is_object()) {
        if (board)
            board->frame(seconds);
        return;
    }
    if (host && host->focused != had_focus_)
        focus_changed(host->focused);
    const bool dialog = host && Modal::open_count(this) > 0;
    const QString phase = phase_of(state);
    // Opening a dialog pauses the run. Closing it does not resume; the player does that from the
    // overlay.
    if (dialog && phase == QLatin1String("running") && !paused_of(state))
        action(QStringLiteral("pause"));
    // Phase and pause are read again rather than reused from above, because the pause just issued
    // changes a solo state at once.
    const bool accepting = !suspended && !dialog && phase_of(state) == QLatin1String("running") && !paused_of(state);
    // Stays zero when input is not accepted, so the hero is told to stop instead of keeping the
    // last direction.
    QPointF v;
    if (accepting)
        v = movement();
    else if (board)
        board->clear_input();
    if (online()) {
        send_left -= seconds;
        // Sends at most once per frame. The timer is reset rather than topped up, so a frame of
        // 0.1 seconds sends one vector, not three.
        if (send_left <= 0) {
            if (host && host->network)
                host->network->send_realtime(v);
            send_left = STEP;
        }
    } else {
        // Limits what one frame may add: after a stall of 2 seconds only 0.1 is simulated, and a
        // negative time adds nothing.
        accumulator += std::min(std::max(seconds, 0.0), 0.1);
        // The rules advance in equal steps whatever the frame rate. From an empty accumulator, a
        // frame of 0.05 runs one step and leaves about 0.017 for the next. The loop has no pause
        // check of its own.
        while (accumulator >= STEP) {
            SurvivalRules::target(state, 1, v.x(), v.y());
            SurvivalRules::step(state, STEP);
            accumulator -= STEP;
        }
    }
    if (board)
        board->frame(seconds);
    refresh();
}

// The single way for buttons and pauses to change the run. Online it only sends a command, and the
// screen changes when the server's state arrives; solo it edits the state directly.
void SurvivalGame::action(const QString &kind, const json &extra)
{
    if (online()) {
        // Works on a copy, and the kind is written last, so it wins over a "kind" among the
        // extras.
        json payload = extra.is_object() ? extra : json::object();
        payload["kind"] = kind.toStdString();
        if (host && host->network)
            host->network->command(QStringLiteral("move"), payload);
    } else if (state.is_object()) {
        if (kind == QLatin1String("pause")) {
            state["paused"] = true;
            state["pause_by"] = 1;
            state["pause_reason"] = "manual";
        } else if (kind == QLatin1String("resume")) {
            // The reason and seat of the last pause stay in the state; they are shown only while
            // it is paused.
            state["paused"] = false;
        } else if (kind == QLatin1String("choose") && phase_of(state) == QLatin1String("upgrade")) {
            // Cards can be chosen only in the upgrade phase. A missing index means the first card,
            // and the level sent along is not read here.
            if (json *p = SurvivalRules::player(state, 1))
                SurvivalRules::choose(*p, int(integer_or(extra, "index", 0)));
        }
    }
    refresh();
}

void SurvivalGame::toggle_pause()
{
    const QString phase = phase_of(state);
    // The lobby and a finished run cannot be paused.
    if (!state.is_object() || phase == QLatin1String("lobby") || phase == QLatin1String("ended"))
        return;
    action(paused_of(state) ? QStringLiteral("resume") : QStringLiteral("pause"));
}

void SurvivalGame::focus_changed(bool has_focus)
{
    // Recorded first, so the frame loop, which compares this flag with the window's, calls here
    // once per change.
    had_focus_ = has_focus;
    if (!has_focus) {
        suspended = true;
        if (board)
            board->clear_input();
        // The release of a held key may go to another window. Without this the hero would walk on
        // after the focus returns.
        keys_down.clear();
        const QString phase = phase_of(state);
        if (online()) {
            // Skipped when already paused, so an existing pause keeps its seat and reason.
            if ((phase == QLatin1String("running") || phase == QLatin1String("upgrade")) && !paused_of(state))
                action(QStringLiteral("pause"));
        } else if (state.is_object() && phase != QLatin1String("ended")) {
            state["paused"] = true;
            state["pause_by"] = 1;
            state["pause_reason"] = "manual";
        }
    } else {
        // Input is allowed again, but the pause stays until the player resumes.
        suspended = false;
        if (online() && host && host->network)
            host->network->set_present(true);
    }
    refresh();
}

void SurvivalGame::update_network()
{
    if (!online() || !host || !host->network)
        return;
    const json &room = host->network->room;
    // The room may belong to another game, whose state must not be adopted.
    if (text_or(room, "game") != "survival")
        return;
    // A state the screen could not show keeps the one it holds.
    const json *next = JsonFields::object_field(room, "state");
    if (!next || !SurvivalRules::valid(*next))
        return;
    const long long round = integer_or(room, "round", 0);
    const double held = state.is_object() ? SurvivalRules::num(state, "seq") : 0;
    // Within a round the sequence number must not go back: with 40 held, 38 is dropped and 40 is
    // taken again. A new round restarts the comparison, so its 1 replaces the old 40.
    if (round != round_number || !state.is_object() || SurvivalRules::num(*next, "seq") >= held) {
        state = *next;
        round_number = round;
        // Only an adopted state renews the age that stale() measures.
        snapshot_at = now_ms();
    }
    refresh();
}

void SurvivalGame::receive_snapshot()
{
    if (!online() || !host || !host->network)
        return;
    const json &snap = host->network->realtime;
    const json &room = host->network->room;
    // Two missing ids would compare as equal, so an empty one is refused first. The round number
    // changes only in update_network(), so snapshots of a new round are dropped until its room
    // state has been adopted.
    if (text_or(snap, "room").empty() || text_or(snap, "room") != text_or(room, "id")
        || integer_or(snap, "round", -1) != round_number)
        return;
    const json *it = JsonFields::object_field(snap, "state");
    if (!it || !SurvivalRules::valid(*it))
        return;
    // Realtime and room states arrive separately, so an older one may come last; equal numbers are
    // accepted.
    if (state.is_object() && SurvivalRules::num(*it, "seq") < SurvivalRules::num(state, "seq"))
        return;
    state = *it;
    snapshot_at = now_ms();
    refresh();
}

// Called on every frame and after every change. It updates the HUD, pause button and countdown in
// place, and rebuilds the overlay only when its key differs.
void SurvivalGame::refresh()
{
    if (!hud || !state.is_object())
        return;
    json *p = own();
    // Without a hero in this seat the HUD has nothing to show, and everything stays as it was.
    if (!p)
        return;
    hud->update_state(state, *p, SurvivalRules::B().enemy_limit);
    const bool is_stale = stale();
    const QString phase = phase_of(state);
    if (pause_button) {
        pause_button->setText(paused_of(state) ? QStringLiteral("Продолжить") : QStringLiteral("Пауза"));
        pause_button->setEnabled(phase != QLatin1String("lobby") && phase != QLatin1String("ended") && !is_stale);
    }
    const bool can_send = available();
    // Any value that should redraw the overlay when it changes has to be part of this key;
    // otherwise the old widgets stay on screen.
    QStringList key{phase, QString::number(paused_of(state)), QString::number(SurvivalRules::whole(state, "pause_by")),
                    QString::fromStdString(JsonFields::string_or(state, "pause_reason")),
                    QString::number(SurvivalRules::whole(state, "level")),
                    QString::number(JsonFields::bool_or(*p, "chosen", false)), QString::number(is_stale), QString::number(can_send),
                    QString::number(seat()), QString::number(SurvivalRules::whole(state, "host"))};
    for (const json &h : players())
        key << QStringLiteral("%1/%2/%3/%4")
                   .arg(SurvivalRules::whole(h, "seat"))
                   .arg(QString::fromStdString(JsonFields::string_or(h, "hero")))
                   .arg(JsonFields::bool_or(h, "ready", false))
                   .arg(JsonFields::bool_or(h, "online", true));
    // The countdown is kept out of the key, because it would replace the cards every second, even
    // under a finger. Rounding up shows 4.2 as 5, and 0 only once the time is over.
    if (timer_label)
        timer_label->setText(QStringLiteral("Выбор: %1 с").arg(int(std::ceil(SurvivalRules::num(state, "choice_left")))));
    const QString joined = key.join(QLatin1Char('|'));
    if (joined == ui_key)
        return;
    // Stored before the rebuild, so a nested refresh with the same values stops at the comparison.
    ui_key = joined;
    rebuild_overlay(is_stale, can_send);
}

void SurvivalGame::rebuild_overlay(bool is_stale, bool can_send)
{
    if (!choices || !overlay)
        return;
    // Taking an item from the layout does not delete its widget. The widget is deleted later
    // because this may run inside the click of one of these buttons, which must outlive its own
    // signal.
    while (QLayoutItem *item = choices->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    // The old label still exists until its deferred deletion, so the pointer has to be cleared by
    // hand.
    timer_label = nullptr;
    const QString phase = phase_of(state);
    // A running, unpaused and fresh run is the case where the arena stays uncovered.
    const bool shown = is_stale || phase == QLatin1String("lobby") || phase == QLatin1String("upgrade")
                       || phase == QLatin1String("ended") || paused_of(state);
    overlay->setVisible(shown);
    if (zoom_controls) {
        // The zoom row and the overlay are never shown together. Touches are forgotten when the
        // row hides, as their releases may not reach it.
        zoom_controls->setVisible(!shown);
        if (!shown)
            zoom_controls->raise();
        else
            zoom_touches.clear();
    }
    if (shown)
        overlay->raise();
    if (!shown)
        return;
    // Comes before the phases, so an outdated state offers no buttons.
    if (is_stale) {
        text_line(QStringLiteral("Восстановление связи…"));
        return;
    }
    if (phase == QLatin1String("lobby"))
        show_lobby(can_send);
    else if (phase == QLatin1String("upgrade"))
        show_cards(can_send);
    else if (phase == QLatin1String("ended"))
        show_end(can_send);
    else
        show_pause(can_send);
}

void SurvivalGame::show_lobby(bool can_send)
{
    const QString invite = host && host->network ? QString::fromStdString(text_or(host->network->room, "invite")) : QString();
    text_line(QStringLiteral("Лобби · ") + invite, 20);
    text_line(QStringLiteral("Маг с нюфиным жезлом и лучник в нюфином капюшоне.\nХарактеристики одинаковые."), 13);
    bool all_ready = true;
    int heroes = 0;
    for (const json &h : players()) {
        ++heroes;
        const bool ready = JsonFields::bool_or(h, "ready", false), present = JsonFields::bool_or(h, "online", true);
        // A hero who is ready but disconnected still blocks the start. A missing "online" field
        // counts as present.
        all_ready = all_ready && ready && present;
        text_line(QStringLiteral("%1 · %2 · %3%4")
                      .arg(SurvivalRules::whole(h, "seat"))
                      .arg(hero_name(h), ready ? QStringLiteral("Готов") : QStringLiteral("Выбирает героя"),
                           present ? QString() : QStringLiteral(" · нет связи")),
                  14);
    }
    const json *me = own();
    const bool archer = me && JsonFields::string_or(*me, "hero") == "archer";
    const bool ready = me && JsonFields::bool_or(*me, "ready", false);
    QPointer<SurvivalGame> self(this);
    // The caption names the current hero, while the click asks for the other one: an archer sends
    // "mage".
    button(QStringLiteral("Герой: ") + (archer ? QStringLiteral("Лучник") : QStringLiteral("Маг")), [self, archer] {
        if (self)
            self->action(QStringLiteral("hero"), {{"hero", archer ? "mage" : "archer"}});
    }, can_send);
    // The same command is sent in both directions; it carries no value.
    button(ready ? QStringLiteral("Не готов") : QStringLiteral("Готов"), [self] {
        if (self)
            self->action(QStringLiteral("ready"));
    }, can_send);
    // Only the host's seat gets this button. It needs at least two heroes, all of them ready and
    // connected, so a lone host sees it disabled.
    if (SurvivalRules::whole(state, "host") == seat())
        button(QStringLiteral("НАЧАТЬ"), [self] {
            if (self)
                self->action(QStringLiteral("start"));
        }, can_send && heroes >= 2 && all_ready);
    // Stays enabled while a command is pending, as it only touches the clipboard. The code is
    // captured by value.
    button(QStringLiteral("Скопировать код"), [invite] { QGuiApplication::clipboard()->setText(invite); });
    button(QStringLiteral("Покинуть лобби"), [self] {
        if (self)
            self->leave();
    }, can_send);
}

void SurvivalGame::show_cards(bool can_send)
{
    const long long level = SurvivalRules::whole(state, "level");
    text_line(QStringLiteral("Уровень %1 · Улучшение").arg(level), 20);
    // Kept in the member so that refresh() can count it down without a rebuild.
    timer_label = text_line(QStringLiteral("Выбор: %1 с").arg(int(std::ceil(SurvivalRules::num(state, "choice_left")))), 14);
    const json *me = own();
    const json *cards = me ? JsonFields::array_field(*me, "cards") : nullptr;
    // Checked before the cards, so a player who has chosen cannot pick again while the others
    // decide.
    if (me && JsonFields::bool_or(*me, "chosen", false)) {
        text_line(QStringLiteral("Выбор принят. Ждём остальных…"), 16);
    } else if (cards) {
        int index = 0;
        QPointer<SurvivalGame> self(this);
        for (const json &card : *cards) {
            const std::string key = JsonFields::string_or(card, "key");
            const double value = SurvivalRules::num(card, "value");
            // The card's key is also the name of the hero's own field, so 1.5 with a card of 0.25
            // reads "1.5 → 1.75  (+0.25)".
            const double now = SurvivalRules::num(*me, key.c_str());
            const QString first = (JsonFields::bool_or(card, "rare", false) ? QStringLiteral("★ ") : QString()) + SurvivalRules::label(key);
            const QString second = QStringLiteral("%1 → %2  (+%3)").arg(number(now), number(now + value), number(value));
            // The click captures this position and the level by value, since the card itself may
            // be gone when the state is replaced.
            const int i = index++;
            button(first + QLatin1Char('\n') + second, [self, i, level] {
                if (self)
                    self->action(QStringLiteral("choose"), {{"index", i}, {"level", level}});
            }, can_send);
        }
    }
    if (paused_of(state))
        text_line(QStringLiteral("После выбора останется общая пауза"), 13);
}

void SurvivalGame::show_end(bool can_send)
{
    // The overlay may be rebuilt several times after the end; the flag inside this call keeps it
    // to one record.
    record_result();
    text_line(QStringLiteral("Забег завершён"), 22);
    const json *me = own();
    text_line(QStringLiteral("%1 · Уровень %2\nУбийств команды: %3\nВаших убийств: %4")
                  .arg(clock(SurvivalRules::num(state, "time")))
                  .arg(SurvivalRules::whole(state, "level"))
                  .arg(SurvivalRules::whole(state, "kills"))
                  .arg(me ? SurvivalRules::whole(*me, "kills") : 0),
              17);
    QPointer<SurvivalGame> self(this);
    QPointer<Main> h(host);
    // Online runs are started from the lobby, so only solo offers a new one here.
    if (!online())
        button(QStringLiteral("Новый забег"), [h] {
            if (h)
                h->_start_game(QStringLiteral("solo"));
        });
    // Gated like the other leave buttons: a leave the client would drop must not look done.
    button(QStringLiteral("К играм"), [self] {
        if (self)
            self->leave();
    }, can_send);
}

void SurvivalGame::show_pause(bool can_send)
{
    const QString reason = QString::fromStdString(JsonFields::string_or(state, "pause_reason"));
    const long long by = SurvivalRules::whole(state, "pause_by");
    // Each text holds a %1 that is filled with the seat below, so a new reason needs that
    // placeholder too.
    QString line;
    if (reason == QLatin1String("disconnect"))
        line = QStringLiteral("Игрок %1 потерял связь");
    else if (reason == QLatin1String("manual"))
        line = QStringLiteral("Игрок %1 поставил паузу");
    else if (reason == QLatin1String("left"))
        line = QStringLiteral("Игрок %1 покинул забег");
    else if (reason == QLatin1String("restart"))
        line = QStringLiteral("Сервер восстановил забег · игрок %1");
    else
        line = QStringLiteral("Пауза · игрок %1");
    text_line(line.arg(by), 20);
    // With no living hero present the run cannot go on, so the resume button is disabled and a
    // line explains the wait.
    const bool someone = !SurvivalRules::living(state).empty();
    QPointer<SurvivalGame> self(this);
    button(QStringLiteral("Продолжить"), [self] {
        if (self)
            self->action(QStringLiteral("resume"));
    }, can_send && someone);
    if (!someone)
        text_line(QStringLiteral("Ждём возвращения живого игрока"), 14);
    button(QStringLiteral("Покинуть забег"), [self] {
        if (self)
            self->leave();
    }, can_send);
}

void SurvivalGame::record_result()
{
    if (recorded || !state.is_object())
        return;
    // Set before the path check and the write, so a failed write is reported once and not tried
    // again at each rebuild.
    recorded = true;
    if (records_path.isEmpty())
        return;
    if (!write_record(records_path, int(SurvivalRules::whole(state, "team_size")), SurvivalRules::num(state, "time"),
                      int(SurvivalRules::whole(state, "level")), int(SurvivalRules::whole(state, "kills"))))
        qWarning("Survival record could not be saved");
}

bool SurvivalGame::write_record(const QString &path, int team_size, double time, int level, int kills)
{
    return SurvivalRecords::add(path, team_size, time, level, kills);
}

void SurvivalGame::leave()
{
    // The command goes out before the page changes. Solo has nobody to tell and only changes the
    // page.
    if (online() && host && host->network)
        host->network->command(QStringLiteral("leave"));
    if (host)
        host->_show_page(QStringLiteral("detail"));
}

QLabel *SurvivalGame::text_line(const QString &text, int size)
{
    auto *label = new QLabel(text);
    // Texts such as the invite come from the room, so they are shown literally and never read as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(Fonts::FONT(size));
    label->setStyleSheet(QStringLiteral("color: #e8f1f5; background: transparent;"));
    // The label goes to the end of the overlay's list, so the order of calls is the order on
    // screen. The next rebuild deletes it, and callers must not keep it longer.
    choices->addWidget(label);
    return label;
}

QPushButton *SurvivalGame::button(const QString &text, std::function<void()> callback, bool enabled)
{
    QPushButton *b = host ? host->_button(text, std::move(callback)) : new QPushButton(text);
    b->setFont(Fonts::FONT(14));
    b->setMinimumHeight(46);
    // Card captions have two lines and need the taller minimum height.
    if (b->text().contains(QLatin1Char('\n')))
        b->setMinimumHeight(58);
    b->setEnabled(enabled);
    choices->addWidget(b);
    return b;
}
