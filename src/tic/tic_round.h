#pragma once

#include "tic/tic_rules.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

// The rules of one tic-tac-toe round as the main window plays it, without widgets:
// the board, the marks' age order of the infinite variant, the repetition count,
// whose turn it is, the starting side of the series, the result and the score line.
// The main window owns one and shows its fields; recording rounds, saving and the
// computer's turn stay with the window and its companion.
class TicRound {
public:
    TicRound();

    // Nine cells "" / "X" / "O", or empty while no board is on the play page.
    const QStringList &board() const { return p_.board; }
    bool has_board() const { return p_.board.size() == 9; }
    // Infinite variant: each side's cells, oldest first. Empty lists in the classic one,
    // where the age of a mark plays no part.
    TicQueues move_order() const;
    const QMap<QString, int> &position_counts() const { return p_.positions; }
    // The side to move; after the round it stays on the side that made the last move.
    const QString &turn() const { return p_.turn; }
    const QString &round_starter() const { return round_starter_; }
    // "" while the round runs, else "X", "O" or "draw".
    const QString &outcome() const { return p_.outcome; }
    const QMap<QString, int> &scores() const { return scores_; }
    const QString &round_id() const { return round_id_; }
    bool infinite() const { return p_.infinite; }
    QString game_variant() const;

    // The first round of a series from the detail page: X starts, the score is zero.
    void start_series(const QString &variant);
    // An empty board with a fresh id; the starting side stays.
    void reset_board();
    // The same round from the beginning: empty board, same starting side, same id.
    void restart();
    // The next round of the series; the starting side alternates.
    void new_round();
    // Leaving the play page: no board any more.
    void clear_board();

    // An online room's round as the server has it; the caller has checked every value.
    void adopt(const QStringList &board, const TicQueues &order, const QString &turn, const QString &outcome,
               const QString &variant, const QMap<QString, int> &scores);

    // Solo scores are the recorded totals of the series store.
    void set_scores(const QMap<QString, int> &scores);

    // Whether the side to move may put its mark on `index` now.
    bool can_move(int index) const;
    // Places the mark of `turn` and settles the round. False when the move is refused.
    bool apply_move(int index);

    // The compact JSON text of [board, X's cells, O's cells, side to move].
    QString position_key(const QString &side) const;
    // Infinite variant, while the round runs: the cell that vanishes with `side`'s
    // next move, or -1 when that side has fewer than three marks.
    int oldest_mark(const QString &side) const;

    // The saved game of an unfinished round.
    nlohmann::json save_data(const QString &mode, const QString &difficulty) const;
    // Continues a saved game. A malformed object (a score past a billion, a level other
    // than "easy", "normal" or "impossible" among them) is refused and nothing changes; on
    // success the saved mode and difficulty are handed back for the window's fields.
    bool resume(const nlohmann::json &data, QString *mode = nullptr, QString *difficulty = nullptr);

    // 16 bytes from the system's cryptographic source as 32 lowercase hex digits.
    static QString make_round_id();

private:
    TicPosition p_;
    QString round_starter_;
    QMap<QString, int> scores_;
    QString round_id_;
};
