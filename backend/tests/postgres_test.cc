// The database layer on a real PostgreSQL server (tests/scratch_postgres.h): the same calls and
// the same values as on SQLite, for SQL written once in the common form.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "db/sqlite.h"
#include "scratch_postgres.h"

namespace tavrimo::db {
namespace {

// GoogleTest builds a new fixture object for each test, and SetUp gives each one its own database.
// That is why several tests can create a table named t without dropping it.
class PostgresTest : public ::testing::Test {
 protected:
  // A fatal assertion in SetUp makes GoogleTest skip the test body, so a failed connection never
  // leads to db() reading an empty optional.
  void SetUp() override {
    auto target = testing::FreshPostgresDatabase();
    ASSERT_TRUE(target.ok()) << target.error().message;
    auto db = Database::Connect(*target);
    ASSERT_TRUE(db.ok()) << db.error().message;
    db_.emplace(std::move(*db));
  }
  // Valid only after SetUp has succeeded, as the optional is dereferenced without a check.
  Database& db() { return *db_; }

 private:
  std::optional<Database> db_;
};

TEST_F(PostgresTest, ValuesComeBackAsTheyWentInWithoutChangingTheStatement) {
  ASSERT_TRUE(db().ExecScript("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                              " name TEXT, n INTEGER, r REAL);"
                              "CREATE INDEX t_by_name ON t (name)")
                  .ok());
  // The value holds a closing quote, a statement end, a comment marker and both placeholder
  // styles, ? and $1. It survives only if values travel apart from the SQL, and if any rewriting
  // of placeholders touches the statement and not the data.
  const std::string hostile = "x'); DROP TABLE t; -- ? $1";
  // This is 9223372036854775800, far above 2^53, so a detour through a double would change it and
  // the comparison below would fail.
  const std::int64_t big = std::numeric_limits<std::int64_t>::max() - 7;
  ASSERT_TRUE(db().Exec("INSERT INTO t (name, n, r) VALUES (?, ?, ?)", {hostile, big, 2.5}).ok());
  // std::monostate stands for SQL NULL, here bound to a text column and to a real column.
  ASSERT_TRUE(db().Exec("INSERT INTO t (name, n, r) VALUES (?, ?, ?)",
                        {std::monostate(), std::int64_t{-1}, std::monostate()})
                  .ok());
  // Each row is reached by a different half of the condition. A NULL name never equals the
  // parameter, so the second row is found only through n < 0 with its -1. ORDER BY id makes the
  // row indexes below dependable.
  auto rows = db().Query("SELECT id, name, n, r FROM t WHERE name = ? OR n < ? ORDER BY id",
                         {hostile, std::int64_t{0}});
  ASSERT_TRUE(rows.ok()) << rows.error().message;
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0][0], Value(std::int64_t{1}));
  EXPECT_EQ((*rows)[0][1], Value(hostile));
  EXPECT_EQ((*rows)[0][2], Value(big));
  EXPECT_EQ((*rows)[0][3], Value(2.5));
  EXPECT_EQ((*rows)[1][1], Value(std::monostate()));
  EXPECT_EQ((*rows)[1][3], Value(std::monostate()));
  // COUNT(*) counts both rows, but MIN skips NULL, so the one real name is returned.
  auto count = db().QueryOne("SELECT COUNT(*), MIN(name) FROM t");
  // Two separate things can be absent: the call may fail, or it may succeed without a row. Both
  // are ruled out before the double dereference.
  ASSERT_TRUE(count.ok() && count->has_value());
  EXPECT_EQ((**count)[0], Value(std::int64_t{2}));
  EXPECT_EQ((**count)[1], Value(hostile));
}

TEST_F(PostgresTest, UniqueViolationIsAConflictAndInsertOrIgnoreSkipsIt) {
  ASSERT_TRUE(db().ExecScript("CREATE TABLE runs (tenant_id TEXT, day TEXT,"
                              " PRIMARY KEY (tenant_id, day))")
                  .ok());
  ASSERT_TRUE(db().Exec("INSERT INTO runs VALUES (?, ?)", {"a", "2026-12-18"}).ok());
  // The same key pair again must be reported as kConflict and not just as some failure, so that
  // callers can tell a duplicate from other errors.
  auto again = db().Exec("INSERT INTO runs VALUES (?, ?)", {"a", "2026-12-18"});
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().code, ErrorCode::kConflict);
  // INSERT OR IGNORE is SQLite's wording, which PostgreSQL does not accept as it stands, so the
  // database layer has to translate it.
  ASSERT_TRUE(
      db().Exec("INSERT OR IGNORE INTO runs (tenant_id, day) VALUES (?, ?)", {"a", "2026-12-18"})
          .ok());
  // A skipped insert still succeeds, so the change count is the way to tell it from a real one: 0
  // for the repeated pair, 1 for the new tenant on the same day.
  EXPECT_EQ(db().Changes(), 0);
  ASSERT_TRUE(
      db().Exec("INSERT OR IGNORE INTO runs (tenant_id, day) VALUES (?, ?)", {"b", "2026-12-18"})
          .ok());
  EXPECT_EQ(db().Changes(), 1);
}

