#pragma once

#include "foundation/series_store.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <string>
#include <vector>

// A store whose connection the tests reach, to look at the raw rows and to
// plant rows or triggers that the public operations would never write.
class ProbeStore : public SeriesStore {
public:
    SQLite::Database &sql() { return *db.db(); }
};

inline std::vector<std::string> column(SQLite::Database &d, const std::string &query)
{
    std::vector<std::string> out;
    SQLite::Statement q(d, query);
    while (q.executeStep())
        out.push_back(q.getColumn(0).getString());
    return out;
}

inline long long scalar(SQLite::Database &d, const std::string &query)
{
    SQLite::Statement q(d, query);
    return q.executeStep() ? q.getColumn(0).getInt64() : -1;
}

inline std::vector<std::string> saved_ids(const SeriesStore &store)
{
    std::vector<std::string> ids;
    for (const auto &game : store.saved_games())
        ids.push_back(game.value("id", std::string("?")));
    return ids;
}
