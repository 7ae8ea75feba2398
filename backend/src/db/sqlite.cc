/*
 * Gives the store one statement interface over SQLite or PostgreSQL. A Database or Statement that
 * holds a `pg_` object forwards to it, and otherwise the SQLite handle is used. On the SQLite path
 * Prepare first looks for an idle compiled statement in the StatementCache and compiles one only
 * on a miss. Transaction rolls back on destruction unless Commit succeeded, and Migrate builds on
 * that to apply each schema step together with its record.
 */
#include "db/sqlite.h"

#include <string>

namespace tavrimo::db {
namespace {

// Reads the connection's latest error, so it must be called before another SQLite call on the same
// handle replaces it. Duplicate unique or primary keys become a Conflict and everything else an IO
// error.
Error SqlError(sqlite3* db, std::string_view what) {
  std::string message = std::string(what) + ": " + sqlite3_errmsg(db);
  const int code = sqlite3_extended_errcode(db);
  if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY) {
    return Error::Conflict(message);
  }
  return Error::IO(message);
}

}  // namespace

// Only idle statements are listed here. One handed out by Take has left the cache and is not
// finalized by it.
StatementCache::~StatementCache() {
  for (auto& [sql, stmt] : by_recency_) sqlite3_finalize(stmt);
}

// Removes the statement from the cache, so two users of the same SQL never share one cursor. A
// second request while the first is out finds nothing and compiles its own.
sqlite3_stmt* StatementCache::Take(std::string_view sql) {
  auto it = idle_.find(sql);
  if (it == idle_.end()) return nullptr;
  sqlite3_stmt* stmt = it->second->second;
  // The list position is copied first because erasing the map entry invalidates `it`.
  const Idle::iterator node = it->second;
  idle_.erase(it);
  by_recency_.erase(node);
  return stmt;
}

void StatementCache::Give(sqlite3_stmt* stmt) {
  // Resetting ends the statement's read of the database, so a kept statement holds no snapshot.
  sqlite3_reset(stmt);
  // Without this the next user of the same SQL would inherit old values for parameters it does not
  // bind.
  sqlite3_clear_bindings(stmt);
  const char* sql = sqlite3_sql(stmt);
  // When two statements with the same text were out at once, the first one returned is kept and
  // the second is finalized here.
  if (sql == nullptr || idle_.count(sql) != 0) {
    sqlite3_finalize(stmt);
    return;
  }
  // A full cache makes room rather than turning newcomers away: start-up alone runs hundreds of
  // one-off statements (tables, columns, indexes), and a cache that kept them would compile
  // every later statement afresh. The one idle the longest goes; it is compiled again on its
  // next use.
  if (idle_.size() >= kCapacity) {
    auto& [oldest_sql, oldest] = by_recency_.back();
    // `oldest_sql` refers to text inside the list node, so the map entry must go before pop_back
    // destroys that node.
    idle_.erase(oldest_sql);
    sqlite3_finalize(oldest);
    by_recency_.pop_back();
  }
  // The front is the most recently returned statement, which leaves the longest idle one at the
  // back for eviction.
  by_recency_.emplace_front(sql, stmt);
  idle_.emplace(by_recency_.front().first, by_recency_.begin());
}

// A PostgreSQL statement has no SQLite handle, so each method must test `pg_` before it touches
// `stmt_`.
Statement::Statement(PgStatement pg)
    : stmt_(nullptr, Finalizer{nullptr}), pg_(std::make_unique<PgStatement>(std::move(pg))) {}

