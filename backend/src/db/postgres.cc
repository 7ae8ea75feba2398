/*
 * Runs the store's SQL on one libpq connection and converts the results to the engine-neutral
 * `Value`s. SQL passes through ForEngine, parameters through BindParams, and results come back as
 * text that CellValue converts by column type. Exec and Query do this in one call, whereas a
 * PgStatement collects its parameters and executes on the first Step. A statement borrows the
 * connection of the PgDatabase that prepared it, so that database must stay open for as long as
 * the statement is stepped.
 */
#include "db/postgres.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstdlib>

#include "db/sql_dialect.h"

namespace tavrimo::db {
namespace {

// Type ids of PostgreSQL's built-in types (pg_type.oid), fixed since its first releases.
constexpr Oid kBoolOid = 16;
constexpr Oid kInt8Oid = 20;
constexpr Oid kInt2Oid = 21;
constexpr Oid kInt4Oid = 23;
constexpr Oid kFloat4Oid = 700;
constexpr Oid kFloat8Oid = 701;
constexpr Oid kNumericOid = 1700;

constexpr const char* kUniqueViolation = "23505";

// Without a result the message is taken from the connection. Only SQLSTATE 23505 becomes a
// Conflict, so other constraint failures, such as a foreign key, are reported as IO errors.
Error ResultError(const PGresult* result, pg_conn* conn, std::string_view what) {
  const char* state = result != nullptr ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  const char* text = result != nullptr ? PQresultErrorMessage(result) : PQerrorMessage(conn);
  std::string message = std::string(what) + ": " + (text != nullptr ? text : "");
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  if (state != nullptr && std::string_view(state) == kUniqueViolation)
    return Error::Conflict(message);
  return Error::IO(message);
}

// Reads leading digits and stops at the first other character: `12.7` gives 12. Text without
// leading digits, or a number beyond 64 bits, gives 0.
std::int64_t ParseInt(const char* text) {
  std::int64_t value = 0;
  const std::string_view view(text);
  std::from_chars(view.data(), view.data() + view.size(), value);
  return value;
}

/// Parameters as text, typed 64-bit integer and double where the value is one, so that an
/// integer compared with a BIGINT column or used in arithmetic stays 64 bits; text goes untyped
/// and takes the type of what it is compared with, as it does on SQLite.
struct BoundParams {
  // Owns the characters that `values` points into, so the struct must outlive the libpq call and
  // must not be copied.
  std::vector<std::string> texts;
  // A null pointer here is how libpq is told that a parameter is SQL NULL.
  std::vector<const char*> values;
  // Type id 0 leaves the server to infer the type from the context.
  std::vector<Oid> types;
};

BoundParams BindParams(const std::vector<Value>& params) {
  BoundParams bound;
  bound.texts.resize(params.size());
  bound.values.resize(params.size(), nullptr);
  bound.types.resize(params.size(), 0);
  for (std::size_t i = 0; i < params.size(); ++i) {
    const Value& value = params[i];
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
      bound.texts[i] = std::to_string(*number);
      bound.types[i] = kInt8Oid;
    } else if (const auto* real = std::get_if<double>(&value)) {
      char buffer[64];
      // Gives the shortest text that reads back as the same double, so 0.1 travels as `0.1` and no
      // precision is lost.
      const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, *real);
      bound.texts[i] = ec == std::errc() ? std::string(buffer, end) : std::to_string(*real);
      bound.types[i] = kFloat8Oid;
    } else if (const auto* text = std::get_if<std::string>(&value)) {
      bound.texts[i] = *text;
    }
  }
  // Pointers are taken in a second pass, once every string has its final content; assigning to a
  // string later could move its characters.
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (!std::holds_alternative<std::monostate>(params[i]))
      bound.values[i] = bound.texts[i].c_str();
  }
  return bound;
}

using ResultPtr = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Sends one statement with its parameters and waits for the whole result. An empty statement is an
// error here, because libpq reports it with a status of its own.
Result<ResultPtr> Run(pg_conn* conn, const std::string& sql, const std::vector<Value>& params) {
  const BoundParams bound = BindParams(params);
  // The final 0 asks for results in text format, which CellValue relies on when it parses numbers.
  ResultPtr result(PQexecParams(conn, sql.c_str(), static_cast<int>(params.size()),
                                bound.types.data(), bound.values.data(), nullptr, nullptr, 0),
                   &PQclear);
  const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    return ResultError(result.get(), conn, "query");
  return result;
}

