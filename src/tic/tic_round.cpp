/*
 * Carries one tic-tac-toe round and the score of its series on top of a TicPosition, and turns a
 * running round into JSON and back. Moves pass through apply_move, which lets TicRules change the
 * position and then books a finished round in the score. A new series, a new round and a reset all
 * end in restart, which rebuilds the position from the stored starter and variant, so those two
 * have to be set first. Saved data takes the opposite path: small readers check one field at a
 * time, and resume touches the members after all of them have agreed.
 */
#include "tic/tic_round.h"

#include "foundation/random_id.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <climits>
#include <cmath>
#include <optional>

using nlohmann::json;

namespace {

// These spellings serve as board marks, turn, outcome and score keys and are also written into
// saved games, so changing one would make resume refuse games saved before.
const QString X = QStringLiteral("X");
const QString O = QStringLiteral("O");
const QString DRAW = QStringLiteral("draw");
const QString CLASSIC = QStringLiteral("classic");
const QString INFINITE = QStringLiteral("infinite");

using TicRules::REPETITION_DRAW;

// Far more rounds than anyone plays, and far enough from the int limit that counting
// on can never overflow: a saved score above it is a damaged game.
constexpr int MAX_SCORE = 1'000'000'000;

const QStringList LEVELS = {QStringLiteral("easy"), QStringLiteral("normal"), QStringLiteral("impossible")};

QMap<QString, int> zero_scores()
{
    return {{X, 0}, {O, 0}, {DRAW, 0}};
}

// Saved games come back with their numbers as reals; whole numbers are cut toward
// zero like everywhere else, and anything that is not a finite number in range is refused.
std::optional<int> whole(const json &value, int low, int high)
{
    if (value.is_number_integer() || value.is_number_unsigned()) {
        // Compared while still unsigned, because a value past the signed 64-bit range would turn
        // negative in the conversion below.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT_MAX))
            return std::nullopt;
        const auto integer = value.get<std::int64_t>();
        if (integer < low || integer > high)
            return std::nullopt;
        return static_cast<int>(integer);
    }
    if (!value.is_number_float())
        return std::nullopt;
    // 8.9 is cut to 8 and still counts as a cell, and -0.5 is cut to zero. NaN would slip through
    // both range comparisons, so it needs the isfinite test, and the range has to be settled
    // before the cast because converting a double that does not fit an int is undefined.
    const double number = std::trunc(value.get<double>());
    if (!std::isfinite(number) || number < low || number > high)
        return std::nullopt;
    return static_cast<int>(number);
}

std::optional<QString> text(const json &data, const char *key)
{
    const auto it = data.find(key);
    // The type is tested first because get would throw on a number or a list, while a damaged save
    // has to end in a plain refusal.
    if (it == data.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

std::optional<QString> one_of(const json &data, const char *key, const QStringList &allowed)
{
    const auto value = text(data, key);
    if (!value || !allowed.contains(*value))
        return std::nullopt;
    return value;
}

std::optional<QStringList> read_board(const json &data)
{
    const auto it = data.find("board");
    // The fixed size is what lets read_order index the board with any cell from 0 to 8.
    if (it == data.end() || !it->is_array() || it->size() != 9)
        return std::nullopt;
    QStringList board;
    for (const json &cell : *it) {
        if (!cell.is_string())
            return std::nullopt;
        const QString mark = QString::fromStdString(cell.get<std::string>());
        if (!mark.isEmpty() && mark != X && mark != O)
            return std::nullopt;
        board.append(mark);
    }
    return board;
}

// Each side's list must name exactly the cells that hold its marks (the classic
// variant keeps no order), or the next removal would empty the wrong cell.
std::optional<TicQueues> read_order(const json &data, const QStringList &board, bool infinite)
{
    const auto it = data.find("order");
    if (it == data.end() || !it->is_object())
        return std::nullopt;
    TicQueues order;
    for (const QString &side : {X, O}) {
        const auto list = it->find(side.toStdString());
        if (list == it->end() || !list->is_array() || list->size() > 3)
            return std::nullopt;
        QList<int> cells;
        for (const json &entry : *list) {
            const auto index = whole(entry, 0, 8);
            if (!index || board[*index] != side || cells.contains(*index))
                return std::nullopt;
            cells.append(*index);
        }
        // The cells are distinct and each holds this side's mark, so an equal count proves that
        // none is missing. X on 1, 4 and 8 needs three entries in the infinite variant and an
        // empty list in the classic one.
        const qsizetype marks = board.count(side);
        if (cells.size() != (infinite ? marks : 0))
            return std::nullopt;
        order[side] = cells;
    }
    return order;
}

std::optional<QMap<QString, int>> read_positions(const json &data)
{
    const auto it = data.find("positions");
    if (it == data.end() || !it->is_object())
        return std::nullopt;
    QMap<QString, int> counts;
    for (const auto &[key, value] : it->items()) {
        // The highest count accepted is 2: place ends the round as a draw when a position reaches
        // 3, so a running round cannot hold more.
        const auto count = whole(value, 0, REPETITION_DRAW - 1);
        if (!count)
            return std::nullopt;
        counts[QString::fromStdString(key)] = *count;
    }
    return counts;
}

std::optional<QMap<QString, int>> read_scores(const json &data)
{
    const auto it = data.find("scores");
    if (it == data.end() || !it->is_object())
        return std::nullopt;
    QMap<QString, int> scores;
    for (const QString &key : {X, O, DRAW}) {
        const auto value = it->find(key.toStdString());
        if (value == it->end())
            return std::nullopt;
        // The limit itself is accepted, since apply_move stops counting exactly there.
        const auto count = whole(*value, 0, MAX_SCORE);
        if (!count)
            return std::nullopt;
        scores[key] = *count;
    }
    return scores;
}

json cells_json(const QList<int> &cells)
{
    // Starting from an explicit array makes an empty list come out as [] and not as null, which
    // read_order would refuse.
    json list = json::array();
    for (int index : cells)
        list.push_back(index);
    return list;
}

json board_json(const QStringList &board)
{
    json cells = json::array();
    for (const QString &cell : board)
        cells.push_back(cell.toStdString());
    return cells;
}

} // namespace

TicRound::TicRound() : round_starter_(X), scores_(zero_scores())
{
    // A fresh TicPosition already has nine empty cells; clearing them makes has_board false until
    // a round is started, adopted or resumed.
    p_.board.clear();
}

QString TicRound::game_variant() const
{
    return p_.infinite ? INFINITE : CLASSIC;
}

TicQueues TicRound::move_order() const
{
    // TicRules::place fills the queues in the classic variant too, so p_.order must not be handed
    // out as it is: read_order accepts nothing but empty lists for a classic game.
    if (!p_.infinite)
        return {{X, {}}, {O, {}}};
    return p_.order;
}

void TicRound::start_series(const QString &variant)
{
    // Variant and starter are set before reset_board because restart reads both. Any text other
    // than "infinite" gives the classic game.
    p_.infinite = variant == INFINITE;
    round_starter_ = X;
    scores_ = zero_scores();
    reset_board();
}

void TicRound::reset_board()
{
    round_id_ = make_round_id();
    restart();
}

void TicRound::restart()
{
    // The variant is read from the old position before the new one replaces it whole, so queues,
    // counts and outcome start over and the nine cells return even after clear_board.
    p_ = TicRules::start(round_starter_, p_.infinite);
}

void TicRound::new_round()
{
    // Switched before the reset, which builds the position from it: after a round begun by X, O is
    // the side to move.
    round_starter_ = TicRules::other(round_starter_);
    reset_board();
}

void TicRound::clear_board()
{
    // With no cells can_place refuses every index. The variant, queues and counts stay behind
    // until the next restart.
    p_.board.clear();
    p_.outcome.clear();
}

void TicRound::set_scores(const QMap<QString, int> &scores)
{
    // Rebuilt from the three known keys, so a missing one becomes 0 and foreign ones are dropped.
    scores_ = {{X, scores.value(X)}, {O, scores.value(O)}, {DRAW, scores.value(DRAW)}};
}

void TicRound::adopt(const QStringList &board, const TicQueues &order, const QString &turn, const QString &outcome,
                     const QString &variant, const QMap<QString, int> &scores)
{
    p_.board = board;
    p_.infinite = variant == INFINITE;
    p_.order = order;
    // The counts describe the round being replaced, and the caller passes none for the new one.
    // The starter and the round id are left as they were.
    p_.positions.clear();
    p_.turn = turn;
    p_.outcome = outcome;
    scores_ = scores;
}

bool TicRound::can_move(int index) const
{
    return TicRules::can_place(p_, index);
}

bool TicRound::apply_move(int index)
{
    if (!TicRules::place(p_, index))
        return false;
    // The outcome has the same spelling as its score key. place refuses moves once an outcome is
    // set, so a finished round cannot be counted twice.
    if (!p_.outcome.isEmpty() && scores_[p_.outcome] < MAX_SCORE)
        scores_[p_.outcome] += 1;
    return true;
}

QString TicRound::position_key(const QString &side) const
{
    return TicRules::position_key(p_, side);
}

int TicRound::oldest_mark(const QString &side) const
{
    const QList<int> queue = p_.order.value(side);
    // Below three marks nothing vanishes yet. With cells 0, 4, 7 in the queue the answer is 0, the
    // one place would take next.
    if (!p_.infinite || !p_.outcome.isEmpty() || !has_board() || queue.size() < 3)
        return -1;
    return queue.first();
}

json TicRound::save_data(const QString &mode, const QString &difficulty) const
{
    // An explicit object keeps an empty map from being written as null, which read_positions would
    // refuse.
    json positions = json::object();
    for (auto it = p_.positions.cbegin(); it != p_.positions.cend(); ++it)
        positions[it.key().toStdString()] = it.value();
    // The outcome is not written, as resume takes undecided boards and starts them without one.
    // Lists of string-led pairs become JSON objects here, which is how order and scores get their
    // keys.
    return {
        {"id", round_id_.toStdString()},
        {"variant", game_variant().toStdString()},
        {"difficulty", difficulty.toStdString()},
        {"mode", mode.toStdString()},
        {"board", board_json(p_.board)},
        {"order", {{"X", cells_json(move_order().value(X))}, {"O", cells_json(move_order().value(O))}}},
        {"positions", positions},
        {"turn", p_.turn.toStdString()},
        {"starter", round_starter_.toStdString()},
        {"scores", {{"X", scores_.value(X)}, {"O", scores_.value(O)}, {"draw", scores_.value(DRAW)}}},
    };
}

bool TicRound::resume(const json &data, QString *mode, QString *difficulty)
{
    if (!data.is_object())
        return false;
    const auto id = text(data, "id");
    const auto variant = one_of(data, "variant", {CLASSIC, INFINITE});
    // An unknown level would leave the level selector empty and its rounds uncounted.
    const auto level = one_of(data, "difficulty", LEVELS);
    const auto saved_mode = one_of(data, "mode", {QStringLiteral("solo"), QStringLiteral("local")});
    const auto turn = one_of(data, "turn", {X, O});
    const auto starter = one_of(data, "starter", {X, O});
    const auto board = read_board(data);
    // Has to come before the board and variant are dereferenced below.
    if (!id || id->isEmpty() || !variant || !level || !saved_mode || !turn || !starter || !board)
        return false;
    const bool infinite = *variant == INFINITE;
    // Only running rounds are saved; a decided board would leave nobody able to move.
    if (!TicAI::result(*board, infinite).isEmpty())
        return false;
    // Read after the board, because the lists are checked against its marks.
    const auto order = read_order(data, *board, infinite);
    const auto positions = read_positions(data);
    const auto scores = read_scores(data);
    if (!order || !positions || !scores)
        return false;

    // From here on nothing can be refused, so the round changes completely or not at all.
    p_.board = *board;
    p_.order = *order;
    p_.positions = *positions;
    p_.turn = *turn;
    p_.outcome.clear();
    p_.infinite = infinite;
    round_starter_ = *starter;
    scores_ = *scores;
    round_id_ = *id;
    if (mode)
        *mode = *saved_mode;
    if (difficulty)
        *difficulty = *level;
    return true;
}

QString TicRound::make_round_id()
{
    return random_hex_id();
}
