/*
 * Builds the detail page of nuts and bolts from the choices held in the main window: mode,
 * difficulty and number of bolts. Those fields are the shared state: build() clamps and stores
 * them, the tabs, the bolt counter and the saved game cards write them back, and the limits
 * caption is worked out from them. A new build starts with no game to resume; opening a saved card
 * sets its id and choices before starting the solo screen. Saved games and statistics come from
 * the store and add no section when there is nothing to show.
 */
#include "games/nuts/nuts_detail.h"

#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "games/nuts/nuts_board.h"
#include "games/nuts/nuts_rules.h"
#include "games/nuts/nuts_store.h"
#include "app/ui/table_toolkit.h"
#include "games/kit/detail_parts.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <utility>

using nlohmann::json;

namespace {

// Null without a window, and also when the store under that name is missing or of another type, so
// callers test the result before using it.
NutsStore *nuts_store(Main *h)
{
    return h ? dynamic_cast<NutsStore *>(h->store("nuts_store")) : nullptr;
}

// Mode 1 shows the time limit, mode 2 the move limit, any other mode neither. Seconds are padded
// to two digits: 125 seconds give 125 / 60 = 2 minutes and 125 % 60 = 5, shown as "05".
QString limits_caption(int mode, int bolts, int difficulty)
{
    const NutsRules::Limits lim = NutsRules::limits(bolts, difficulty);
    if (mode == 1)
        return QStringLiteral("На игру: %1 мин %2 сек").arg(lim.seconds / 60).arg(lim.seconds % 60, 2, 10, QLatin1Char('0'));
    if (mode == 2)
        return QStringLiteral("На игру: %1 ходов").arg(lim.moves);
    return QStringLiteral("Без ограничения времени и ходов");
}

// The colours go in by one arg() call with six values, so a marker used twice, such as %4 or %5,
// gets the same colour in each place. Colours that may be translucent are written as HexArgb,
// because the plain name() drops the alpha.
QString step_style(Main *h)
{
    const Palette &p = h->palette;
    QColor quiet = p.muted;
    quiet.setAlphaF(0.3);
    return QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 10px; padding: 0; }"
                          "QPushButton:hover { background: %4; border-color: %5; }"
                          "QPushButton:pressed { background: %4; border-color: %5; }"
                          "QPushButton:focus { border-color: %5; }"
                          "QPushButton:disabled { color: %6; }")
        .arg(p.surface.name(), p.text.name(), quiet.name(QColor::HexArgb), p.selected.name(QColor::HexArgb),
             p.accent.name(), quiet.name(QColor::HexArgb));
}

} // namespace

void NutsDetail::tabs(Main *h, QWidget *parent, const QStringList &titles, int current, std::function<void(int)> change)
{
    Main::tabs(h, parent, titles, current, std::move(change));
}

void NutsDetail::build(Main *h)
{
    // Clamping comes first because the values below select tabs, go into the limits and are saved:
    // a mode of 5 becomes 2 before anything reads it.
    h->nuts_mode = std::clamp(h->nuts_mode, 0, 2);
    h->nuts_difficulty = std::clamp(h->nuts_difficulty, 0, 2);
    h->nuts_bolts = std::clamp(h->nuts_bolts, NutsRules::MIN_BOLTS, NutsRules::MAX_BOLTS);
    // The page keeps the choices made on it; the file is written when one changed,
    // not at every build of the page (on the way into a game, among others).
    bool changed = false;
    const std::pair<const char *, int> choices[] = {
        {"nuts_mode", h->nuts_mode}, {"nuts_difficulty", h->nuts_difficulty}, {"nuts_bolts", h->nuts_bolts}};
    for (const auto &[key, value] : choices) {
        const auto stored = h->settings.find(key);
        // A key that is missing from the settings counts as changed too, so the first build writes
        // the defaults.
        if (stored != h->settings.end() && *stored == value)
            continue;
        h->settings[key] = value;
        changed = true;
    }
    if (changed)
        h->_save_settings();
    // Forgets a saved game picked earlier, so that a start from this page does not resume it; only
    // a saved game's card sets the id again.
    h->nuts_resume_id.clear();
    kit::detail_header(h, QStringLiteral("Гайки и болты"));
    NutsBoard::prepare_ahead(h);
    // The callbacks can outlive the window, so they hold a guarded pointer and do nothing once it
    // is gone.
    QPointer<Main> guard(h);
    tabs(h, h->content, NutsRules::MODES, h->nuts_mode, [guard](int index) {
        if (guard)
            guard->nuts_mode = index;
    });
    // Mode 0 has no limits for the difficulty to change, so its tabs are left out; the chosen
    // level is kept for the other modes.
    if (h->nuts_mode != 0)
        tabs(h, h->content, NutsRules::LEVELS, h->nuts_difficulty, [guard](int index) {
            if (guard)
                guard->nuts_difficulty = index;
        });
    bolt_counter(h);
    QLabel *caption = h->_label(limits_caption(h->nuts_mode, h->nuts_bolts, h->nuts_difficulty), 13, true);
    caption->setObjectName(QStringLiteral("NutsLimits"));
    h->content->layout()->addWidget(caption);
    kit::new_game_card(h, QStringLiteral("Соберите гайки по цветам"));
    saved_games(h);
    statistics(h);
}

