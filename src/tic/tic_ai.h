#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

// Each side's occupied cells, oldest first, at most three: the board's `move_order`.
using TicQueues = QMap<QString, QList<int>>;

// The computer opponent of solo tic-tac-toe, which always plays O, and the judge of
// a board's result. Pure functions; the searches run on small typed copies of the
// board so that the infinite variant's depth-limited search stays fast.
class TicAI {
public:
    // A uniform real in [0, 1). Tests pass a scripted one; empty means the shared generator.
    using Random = std::function<double()>;
    // The value of each cell for O, or nothing where the cell is not a candidate.
    using Values = std::array<std::optional<int>, 9>;

    static const std::array<std::array<int, 3>, 8> LINES;
    // The order every search tries the cells in; it decides the pruning and every tie.
    static const std::array<int, 9> ORDER;

    // "X" or "O" for the winner, "draw", or "" while the game goes on (also for a
    // board that is not nine valid cells).
    static QString result(const QStringList &board, bool infinite = false);

    // The cell O plays, or -1 when the board is already decided or malformed.
    static int choose_move(const QStringList &board, const TicQueues &queues, bool infinite,
                           const QString &difficulty, const Random &random = {});
    static int best_move(const QStringList &board);
    static int best_infinite_move(const QStringList &board, const TicQueues &queues);

    // What the two searches compare before they pick a cell.
    static Values move_values(const QStringList &board);
    static Values infinite_move_values(const QStringList &board, const TicQueues &queues);

private:
    using Cells = std::array<std::int8_t, 9>;
    struct Queues {
        std::array<std::array<std::int8_t, 3>, 3> cells{}; // indexed by mark; slot 0 unused
        std::array<std::int8_t, 3> size{};
    };

    static bool _cells(const QStringList &board, Cells &cells);
    static bool _queues(const TicQueues &queues, const Cells &cells, Queues &out);
    static std::int8_t _winner(const Cells &board);
    static std::int8_t _result(const Cells &board, bool infinite);
    static int _pick(const Values &values);

    static int _score(Cells &board, bool computer, int depth, int alpha, int beta);
    static void _infinite_apply(Cells &board, Queues &queues, std::int8_t side, int index);
    static int _infinite_score(const Cells &board, const Queues &queues, std::int8_t side,
                               int remaining, int alpha, int beta);
};
