/*
 * Runs the lane-changing race on screen, solo or over the network. Solo, frame() feeds the
 * throttle and the wanted lane into TrafficRules and advances `state` in fixed steps; online, it
 * only sends those two inputs, and `state` is replaced by valid races from the room and its
 * snapshots. Both paths copy `state` to `visual`, which the road and the labels read. Keys and the
 * board's joystick meet in throttle() and change_lane(). start() needs `host` set beforehand and
 * makes the helper before build(), which uses it.
 */
#include "games/traffic/traffic_game.h"

#include "app/shell/frame_driver.h"
#include "app/shell/main_window.h"
#include "foundation/json_fields.h"
#include "app/ui/modal.h"
#include "games/kit/help_dialog.h"
#include "app/ui/shell_widgets.h"
#include "games/traffic/traffic_board.h"
#include "games/traffic/traffic_rules.h"
#include "online/network_client.h"
#include "online/network_protocol.h"
#include "app/ui/table_toolkit.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>

using nlohmann::json;
using NetworkProtocol::integer_or;
using NetworkProtocol::text_or;

namespace {

const QString kHelpName = QStringLiteral("TrafficHelp");

const QString kHelpText = QStringLiteral(
    "Джойстик влево и вправо перестраивает машину. Вверх — газ, вниз — тормоз. На компьютере используйте WASD "
    "или стрелки.\n\n"
    "На сложном уровне следите за полицией: она идёт сзади по левой полосе, а машины уступают ей дорогу и затем "
    "возвращаются.");

const QString kLevelLabels[] = {QStringLiteral("Спокойный поток"), QStringLiteral("Плотный поток"),
                                QStringLiteral("Сложно · полиция")};

bool gas_key(int key)
{
    return key == Qt::Key_W || key == Qt::Key_Up;
}

bool brake_key(int key)
{
    return key == Qt::Key_S || key == Qt::Key_Down;
}

// Gives the lane offset, -1 or 1, or 0 for keys that don't steer; keyPressEvent() relies on that 0
// being false.
int lane_key(int key)
{
    if (key == Qt::Key_A || key == Qt::Key_Left)
        return -1;
    if (key == Qt::Key_D || key == Qt::Key_Right)
        return 1;
    return 0;
}

double number(const json &o, const char *key, double fallback = 0.0)
{
    return JsonFields::real_field(o, key).value_or(fallback);
}

} // namespace

TrafficGame::TrafficGame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TrafficGame"));
}

TrafficGame::~TrafficGame() = default;

void TrafficGame::start()
{
    if (!host)
        return;
    if (mode.isEmpty())
        mode = QStringLiteral("solo");
    helper = std::make_unique<TableToolkit>(host);
    build();
    QPointer<TrafficGame> self(this);
    if (host->frames)
        frame_id = host->frames->subscribe(this, [self](double dt) {
            if (self)
                self->frame(dt);
        });
    // The focus waits for the event loop, as the road may not be visible yet. The road handles no
    // keys itself, so Qt passes them up to this screen's key handlers.
    QPointer<TrafficBoard> keys(road);
    QTimer::singleShot(0, road, [keys] {
        if (keys && keys->isVisible())
            keys->setFocus(Qt::OtherFocusReason);
    });
    if (online()) {
        if (host->network)
            connect(host->network, &NetworkClient::realtime_changed, this, &TrafficGame::receive_snapshot);
        update_network();
        return;
    }
    new_race();
}

void TrafficGame::stop()
{
    if (online() && host && host->network)
        host->network->set_present(false);
    helper.reset();
}

bool TrafficGame::save_progress(bool)
{
    return true;
}

