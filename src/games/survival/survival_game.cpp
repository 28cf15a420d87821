/*
 * Sets up the survival screen and collects its input. start() builds the widgets, obtains a state
 * (resumed, new or from the room), hands the board a pointer to it and subscribes to the window's
 * frames. Keys and the on-screen stick are merged into one movement vector, which the frame loop
 * reads. The zoom row filters its own touch and mouse events so that a tap acts once. Small
 * queries about seat, staleness and pending commands tell the overlay what to show and which
 * buttons to enable.
 */
#include "games/survival/survival_game.h"

#include "app/shell/fonts.h"
#include "app/shell/frame_driver.h"
#include "app/shell/main_window.h"
#include "foundation/app_paths.h"
#include "foundation/json_fields.h"
#include "foundation/preferences.h"
#include "foundation/random_id.h"
#include "app/ui/modal.h"
#include "games/survival/survival_board.h"
#include "games/survival/survival_hud.h"
#include "games/survival/survival_records.h"
#include "games/survival/survival_rules.h"
#include "online/network_client.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QTouchEvent>

#include <cmath>

using nlohmann::json;

namespace {

// The arena keeps the world, the zoom row and the overlay stacked over one area.
class Arena : public QWidget {
public:
    // Set by build() right after construction; until then a resize lays out nothing.
    SurvivalGame *game = nullptr;
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (!game)
            return;
        // The children are placed by hand because they overlap. Each is checked, since a resize
        // can arrive before build() has created them all.
        if (game->board)
            game->board->setGeometry(rect());
        if (game->overlay)
            game->overlay->setGeometry(rect().adjusted(10, 10, -10, -10));
        if (game->zoom_controls) {
            const QSize s = game->zoom_controls->sizeHint();
            // Bottom right corner with a margin of 10: in a 400 by 300 arena, a 150 by 44 row goes
            // to (240, 246).
            game->zoom_controls->setGeometry(width() - s.width() - 10, height() - s.height() - 10, s.width(), s.height());
        }
    }
};

} // namespace

SurvivalGame::SurvivalGame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SurvivalGame"));
    // Key events arrive only while this widget has the focus, which is why the pause and zoom
    // buttons refuse it.
    setFocusPolicy(Qt::StrongFocus);
    // Captured by value, so the clock counts from the construction of the screen and starts near
    // zero.
    const qint64 t0 = QDateTime::currentMSecsSinceEpoch();
    now_ms = [t0] { return QDateTime::currentMSecsSinceEpoch() - t0; };
}

SurvivalGame::~SurvivalGame() = default;

int SurvivalGame::seat() const
{
    // A solo run has its single hero in seat 1, which is also the fallback when the room gives no
    // seat from 1 to 64.
    if (!online() || !host || !host->network)
        return 1;
    return JsonFields::int_or(host->network->room, "yourSeat", 1, 64, 1);
}

bool SurvivalGame::save_progress(bool)
{
    // Reports success without writing anything; the state is passed on through resume_state()
    // instead.
    return true;
}

void SurvivalGame::set_resume_state(const json &kept)
{
    // The empty object that stands for "nothing kept" has no players, so it is ignored and start()
    // creates a new run.
    if (kept.is_object() && kept.contains("players"))
        state = kept;
}

QString SurvivalGame::solo_hero(int setting, const QStringList &arguments)
{
    // Only 1 selects the archer; any other setting gives the mage.
    QString hero = setting == 1 ? QStringLiteral("archer") : QStringLiteral("mage");
    // Both may be given; the mage then wins, whatever their order.
    if (arguments.contains(QStringLiteral("--survival-hero=archer")))
        hero = QStringLiteral("archer");
    if (arguments.contains(QStringLiteral("--survival-hero=mage")))
        hero = QStringLiteral("mage");
    return hero;
}

json SurvivalGame::new_solo_run(const QString &hero)
{
    json s = SurvivalRules::initial();
    // The player must be added before the next line can write the hero into entry 0.
    SurvivalRules::add_player(s, 1);
    s["players"][0]["hero"] = hero.toStdString();
    // The upper bound is exclusive, so the seed is from 1 to 2147483646 and never zero.
    s["rng"] = std::int64_t(QRandomGenerator::system()->bounded(1, 2147483647));
    s["run_id"] = random_hex_id(16).toStdString();
    SurvivalRules::start(s);
    return s;
}

