/*
 * Opens a SQLite file under its own connection name, sets it up, and takes the connection down
 * again in the destructor.
 */
#include "sqlite_file.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

SqliteFile::~SqliteFile()
{
    if (!connection_.isEmpty()) {
        db_.close();
        // The handle must be emptied before removeDatabase, and queries or copies made from db()
        // must be gone by then too.
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection_);
    }
}

bool SqliteFile::open(const QString &tag, const QString &path, std::span<const char *const> schema,
                      QString *error)
{
    connection_ = tag + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::WithoutBraces);
    db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db_.setDatabaseName(path);
    const auto failed = [&](const QString &why) {
        *error = tag + QStringLiteral(" store: ") + why;
        return false;
    };
    if (!db_.open())
        return failed(db_.lastError().text());
    QSqlQuery q(db_);
    for (const char *statement : {"PRAGMA journal_mode=WAL", "PRAGMA busy_timeout=5000"})
        if (!q.exec(QString::fromLatin1(statement)))
            return failed(q.lastError().text());
    // The schema runs on every open, so its statements must tolerate tables that already exist.
    for (const char *statement : schema)
        if (!q.exec(QString::fromLatin1(statement)))
            return failed(q.lastError().text());
    return true;
}
