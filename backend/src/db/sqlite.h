#pragma once
// A thin RAII layer over the database: SQLite (a file in the data folder, or memory), or a
// PostgreSQL server (db/postgres.h) behind the same calls, with SQL written once in the common
// form (db/sql_dialect.h). Every value reaches SQL through bound parameters; there is no API
// that splices text into a statement. One `Database` is one connection: use it from one thread
// at a time (the store keeps a small pool).

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "core/result.h"
#include "db/database_url.h"
#include "db/postgres.h"
#include "db/sql_dialect.h"
#include "db/value.h"

namespace tavrimo::db {

/// Compiled statements of one connection kept for reuse, keyed by their SQL text: the store
/// builds the same few dozen statements over and over, and compiling one costs more than
/// running it. A statement is lent out to one user at a time; a second user of the same text
/// meanwhile gets a fresh one. When full, the statement idle the longest makes room.
class StatementCache {
 public:
  StatementCache() = default;
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;
  ~StatementCache();

  /// An idle statement compiled from exactly `sql`, or nullptr.
  sqlite3_stmt* Take(std::string_view sql);
  /// Resets `stmt` and keeps it for the next Take (finalises it when the cache already holds
  /// one for the same text; a full cache finalises its longest-idle statement instead).
  void Give(sqlite3_stmt* stmt);

 private:
  static constexpr std::size_t kCapacity = 256;
  using Idle = std::list<std::pair<std::string, sqlite3_stmt*>>;
  Idle by_recency_;  // most recently given back first
  // Keys view the texts held in `by_recency_`, whose nodes never move.
  std::unordered_map<std::string_view, Idle::iterator> idle_;
};

class Statement {
 public:
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&&) noexcept = default;
  Statement& operator=(Statement&&) noexcept = default;

  /// Binds parameters 1..n in order.
  Status BindAll(const std::vector<Value>& values);
  Status Bind(int index, const Value& value);
  /// Steps once: true when a row is available, false when done.
  Result<bool> Step();
  /// Runs to completion, ignoring rows.
  Status Run();
  void Reset();

  int ColumnCount() const;
  std::string ColumnName(int i) const;
  bool IsNull(int i) const;
  std::int64_t Int(int i) const;
  double Real(int i) const;
  std::string Text(int i) const;
  Value Column(int i) const;

 private:
  friend class Database;
  /// Hands the statement back to its connection's cache, or finalises it when it has none.
  struct Finalizer {
    StatementCache* cache = nullptr;
    void operator()(sqlite3_stmt* s) const {
      if (cache != nullptr) {
        cache->Give(s);
      } else {
        sqlite3_finalize(s);
      }
    }
  };
  Statement(sqlite3* db, sqlite3_stmt* stmt, StatementCache* cache)
      : db_(db), stmt_(stmt, Finalizer{cache}) {}
  explicit Statement(PgStatement pg);
  sqlite3* db_ = nullptr;
  std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
  std::unique_ptr<PgStatement> pg_;  // set instead of stmt_ on PostgreSQL
};

class Database {
 public:
  /// Opens (creating) a database file in WAL mode with foreign keys on and a busy timeout.
  static Result<Database> Open(const std::filesystem::path& file);
  /// A private in-memory database, for tests.
  static Result<Database> OpenInMemory();
  /// Another connection to an existing database file that refuses every write (query_only), for
  /// reading beside the writer in WAL mode.
  static Result<Database> OpenReader(const std::filesystem::path& file);
  /// A connection to a PostgreSQL database (the password from PGPASSWORD or the password file).
  static Result<Database> Connect(const PostgresTarget& target);

  Engine engine() const { return pg_ ? Engine::kPostgres : Engine::kSqlite; }

  Database(Database&&) noexcept = default;
  Database& operator=(Database&&) noexcept = default;

  /// A compiled statement, reused from this connection's cache when one for `sql` is idle.
  /// Statements must not outlive their connection.
  Result<Statement> Prepare(std::string_view sql);
  /// Runs one or more statements without parameters (schema set-up only).
  Status ExecScript(std::string_view sql);
  /// Prepares, binds and runs one statement.
  Status Exec(std::string_view sql, const std::vector<Value>& params = {});
  /// Prepares, binds and collects every row.
  Result<std::vector<Row>> Query(std::string_view sql, const std::vector<Value>& params = {});
  /// The first row, or nullopt.
  Result<std::optional<Row>> QueryOne(std::string_view sql, const std::vector<Value>& params = {});

  /// Rows changed by the last statement that ran to completion.
  std::int64_t Changes() const;
  /// SQLite only (the row counter of the last insert); 0 on PostgreSQL, where new SQL reads
  /// the key it needs with RETURNING.
  std::int64_t LastInsertRowId() const;
  sqlite3* handle() const { return db_.get(); }

 private:
  struct Closer {
    void operator()(sqlite3* d) const { sqlite3_close_v2(d); }
  };
  explicit Database(sqlite3* db) : db_(db), statements_(std::make_unique<StatementCache>()) {}
  explicit Database(std::unique_ptr<PgDatabase> pg) : pg_(std::move(pg)) {}
  enum class Mode { kMemory, kWriter, kReader };
  static Result<Database> Configure(sqlite3* raw, Mode mode);
  std::unique_ptr<sqlite3, Closer> db_;
  // Declared after db_ so that cached statements are finalised before the connection closes.
  std::unique_ptr<StatementCache> statements_;
  std::unique_ptr<PgDatabase> pg_;  // set instead of db_ on PostgreSQL
};

/// BEGIN IMMEDIATE on construction; ROLLBACK on destruction unless Commit() succeeded.
class Transaction {
 public:
  static Result<Transaction> Begin(Database& db);
  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  ~Transaction();
  Status Commit();

 private:
  explicit Transaction(Database& db) : db_(&db) {}
  Database* db_;
  bool done_ = false;
};

/// Applies numbered migrations once each, recording them in `schema_migrations` under `scope`
/// (so several modules can keep their own tables in one database).
struct Migration {
  int version;
  std::string_view sql;
};
Status Migrate(Database& db, std::string_view scope, const std::vector<Migration>& migrations);

}  // namespace tavrimo::db
