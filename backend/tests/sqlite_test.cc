#include "db/sqlite.h"

#include <gtest/gtest.h>

namespace tavrimo::db {
namespace {

TEST(SqliteTest, BoundParametersNeverChangeTheStatement) {
  auto db = Database::OpenInMemory();
  ASSERT_TRUE(db.ok());
  ASSERT_TRUE(db->ExecScript("CREATE TABLE t (name TEXT)").ok());
  const std::string hostile = "x'); DROP TABLE t; --";
  ASSERT_TRUE(db->Exec("INSERT INTO t (name) VALUES (?)", {hostile}).ok());
  auto rows = db->Query("SELECT name FROM t WHERE name = ?", {hostile});
  ASSERT_TRUE(rows.ok());
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ(std::get<std::string>((*rows)[0][0]), hostile);
}

TEST(SqliteTest, TransactionRollsBackUnlessCommitted) {
  auto db = Database::OpenInMemory();
  ASSERT_TRUE(db.ok());
  ASSERT_TRUE(db->ExecScript("CREATE TABLE t (v INTEGER)").ok());
  {
    auto tx = Transaction::Begin(*db);
    ASSERT_TRUE(tx.ok());
    ASSERT_TRUE(db->Exec("INSERT INTO t VALUES (1)").ok());
  }
  {
    auto tx = Transaction::Begin(*db);
    ASSERT_TRUE(tx.ok());
    ASSERT_TRUE(db->Exec("INSERT INTO t VALUES (2)").ok());
    ASSERT_TRUE(tx->Commit().ok());
  }
  auto rows = db->Query("SELECT v FROM t");
  ASSERT_TRUE(rows.ok());
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ(std::get<std::int64_t>((*rows)[0][0]), 2);
}

TEST(SqliteTest, MigrationsApplyOncePerScopeAndUniqueViolationIsConflict) {
  auto db = Database::OpenInMemory();
  ASSERT_TRUE(db.ok());
  std::vector<Migration> m = {{1, "CREATE TABLE a (id TEXT PRIMARY KEY)"}};
  ASSERT_TRUE(Migrate(*db, "alpha", m).ok());
  ASSERT_TRUE(Migrate(*db, "alpha", m).ok());  // second run is a no-op, not a "table exists"
  ASSERT_TRUE(db->Exec("INSERT INTO a VALUES (?)", {std::string("k")}).ok());
  auto dup = db->Exec("INSERT INTO a VALUES (?)", {std::string("k")});
  ASSERT_FALSE(dup.ok());
  EXPECT_EQ(dup.error().code, ErrorCode::kConflict);
}

}  // namespace
}  // namespace tavrimo::db
