/*
 * Builds the minesweeper detail page from the choices kept on Main and the records in the store. A
 * tab press writes the new choice to Main and asks it to show the page again, so no widget here is
 * updated in place. Starting a saved game works the same way: its variant, level and id go to Main
 * before the game starts. The store is looked up each time it is needed, and without one the saved
 * games and statistics are left out.
 */
#include "games/mines/mines_detail.h"

#include "app/shell/main_window.h"
#include "app/ui/shell_widgets.h"
#include "games/kit/detail_parts.h"
#include "games/mines/mines_rules.h"
#include "games/mines/mines_store.h"
#include "app/ui/screen_toolkit.h"

#include <QBoxLayout>
#include <QPushButton>

using nlohmann::json;

namespace {

// Gives null for a missing host, a missing store or a store of another type, so callers need just
// one test.
MinesStore *mines_store(Main *h)
{
    return h ? dynamic_cast<MinesStore *>(h->store("mines_store")) : nullptr;
}

// These are the keys under which statistics are read, and their order is the order of the cards.
const char *const kLevels[] = {"easy", "normal", "hard"};

// The endless variant ignores the level. A level that is not recognised gets the text of the easy
// one, as in level_name.
QString subtitle(const QString &variant, const QString &level)
{
    if (variant == QLatin1String("infinite"))
        return QStringLiteral("Квадраты 9 × 9 · Карта во все стороны");
    if (level == QLatin1String("normal"))
        return QStringLiteral("16 × 16 · 40 мин");
    if (level == QLatin1String("hard"))
        return QStringLiteral("30 × 16 · 99 мин");
    return QStringLiteral("9 × 9 · 10 мин");
}

} // namespace

// Falls back to the easy name for an unknown or empty key; name_of relies on this for records
// without a usable level.
QString MinesDetail::level_name(const QString &level)
{
    if (level == QLatin1String("normal"))
        return QStringLiteral("Нормальный");
    if (level == QLatin1String("hard"))
        return QStringLiteral("Сложный");
    return QStringLiteral("Лёгкий");
}

QString MinesDetail::name_of(const json &record)
{
    // The null default makes a missing variant compare unequal instead of throwing. record itself
    // must be an object, since value() throws on other types.
    if (record.value("variant", json()) == "infinite")
        return QStringLiteral("Бесконечный");
    const json level = record.value("level", json());
    // A level that is not a string becomes an empty one, because get<std::string>() would throw on
    // it.
    return level_name(level.is_string() ? QString::fromStdString(level.get<std::string>()) : QString());
}

void MinesDetail::tabs(Main *h, QWidget *parent, const std::vector<Entry> &entries, const QString &selected,
                       std::function<void(const QString &)> callback)
{
    // The cast relies on _panel handing back a BoxWidget.
    auto *panel = static_cast<BoxWidget *>(h->_panel(parent, h->palette.card));
    BoxStyle card = h->_style(h->palette.card, 10);
    // The margins are cleared in the style and again in the layout, so the buttons fill the card
    // to its edge.
    card.margins = QMargins();
    panel->setBoxStyle(card);
    panel->layout()->setContentsMargins(0, 0, 0, 0);
    QWidget *row = h->_row(panel, 0);
    for (const Entry &entry : entries) {
        // Copied because the click handler outlives both the loop and the caller's list.
        const QString key = entry.first;
        QPushButton *b = h->_button(entry.second, [callback, key] {
            if (callback)
                callback(key);
        });
        b->setObjectName(QStringLiteral("MinesTab_") + key);
        b->setMinimumHeight(42);
        b->setFixedHeight(42);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const bool active = key == selected;
        BoxStyle look = h->_style(active ? h->palette.accent : QColor(Qt::transparent), 8);
        look.margins = QMargins();
        const QString rule = QStringLiteral("%1 color: %2;")
                                 .arg(look.declarations(), cssColor(active ? h->palette.on_accent : h->palette.text));
        // One rule covers the normal, hover, pressed and focus states, so a tab looks different
        // only when it is the selected one.
        b->setStyleSheet(QStringLiteral("QPushButton, QPushButton:hover, QPushButton:pressed, QPushButton:focus { %1 }")
                             .arg(rule));
        b->setProperty("active", active);
        row->layout()->addWidget(b);
    }
}