void TrafficGame::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    QPointer<TrafficGame> self(this);
    QBoxLayout *row = helper->_game_header_row(this);
    pause_button = helper->_icon_button(QStringLiteral("pause"), [self] { if (self) self->toggle_pause(); },
                                        QStringLiteral("Пауза"));
    pause_button->setObjectName(QStringLiteral("TrafficPause"));
    pause_button->setToolTip(QStringLiteral("Пауза"));
    QPushButton *help = helper->_icon_button(QStringLiteral("help"), [self] { if (self) self->show_help(); },
                                             QStringLiteral("Правила"));
    help->setObjectName(QStringLiteral("TrafficHelpButton"));
    help->setToolTip(QStringLiteral("Правила"));
    QPushButton *restart = host->_button(QStringLiteral("Начать сначала"), [self] { if (self) self->new_race(); });
    restart->setObjectName(QStringLiteral("TrafficRestart"));
    helper->_stable_button(restart, true);
    helper->_style_new_game_button(restart);
    restart->setFixedSize(124, 40);
    pause_button->setFixedSize(44, 40);
    help->setFixedSize(44, 40);
    for (QPushButton *b : {pause_button.data(), help, restart}) {
        // A click leaves the keys with the road; Tab still reaches the buttons.
        b->setFocusPolicy(Qt::TabFocus);
        row->addWidget(b, 0, Qt::AlignVCenter);
    }

    BoxStyle look = host->_style(host->palette.surface, 10, host->palette.line);
    look.margins = QMargins(14, 8, 14, 8);
    auto *panel = new BoxWidget(look);
    panel->setObjectName(QStringLiteral("TrafficPanel"));
    auto *line = new QHBoxLayout(panel);
    line->setContentsMargins(look.margins);
    line->setSpacing(10);
    status_label = host->_label(QStringLiteral("0 м"), 20, false, true);
    status_label->setObjectName(QStringLiteral("TrafficStatus"));
    detail_label = host->_label(QString(), 12, true);
    detail_label->setObjectName(QStringLiteral("TrafficDetail"));
    detail_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(status_label, 1);
    line->addWidget(detail_label);
    column->addWidget(panel);

    road = new TrafficBoard(this);
    column->addWidget(road, 1);
    connect(road, &TrafficBoard::lane_requested, this, &TrafficGame::change_lane);
    setFocusProxy(road);
    setFocusPolicy(Qt::ClickFocus);
}

// False before build() has made the road, and again once the sprite sheets are in.
bool TrafficGame::loading() const
{
    return road && !road->sheets_loaded();
}

int TrafficGame::my_seat() const
{
    if (!online() || !host || !host->network)
        return 1;
    return int(integer_or(host->network->room, "yourSeat", 1));
}

// Returns a copy, or an empty object when there is no such player, which refresh() takes as
// nothing to show.
json TrafficGame::my_player() const
{
    const json *p = visual.is_object() ? TrafficRules::player(visual, my_seat()) : nullptr;
    return p ? *p : json::object();
}

// A stick beyond its dead zone outranks the keys, even when pushed purely sideways. The board's y
// grows downwards, hence the sign: y = -0.8 gives 0.8, which is gas. Gas and brake keys held
// together cancel to 0.
double TrafficGame::throttle() const
{
    if (road && std::hypot(road->stick.x(), road->stick.y()) > STICK_DEAD)
        return -road->stick.y();
    bool gas = false, brake = false;
    for (int key : held_keys) {
        gas = gas || gas_key(key);
        brake = brake || brake_key(key);
    }
    return gas == brake ? 0.0 : gas ? 1.0 : -1.0;
}

