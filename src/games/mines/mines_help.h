#pragma once

#include "games/kit/help_dialog.h"

// The rules dialog of minesweeper, "MinesHelp": two paragraphs and a row per topic.
class MinesHelp {
public:
    static GameKit::Help help();
};