void SurvivalGame::start()
{
    if (!host)
        return;
    // In test mode the path stays empty, which makes record_result() skip the write.
    if (!host->options.test)
        records_path = AppPaths::userFile(QString::fromLatin1(RECORDS_FILE));
    // Comes before the network and state setup, because both lead to refresh(), which needs the
    // HUD and the overlay.
    build();
    if (online()) {
        if (host->network) {
            host->network->set_present(true);
            present_ = true;
            connect(host->network, &NetworkClient::realtime_changed, this, &SurvivalGame::receive_snapshot);
        }
        // Online, the room's state is the only source, so a resumed one is dropped. If the room
        // has no valid state yet, this stays null and the frame loop waits.
        state = json();
        update_network();
    } else if (!state.is_object() && SurvivalWorld::ok()) {
        // Reached only when no run was resumed and the world data is usable; otherwise the state
        // is left as it is.
        state = new_solo_run(solo_hero(Preferences::intValue(host->settings, "survival_hero"),
                                       QCoreApplication::arguments()));
    }
    // The board points at the member itself, so it sees every later assignment to the state
    // without being told.
    if (board)
        board->state = &state;
    // The subscription may call back after the screen is gone; the guarded pointer turns such a
    // call into nothing.
    QPointer<SurvivalGame> self(this);
    if (host->frames)
        frame_id = host->frames->subscribe(this, [self](double dt) {
            if (self)
                self->frame(dt);
        });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        // The inactive state matches neither branch and changes nothing here.
        const bool away = s == Qt::ApplicationSuspended || s == Qt::ApplicationHidden;
        if (away) {
            suspended = true;
            // A touch that was down when the app went away may never report its release, so the
            // stick is reset.
            if (board)
                board->clear_input();
            if (online() && host && host->network)
                host->network->set_present(false);
        } else if (s == Qt::ApplicationActive) {
            suspended = false;
            if (online() && host && host->network)
                host->network->set_present(true);
        }
    });
    refresh();
}

void SurvivalGame::stop()
{
    // Presence is withdrawn only if start() announced it, and only once, as the flag is cleared
    // below.
    if (online() && present_ && host && host->network)
        host->network->set_present(false);
    present_ = false;
}

// Needs a host: the header and the pause button come from it. start() has checked that.
void SurvivalGame::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QPointer<Main> h(host);
    QWidget *header = host->_game_header(this, [h] {
        if (h)
            h->_confirm_leave_game(QStringLiteral("detail"));
    });
    QPointer<SurvivalGame> self(this);
    pause_button = host->_button(QStringLiteral("Пауза"), [self] { if (self) self->toggle_pause(); });
    pause_button->setObjectName(QStringLiteral("SurvivalPause"));
    pause_button->setFixedSize(78, 40);
    pause_button->setFont(Fonts::FONT(12));
    pause_button->setFocusPolicy(Qt::NoFocus);
    static_cast<QBoxLayout *>(header->layout())->addWidget(pause_button, 0, Qt::AlignVCenter);

    hud = new SurvivalHUD;
    hud->host = host;
    column->addWidget(hud);

    auto *a = new Arena;
    // Set before the children are made, so the first layout pass can already place them.
    a->game = this;
    arena = a;
    column->addWidget(a, 1);
    board = new SurvivalBoard(a);
    board->online = online();
    connect(board, &SurvivalBoard::zoom_changed, this, &SurvivalGame::update_zoom_controls);
    build_zoom_controls();

    // Created after the board as its sibling, so it lies on top. It stays hidden until refresh()
    // finds a reason to show it.
    overlay = new QWidget(a);
    overlay->setObjectName(QStringLiteral("SurvivalOverlay"));
    overlay->setAttribute(Qt::WA_StyledBackground);
    overlay->setStyleSheet(QStringLiteral("#SurvivalOverlay { background: rgba(8, 16, 26, 242); border-radius: 12px; }"));
    auto *wrap = new QVBoxLayout(overlay);
    wrap->setContentsMargins(16, 16, 16, 16);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; } QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *list = new QWidget;
    choices = new QVBoxLayout(list);
    choices->setSpacing(10);
    choices->setAlignment(Qt::AlignVCenter);
    scroll->setWidget(list);
    wrap->addWidget(scroll);
    overlay->hide();
}

void SurvivalGame::build_zoom_controls()
{
    zoom_controls = new QWidget(arena);
    zoom_controls->setObjectName(QStringLiteral("ZoomControls"));
    // Without this attribute Qt would deliver touches here only as synthesized mouse events, and
    // the touch branch of the filter would not run.
    zoom_controls->setAttribute(Qt::WA_AcceptTouchEvents);
    auto *row = new QHBoxLayout(zoom_controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const QString look = QStringLiteral(
        "QPushButton { background: #17343b; color: #e6f4f4; border: 1px solid #2f5d66; border-radius: 12px; }"
        "QPushButton:disabled { color: #5e7a80; }");
    QPointer<SurvivalGame> self(this);
    const auto make = [&](const QString &text, const QString &tip, double steps) {
        auto *b = new QPushButton(text);
        b->setFixedSize(44, 44);
        b->setFont(Fonts::FONT(22));
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolTip(tip);
        b->setStyleSheet(look);
        b->setAttribute(Qt::WA_AcceptTouchEvents);
        // Both the buttons and the row are filtered, so the gaps and the label between the buttons
        // swallow touches too.
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [self, steps] {
            if (self && self->board)
                self->board->change_zoom(steps);
        });
        return b;
    };
    zoom_out = make(QStringLiteral("−"), QStringLiteral("Отдалить"), -1);
    zoom_label = new QLabel(QStringLiteral("100%"));
    zoom_label->setFont(Fonts::FONT(11));
    zoom_label->setFixedWidth(46);
    zoom_label->setAlignment(Qt::AlignCenter);
    zoom_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    zoom_label->setStyleSheet(QStringLiteral("color: #e6f4f4;"));
    zoom_in = make(QStringLiteral("+"), QStringLiteral("Приблизить"), 1);
    row->addWidget(zoom_out);
    row->addWidget(zoom_label);
    row->addWidget(zoom_in);
    zoom_controls->installEventFilter(this);
    update_zoom_controls(board ? board->zoom_target : 1.0);
}