// Folds PostgreSQL's types into the few that `Value` has: the integer widths become 64-bit,
// booleans become 1 or 0, and other types stay text. NUMERIC becomes a double, so digits beyond a
// double's precision are lost.
Value CellValue(const PGresult* result, int row, int column) {
  if (PQgetisnull(result, row, column)) return std::monostate();
  const char* text = PQgetvalue(result, row, column);
  switch (PQftype(result, column)) {
    case kInt2Oid:
    case kInt4Oid:
    case kInt8Oid:
      return ParseInt(text);
    case kBoolOid:
      return static_cast<std::int64_t>(text[0] == 't' ? 1 : 0);
    case kFloat4Oid:
    case kFloat8Oid:
    case kNumericOid:
      return std::strtod(text, nullptr);
    default:
      // The length comes from libpq rather than from a search for the terminator.
      return std::string(text, static_cast<std::size_t>(PQgetlength(result, row, column)));
  }
}

Row RowAt(const PGresult* result, int row) {
  Row values;
  const int columns = PQnfields(result);
  values.reserve(static_cast<std::size_t>(columns));
  for (int c = 0; c < columns; ++c) values.push_back(CellValue(result, row, c));
  return values;
}

// libpq gives the count as text, `3` after an INSERT of three rows, and an empty string for
// commands that have none, which counts as 0.
std::int64_t ChangedRows(const PGresult* result) {
  const char* tuples = PQcmdTuples(const_cast<PGresult*>(result));
  return tuples != nullptr && tuples[0] != '\0' ? ParseInt(tuples) : 0;
}

}  // namespace

// Defined here because the header only declares the libpq handle types and cannot name the
// functions that release them.
void PgStatement::ResultCloser::operator()(pg_result* r) const { PQclear(r); }
void PgDatabase::Closer::operator()(pg_conn* c) const { PQfinish(c); }

// Grows the list as needed, so parameters may be bound in any order. A value bound after the first
// Step has no effect until Reset, since the statement has already run.
Status PgStatement::Bind(int index, const Value& value) {
  if (index < 1) return Error::InvalidArgument("parameters are numbered from 1");
  if (params_.size() < static_cast<std::size_t>(index))
    params_.resize(static_cast<std::size_t>(index));
  params_[static_cast<std::size_t>(index - 1)] = value;
  return Status::Ok();
}

// Replaces the whole list, including values set earlier through Bind.
Status PgStatement::BindAll(const std::vector<Value>& values) {
  params_ = values;
  return Status::Ok();
}

// The first call executes and fetches every row at once; later calls only move `row_` through the
// stored result. A failed execution stores nothing, so another Step sends the statement again.
Result<bool> PgStatement::Step() {
  if (!result_) {
    auto ran = db::Run(conn_, sql_, params_);
    if (!ran) return ran.error();
    changes_ = ChangedRows(ran->get());
    // Ownership moves from the local pointer to the member, whose deleter is of a different type.
    result_.reset(ran->release());
    row_ = -1;
  }
  ++row_;
  // A command without rows has a tuple count of 0, so its first Step already returns false.
  return row_ < PQntuples(result_.get());
}

Status PgStatement::Run() {
  for (;;) {
    auto more = Step();
    if (!more) return more.error();
    if (!*more) return Status::Ok();
  }
}

// Drops the result so that the next Step executes again. The bound values stay.
void PgStatement::Reset() {
  result_.reset();
  row_ = -1;
}

// Before the first Step there is no result, so the count is 0 and names are empty. The value
// readers below need a current row, that is, a Step that returned true.
int PgStatement::ColumnCount() const { return result_ ? PQnfields(result_.get()) : 0; }
std::string PgStatement::ColumnName(int i) const {
  const char* name = result_ ? PQfname(result_.get(), i) : nullptr;
  return name != nullptr ? name : "";
}
bool PgStatement::IsNull(int i) const { return PQgetisnull(result_.get(), row_, i) != 0; }
// Converts whatever the column holds: a NUMERIC 2.9 is cut to 2, text is parsed by its leading
// digits, and NULL gives 0.
std::int64_t PgStatement::Int(int i) const {
  const Value v = Column(i);
  if (const auto* n = std::get_if<std::int64_t>(&v)) return *n;
  if (const auto* d = std::get_if<double>(&v)) return static_cast<std::int64_t>(*d);
  if (const auto* t = std::get_if<std::string>(&v)) return ParseInt(t->c_str());
  return 0;
}
double PgStatement::Real(int i) const {
  const Value v = Column(i);
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* n = std::get_if<std::int64_t>(&v)) return static_cast<double>(*n);
  if (const auto* t = std::get_if<std::string>(&v)) return std::strtod(t->c_str(), nullptr);
  return 0;
}
// Returns the server's own text without conversion, so a boolean reads as `t` here but as 1
// through Column.
std::string PgStatement::Text(int i) const {
  if (IsNull(i)) return {};
  return std::string(PQgetvalue(result_.get(), row_, i),
                     static_cast<std::size_t>(PQgetlength(result_.get(), row_, i)));
}
Value PgStatement::Column(int i) const { return CellValue(result_.get(), row_, i); }

