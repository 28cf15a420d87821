#pragma once
#include <QString>

// One line per event on the standard output. Callers pass paths, statuses and codes;
// nothing secret is ever handed here.
namespace ServerLog {
void line(const QString &text);
}
