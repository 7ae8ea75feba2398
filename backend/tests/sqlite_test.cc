/*
 * Exercises the SQLite layer on fresh in-memory databases: bound values, transactions, migrations
 * and the reuse of compiled statements. The cache tests look beneath the wrapper, walking SQLite's
 * own list of live statements on the connection to see what was kept and what was finalised.
 * Statements belong to their connection, so each cache is declared after its database and goes
 * before it. Text is compiled outside the cache, handed in with Give and asked for again by its
 * exact SQL with Take.
 */
#include "db/sqlite.h"

#include <gtest/gtest.h>

namespace tavrimo::db {
namespace {

TEST(SqliteTest, BoundParametersNeverChangeTheStatement) {
  auto db = Database::OpenInMemory();
  ASSERT_TRUE(db.ok());
  ASSERT_TRUE(db->ExecScript("CREATE TABLE t (name TEXT)").ok());
  // Pasted into the SQL, this text would close the literal and drop the table. Bound to the
  // placeholder it is only a value, so it is stored and found again letter for letter.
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
    // Leaves scope without a commit, so the 1 is rolled back. The next Begin needs this one to
    // have ended, as SQLite does not nest plain transactions.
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
  // Only the committed 2 remains; two rows would mean the first block was kept.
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
  // The second "k" breaks the primary key, and callers can tell this from other failures by its
  // code.
  auto dup = db->Exec("INSERT INTO a VALUES (?)", {std::string("k")});
  ASSERT_FALSE(dup.ok());
  EXPECT_EQ(dup.error().code, ErrorCode::kConflict);
}

/// Statements compiled on `db` and not yet finalised.
int LiveStatements(const Database& db) {
  int count = 0;
  for (sqlite3_stmt* s = sqlite3_next_stmt(db.handle(), nullptr); s != nullptr;
       s = sqlite3_next_stmt(db.handle(), s))
    ++count;
  return count;
}

/// A statement compiled on `db` outside any cache.
sqlite3_stmt* Compile(const Database& db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db.handle(), sql.c_str(), -1, &stmt, nullptr), SQLITE_OK);
  return stmt;
}

// More distinct statements than a connection keeps (start-up's table and index set-up).
constexpr int kManyOneOffs = 300;

TEST(SqliteTest, AFullStatementCacheStillTakesTheStatementsInUse) {
  auto db = Database::OpenInMemory();
  ASSERT_TRUE(db.ok());
  const auto compile = [&](const std::string& sql) { return Compile(*db, sql); };
  const int before = LiveStatements(*db);
  {
    // The inner block ends the cache's life before the last count, which must then be back at the
    // starting number.
    StatementCache cache;
    for (int i = 0; i < kManyOneOffs; ++i) cache.Give(compile("SELECT " + std::to_string(i)));
    EXPECT_LT(LiveStatements(*db) - before, kManyOneOffs) << "the pushed-out ones are finalised";
    sqlite3_stmt* everyday = compile("SELECT 'everyday'");
    cache.Give(everyday);
    EXPECT_EQ(cache.Take("SELECT 'everyday'"), everyday);
    // A second statement for a text already kept is finalised, not kept twice.
    cache.Give(everyday);
    // Compiling the duplicate raises the count by one and Give must bring it down again, so the
    // two counts match.
    const int kept = LiveStatements(*db);
    cache.Give(compile("SELECT 'everyday'"));
    EXPECT_EQ(LiveStatements(*db), kept);
  }
  EXPECT_EQ(LiveStatements(*db), before) << "the cache finalises what it holds when it goes";
}

TEST(SqliteTest, AFullStatementCachePushesOutTheStatementIdleTheLongest) {
  auto db = Database::OpenInMemory();
  ASSERT_TRUE(db.ok());
  const auto compile = [&](const std::string& sql) { return Compile(*db, sql); };
  StatementCache cache;
  sqlite3_stmt* everyday = compile("SELECT 'everyday'");
  cache.Give(everyday);
  // Far more one-offs than the cache holds, with the everyday statement in use between them.
  for (int i = 0; i < kManyOneOffs; ++i) {
    cache.Give(compile("SELECT " + std::to_string(i)));
    // Runs at 0, 10, 20 and so on. Each Take and Give makes the everyday statement the most
    // recently used, so at most ten newer ones pile up behind it before its next turn.
    if (i % 10 == 0) {
      ASSERT_EQ(cache.Take("SELECT 'everyday'"), everyday) << "pushed out after one-off " << i;
      cache.Give(everyday);
    }
  }
  EXPECT_EQ(cache.Take("SELECT 0"), nullptr) << "the longest idle went first";
  sqlite3_stmt* latest = cache.Take("SELECT " + std::to_string(kManyOneOffs - 1));
  EXPECT_NE(latest, nullptr) << "the latest stays";
  // Take hands the statement over, so it goes back to the cache to be finalised with the rest.
  if (latest != nullptr) cache.Give(latest);
}

TEST(SqliteTest, ManySetUpStatementsNeverStopTheConnectionReusingItsStatements) {
  auto db = Database::OpenInMemory();
  ASSERT_TRUE(db.ok());
  ASSERT_TRUE(db->ExecScript("CREATE TABLE t (n INTEGER)").ok());
  const std::string select = "SELECT count(*) FROM t WHERE n > ?";
  // Each index name makes a different SQL text, which gives the connection 300 statements that are
  // never run again.
  for (int i = 0; i < kManyOneOffs; ++i)
    ASSERT_TRUE(db->Exec("CREATE INDEX IF NOT EXISTS ix_" + std::to_string(i) + " ON t (n)").ok());
  // Counts live statements whose text equals the query. None would mean it was dropped after
  // running, and more than one that it was compiled again.
  const auto copies = [&] {
    int matching = 0;
    for (sqlite3_stmt* s = sqlite3_next_stmt(db->handle(), nullptr); s != nullptr;
         s = sqlite3_next_stmt(db->handle(), s))
      if (select == sqlite3_sql(s)) ++matching;
    return matching;
  };
  ASSERT_TRUE(db->Query(select, {std::int64_t{0}}).ok());
  EXPECT_EQ(copies(), 1) << "the everyday statement was kept after running";
  // The bound value changes but the text does not, and the text is what finds the kept statement.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(db->Query(select, {std::int64_t{i}}).ok());
  EXPECT_EQ(copies(), 1) << "running it again reuses the kept statement";
}

}  // namespace
}  // namespace tavrimo::db
