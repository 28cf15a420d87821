#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <functional>
#include <utility>
#include <vector>

class Main;
class QWidget;

// The minesweeper detail page: variant and level, a new game, the unfinished
// games and the statistics.
class MinesDetail {
public:
    static void build(Main *h);

    // The page's own selector: one equal button per [key, title], the entry of
    // `selected` on the accent fill. A press calls `callback` with the key and
    // leaves rebuilding the page to it.
    using Entry = std::pair<QString, QString>;
    static void tabs(Main *h, QWidget *parent, const std::vector<Entry> &entries, const QString &selected,
                     std::function<void(const QString &)> callback);

    // "Бесконечный" for an endless record, else the name of its level.
    static QString name_of(const nlohmann::json &record);
    static QString level_name(const QString &level);

private:
    static void saved_games(Main *h);
    static void statistics(Main *h);
};
