#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The program's own options, read from the arguments after the platform's
// own ones were taken out by QApplication.
struct CommandLine {
    bool test = false;
    std::optional<QString> capture;        // path of the first "--capture="
    std::optional<int> window_format;      // from "--window-format="
    std::optional<QString> page;           // from "--page="
    std::optional<QString> game;           // accepted "--game=" value
    std::optional<int> theme;              // 1 "--light", 2 "--dark", the later one wins
    std::optional<QString> network;        // debug builds only
    std::optional<int> survival_profile;   // debug builds only, 1..4

    bool preview() const { return test || capture.has_value(); }

    // `game_ok` says whether an id may be selected by "--game=".
    static CommandLine parse(const QStringList &args, const std::function<bool(const QString &)> &game_ok,
                             bool debug_build);
};
