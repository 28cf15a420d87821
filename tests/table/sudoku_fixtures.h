#pragma once

#include "table/sudoku_rules.h"

// A complete valid grid: the cell in row i and column j holds (3i + i/3 + j) mod 9 + 1.
inline Sudoku::Grid sudoku_base_grid()
{
    Sudoku::Grid g{};
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j)
            g[9 * i + j] = int8_t((3 * i + i / 3 + j) % 9 + 1);
    return g;
}
