#pragma once

#include "tic/tic_ai.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// "X...O...." -> nine cells; any character other than X and O is an empty cell.
inline QStringList tic_board(const std::string &cells)
{
    QStringList board;
    for (char c : cells)
        board.append(c == 'X' ? QStringLiteral("X") : c == 'O' ? QStringLiteral("O") : QString());
    return board;
}

// Failures show boards as "X,,O,..." rather than bytes.
inline void PrintTo(const QStringList &board, std::ostream *os)
{
    *os << '"' << board.join(',').toStdString() << '"';
}

// Hands out scripted draws and fails the test when asked for more than it was given.
struct ScriptedRandom {
    std::vector<double> draws;
    size_t used = 0;

    TicAI::Random source()
    {
        return [this] {
            if (used >= draws.size()) {
                ADD_FAILURE() << "unexpected random draw";
                return 0.0;
            }
            return draws[used++];
        };
    }
};
