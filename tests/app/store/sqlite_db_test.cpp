/*
 * Checks that the database wrapper refuses work while closed, undoes failed transactions and stays
 * closed after an invalid schema, using in-memory databases.
 */
#include "app/store/sqlite_db.h"

#include <gtest/gtest.h>

TEST(SqliteDb, ClosedAnswersFalse)
{
    SqliteDb db;
    EXPECT_FALSE(db.ready());
    EXPECT_FALSE(db.exec("SELECT 1"));
    EXPECT_FALSE(db.transaction([](SQLite::Database &) { return true; }));
}

TEST(SqliteDb, TransactionRollsBackOnFalseAndThrow)
{
    SqliteDb db;
    ASSERT_TRUE(db.open(":memory:", "CREATE TABLE t (v INTEGER)"));
    EXPECT_FALSE(db.transaction([](SQLite::Database &d) { d.exec("INSERT INTO t VALUES (1)"); return false; }));
    EXPECT_FALSE(db.transaction([](SQLite::Database &d) {
        d.exec("INSERT INTO t VALUES (2)");
        // This table doesn't exist, so the statement throws before the return, and the row with 2
        // must be undone too.
        d.exec("INSERT INTO nowhere VALUES (3)");
        return true;
    }));
    EXPECT_TRUE(db.transaction([](SQLite::Database &d) { d.exec("INSERT INTO t VALUES (4)"); return true; }));
    // Joins the surviving rows: had the failed inserts stayed, this would give "1,2,4" instead of
    // "4".
    SQLite::Statement q(*db.db(), "SELECT group_concat(v) FROM t");
    ASSERT_TRUE(q.executeStep());
    EXPECT_EQ(q.getColumn(0).getString(), "4");
}

TEST(SqliteDb, BadSchemaLeavesClosed)
{
    SqliteDb db;
    EXPECT_FALSE(db.open(":memory:", "CREATE TABLE broken ("));
    EXPECT_FALSE(db.ready());
}
