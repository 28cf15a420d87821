/*
 * Plays one round on a TicPosition that the caller owns: start builds it, can_place judges a cell
 * and place carries out the move. The functions keep no state of their own, so cells, queues,
 * counts, turn and outcome all travel in the position.
 */
#include "tic/tic_rules.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace TicRules {

json cells_json(const QList<int> &cells)
{
    json list = json::array();
    for (int index : cells)
        list.push_back(index);
    return list;
}

QString other(const QString &side)
{
    return side == QLatin1String("X") ? QStringLiteral("O") : QStringLiteral("X");
}

TicPosition start(const QString &starter, bool infinite)
{
    TicPosition p;
    p.turn = starter == QLatin1String("O") ? QStringLiteral("O") : QStringLiteral("X");
    p.infinite = infinite;
    p.positions[position_key(p, p.turn)] = 1;
    return p;
}

QString position_key(const TicPosition &p, const QString &side)
{
    json board = json::array();
    for (const QString &cell : p.board)
        board.push_back(cell.toStdString());
    // Only the infinite variant's marks have an age that matters to the next move.
    const QList<int> none;
    const json key = json::array({board, cells_json(p.infinite ? p.order.value(QStringLiteral("X")) : none),
                                  cells_json(p.infinite ? p.order.value(QStringLiteral("O")) : none),
                                  side.toStdString()});
    return QString::fromStdString(key.dump());
}

bool can_place(const TicPosition &p, int index)
{
    return p.board.size() == 9 && p.outcome.isEmpty() && index >= 0 && index < 9 && p.board[index].isEmpty();
}

bool place(TicPosition &p, int index)
{
    // The cell is checked before anything is removed, so a side can never play onto its
    // own oldest mark.
    if (!can_place(p, index))
        return false;
    const QString side = p.turn;
    QList<int> &queue = p.order[side];
    // With X on 0, 4 and 8, a move to 2 empties cell 0 and leaves 4, 8, 2. The removal precedes
    // the result, so a vanishing mark cannot complete a line.
    if (p.infinite && queue.size() >= 3)
        p.board[queue.takeFirst()] = QString();
    queue.append(index);
    p.board[index] = side;
    p.outcome = TicAI::result(p.board, p.infinite);
    // The turn has not switched yet, so the key names the other side explicitly. A won board skips
    // the count.
    if (p.infinite && p.outcome.isEmpty() && ++p.positions[position_key(p, other(side))] >= REPETITION_DRAW)
        p.outcome = QStringLiteral("draw");
    if (p.outcome.isEmpty())
        p.turn = other(side);
    return true;
}

} // namespace TicRules
