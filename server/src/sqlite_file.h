#pragma once
// One SQLite file of the server's own small stores (friends, events): a named Qt
// connection of its own, opened in WAL mode with its schema applied, and removed
// again when the store goes.
#include <QSqlDatabase>
#include <QString>

#include <span>

class SqliteFile {
public:
    SqliteFile() = default;
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;
    ~SqliteFile();

    // Opens `path` and runs every `schema` statement; false with `error` set to
    // "`tag` store: …" when any step fails.
    bool open(const QString &tag, const QString &path, std::span<const char *const> schema, QString *error);
    QSqlDatabase &db() { return db_; }

private:
    QSqlDatabase db_;
    QString connection_;
};
