/*
 * Turns a text board into small integer cells, judges it, and finds O's cell by minimax with
 * alpha-beta pruning. The classic search plays to the end on one board that it marks and restores;
 * the infinite one stops at a fixed depth and copies board and queues for each child, because a
 * move there can also remove a mark. Both give a value per candidate cell, and one shared pick
 * turns the values into a cell. Difficulty acts only afterwards, by sometimes swapping the best
 * cell for a random free one.
 */
#include "tic/tic_ai.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

constexpr std::int8_t EMPTY = 0;
constexpr std::int8_t MARK_X = 1;
constexpr std::int8_t MARK_O = 2;
constexpr std::int8_t DRAW = 3;

// The classic tree searches to the end; the infinite one looks at the candidate and
// this many further plies.
constexpr int INFINITE_PLIES = 7;

// Indexed by the mark constants, so their values and this order must change together. The EMPTY
// entry is the empty text that result() gives for a running game.
const QString MARK_TEXT[] = {QString(), QStringLiteral("X"), QStringLiteral("O"), QStringLiteral("draw")};

std::int8_t other(std::int8_t side)
{
    return side == MARK_X ? MARK_O : MARK_X;
}

double draw_real(const TicAI::Random &random)
{
    return random ? random() : QRandomGenerator::global()->generateDouble();
}

} // namespace

const std::array<std::array<int, 3>, 8> TicAI::LINES = {{
    {0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 3, 6}, {1, 4, 7}, {2, 5, 8}, {0, 4, 8}, {2, 4, 6},
}};

// Centre, corners, then edges; between equal values the earlier cell wins, so an all-equal board
// gives 4.
const std::array<int, 9> TicAI::ORDER = {4, 0, 2, 6, 8, 1, 3, 5, 7};

bool TicAI::_cells(const QStringList &board, Cells &cells)
{
    if (board.size() != 9)
        return false;
    for (int i = 0; i < 9; ++i) {
        const QString &cell = board[i];
        if (cell.isEmpty())
            cells[i] = EMPTY;
        else if (cell == MARK_TEXT[MARK_X])
            cells[i] = MARK_X;
        else if (cell == MARK_TEXT[MARK_O])
            cells[i] = MARK_O;
        else
            return false;
    }
    return true;
}

// A queue that does not describe the board would make the search empty the wrong
// cells, so it is refused rather than repaired.
bool TicAI::_queues(const TicQueues &queues, const Cells &cells, Queues &out)
{
    out = Queues{};
    for (std::int8_t side : {MARK_X, MARK_O}) {
        const QList<int> list = queues.value(MARK_TEXT[side]);
        if (list.size() > 3)
            return false;
        for (int i = 0; i < list.size(); ++i) {
            const int index = list[i];
            // Each entry must be a real cell, hold this side's mark and occur once. indexOf finds
            // the first occurrence, so {4, 4} fails at i = 1.
            if (index < 0 || index > 8 || cells[index] != side || list.indexOf(index) != i)
                return false;
            out.cells[side][i] = static_cast<std::int8_t>(index);
        }
        out.size[side] = static_cast<std::int8_t>(list.size());
    }
    return true;
}

std::int8_t TicAI::_winner(const Cells &board)
{
    for (const auto &line : LINES) {
        const std::int8_t mark = board[line[0]];
        if (mark != EMPTY && board[line[1]] == mark && board[line[2]] == mark)
            return mark;
    }
    return EMPTY;
}

std::int8_t TicAI::_result(const Cells &board, bool infinite)
{
    if (const std::int8_t winner = _winner(board))
        return winner;
    if (infinite) {
        for (std::int8_t cell : board)
            if (cell == EMPTY)
                return EMPTY;
        return DRAW;
    }
    // Classic: drawn as soon as no line can be completed any more.
    for (const auto &line : LINES) {
        bool x = false, o = false;
        for (int index : line) {
            x = x || board[index] == MARK_X;
            o = o || board[index] == MARK_O;
        }
        // A line can still be won unless both marks stand on it, so one such line keeps the round
        // running even when few cells are free.
        if (!x || !o)
            return EMPTY;
    }
    return DRAW;
}

QString TicAI::result(const QStringList &board, bool infinite)
{
    Cells cells;
    if (!_cells(board, cells))
        return QString();
    return MARK_TEXT[_result(cells, infinite)];
}

int TicAI::_pick(const Values &values)
{
    int best = -1;
    int best_value = 0;
    for (int index : ORDER) {
        // The strict comparison keeps the earlier cell in ORDER on a tie. With no candidates best
        // stays -1, which callers read as no move.
        if (values[index] && (best < 0 || *values[index] > best_value)) {
            best = index;
            best_value = *values[index];
        }
    }
    return best;
}

