#pragma once
// How one tic-tac-toe round is played, written once for the window's own round and for
// the server's room: where a mark may go, the infinite variant's queue of three marks a
// side, the win and draw of a board, the draw by a position met three times, and whose
// turn follows. No widgets: both callers keep their own form around the position and
// share only the JSON list a side's cells are written as.
#include "tic/tic_ai.h"

#include <nlohmann/json.hpp>

#include <QMap>
#include <QString>
#include <QStringList>

struct TicPosition {
    QStringList board = QStringList(9, QString());
    // Each side's cells in the order they were placed. In the infinite variant a side
    // keeps at most three and the oldest leaves the board with its next mark.
    TicQueues order{{QStringLiteral("X"), {}}, {QStringLiteral("O"), {}}};
    // How often each position key has come up in this round (infinite variant only,
    // plus the start position).
    QMap<QString, int> positions;
    QString turn = QStringLiteral("X");
    // "" while the round runs, else "X", "O" or "draw".
    QString outcome;
    bool infinite = false;
};

namespace TicRules {

// The third time a position comes up in an infinite round, the round is drawn.
constexpr int REPETITION_DRAW = 3;

// An empty board with `starter` to move; the start position counts once.
TicPosition start(const QString &starter, bool infinite);
// The compact JSON text of [board, X's cells, O's cells, side to move], the key of the
// repetition count and of saved games. The classic variant keys with empty lists.
QString position_key(const TicPosition &p, const QString &side);
// Whether the side to move may put its mark on `index`.
bool can_place(const TicPosition &p, int index);
// Places the mark of `turn` on `index` and settles the round; false (and nothing
// changes) when the move is refused.
bool place(TicPosition &p, int index);
QString other(const QString &side);
// Cell indices as a JSON list, in their order (the marks' order of placing).
nlohmann::json cells_json(const QList<int> &cells);

} // namespace TicRules
