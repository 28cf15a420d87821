/*
 * Builds the page of the selected collection game by appending its sections to the main window's
 * content in order: header, options, mode cards, unfinished games and statistics. The game's kind
 * is read once from the window and passed to each section, which uses it to pick settings keys and
 * the store. Button callbacks run long after the page is built, so they hold a guarded pointer to
 * the window and do nothing once it is gone. Deleting a game or resetting statistics changes the
 * store first and then shows the page again, which rereads everything.
 */
#include "games/collection/collection_detail.h"

#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "foundation/json_fields.h"
#include "foundation/series_store.h"
#include "games/collection/collection_saved_rules.h"
#include "app/ui/table_toolkit.h"
#include "games/collection/collection_rules.h"
#include "app/ui/confirm_dialog.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <optional>
#include <vector>

using nlohmann::json;

namespace {

bool card_kind(const QString &kind) { return collection_card_game(kind.toStdString()); }

// IDS and TITLES are matched by index and must keep the same order. An unknown kind gives an empty
// title.
QString title_of(const QString &kind)
{
    for (size_t i = 0; i < CollectionRules::IDS.size(); ++i)
        if (kind.toStdString() == CollectionRules::IDS[i])
            return CollectionRules::TITLES[i];
    return QString();
}

// Each kind has its own key, such as "collection:durak". The result can be null as far as the
// callers are concerned, and they test it before use.
SeriesStore *store_of(Main *h, const QString &kind)
{
    return h->series_store(("collection:" + kind.toStdString()).c_str());
}

// The state of a stored game as the screen would open it, or nothing for a damaged row.
std::optional<json> stored_state(const QString &kind, const json &game)
{
    // A missing state, a failed _integers pass and a broken rule of the kind all end in nullopt.
    // Validation runs on the restored copy, the same one that is returned, not on the raw row.
    const json *state = JsonFields::member(game, "state");
    std::optional<json> restored = state ? TableToolkit::_integers(*state) : std::nullopt;
    if (!restored || !CollectionSaved::valid(kind.toStdString(), *restored))
        return std::nullopt;
    return restored;
}

} // namespace

void CollectionDetail::build(Main *h)
{
    // Forgets any earlier choice, so the new game card does not resume a saved game. Only opening
    // a saved game's card below sets the id again.
    h->collection_resume_id.clear();
    const QString kind = h->selected_game;
    if (auto *layout = qobject_cast<QBoxLayout *>(h->content->layout()))
        layout->setSpacing(12);
    // QPointer becomes null when the window is destroyed, which the callback checks before using
    // it.
    QPointer<Main> guard(h);
    h->_page_header(h->content, title_of(kind), [guard] {
        if (guard)
            guard->_show_page(QStringLiteral("games"));
    });
    options(h, kind);
    h->_mode_card(h->content, QStringLiteral("Новая игра"),
                  card_kind(kind) ? QStringLiteral("Против компьютера") : QStringLiteral("Одиночная игра"),
                  QStringLiteral("user"), QStringLiteral("solo"), true);
    if (card_kind(kind))
        h->_mode_card(h->content, QStringLiteral("По сети"), QStringLiteral("Открытые и приватные комнаты"),
                      QStringLiteral("network_players"), QStringLiteral("online"));
    saved_games(h, kind);
    statistics(h, kind);
}

// Games that are not card games have no options. Each choice is written to the settings and saved
// as soon as its tab is picked.
void CollectionDetail::options(Main *h, const QString &kind)
{
    if (!card_kind(kind))
        return;
    QPointer<Main> guard(h);
    const std::string key = kind.toStdString() + "_opponents";
    h->content->layout()->addWidget(h->_label(QStringLiteral("Противники"), 16, false, true));
    // The setting holds the count 1 to 3 while the tabs count from 0, hence the - 1 here and the +
    // 1 when storing. Clamping keeps an out-of-range stored value on an existing tab.
    const int opponents = std::clamp(Preferences::intValue(h->settings, key), 1, 3);
    Main::tabs(h, h->content, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, opponents - 1,
               [guard, key](int index) {
                   if (!guard)
                       return;
                   guard->settings[key] = index + 1;
                   guard->_save_settings();
               });
    if (kind != QLatin1String("durak"))
        return;
    h->content->layout()->addWidget(h->_label(QStringLiteral("Сложность"), 16, false, true));
    // Unlike the opponents, the level is stored as the tab index itself, 0 to 2.
    const int level = std::clamp(Preferences::intValue(h->settings, "durak_difficulty"), 0, 2);
    Main::tabs(h, h->content, {QStringLiteral("Лёгкая"), QStringLiteral("Нормальная"), QStringLiteral("Сложная")},
               level, [guard](int index) {
                   if (!guard)
                       return;
                   guard->settings["durak_difficulty"] = index;
                   guard->_save_settings();
               });
}

