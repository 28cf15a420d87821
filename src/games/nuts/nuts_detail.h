#pragma once

#include <QStringList>

#include <functional>

class Main;
class QWidget;

// The detail page of nuts and bolts: mode, level and bolt count (kept in the
// host's fields and written to the settings), the limits they give, the
// unfinished games and the win count.
class NutsDetail {
public:
    static void build(Main *h);
    // The shared selector lives on the host; the name is kept for callers.
    static void tabs(Main *h, QWidget *parent, const QStringList &titles, int current, std::function<void(int)> change);

private:
    static void bolt_counter(Main *h);
    static void saved_games(Main *h);
    static void statistics(Main *h);
};