void TrafficGame::frame(double dt)
{
    if (!state.is_object() || help_open)
        return;
    if (online()) {
        if (!host || !host->network)
            return;
        host->network->set_present(true);
        send_left -= dt;
        if (send_left <= 0) {
            // The point is a pair of inputs, not a position: x is the wanted lane, y the throttle.
            // A late frame sends once, since the timer restarts at SEND_EVERY instead of catching
            // up.
            host->network->send_realtime(QPointF(std::clamp(target_lane, 0, 3), std::clamp(throttle(), -1.0, 1.0)));
            send_left = SEND_EVERY;
        }
        // The police car moves between snapshots too.
        if (road && visual.is_object() && visual.contains("police") && !visual["police"].empty())
            road->update();
        return;
    }
    // A negative dt adds nothing and a long stall adds at most LONGEST_FRAME, so the race falls
    // behind the clock rather than leaping ahead. What is left under one STEP carries over to the
    // next frame.
    accumulator += std::min(std::max(0.0, dt), LONGEST_FRAME);
    const double gas = throttle();
    // The small margin keeps a frame of exactly 0.1 s at three steps despite rounding.
    while (accumulator >= STEP - 1e-9) {
        // The inputs go in before the step, so that it already uses the newest lane and throttle.
        TrafficRules::target(state, 1, target_lane, gas);
        TrafficRules::step(state, STEP);
        accumulator -= STEP;
    }
    show_race();
}

void TrafficGame::show_race()
{
    visual = state;
    refresh();
    if (road)
        road->update();
}

void TrafficGame::change_lane(int direction)
{
    if (!state.is_object() || TrafficRules::decided(state) || help_open)
        return;
    // Online the offset counts from the last lane asked for, as the snapshot may lag behind it;
    // solo it counts from the lane in the race. From lane 3 a push to the right stays at 3.
    int base = target_lane;
    if (!online()) {
        const json *p = TrafficRules::player(state, 1);
        base = p ? int(number(*p, "lane", 2)) : 2;
    }
    target_lane = std::clamp(base + direction, 0, 3);
    if (!online())
        TrafficRules::target(state, 1, target_lane);
}

void TrafficGame::toggle_pause()
{
    if (!state.is_object() || TrafficRules::decided(state))
        return;
    const json action = {{"kind", JsonFields::bool_or(state, "paused", false) ? "resume" : "pause"}};
    // Online the pause is only requested here; `state` changes when the network brings a new one.
    if (online()) {
        if (host && host->network)
            host->network->command(QStringLiteral("move"), action);
        return;
    }
    TrafficRules::apply(state, 1, action);
    show_race();
}

void TrafficGame::new_race()
{
    // Online a restart is a request too, sent only once the race is decided; before that the press
    // does nothing.
    if (online()) {
        if (host && host->network && state.is_object() && TrafficRules::decided(state))
            host->network->command(QStringLiteral("ready"));
        return;
    }
    const int level = host ? std::clamp(Preferences::intValue(host->settings, "traffic_difficulty"), 0, 2) : 1;
    state = TrafficRules::initial(level, 1);
    target_lane = 2;
    // Time left over from the last race must not advance the new one.
    accumulator = 0;
    show_race();
}

void TrafficGame::update_network()
{
    if (!host || !host->network || host->network->room.empty())
        return;
    const json &room = host->network->room;
    const long long round = integer_or(room, "round", 0);
    // Within a round the race comes from snapshots, so a room update doesn't replace it; a new
    // round does, and sets the wanted lane to the player's own.
    if (round != online_round || !state.is_object()) {
        const auto it = room.find("state");
        // A room without a race (one still waiting) keeps what is shown.
        if (it != room.end() && TrafficRules::valid(*it)) {
            online_round = round;
            state = *it;
            visual = state;
            const json *own = TrafficRules::player(state, my_seat());
            target_lane = own ? std::clamp(int(number(*own, "lane", 2)), 0, 3) : 2;
        }
    }
    receive_snapshot();
    refresh();
    if (road)
        road->update();
}

void TrafficGame::receive_snapshot()
{
    if (!host || !host->network)
        return;
    const json &message = host->network->realtime;
    if (!message.is_object() || text_or(message, "room") != text_or(host->network->room, "id"))
        return;
    // A snapshot of another round is dropped. A message without a round reads as -2 and a room
    // without one as 0, so two missing values don't match.
    if (integer_or(message, "round", -2) != online_round)
        return;
    const auto it = message.find("state");
    // A damaged snapshot keeps the one before.
    if (it == message.end() || !TrafficRules::valid(*it))
        return;
    // `target_lane` stays untouched, so a lane just asked for isn't undone by a snapshot that
    // doesn't have it yet.
    state = *it;
    show_race();
}