void SurvivalGame::update_zoom_controls(double value)
{
    if (zoom_label)
        zoom_label->setText(QString::number(std::lround(value * 100)) + QLatin1Char('%'));
    // The small slack keeps rounding from leaving a button enabled at the end of its range: 1.0005
    // already counts as fully zoomed out, 2.4995 as fully zoomed in.
    if (zoom_out)
        zoom_out->setEnabled(value > 1.001);
    if (zoom_in)
        zoom_in->setEnabled(value < 2.499);
}

// Handles events of the zoom row only. Touches are consumed here and zoom directly; real mouse
// clicks pass through and zoom by the clicked signal.
bool SurvivalGame::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    const bool in_row = widget && zoom_controls && (widget == zoom_controls || zoom_controls->isAncestorOf(widget));
    if (!in_row)
        return QWidget::eventFilter(watched, event);
    if (!zoom_controls->isVisible()) {
        // A hidden row may miss the releases, so remembered touches are dropped.
        zoom_touches.clear();
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        // A touch on the row zooms once and never reaches the stick below it.
        for (const QEventPoint &point : static_cast<QTouchEvent *>(event)->points()) {
            // Only the press zooms, so moving or holding the finger does not repeat it. A press on
            // the row or on a disabled button is remembered and consumed without zooming.
            if (point.state() == QEventPoint::Pressed) {
                zoom_touches.insert(point.id());
                auto *b = qobject_cast<QPushButton *>(widget);
                if (b && b->isEnabled() && board)
                    board->change_zoom(b == zoom_in ? 1 : -1);
            } else if (point.state() == QEventPoint::Released) {
                zoom_touches.remove(point.id());
            }
        }
        event->accept();
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::MouseButtonDblClick:
        // Mouse events that the system makes out of a touch are swallowed, as that tap has already
        // zoomed once. Events from a real mouse return false and reach the button.
        return static_cast<QMouseEvent *>(event)->source() != Qt::MouseEventNotSynthesized;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

QString SurvivalGame::number(double value)
{
    const double r = std::round(value * 100) / 100;
    QString text = QString::number(r, 'f', 2);
    // Strips zeros only while a point is left, so 1.50 becomes "1.5" and 100.00 becomes "100"
    // rather than "1".
    while (text.contains(QLatin1Char('.')) && (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text;
}

json *SurvivalGame::own()
{
    // The result points into the state, so it must not be kept across an assignment to it.
    return state.is_object() ? SurvivalRules::player(state, seat()) : nullptr;
}

bool SurvivalGame::stale() const
{
    if (!online())
        return false;
    // Without a connection the state counts as stale at once, whatever its age.
    if (!host || !host->network || !host->network->connected)
        return true;
    // Exactly 2000 ms is still fresh; 2001 is stale.
    return now_ms() - snapshot_at > STALE_MS;
}

bool SurvivalGame::available() const
{
    // Online, buttons wait until no earlier command is pending. Solo commands act at once and
    // never wait.
    return !online() || (host && host->network && host->network->pending.empty());
}

void SurvivalGame::keyPressEvent(QKeyEvent *event)
{
    // Auto-repeat sends extra press and release pairs while a key is held. Counting them would
    // make the key flicker in the set.
    if (!event->isAutoRepeat())
        keys_down.insert(event->key());
    QWidget::keyPressEvent(event);
}

void SurvivalGame::keyReleaseEvent(QKeyEvent *event)
{
    if (!event->isAutoRepeat())
        keys_down.remove(event->key());
    QWidget::keyReleaseEvent(event);
}

QPointF SurvivalGame::movement()
{
    const auto held = [this](int key) { return keys_down.contains(key) ? 1.0 : 0.0; };
    // Opposite keys cancel out, and y grows downwards, so S is positive.
    QPointF v(held(Qt::Key_D) - held(Qt::Key_A), held(Qt::Key_S) - held(Qt::Key_W));
    // A stick pushed beyond the dead zone of 0.05 replaces the keys instead of adding to them.
    if (board && std::hypot(board->stick.x(), board->stick.y()) > 0.05)
        v = board->stick;
    const double l = std::hypot(v.x(), v.y());
    // Caps the length at 1: D and S give (1, 1), which becomes about (0.71, 0.71), so diagonals
    // are no longer than straight moves. Shorter vectors keep their length.
    return l > 1 ? v / l : v;
}