Result<PgDatabase> PgDatabase::Connect(const PostgresTarget& target) {
  // Both arrays point into the strings of `target`, run in parallel and end with a null entry,
  // which is how libpq finds their length.
  std::vector<const char*> keys;
  std::vector<const char*> values;
  for (const auto& [key, value] : target.params) {
    keys.push_back(key.c_str());
    values.push_back(value.c_str());
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  // expand_dbname = 0: the database name is a name, never read as a connection string.
  PgDatabase db(PQconnectdbParams(keys.data(), values.data(), 0));
  if (!db.conn_) return Error::IO("cannot reach PostgreSQL at " + target.display);
  // A failed attempt still returns a handle that carries the error message. `db` already owns it,
  // so the early return closes it.
  if (PQstatus(db.conn_.get()) != CONNECTION_OK) {
    std::string message = PQerrorMessage(db.conn_.get());
    while (!message.empty() && message.back() == '\n') message.pop_back();
    return Error::IO("cannot reach PostgreSQL at " + target.display + ": " + message);
  }
  // Notices (for example "relation already exists, skipping") are not errors; keep them off
  // standard error.
  PQsetNoticeProcessor(
      db.conn_.get(), [](void*, const char*) {}, nullptr);
  // Text travels as UTF-8 whatever the server's default, as SQLite keeps it.
  if (auto s = db.ExecScript("SET client_encoding = 'UTF8'"); !s) return s.error();
  return db;
}

// Nothing is sent to the server yet, so an error in the SQL shows up at the first Step.
Result<PgStatement> PgDatabase::Prepare(std::string_view sql) {
  return PgStatement(conn_.get(), ForEngine(Engine::kPostgres, sql));
}

Status PgDatabase::ExecScript(std::string_view sql) {
  // Statement by statement, so each is rewritten for PostgreSQL on its own. Schema scripts hold
  // no `;` inside quoted text.
  std::size_t start = 0;
  // Stops at the first failing statement. Those before it keep their effect unless the caller has
  // opened a transaction around the script.
  while (start < sql.size()) {
    std::size_t end = sql.find(';', start);
    if (end == std::string_view::npos) end = sql.size();
    const std::string_view one = sql.substr(start, end - start);
    start = end + 1;
    // Skips blank pieces, such as the line break after the last semicolon, because libpq's
    // empty-query status would count as a failure below.
    if (one.find_first_not_of(" \t\r\n") == std::string_view::npos) continue;
    ResultPtr result(PQexec(conn_.get(), ForEngine(Engine::kPostgres, one).c_str()), &PQclear);
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
      return ResultError(result.get(), conn_.get(), "script");
  }
  return Status::Ok();
}

Status PgDatabase::Exec(std::string_view sql, const std::vector<Value>& params) {
  auto result = db::Run(conn_.get(), ForEngine(Engine::kPostgres, sql), params);
  if (!result) return result.error();
  // Updated only on success; after a failed Exec the previous count remains.
  changes_ = ChangedRows(result->get());
  return Status::Ok();
}

Result<std::vector<Row>> PgDatabase::Query(std::string_view sql, const std::vector<Value>& params) {
  auto result = db::Run(conn_.get(), ForEngine(Engine::kPostgres, sql), params);
  if (!result) return result.error();
  std::vector<Row> rows;
  const int count = PQntuples(result->get());
  rows.reserve(static_cast<std::size_t>(count));
  for (int r = 0; r < count; ++r) rows.push_back(RowAt(result->get(), r));
  return rows;
}

// Fetches every matching row and keeps the first, so a broad query costs as much as Query does.
Result<std::optional<Row>> PgDatabase::QueryOne(std::string_view sql,
                                                const std::vector<Value>& params) {
  auto rows = Query(sql, params);
  if (!rows) return rows.error();
  if (rows->empty()) return std::optional<Row>();
  return std::optional<Row>(std::move(rows->front()));
}

}  // namespace tavrimo::db