Status Statement::Bind(int index, const Value& value) {
  if (pg_) return pg_->Bind(index, value);
  int rc = SQLITE_OK;
  if (std::holds_alternative<std::monostate>(value)) {
    rc = sqlite3_bind_null(stmt_.get(), index);
  } else if (const auto* i = std::get_if<std::int64_t>(&value)) {
    rc = sqlite3_bind_int64(stmt_.get(), index, *i);
  } else if (const auto* d = std::get_if<double>(&value)) {
    rc = sqlite3_bind_double(stmt_.get(), index, *d);
  } else {
    const auto& s = std::get<std::string>(value);
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so `value` may go away before the
    // statement is stepped.
    rc = sqlite3_bind_text64(stmt_.get(), index, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }
  if (rc != SQLITE_OK) return SqlError(db_, "bind");
  return Status::Ok();
}

// Parameters are numbered from 1, so `values[0]` goes to index 1. On SQLite a value too many fails
// as out of range, and a parameter left without one reads as NULL.
Status Statement::BindAll(const std::vector<Value>& values) {
  if (pg_) return pg_->BindAll(values);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (auto s = Bind(static_cast<int>(i + 1), values[i]); !s) return s;
  }
  return Status::Ok();
}

// On SQLite each call computes the next row, so an error can still appear after rows have been
// returned.
Result<bool> Statement::Step() {
  if (pg_) return pg_->Step();
  const int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return SqlError(db_, "step");
}

// Steps past any rows to the end, so a statement that returns rows also completes; the rows are
// discarded.
Status Statement::Run() {
  while (true) {
    auto row = Step();
    if (!row) return row.error();
    if (!*row) return Status::Ok();
  }
}

void Statement::Reset() {
  if (pg_) return pg_->Reset();
  sqlite3_reset(stmt_.get());
  // sqlite3_reset alone keeps the bindings. After this call the values have to be bound again on
  // SQLite.
  sqlite3_clear_bindings(stmt_.get());
}

int Statement::ColumnCount() const {
  return pg_ ? pg_->ColumnCount() : sqlite3_column_count(stmt_.get());
}
std::string Statement::ColumnName(int i) const {
  return pg_ ? pg_->ColumnName(i) : sqlite3_column_name(stmt_.get(), i);
}
bool Statement::IsNull(int i) const {
  return pg_ ? pg_->IsNull(i) : sqlite3_column_type(stmt_.get(), i) == SQLITE_NULL;
}
std::int64_t Statement::Int(int i) const {
  return pg_ ? pg_->Int(i) : sqlite3_column_int64(stmt_.get(), i);
}
double Statement::Real(int i) const {
  return pg_ ? pg_->Real(i) : sqlite3_column_double(stmt_.get(), i);
}

std::string Statement::Text(int i) const {
  if (pg_) return pg_->Text(i);
  const auto* text = sqlite3_column_text(stmt_.get(), i);
  // Asked for after sqlite3_column_text, which may convert the value: the size then counts the
  // bytes of the UTF-8 text just returned.
  const int size = sqlite3_column_bytes(stmt_.get(), i);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
}

Value Statement::Column(int i) const {
  if (pg_) return pg_->Column(i);
  // The type is read before any accessor, because SQLite leaves it undefined once a value has been
  // converted. Blobs take the default branch and come back as strings.
  switch (sqlite3_column_type(stmt_.get(), i)) {
    case SQLITE_NULL:
      return std::monostate{};
    case SQLITE_INTEGER:
      return Int(i);
    case SQLITE_FLOAT:
      return Real(i);
    default:
      return Text(i);
  }
}

// Settings every SQLite connection needs before use. The handle is wrapped in `db` before the
// first step that can fail.
Result<Database> Database::Configure(sqlite3* raw, Mode mode) {
  Database db(raw);
  sqlite3_busy_timeout(raw, 5000);
  // SQLite keeps this setting per connection, so each one has to turn it on for itself.
  std::string pragmas = "PRAGMA foreign_keys = ON;";
  // WAL with synchronous=NORMAL stays consistent after a crash (only the last commits may be
  // lost on power failure). A 16 MiB page cache per connection. No memory-mapped reads: a
  // connection drops its whole mapping whenever another one has written since its last read,
  // and with a steady stream of writes (an import) every read then paid for unmapping,
  // remapping and the page faults after it, which cost far more than copying pages with read().
  if (mode != Mode::kMemory) pragmas += "PRAGMA cache_size = -16384; PRAGMA mmap_size = 0;";
  // The WAL mode is stored in the database file, so readers find it in place and do not set it.
  if (mode == Mode::kWriter) pragmas += "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;";
  // Makes SQLite refuse changes on this connection, although OpenReader opens the file read-write.
  if (mode == Mode::kReader) pragmas += "PRAGMA query_only = ON;";
  if (auto s = db.ExecScript(pragmas); !s) return s.error();
  return db;
}

