#pragma once
// One connection to a PostgreSQL server with the same statement calls as the SQLite layer
// (db/sqlite.h, which holds one of these when the store is on PostgreSQL): SQL in the common form
// with `?` placeholders (rewritten by db/sql_dialect.h), every value a bound parameter, rows read
// back as the same `Value`s. A unique-key violation is a Conflict on both engines. One connection
// is used from one thread at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "db/database_url.h"
#include "db/value.h"

// The client library's handles, kept out of this header so its users need not see libpq.
struct pg_conn;
struct pg_result;

namespace tavrimo::db {

class PgStatement {
 public:
  PgStatement(const PgStatement&) = delete;
  PgStatement& operator=(const PgStatement&) = delete;
  PgStatement(PgStatement&&) noexcept = default;
  PgStatement& operator=(PgStatement&&) noexcept = default;

  Status BindAll(const std::vector<Value>& values);
  Status Bind(int index, const Value& value);  // 1-based, as on SQLite
  /// Runs the statement on the first step; true while a row is available.
  Result<bool> Step();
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
  friend class PgDatabase;
  struct ResultCloser {
    void operator()(pg_result* r) const;
  };
  PgStatement(pg_conn* conn, std::string sql) : conn_(conn), sql_(std::move(sql)) {}
  pg_conn* conn_ = nullptr;
  std::string sql_;  // already in PostgreSQL's form
  std::vector<Value> params_;
  std::unique_ptr<pg_result, ResultCloser> result_;
  int row_ = -1;
  std::int64_t changes_ = 0;
};

class PgDatabase {
 public:
  /// Connects; the password, when one is needed, comes from PGPASSWORD or the password file.
  static Result<PgDatabase> Connect(const PostgresTarget& target);

  PgDatabase(PgDatabase&&) noexcept = default;
  PgDatabase& operator=(PgDatabase&&) noexcept = default;

  Result<PgStatement> Prepare(std::string_view sql);
  /// Runs statements without parameters, separated by `;` (schema set-up only).
  Status ExecScript(std::string_view sql);
  Status Exec(std::string_view sql, const std::vector<Value>& params = {});
  Result<std::vector<Row>> Query(std::string_view sql, const std::vector<Value>& params = {});
  Result<std::optional<Row>> QueryOne(std::string_view sql, const std::vector<Value>& params = {});
  /// Rows changed by the last Exec.
  std::int64_t Changes() const { return changes_; }

 private:
  struct Closer {
    void operator()(pg_conn* c) const;
  };
  explicit PgDatabase(pg_conn* conn) : conn_(conn) {}
  std::unique_ptr<pg_conn, Closer> conn_;
  std::int64_t changes_ = 0;
};

}  // namespace tavrimo::db