void NutsDetail::bolt_counter(Main *h)
{
    QWidget *card = h->_panel(h->content, h->palette.card);
    card->setObjectName(QStringLiteral("NutsBolts"));
    QWidget *row = h->_row(card, 8);
    // The cast is unchecked: it relies on _row giving its widget a horizontal layout.
    auto *line = static_cast<QHBoxLayout *>(row->layout());
    QLabel *title = h->_label(QStringLiteral("Количество болтов"), 14);
    line->addWidget(title, 1);
    QPointer<Main> guard(h);
    // The helper may capture by reference, as it is only called within this function; the click
    // handler inside it runs later and therefore copies the guard and the step.
    auto stepper = [&](const QString &text, int delta, bool enabled, const char *name) {
        QPushButton *b = h->_button(text, [guard, delta] {
            if (!guard)
                return;
            // The step applies to the value at the time of the click, and the clamp holds the
            // range even if the button's enabled state is out of date. Count, button states and
            // limits caption are computed only while the page is built, so the page is shown
            // again.
            guard->nuts_bolts = std::clamp(guard->nuts_bolts + delta, NutsRules::MIN_BOLTS, NutsRules::MAX_BOLTS);
            guard->_show_page(QStringLiteral("detail"));
        });
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(40, 40);
        b->setMinimumHeight(40);
        b->setFont(Fonts::FONT(22));
        b->setStyleSheet(step_style(h));
        b->setEnabled(enabled);
        return b;
    };
    line->addWidget(stepper(QStringLiteral("\u2212"), -1, h->nuts_bolts > NutsRules::MIN_BOLTS, "NutsBoltsLess"));
    QLabel *count = h->_label(QString::number(h->nuts_bolts), 18, false, true);
    count->setObjectName(QStringLiteral("NutsBoltsCount"));
    count->setWordWrap(false);
    count->setFixedSize(30, 40);
    count->setAlignment(Qt::AlignCenter);
    line->addWidget(count);
    line->addWidget(stepper(QStringLiteral("+"), 1, h->nuts_bolts < NutsRules::MAX_BOLTS, "NutsBoltsMore"));
}

// Adds a card for each stored game that passes the rules' restore; without a store the list is
// empty and the page gets no section.
void NutsDetail::saved_games(Main *h)
{
    NutsStore *store = nuts_store(h);
    const json games = store ? store->saved_games() : json::array();
    QWidget *box = nullptr;
    QPointer<Main> guard(h);
    for (const json &game : games) {
        const json id_value = game.value("id", json());
        const std::optional<json> whole = TableToolkit::_integers(game);
        // The conversion to integers is tested first, as `whole` may be empty and must not be
        // dereferenced then. A row without a state passes null to restore.
        const std::optional<json> state = whole && id_value.is_string()
                                              ? NutsRules::restore(whole->value("state", json())) : std::nullopt;
        // Only games the screen can open are offered; a damaged row stays in its table.
        if (!state)
            continue;
        // The section is made at the first usable game, so a list of only damaged rows leaves no
        // empty heading.
        if (!box) {
            box = kit::saved_section(h, QStringLiteral("NutsSaved"));
        }
        const QString id = QString::fromStdString(id_value.get<std::string>());
        // Read from the restored state rather than the raw row, so the card and the resumed game
        // agree on the same checked values.
        const int mode = (*state)["mode"], bolts = (*state)["bolts"], level = (*state)["difficulty"];
        auto open = [guard, id, mode, bolts, level] {
            if (!guard)
                return;
            // The choices and the id are set before the start, so they are already in place when
            // the game screen opens. The page's own choices change to those of the saved game.
            guard->nuts_mode = mode;
            guard->nuts_bolts = bolts;
            guard->nuts_difficulty = level;
            guard->nuts_resume_id = id;
            guard->_start_game(QStringLiteral("solo"));
        };
        // The store is looked up again from the window passed in, not captured, as the deletion
        // runs long after this page was built; a missing store reports failure.
        auto remove = kit::delete_saved(h, id, QStringLiteral("Прогресс этой партии будет удалён."), [](Main *m, const std::string &row) {
            NutsStore *s = nuts_store(m);
            return s && s->delete_game(row);
        });
        h->_sudoku_record_card(box, NutsRules::MODES.value(mode), QStringLiteral("Режим"),
                               {{QStringLiteral("Болтов"), QString::number(bolts)},
                                {QStringLiteral("Ходов"), QString::number((*state)["actions"].get<long long>())}},
                               open, remove);
    }
}

// With no store the total counts as 0, and below 1 neither the section nor its reset button
// appears.
void NutsDetail::statistics(Main *h)
{
    NutsStore *store = nuts_store(h);
    const int total = store ? store->total() : 0;
    if (total < 1)
        return;
    QWidget *box = h->_section(QStringLiteral("NutsStats"));
    QPushButton *reset = h->_stats_heading(box, QStringLiteral("NutsStatsReset"), QStringLiteral("Незавершённые игры сохранятся."), [](Main *m) {
        NutsStore *s = nuts_store(m);
        return s && s->reset_all();
    });
    // The style names the hover and pressed states as well, so the button stays flat text in the
    // accent colour in each of them.
    reset->setStyleSheet(QStringLiteral("QPushButton, QPushButton:hover, QPushButton:pressed { background: transparent;"
                                        " border: none; color: %1; padding: 0 8px; }").arg(h->palette.accent.name()));
    h->_sudoku_record_card(box, QStringLiteral("Гайки и болты"), QStringLiteral("Игра"),
                           {{QStringLiteral("Собрано"), QString::number(total)}});
}
