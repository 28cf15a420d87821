/*
 * Builds up to two blocks on a game's detail page: cards for unfinished games and cards for win,
 * draw and loss counts. A small table entry chosen by game id supplies the store, the object name
 * prefix and the variants, so one routine serves three games. Rows from the store are filtered
 * first, then turned into cards whose callbacks run long after the routine has returned. Those
 * callbacks therefore hold weak pointers to the window and the companion and test them before use.
 * Deleting a game or resetting the counts ends by showing the detail page again instead of editing
 * the cards in place.
 */
#include "tic/tic_experience.h"

#include "app/shell/fonts.h"
#include "app/shell/main_window.h"
#include "foundation/series_store.h"
#include "online/network_client.h"
#include "online/network_protocol.h"
#include "table/table_game.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// What differs between the games: the store name is passed to series_store, the prefix starts the
// widgets' object names, and each variant key is also the key under which counts are looked up.
struct GameKind {
    const char *game;
    const char *prefix;
    const char *store;
    QList<QPair<QString, QString>> variants;   // key, caption
};

// The entries are function statics, so the returned reference stays valid for good. An id that is
// neither "chess" nor "checkers" gets the tic-tac-toe entry.
const GameKind &kind_of(const QString &game)
{
    static const GameKind chess{"chess", "Chess", "chess_store", {{"chess", "Шахматы"}}};
    static const GameKind checkers{"checkers", "Checkers", "checkers_store", {{"russian", "Русские шашки"}}};
    static const GameKind tic{"tic", "Tic", "series", {{"classic", "Классические"}, {"infinite", "Бесконечные"}}};
    if (game == QLatin1String("chess"))
        return chess;
    if (game == QLatin1String("checkers"))
        return checkers;
    return tic;
}

// These strings are the keys passed to counts and the input of level_name; their order is the
// order of the statistics cards.
const char *const kLevels[] = {"easy", "normal", "impossible"};

// A missing key, a value that is not an integer or a counts value that is not an object reads as
// 0, so an empty store needs no special case.
int count_of(const nlohmann::json &counts, const char *key)
{
    return counts.contains(key) && counts[key].is_number_integer() ? counts[key].get<int>() : 0;
}

} // namespace

