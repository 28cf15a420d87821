/*
 * Fills the tower's detail page from its store: the header and new-game card, then a card per
 * tower that can be reopened, then the totals. The page and the game screen share
 * Main::tower_resume_id, which is cleared when the page is built and set just before a saved tower
 * is opened. The callbacks run long after the page is built, so they look the store up again
 * instead of keeping a pointer to it.
 */
#include "games/tower/tower_detail.h"

#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "app/ui/russian_plural.h"
#include "games/tower/tower_rules.h"
#include "games/tower/tower_store.h"
#include "games/kit/detail_parts.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using nlohmann::json;

namespace {

// Null without a host or when the store under that name is of another type; callers then show no
// rows or report a failed deletion.
TowerStore *tower_store(Main *h)
{
    return h ? dynamic_cast<TowerStore *>(h->store("tower_store")) : nullptr;
}

} // namespace

void TowerDetail::build(Main *h)
{
    // An id left over from an earlier saved card must not carry over to a new game.
    h->tower_resume_id.clear();
    kit::detail_header(h, QStringLiteral("Башня"));
    kit::new_game_card(h, QStringLiteral("Роняйте этажи точно друг на друга"));
    saved_games(h);
    statistics(h);
}

void TowerDetail::saved_games(Main *h)
{
    TowerStore *store = tower_store(h);
    const json games = store ? store->saved_games() : json::array();
    QWidget *box = nullptr;
    QPointer<Main> guard(h);
    for (const json &game : games) {
        const json id_value = game.value("id", json());
        const auto state = game.find("state");
        // Only towers the screen can open are offered; a damaged row stays in its table.
        const std::optional<json> tower = id_value.is_string() && state != game.end()
                                              ? TowerRules::restore(*state) : std::nullopt;
        if (!tower)
            continue;
        // The section is made with the first usable tower, so no empty heading appears when there
        // are none.
        if (!box) {
            box = kit::saved_section(h, QStringLiteral("TowerSaved"));
        }
        const QString id = QString::fromStdString(id_value.get<std::string>());
        auto open = [guard, id] {
            if (!guard)
                return;
            // Set before the game starts, because the new screen uses the id to choose between
            // resuming and a fresh tower.
            guard->tower_resume_id = id;
            guard->_start_game(QStringLiteral("solo"));
        };
        auto remove = kit::delete_saved(h, id, QStringLiteral("Эта башня будет удалена."), [](Main *m, const std::string &row) {
            TowerStore *s = tower_store(m);
            return s && s->delete_game(row);
        });
        // The three word forms follow Russian counting: 1 этаж, 2 этажа, 5 этажей. A tower without
        // a score shows 0.
        h->_sudoku_record_card(box, QStringLiteral("Башня · %1 %2").arg(TowerRules::actions(*tower)).arg(russian_plural(TowerRules::actions(*tower), QStringLiteral("этаж"), QStringLiteral("этажа"), QStringLiteral("этажей"))),
                               QStringLiteral("Высота"),
                               {{QStringLiteral("Очки"), QString::number((*tower).value("score", 0))}}, open, remove);
    }
}

void TowerDetail::statistics(Main *h)
{
    TowerStore *store = tower_store(h);
    if (!store)
        return;
    const json summary = store->summary();
    // Without a counted game there is nothing to total, so the section and its reset are left out.
    if (summary.value("games", 0) < 1)
        return;
    QWidget *box = kit::stats_section(h, QStringLiteral("TowerStats"), QStringLiteral("Незавершённые башни сохранятся."), [](Main *m) {
        TowerStore *s = tower_store(m);
        return s && s->reset_all();
    });
    h->_sudoku_record_card(box, QStringLiteral("Башня"), QStringLiteral("Игра"),
                           {{QStringLiteral("Рекорд"), QString::number(summary.value("best", 0))},
                            {QStringLiteral("Этажей"), QString::number(summary.value("floors", 0))},
                            {QStringLiteral("Партий"), QString::number(summary.value("games", 0))}});
}
