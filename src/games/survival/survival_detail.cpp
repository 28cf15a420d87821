/*
 * Builds the survival detail page from top to bottom: hero tabs and a solo card, then seat tabs
 * and an online card, then the saved best times. The tabs are given the preference keys that this
 * code reads back, clamped, when the page is built again. Outside test mode the records file is
 * read last, and each team size with a time gets its own line.
 */
#include "games/survival/survival_detail.h"

#include "app/shell/main_window.h"
#include "foundation/app_paths.h"
#include "foundation/preferences.h"
#include "games/kit/detail_parts.h"
#include "games/survival/survival_game.h"
#include "games/survival/survival_records.h"

#include <QLabel>

#include <algorithm>

void SurvivalDetail::build(Main *h)
{
    kit::detail_header(h, QStringLiteral("Выживание"));
    h->_paragraph(QStringLiteral("Маг с нюфиным жезлом или лучник в нюфином капюшоне. "
                                 "Двигайтесь, стрельба работает автоматически."),
                  h->content);
    // The value is used as a tab index, so a stored 5 becomes 1 and a negative one becomes 0.
    const int hero = std::clamp(Preferences::intValue(h->settings, "survival_hero"), 0, 1);
    kit::level_tabs(h, {QStringLiteral("Маг"), QStringLiteral("Лучник")}, hero, "survival_hero");
    h->_mode_card(h->content, QStringLiteral("Начать забег"), QStringLiteral("WASD или джойстик"), QStringLiteral("user"),
                  QStringLiteral("solo"), true);
    h->_paragraph(QStringLiteral("Мест в сетевом лобби"), h->content);
    // Clamped before the subtraction below: a stored 7 becomes 4 and selects tab 2, a stored 0
    // becomes 2 and selects tab 0.
    const int players = std::clamp(Preferences::intValue(h->settings, "survival_players"), 2, 4);
    // The setting holds the number of seats, the tabs start at two.
    kit::level_tabs(h, {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}, players - 2, "survival_players", 2);
    h->_mode_card(h->content, QStringLiteral("Вместе по сети"), QStringLiteral("Выбор героев и готовность в лобби"),
                  QStringLiteral("network_players"), QStringLiteral("online"));
    // Nothing is kept in preview mode, so there is nothing to read either.
    if (h->options.test)
        return;
    std::array<SurvivalRecords::Record, 4> records;
    // If the read fails, the page simply ends without record lines.
    if (!SurvivalRecords::read(AppPaths::userFile(QString::fromLatin1(SurvivalGame::RECORDS_FILE)), records))
        return;
    for (int size = 1; size <= 4; ++size) {
        // Records are indexed from zero by team size, so a team of three is at index 2.
        const double best = records[size_t(size - 1)].best;
        // A time of zero or less means there is no record for this size.
        if (best <= 0)
            continue;
        // The fraction is dropped: 125.9 seconds becomes 125 and is shown as 02:05.
        const int whole = int(best);
        // The plural form "игрока" is right for 2 to 4 only; a larger team size would need another
        // one.
        const QString team = size == 1 ? QStringLiteral("один игрок") : QStringLiteral("%1 игрока").arg(size);
        QLabel *line = h->_paragraph(QStringLiteral("Рекорд · %1: %2:%3")
                                         .arg(team)
                                         .arg(whole / 60, 2, 10, QLatin1Char('0'))
                                         .arg(whole % 60, 2, 10, QLatin1Char('0')),
                                     h->content);
        line->setObjectName(QStringLiteral("SurvivalRecord%1").arg(size));
    }
}