void CollectionDetail::saved_games(Main *h, const QString &kind)
{
    SeriesStore *store = store_of(h, kind);
    json games = json::array();
    // Runs parallel to games: both grow together in the loop, so actions[i] belongs to games[i].
    std::vector<int> actions;
    // Only games that open are offered: a damaged row stays in its table unlisted.
    for (const json &game : store ? store->saved_games() : json::array())
        if (const std::optional<json> s = JsonFields::string_field(game, "id") ? stored_state(kind, game) : std::nullopt) {
            // Reached only by games with a string id and a state that passes stored_state. The
            // original row is kept, as only its id is needed later.
            games.push_back(game);
            actions.push_back(JsonFields::int_or(*s, "actions", 0, int(JsonFields::PLAY_COUNT_MAX), 0));
        }
    // Returns before the section is created, so no heading stands over an empty list.
    if (games.empty())
        return;
    QWidget *box = h->_section(QStringLiteral("CollectionSaved"));
    QWidget *heading = h->_section_heading(box);
    heading->layout()->addWidget(h->_label(QStringLiteral("Незавершённые игры"), 16, false, true));
    QPointer<Main> guard(h);
    const QString title = title_of(kind);
    for (size_t i = 0; i < games.size(); ++i) {
        // The dereference depends on the filter above, which dropped games without a string id.
        const QString id = QString::fromStdString(*JsonFields::string_field(games[i], "id"));
        auto open = [guard, id] {
            if (!guard)
                return;
            // The id must be set before _start_game, which receives only the mode and not the game
            // to resume.
            guard->collection_resume_id = id;
            guard->_start_game(QStringLiteral("solo"));
        };
        auto remove = [guard, id, kind] {
            if (!guard)
                return;
            ConfirmDialog::ask(guard, QStringLiteral("Удалить игру?"), QStringLiteral("Прогресс этой партии будет удалён."),
                               QStringLiteral("Удалить"), [guard, id, kind] {
                                   // The answer comes after the dialog, so the window is checked
                                   // again and the store looked up afresh instead of being
                                   // captured. The page is shown again only if the deletion
                                   // succeeded.
                                   SeriesStore *s = guard ? store_of(guard, kind) : nullptr;
                                   if (s && s->delete_game(id.toStdString()))
                                       guard->_show_page(QStringLiteral("detail"));
                               });
        };
        h->_sudoku_record_card(box, title, QStringLiteral("Игра"),
                               {{QStringLiteral("Ходов"), QString::number(actions[i])}}, open, remove);
    }
}

void CollectionDetail::statistics(Main *h, const QString &kind)
{
    SeriesStore *store = store_of(h, kind);
    if (!store)
        return;
    const json counts = store->counts(kind.toStdString(), "normal");
    // The store counts by winner: X is shown as won and O as lost. An absent key counts as zero.
    const int won = counts.value("X", 0), lost = counts.value("O", 0), drawn = counts.value("draw", 0);
    // With no finished games there is neither a section nor a reset button.
    if (won + lost + drawn == 0)
        return;
    QWidget *box = h->_section(QStringLiteral("CollectionStats"));
    QWidget *margin = h->_section_heading(box);
    QWidget *heading = h->_row(margin, 8);
    QLabel *title = h->_label(QStringLiteral("Статистика"), 16, false, true);
    heading->layout()->addWidget(title);
    // The title takes the spare width and pushes the reset button to the far end. The cast
    // requires the row to have a horizontal box layout.
    static_cast<QHBoxLayout *>(heading->layout())->setStretchFactor(title, 1);
    QPointer<Main> guard(h);
    QPushButton *reset = h->_button(QStringLiteral("Сбросить"), [guard, kind] {
        if (!guard)
            return;
        ConfirmDialog::ask(guard, QStringLiteral("Сбросить статистику?"), QStringLiteral("Незавершённые игры сохранятся."),
                           QStringLiteral("Сбросить"), [guard, kind] {
                               SeriesStore *s = guard ? store_of(guard, kind) : nullptr;
                               // After a successful reset the page is built again; with the counts
                               // at zero the statistics section is then left out.
                               if (s && s->reset_all())
                                   guard->_show_page(QStringLiteral("detail"));
                           });
    });
    reset->setObjectName(QStringLiteral("CollectionStatsReset"));
    reset->setMinimumHeight(32);
    reset->setFixedHeight(32);
    reset->setFont(Fonts::FONT(12));
    heading->layout()->addWidget(reset);
    h->_sudoku_record_card(box, QStringLiteral("Всего партий"), QStringLiteral("Статистика"),
                           {{QStringLiteral("Побед"), QString::number(won)},
                            {QStringLiteral("Поражений"), QString::number(lost)},
                            {QStringLiteral("Ничьих"), QString::number(drawn)}});
}