// Creates the file when it does not exist. NOMUTEX turns off SQLite's locking inside the
// connection, so only one thread at a time may use it.
Result<Database> Database::Open(const std::filesystem::path& file) {
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(file.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still returns a handle holding the message, which is copied before the
    // handle is closed. A null handle means SQLite could not allocate one.
    std::string message = raw ? sqlite3_errmsg(raw) : "out of memory";
    sqlite3_close_v2(raw);
    return Error::IO("cannot open database " + file.string() + ": " + message);
  }
  return Configure(raw, Mode::kWriter);
}

// Lacks the CREATE flag, so a missing file is an error instead of a new empty database. The file
// is opened read-write because readers of a WAL database also update its shared-memory index.
Result<Database> Database::OpenReader(const std::filesystem::path& file) {
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string message = raw ? sqlite3_errmsg(raw) : "out of memory";
    sqlite3_close_v2(raw);
    return Error::IO("cannot open database " + file.string() + ": " + message);
  }
  return Configure(raw, Mode::kReader);
}

Result<Database> Database::Connect(const PostgresTarget& target) {
  auto pg = PgDatabase::Connect(target);
  if (!pg) return pg.error();
  return Database(std::make_unique<PgDatabase>(std::move(*pg)));
}

// Each call makes a separate database that exists only as long as its connection.
Result<Database> Database::OpenInMemory() {
  sqlite3* raw = nullptr;
  if (sqlite3_open(":memory:", &raw) != SQLITE_OK) {
    sqlite3_close_v2(raw);
    return Error::IO("cannot open in-memory database");
  }
  return Configure(raw, Mode::kMemory);
}

Result<Statement> Database::Prepare(std::string_view sql) {
  if (pg_) {
    auto statement = pg_->Prepare(sql);
    if (!statement) return statement.error();
    return Statement(std::move(*statement));
  }
  // The lookup is by exact text, so SQL that differs only in spacing is compiled separately.
  if (sqlite3_stmt* cached = statements_->Take(sql))
    return Statement(db_.get(), cached, statements_.get());
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  // The length is passed explicitly, since a string_view need not end in a NUL.
  if (sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &stmt, &tail) !=
      SQLITE_OK) {
    return SqlError(db_.get(), "prepare");
  }
  // Only a statement that is the whole text can be found again by its text.
  const bool whole = tail == sql.data() + sql.size();
  // For `SELECT 1; SELECT 2` only the first statement is compiled and `tail` points at the rest.
  // SQLite would report its text as `SELECT 1;`, which never matches the requested text, so it
  // gets no cache.
  return Statement(db_.get(), stmt, whole ? statements_.get() : nullptr);
}

Status Database::ExecScript(std::string_view sql) {
  if (pg_) return pg_->ExecScript(sql);
  // sqlite3_exec needs a terminated string, which the view does not promise.
  const std::string text(sql);
  char* message = nullptr;
  if (sqlite3_exec(db_.get(), text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    // Copied before the buffer goes back to sqlite3_free. Failures here are IO errors even for a
    // duplicate key, unlike those from Exec.
    std::string m = message ? message : "unknown error";
    sqlite3_free(message);
    return Error::IO("exec: " + m);
  }
  return Status::Ok();
}

Status Database::Exec(std::string_view sql, const std::vector<Value>& params) {
  if (pg_) return pg_->Exec(sql, params);
  auto stmt = Prepare(sql);
  if (!stmt) return stmt.error();
  if (auto s = stmt->BindAll(params); !s) return s;
  return stmt->Run();
}

Result<std::vector<Row>> Database::Query(std::string_view sql, const std::vector<Value>& params) {
  if (pg_) return pg_->Query(sql, params);
  auto stmt = Prepare(sql);
  if (!stmt) return stmt.error();
  if (auto s = stmt->BindAll(params); !s) return s.error();
  // Rows are gathered until the statement is done; an error partway discards those already read.
  std::vector<Row> rows;
  while (true) {
    auto has_row = stmt->Step();
    if (!has_row) return has_row.error();
    if (!*has_row) break;
    Row row;
    const int n = stmt->ColumnCount();
    row.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) row.push_back(stmt->Column(i));
    rows.push_back(std::move(row));
  }
  return rows;
}

