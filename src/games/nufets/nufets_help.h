#pragma once

#include <QString>

// The rules as the help dialog tells them, opening with the level being played.
namespace NufetsHelp {
QString text(int level);
}