void TrafficGame::refresh()
{
    const json me = my_player();
    if (!visual.is_object() || me.empty())
        return;
    const bool decided = TrafficRules::decided(visual);
    const bool paused = JsonFields::bool_or(visual, "paused", false);
    if (pause_button) {
        // A command still pending disables the button, so a second pause or resume isn't sent on
        // top of it.
        const bool pending = online() && host && host->network && !host->network->pending.empty();
        pause_button->setEnabled(!decided && !pending);
        pause_button->setToolTip(paused ? QStringLiteral("Продолжить") : QStringLiteral("Пауза"));
    }
    // Bounded to 0 and 1e9 before the cast so that the value fits an int; 152.9 shows as 152.
    const int metres = int(std::floor(std::max(0.0, std::min(number(me, "distance"), 1e9))));
    if (status_label)
        status_label->setText(QStringLiteral("%1 м").arg(metres));
    if (!detail_label)
        return;
    const double countdown = number(visual, "countdown");
    const std::string outcome = JsonFields::string_or(visual, "outcome");
    QString text;
    if (decided && online()) {
        const int seat = my_seat();
        // The outcome names the winner: X is seat 1, O is seat 2. Any other ending, a loss
        // included, reads as a finished race.
        text = (outcome == "X" && seat == 1) || (outcome == "O" && seat == 2) ? QStringLiteral("Победа!")
               : outcome == "draw"                                           ? QStringLiteral("Ничья")
                                                                             : QStringLiteral("Заезд окончен");
    } else if (decided) {
        text = QStringLiteral("Столкновение · %1 м").arg(metres);
    } else if (paused) {
        text = QStringLiteral("Пауза");
    } else if (countdown > 0) {
        // Rounded up, so 2.3 shows 3 and the count doesn't reach 0 before the start.
        text = QStringLiteral("Старт через %1").arg(int(std::ceil(std::min(countdown, 1e6))));
    } else {
        const int level = TrafficRules::clamp_level(std::llround(number(visual, "difficulty", 1)));
        const double speed = std::clamp(number(me, "speed", 1.0), 0.0, 10.0);
        // Speed 1.0 is shown as 90 km/h, so 1.2 gives 108; the clamp above caps the display at
        // 900.
        text = QStringLiteral("%1 · %2 км/ч").arg(kLevelLabels[level]).arg(std::lround(90 * speed));
    }
    detail_label->setText(text);
}

void TrafficGame::show_help()
{
    if (help_open || !host || Modal::find(host, kHelpName))
        return;
    help_open = true;
    // Key releases may go to the dialog instead of this screen, which would leave a key held after
    // it closes.
    held_keys.clear();
    Modal *dialog = GameKit::open_help(
        host, nullptr, {.name = kHelpName, .title = QStringLiteral("Перестроение"), .text = kHelpText}, this);
    // The race waits until the dialog has really gone.
    connect(dialog, &QObject::destroyed, this, [this] { help_open = false; });
}

void TrafficGame::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (gas_key(key) || brake_key(key)) {
        event->accept();
        if (!event->isAutoRepeat())
            held_keys.insert(key);
        return;
    }
    if (const int direction = lane_key(key)) {
        event->accept();
        // One press moves one lane; repeats from a held key are accepted but change nothing.
        if (!event->isAutoRepeat())
            change_lane(direction);
        return;
    }
    QWidget::keyPressEvent(event);
}

void TrafficGame::keyReleaseEvent(QKeyEvent *event)
{
    // Auto-repeat can send releases while the key is still down; skipping them keeps gas or brake
    // held.
    if (!event->isAutoRepeat())
        held_keys.remove(event->key());
    QWidget::keyReleaseEvent(event);
}