// Runs the whole query and drops all but the first row, so a LIMIT in the SQL saves the extra
// work.
Result<std::optional<Row>> Database::QueryOne(std::string_view sql,
                                              const std::vector<Value>& params) {
  auto rows = Query(sql, params);
  if (!rows) return rows.error();
  if (rows->empty()) return std::optional<Row>{};
  return std::optional<Row>{std::move(rows->front())};
}

std::int64_t Database::Changes() const {
  return pg_ ? pg_->Changes() : sqlite3_changes64(db_.get());
}
std::int64_t Database::LastInsertRowId() const {
  // Row ids are a SQLite notion, so on PostgreSQL this is always 0 and does not identify the new
  // row.
  return pg_ ? 0 : sqlite3_last_insert_rowid(db_.get());
}

Result<Transaction> Transaction::Begin(Database& db) {
  // IMMEDIATE takes SQLite's write lock at the start, so waiting for another writer happens here
  // and not at the first change in the middle of the work.
  if (auto s = db.ExecScript("BEGIN IMMEDIATE"); !s) return s.error();
  return Transaction(db);
}

Transaction::Transaction(Transaction&& other) noexcept : db_(other.db_), done_(other.done_) {
  // Marks the source as finished; otherwise its destructor would roll back the transaction that
  // now belongs to the new object.
  other.done_ = true;
}

Transaction::~Transaction() {
  // A destructor has no way to report an error, so the result is dropped.
  if (!done_) (void)db_->ExecScript("ROLLBACK");
}

Status Transaction::Commit() {
  auto s = db_->ExecScript("COMMIT");
  // Set only on success: after a failed COMMIT the destructor still rolls back.
  if (s) done_ = true;
  return s;
}

// Applies the listed migrations in list order and skips those already recorded for `scope`. Each
// version is looked up on its own rather than compared with the highest: with 1 and 3 recorded, a
// listed 2 still runs. The same version number may be used in different scopes.
Status Migrate(Database& db, std::string_view scope, const std::vector<Migration>& migrations) {
  if (auto s = db.ExecScript(
          "CREATE TABLE IF NOT EXISTS schema_migrations (scope TEXT NOT NULL, version INTEGER NOT "
          "NULL, PRIMARY KEY (scope, version))");
      !s) {
    return s;
  }
  for (const auto& m : migrations) {
    auto done = db.QueryOne("SELECT 1 FROM schema_migrations WHERE scope = ? AND version = ?",
                            {std::string(scope), std::int64_t{m.version}});
    if (!done) return done.error();
    if (done->has_value()) continue;
    // One transaction per migration covers both its SQL and its record, so a failure leaves
    // neither and the next run tries again, while earlier migrations stay applied. The migration's
    // SQL must not begin or commit a transaction itself.
    auto tx = Transaction::Begin(db);
    if (!tx) return tx.error();
    if (auto s = db.ExecScript(m.sql); !s) return s;
    if (auto s = db.Exec("INSERT INTO schema_migrations (scope, version) VALUES (?, ?)",
                         {std::string(scope), std::int64_t{m.version}});
        !s) {
      return s;
    }
    if (auto s = tx->Commit(); !s) return s;
  }
  return Status::Ok();
}

}  // namespace tavrimo::db
