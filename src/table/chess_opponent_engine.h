#pragma once

#include "table/chess_opponent_cancel_engine.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

// The computer's chess moves come from an external UCI engine, started once per
// move as a child process and spoken to over its pipes. The user-facing texts
// call it Arasan; on Linux a launcher of the same name runs Debian's stockfish.
//
// choose runs on a worker thread and blocks for at most the set-up waits, the
// move time plus a margin, and the shut-down grace. It only ever reads its
// arguments, so the caller hands it copies.
class Opponent {
public:
    static constexpr const char *NETWORK = "arasanv8-20260622.nnue";

    static constexpr const char *kUnavailable = "Движок Arasan недоступен на этом устройстве.";
    static constexpr const char *kNoStart = "Не удалось запустить Arasan.";
    static constexpr const char *kNoAnswer = "Arasan не ответил вовремя. Попробуйте ещё раз.";
    static constexpr const char *kBadMove = "Движок вернул недопустимый ход.";

    // Everything one exchange needs besides the position. A real move uses
    // setup(); tests point it at their own engine and shorten the waits.
    struct Setup {
        QString executable;          // "" when there is no engine
        QString network;             // absolute path of the network file, "" to leave it out
        QStringList arguments{QStringLiteral("-H"), QStringLiteral("16M"), QStringLiteral("-c"), QStringLiteral("1")};
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        int uci_ms = 4000;
        int ready_ms = 4000;
        int search_margin_ms = 1200; // added to the move time
        int grace_ms = 200;
    };
    static Setup setup();

    // The program-wide flag, for callers that do not keep a token of their own.
    // cancel stops every engine job still running; reset_cancel gives the next
    // job a fresh token and leaves earlier jobs stopped.
    static void cancel();
    static CancelToken reset_cancel();
    static bool is_canceled();
    static CancelToken current_token();

    // The engine for this platform: under the source folder of a development
    // build, else beside the executable; "" where the platform has none.
    static QString executable();
    static QString executable_in(const QStringList &folders);
    static bool available();

    // The network file as a plain file in the user data folder, copied there
    // from the shipped one when missing or of another size; "" without a
    // shipped file or when the copy fails.
    static QString network_path();
    static QString network_path(const QString &shipped, const QString &folder);

    // A legal move dictionary for the side to move, {} when cancelled, or {error}.
    static nlohmann::json choose(const nlohmann::json &state, const std::string &difficulty);
    static nlohmann::json choose(const nlohmann::json &state, const std::string &difficulty, const CancelToken &token);
    static nlohmann::json choose(const nlohmann::json &state, const std::string &difficulty, const CancelToken &token,
                                 const Setup &setup);

    // The first legal move of `state` whose UCI name ("e2e4", "e7e8q") is `name`, or null.
    static nlohmann::json move_named(const nlohmann::json &state, std::string_view name);
    static int move_time(const std::string &difficulty);
};