// Depth makes O prefer quick wins and late losses: a win with the candidate itself scores 10, X's
// win on the reply 1 - 10 = -9, and O's win on its next move 10 - 2 = 8.
int TicAI::_score(Cells &board, bool computer, int depth, int alpha, int beta)
{
    switch (_result(board, false)) {
    case MARK_O: return 10 - depth;
    case MARK_X: return depth - 10;
    case DRAW: return 0;
    default: break;
    }
    // Outside the range of real scores, so the first child replaces it. A running board has at
    // least one free cell, so this start value is never returned.
    int kept = computer ? -100 : 100;
    for (int index : ORDER) {
        if (board[index] != EMPTY)
            continue;
        board[index] = computer ? MARK_O : MARK_X;
        const int value = _score(board, !computer, depth + 1, alpha, beta);
        // Restored before the cutoff below can leave the loop, since the caller goes on using the
        // same board.
        board[index] = EMPTY;
        if (computer) {
            kept = std::max(kept, value);
            alpha = std::max(alpha, kept);
        } else {
            kept = std::min(kept, value);
            beta = std::min(beta, kept);
        }
        if (beta <= alpha)
            break;
    }
    return kept;
}

TicAI::Values TicAI::move_values(const QStringList &board)
{
    Values values;
    Cells cells;
    if (!_cells(board, cells) || _result(cells, false) != EMPTY)
        return values;
    for (int index : ORDER) {
        if (cells[index] != EMPTY)
            continue;
        cells[index] = MARK_O;
        // Every candidate gets the full window, so its value is exact and _pick can compare them
        // fairly; a window narrowed by earlier candidates would give mere bounds.
        values[index] = _score(cells, false, 0, -100, 100);
        cells[index] = EMPTY;
    }
    return values;
}

int TicAI::best_move(const QStringList &board)
{
    return _pick(move_values(board));
}

void TicAI::_infinite_apply(Cells &board, Queues &queues, std::int8_t side, int index)
{
    auto &queue = queues.cells[side];
    auto &size = queues.size[side];
    // The oldest mark leaves before the new one lands, so a side never has more than three: {0, 4,
    // 8} followed by 2 frees cell 0 and becomes {4, 8, 2}.
    if (size == 3) {
        board[queue[0]] = EMPTY;
        queue[0] = queue[1];
        queue[1] = queue[2];
        size = 2;
    }
    board[index] = side;
    queue[size++] = static_cast<std::int8_t>(index);
}

int TicAI::_infinite_score(const Cells &board, const Queues &queues, std::int8_t side,
                           int remaining, int alpha, int beta)
{
    const std::int8_t outcome = _result(board, true);
    // What is left of the depth rewards speed: a win with the candidate itself scores 107, and X's
    // win on the reply scores -106. An undecided position at the depth limit counts as 0.
    if (outcome == MARK_O)
        return 100 + remaining;
    if (outcome == MARK_X)
        return -100 - remaining;
    if (remaining == 0 || outcome == DRAW)
        return 0;
    const bool computer = side == MARK_O;
    int kept = computer ? -1000 : 1000;
    for (int index : ORDER) {
        // The mark about to fade still fills its cell here, so a side cannot play into the cell
        // its own move frees.
        if (board[index] != EMPTY)
            continue;
        Cells child = board;
        Queues child_queues = queues;
        _infinite_apply(child, child_queues, side, index);
        const int value = _infinite_score(child, child_queues, other(side), remaining - 1, alpha, beta);
        if (computer) {
            kept = std::max(kept, value);
            alpha = std::max(alpha, kept);
        } else {
            kept = std::min(kept, value);
            beta = std::min(beta, kept);
        }
        if (beta <= alpha)
            break;
    }
    return kept;
}

TicAI::Values TicAI::infinite_move_values(const QStringList &board, const TicQueues &queues)
{
    Values values;
    Cells cells;
    Queues typed;
    if (!_cells(board, cells) || !_queues(queues, cells, typed) || _result(cells, true) != EMPTY)
        return values;
    for (int index : ORDER) {
        if (cells[index] != EMPTY)
            continue;
        Cells child = cells;
        Queues child_queues = typed;
        _infinite_apply(child, child_queues, MARK_O, index);
        values[index] = _infinite_score(child, child_queues, MARK_X, INFINITE_PLIES, -1000, 1000);
    }
    return values;
}

int TicAI::best_infinite_move(const QStringList &board, const TicQueues &queues)
{
    return _pick(infinite_move_values(board, queues));
}

int TicAI::choose_move(const QStringList &board, const TicQueues &queues, bool infinite,
                       const QString &difficulty, const Random &random)
{
    const int best = infinite ? best_infinite_move(board, queues) : best_move(board);
    if (best < 0 || difficulty == QLatin1String("impossible"))
        return best;
    const double error_chance = difficulty == QLatin1String("easy") ? 0.65 : 0.15;
    // A NaN compares false and so keeps the best cell. Any difficulty other than "easy" and
    // "impossible" uses the 0.15 chance.
    if (!(draw_real(random) < error_chance))
        return best;
    QList<int> others;
    for (int i = 0; i < 9; ++i)
        if (i != best && board[i].isEmpty())
            others.append(i);
    if (others.isEmpty())
        return best;
    // Clamped first, so a source that strays outside [0, 1) cannot index past the list.
    double real = draw_real(random);
    real = real >= 0.0 ? std::min(real, 1.0) : 0.0; // NaN lands on 0 too
    const auto pick = static_cast<qsizetype>(real * static_cast<double>(others.size()));
    // With six others 0.5 picks entry 3; a clamped 1.0 gives 6, which this bound brings back to 5.
    return others[std::min(pick, others.size() - 1)];
}
