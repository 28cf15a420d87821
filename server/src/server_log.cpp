/*
 * Prints a line with its UTC time and flushes it, so a pipe gets it at once.
 */
#include "server_log.h"

#include <QDateTime>

#include <cstdio>

namespace ServerLog {

void line(const QString &text)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    std::fprintf(stdout, "%s %s\n", qPrintable(stamp), qPrintable(text));
    std::fflush(stdout);
}

} // namespace ServerLog
