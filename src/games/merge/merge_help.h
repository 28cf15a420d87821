#pragma once

#include <QString>

// The rules as the screen's help dialog tells them.
namespace MergeHelp {
// The dialog's node name: it is not opened while one of that name is up.
inline const QString NAME = QStringLiteral("MergeHelp");
QString text();
}