void TicExperience::show_saved_and_stats(QWidget *parent, const QString &game)
{
    if (!host || !parent)
        return;
    const GameKind &kind = kind_of(game);
    SeriesStore *store = host->series_store(kind.store);
    if (!store)
        return;
    const QString prefix = QString::fromLatin1(kind.prefix);
    // The card callbacks run later, when the window or the companion may be gone; these pointers
    // turn null then, which a captured this would not.
    QPointer<Main> h(host);
    QPointer<TicExperience> self(this);

    // Only saved games this build can open get a card; the others keep their rows.
    // A row stored under another id than its own would resume or delete the wrong game.
    QList<nlohmann::json> saved;
    // Chess and draughts games can be long: their cards need only the summary.
    // Rows this program did not save itself are read whole and checked once.
    const auto rows = game == QLatin1String("tic")
                          ? store->saved_rows()
                          : store->saved_summaries([&game](const nlohmann::json &data) {
                                return TableGame::openable_board_game(game, data);
                            });
    for (const auto &[row_id, data] : rows) {
        if (data.value("id", nlohmann::json()) != row_id)
            continue;
        if (game == QLatin1String("tic")) {
            // A throwaway round: loading into it is the test whether a card may be shown.
            // TicExperience::resume applies the same check when the card is opened.
            TicRound probe;
            if (!probe.resume(data))
                continue;
        } else if (!data.is_object() || !data.value("id", nlohmann::json()).is_string()) {
            continue;
        }
        saved.append(data);
    }
    // The room this program holds for this game comes first, as the way back into it.
    const NetworkClient *net = host->network;
    // The room must belong to the game of this page: while a chess room is held, the tic-tac-toe
    // page gets no online card.
    const bool online_card = net && !net->finishing && !net->room.empty() &&
                             NetworkProtocol::text_or(net->room, "game") == std::string(kind.game);
    // The heading is created only when at least one card will follow it.
    if (!saved.isEmpty() || online_card) {
        QWidget *column = host->_vbox(parent, 8);
        column->setObjectName(QStringLiteral("Saved") + prefix + QStringLiteral("Games"));
        QWidget *heading = host->_section_heading(column);
        heading->layout()->addWidget(host->_label(QStringLiteral("Незавершённые игры"), 16, false, true));
        if (online_card) {
            const QString code = QString::fromStdString(NetworkProtocol::text_or(net->room, "invite"));
            // This card leads to the online page and, unlike the saved ones below, gets no remove
            // callback.
            QWidget *card = host->_sudoku_record_card(column, QStringLiteral("По сети"), QStringLiteral("Комната"),
                                                      {{QStringLiteral("Код"), code}}, [h] {
                                                          if (h)
                                                              h->_show_page(QStringLiteral("online"));
                                                      });
            card->setObjectName(prefix + QStringLiteral("Online"));
        }
        for (const nlohmann::json &data : saved) {
            const QString id = QString::fromStdString(data["id"].get<std::string>());
            const QString mode = data.value("mode", nlohmann::json()).is_string()
                                     ? QString::fromStdString(data["mode"].get<std::string>()) : QString();
            const QString level = data.value("difficulty", nlohmann::json()).is_string()
                                      ? QString::fromStdString(data["difficulty"].get<std::string>()) : QString();
            QString title;
            // Only tic-tac-toe has two variants to tell apart; the other games take the caption of
            // their single variant.
            if (game == QLatin1String("tic"))
                title = data.value("variant", "") == "infinite" ? QStringLiteral("Бесконечные") : QStringLiteral("Классические");
            else
                title = kind.variants.first().second;
            // A local game has no opponent level to show. For example, mode "local" gives "На
            // одном устройстве", while "solo" with "easy" gives "Лёгкое"; an empty level reads as
            // the normal one.
            const QString caption = mode == QLatin1String("local") ? QStringLiteral("На одном устройстве") : level_name(level);
            // Everything the callback needs is captured by value, because the list of saved games
            // ends with this method.
            auto open = [h, self, data, game, id, level, mode] {
                if (!h || !self)
                    return;
                // Tic-tac-toe rows were read whole, so the stored object itself can be resumed.
                // The other games may have only a summary here, so just the id is handed over, and
                // it has to be set before _start_game, as does the difficulty.
                if (game == QLatin1String("tic")) {
                    self->resume(data);
                    return;
                }
                (game == QLatin1String("chess") ? h->chess_resume_id : h->checkers_resume_id) = id;
                h->ai_difficulty = level;
                h->_start_game(mode);
            };
            // Removal takes two steps: the card's button only asks, and the inner callback
            // deletes. The store is a plain pointer, used only after the window has proved to be
            // alive.
            auto remove = [h, self, store, id] {
                if (!self)
                    return;
                self->confirm(QStringLiteral("Удалить игру?"), QStringLiteral("Прогресс этой незавершённой партии будет удалён."),
                              QStringLiteral("Удалить"), [h, store, id] {
                                  if (!h)
                                      return;
                                  // After a failed delete the player gets a notice and the page is
                                  // not shown again.
                                  if (!store->delete_game(id.toStdString())) {
                                      h->_auth_notice(QStringLiteral("Не удалось удалить партию."));
                                      return;
                                  }
                                  h->_show_page(QStringLiteral("detail"));
                              });
            };
            QWidget *card = host->_sudoku_record_card(column, title, caption, {}, open, remove);
            card->setObjectName(prefix + QStringLiteral("Saved_") + id);
        }
    }

    // Stays null until the first variant and level with a result turns up, so a game without
    // results gets neither heading nor reset button.
    QWidget *stats = nullptr;
    for (const auto &variant : kind.variants) {
        for (const char *level : kLevels) {
            // The keys name the winner: X is the player and O the computer. With X at 3, draw at 1
            // and no O, the card shows 3, 1 and 0; three zeros skip the card.
            const nlohmann::json counts = store->counts(variant.first.toStdString(), level);
            const int wins = count_of(counts, "X"), draws = count_of(counts, "draw"), losses = count_of(counts, "O");
            if (wins + draws + losses == 0)
                continue;
            if (!stats) {
                stats = host->_vbox(parent, 8);
                stats->setObjectName(prefix + QStringLiteral("Statistics"));
                QWidget *heading = host->_section_heading(stats);
                QWidget *row = host->_row(heading, 8);
                QLabel *title = host->_label(QStringLiteral("Статистика"), 16, false, true);
                row->layout()->addWidget(title);
                // The title takes the spare width, which pushes the reset button to the far edge.
                // The cast relies on _row giving its widget a box layout.
                static_cast<QBoxLayout *>(row->layout())->setStretchFactor(title, 1);
                // Built once, with the heading, although it sits inside both loops: it resets the
                // whole store, not the variant and level being visited.
                QPushButton *reset = host->_button(QStringLiteral("Сбросить"), [h, self, store] {
                    if (!self)
                        return;
                    self->confirm(QStringLiteral("Сбросить статистику?"),
                                  QStringLiteral("Победы, ничьи и поражения всех режимов и сложностей обнулятся. "
                                                 "Незавершённые партии сохранятся."),
                                  QStringLiteral("Сбросить"), [h, store] {
                                      if (!h)
                                          return;
                                      if (!store->reset_all()) {
                                          h->_series_error();
                                          return;
                                      }
                                      h->_show_page(QStringLiteral("detail"));
                                  });
                });
                reset->setObjectName(QStringLiteral("Reset") + prefix + QStringLiteral("Stats"));
                reset->setFont(Fonts::FONT(12));
                reset->setMinimumHeight(32);
                reset->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1; padding: 0 6px; }"
                                                    "QPushButton:hover { color: %2; }")
                                         .arg(cssColor(host->palette.muted), cssColor(host->palette.accent)));
                row->layout()->addWidget(reset);
            }
            QWidget *card = host->_sudoku_record_card(
                stats, level_name(QString::fromLatin1(level)), variant.second,
                {{QStringLiteral("Победы"), QString::number(wins)},
                 {QStringLiteral("Ничьи"), QString::number(draws)},
                 {QStringLiteral("ПК"), QString::number(losses)}});
            // For example, "TicStats_classic_easy": prefix, variant key and level key together
            // keep the names distinct.
            card->setObjectName(prefix + QStringLiteral("Stats_") + variant.first + QLatin1Char('_') + QLatin1String(level));
        }
    }
}
