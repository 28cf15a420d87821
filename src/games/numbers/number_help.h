#pragma once

#include "games/kit/help_dialog.h"

#include <QString>

// The rules dialog of number matches, "NumberHelp": two paragraphs, a row per
// button and a closing note.
class NumberHelp {
public:
    static inline const QString NAME = QStringLiteral("NumberHelp");
    static GameKit::Help help();
};