TEST_F(PostgresTest, TransactionRollsBackUnlessCommitted) {
  ASSERT_TRUE(db().ExecScript("CREATE TABLE t (v INTEGER)").ok());
  {
    // The transaction is never committed, so leaving this block destroys it and must undo the
    // insert of 1.
    auto tx = Transaction::Begin(db());
    ASSERT_TRUE(tx.ok());
    ASSERT_TRUE(db().Exec("INSERT INTO t VALUES (?)", {std::int64_t{1}}).ok());
  }
  {
    // This Begin also shows that the rollback above left the connection ready for a new
    // transaction.
    auto tx = Transaction::Begin(db());
    ASSERT_TRUE(tx.ok());
    ASSERT_TRUE(db().Exec("INSERT INTO t VALUES (?)", {std::int64_t{2}}).ok());
    ASSERT_TRUE(tx->Commit().ok());
  }
  auto rows = db().Query("SELECT v FROM t");
  ASSERT_TRUE(rows.ok());
  ASSERT_EQ(rows->size(), 1u);
  EXPECT_EQ((*rows)[0][0], Value(std::int64_t{2}));
}

TEST_F(PostgresTest, StatementStepsThroughRowsWithNumberedParameters) {
  ASSERT_TRUE(db().ExecScript("CREATE TABLE t (k TEXT, v INTEGER)").ok());
  for (std::int64_t i = 1; i <= 3; ++i)
    ASSERT_TRUE(db().Exec("INSERT INTO t VALUES (?, ?)", {"k", i}).ok());
  // ?2 is used twice and appears before ?1, so parameters must be bound by number, not by order of
  // appearance. With "k" and 2 bound, the rows 1, 2, 3 are cut down to 2 and 3.
  auto statement = db().Prepare("SELECT v, ?2 FROM t WHERE k = ?1 AND v >= ?2 ORDER BY v");
  ASSERT_TRUE(statement.ok());
  ASSERT_TRUE(statement->BindAll({"k", std::int64_t{2}}).ok());
  std::vector<std::int64_t> seen;
  for (;;) {
    // Step has three outcomes: an error, true with a row ready to read, and false at the end. The
    // column getters are therefore called only after the check for false.
    auto row = statement->Step();
    ASSERT_TRUE(row.ok()) << row.error().message;
    if (!*row) break;
    // Columns count from 0, whereas parameters count from 1. Column 1 is the selected ?2, so it is
    // 2 in every row.
    EXPECT_EQ(statement->Int(1), 2);
    EXPECT_FALSE(statement->IsNull(0));
    seen.push_back(statement->Int(0));
  }
  EXPECT_EQ(seen, (std::vector<std::int64_t>{2, 3}));
  EXPECT_EQ(statement->ColumnName(0), "v");
}

TEST_F(PostgresTest, MigrationsRunOnceEachOnEitherEngine) {
  const std::vector<Migration> migrations = {
      {1,
       "CREATE TABLE jobs (id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL);"
       "CREATE INDEX jobs_by_kind ON jobs (kind)"},
      {2, "ALTER TABLE jobs ADD COLUMN attempts INTEGER NOT NULL DEFAULT 0"}};
  ASSERT_TRUE(Migrate(db(), "jobs", migrations).ok());
  // Running the same list again would fail on CREATE TABLE if the steps were executed twice, so
  // success means the versions already applied were skipped.
  auto again = Migrate(db(), "jobs", migrations);
  ASSERT_TRUE(again.ok()) << again.error().message;
  ASSERT_TRUE(db().Exec("INSERT INTO jobs (kind) VALUES (?)", {"scan"}).ok());
  auto row = db().QueryOne("SELECT id, attempts FROM jobs");
  ASSERT_TRUE(row.ok() && row->has_value());
  EXPECT_EQ((**row)[0], Value(std::int64_t{1}));
  EXPECT_EQ((**row)[1], Value(std::int64_t{0}));
  // A failed migration leaves nothing half done.
  auto broken = Migrate(db(), "jobs", {{3, "ALTER TABLE jobs ADD COLUMN note TEXT; SELECT nope"}});
  // The first statement of migration 3 is valid and the second names a column that does not exist.
  // Both must share one transaction for the error to undo the added column.
  ASSERT_FALSE(broken.ok());
  // The server's own catalogue is asked, because selecting the missing column would only produce
  // another error.
  auto columns = db().Query(
      "SELECT column_name FROM information_schema.columns WHERE table_name = ? AND "
      "column_name = ?",
      {"jobs", "note"});
  ASSERT_TRUE(columns.ok());
  EXPECT_TRUE(columns->empty());
}

}  // namespace
}  // namespace tavrimo::db
