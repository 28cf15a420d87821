#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include <string>

class QRandomGenerator;

// The puzzle maker behind Sudoku::generate: three attempts at the level from a
// shuffled base grid, then a reshuffled stored puzzle, then the last attempt.
class SudokuGenerator {
public:
    static nlohmann::json generate(const std::string &difficulty, QRandomGenerator &random, const QString &seeds_path);
};