void MinesDetail::build(Main *h)
{
    // A leftover id would make a new game started from this page reopen an old one.
    h->mines_resume_id.clear();
    kit::detail_header(h, QStringLiteral("Сапёр"));
    // The handlers hold a guarded pointer and check it, because a plain one would dangle if the
    // window were destroyed first.
    QPointer<Main> guard(h);
    // Anything other than "infinite" counts as classic here, so the level row and the subtitle
    // have a definite case to work with.
    const QString variant = h->game_variant == QLatin1String("infinite") ? h->game_variant : QStringLiteral("classic");
    tabs(h, h->content, {{"classic", "Классический"}, {"infinite", "Бесконечный"}}, h->game_variant,
         [guard](const QString &key) {
             if (!guard)
                 return;
             guard->game_variant = key;
             guard->_show_page(QStringLiteral("detail"));
         });
    // Difficulty belongs to the classic field only, so the endless variant gets no second row.
    if (variant == QLatin1String("classic"))
        tabs(h, h->content, {{"easy", "Лёгкий"}, {"normal", "Нормальный"}, {"hard", "Сложный"}}, h->mines_difficulty,
             [guard](const QString &key) {
                 if (!guard)
                     return;
                 guard->mines_difficulty = key;
                 guard->_show_page(QStringLiteral("detail"));
             });
    kit::new_game_card(h, subtitle(variant, h->mines_difficulty));
    saved_games(h);
    statistics(h);
}

// Lists the unfinished games, one card each, with actions to resume and delete.
void MinesDetail::saved_games(Main *h)
{
    MinesStore *store = mines_store(h);
    std::vector<json> games;
    if (store)
        for (const json &record : store->saved_games())
            if (auto checked = MinesRules::checked_meta(record))
                games.push_back(std::move(*checked));
    // Leaves before the section is created, so no empty heading appears.
    if (games.empty())
        return;
    QWidget *box = kit::saved_section(h, QStringLiteral("MinesSaved"), true);
    QPointer<Main> guard(h);
    for (const json &game : games) {
        const QString id = QString::fromStdString(game["id"].get<std::string>());
        const QString variant = QString::fromStdString(game["variant"].get<std::string>());
        const QString level = QString::fromStdString(game["level"].get<std::string>());
        const bool endless = variant == QLatin1String("infinite");
        auto open = [guard, id, variant, level] {
            if (!guard)
                return;
            // All three values must be in place before _start_game, because the game screen reads
            // them as it starts.
            guard->game_variant = variant;
            guard->mines_difficulty = level;
            guard->mines_resume_id = id;
            guard->_start_game(QStringLiteral("solo"));
        };
        // The handler finds the store afresh through the Main it is given and reports failure if
        // there is none.
        auto remove = kit::delete_saved(h, id, QStringLiteral("Карта и прогресс этой партии будут удалены."),
                                        [](Main *m, const std::string &row) {
                                            MinesStore *s = mines_store(m);
                                            return s && s->delete_game(row);
                                        });
        // An endless game is measured by its finished squares, as its clock does not run; a
        // classic one by its time.
        const Main::Metric metric = endless
            ? Main::Metric{QStringLiteral("Квадратов"), QString::number(game["completed"].get<int64_t>())}
            : Main::Metric{QStringLiteral("Время"), ScreenToolkit::format_time(game["elapsed"].get<int64_t>())};
        h->_sudoku_record_card(box, name_of(game), endless ? QStringLiteral("Режим") : QStringLiteral("Сложность"),
                               {metric}, open, remove);
    }
}

void MinesDetail::statistics(Main *h)
{
    MinesStore *store = mines_store(h);
    if (!store)
        return;
    // The section is made first because the cards need it as their parent; whether it is shown is
    // settled at the end.
    QWidget *box = kit::stats_section(h, QStringLiteral("MinesStats"),
                                      QStringLiteral("Результаты обнулятся. Незавершённые игры сохранятся."),
                                      [](Main *m) {
                                          MinesStore *s = mines_store(m);
                                          return s && s->reset_stats();
                                      },
                                      kit::ResetLook::Link);
    int cards = 0;
    for (const char *level : kLevels) {
        const json st = store->stats("classic", level);
        const int64_t wins = st["wins"].get<int64_t>(), losses = st["losses"].get<int64_t>();
        // A level without a finished game gets no card.
        if (wins + losses == 0)
            continue;
        const QString name = level_name(QString::fromLatin1(level));
        h->_sudoku_record_card(box, name, QStringLiteral("Сложность"),
                               {{QStringLiteral("Побед"), QString::number(wins)},
                                {QStringLiteral("Поражений"), QString::number(losses)}});
        ++cards;
        // Average and best time are read only when there is a win to take them from, so a level
        // with losses alone shows one card and one with wins shows two.
        if (wins > 0) {
            h->_sudoku_record_card(box, QStringLiteral("Время"), QStringLiteral("Победы"),
                                   {{QStringLiteral("Среднее"), ScreenToolkit::format_time(st["average"].get<int64_t>())},
                                    {QStringLiteral("Лучшее"), ScreenToolkit::format_time(st["best"].get<int64_t>())}});
            ++cards;
        }
    }
    const int64_t completed = store->stats("infinite")["completed"].get<int64_t>();
    if (completed > 0) {
        h->_sudoku_record_card(box, QStringLiteral("Бесконечный"), QStringLiteral("Режим"),
                               {{QStringLiteral("Квадратов"), QString::number(completed)}});
        ++cards;
    }
    // With no results at all the section is hidden, its reset action included.
    box->setVisible(cards > 0);
}
