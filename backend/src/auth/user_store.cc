/*
 * Keeps accounts, refresh tokens, sign-in challenges and reset codes in four SQL tables, and turns
 * rows into records for the user pool. Lookups return an empty optional when nothing matches and
 * an error only when the query fails, while plain updates and deletes succeed even if they touch
 * no row. Nothing here takes a lock: callers hold the pool's mutex, which matters where a method
 * runs two statements or reads the change count of the one before. Limits on failures are left to
 * the caller, and one-time use of authenticator steps is enforced inside the UPDATE statements
 * themselves.
 */
#include "auth/user_store.h"

#include <variant>

namespace tavrimo::auth {
namespace {

// Plain CREATE TABLE statements, so running the script twice on one database fails; it relies on
// the migration to apply it once. Tokens, sessions and reset codes are keyed or stored by hash. A
// NULL revoked_at marks a refresh token that has not been revoked, and an empty seed column means
// no seed.
constexpr std::string_view kSchemaV1 = R"sql(
CREATE TABLE auth_users (
  sub TEXT PRIMARY KEY,
  username TEXT NOT NULL UNIQUE,
  email TEXT NOT NULL,
  password_hash TEXT NOT NULL,
  password_temporary INTEGER NOT NULL DEFAULT 0,
  temporary_expires_at INTEGER NOT NULL DEFAULT 0,
  totp_seed TEXT NOT NULL DEFAULT '',
  totp_pending_seed TEXT NOT NULL DEFAULT '',
  totp_enabled INTEGER NOT NULL DEFAULT 0,
  totp_preferred INTEGER NOT NULL DEFAULT 0,
  totp_last_step INTEGER NOT NULL DEFAULT 0,
  created_at INTEGER NOT NULL
);
CREATE TABLE auth_refresh_tokens (
  token_hash TEXT PRIMARY KEY,
  origin_jti TEXT NOT NULL UNIQUE,
  sub TEXT NOT NULL REFERENCES auth_users(sub) ON DELETE CASCADE,
  client_id TEXT NOT NULL,
  issued_at INTEGER NOT NULL,
  expires_at INTEGER NOT NULL,
  revoked_at INTEGER
);
CREATE INDEX auth_refresh_tokens_by_sub ON auth_refresh_tokens(sub);
CREATE TABLE auth_challenges (
  session_hash TEXT PRIMARY KEY,
  sub TEXT NOT NULL REFERENCES auth_users(sub) ON DELETE CASCADE,
  challenge TEXT NOT NULL,
  client_id TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  failures INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE auth_reset_codes (
  sub TEXT PRIMARY KEY REFERENCES auth_users(sub) ON DELETE CASCADE,
  code_hash TEXT NOT NULL,
  expires_at INTEGER NOT NULL,
  failures INTEGER NOT NULL DEFAULT 0
);
)sql";

// The order is a contract: UserFromRow reads these columns by position and InsertUser binds its
// values in the same order. A new column needs a change here, in both of those, and one more
// placeholder in the INSERT.
constexpr std::string_view kUserColumns =
    "sub, username, email, password_hash, password_temporary, temporary_expires_at, totp_seed, "
    "totp_pending_seed, totp_enabled, totp_preferred, totp_last_step, created_at";

// A NULL or a value of another type reads as an empty string instead of raising an error. The
// index must lie within the selected columns.
std::string Str(const db::Row& row, std::size_t i) {
  const auto* s = std::get_if<std::string>(&row[i]);
  return s != nullptr ? *s : std::string();
}

// As with Str, a NULL or a value that is not an integer falls back, here to 0, which the flag
// columns then read as false.
std::int64_t Int(const db::Row& row, std::size_t i) {
  const auto* v = std::get_if<std::int64_t>(&row[i]);
  return v != nullptr ? *v : 0;
}

UserRecord UserFromRow(const db::Row& row) {
  UserRecord u;
  u.sub = Str(row, 0);
  u.username = Str(row, 1);
  u.email = Str(row, 2);
  u.password_hash = Str(row, 3);
  u.password_temporary = Int(row, 4) != 0;
  u.temporary_expires_at = Int(row, 5);
  u.totp_seed_sealed = Str(row, 6);
  u.totp_pending_seed_sealed = Str(row, 7);
  u.totp_enabled = Int(row, 8) != 0;
  u.totp_preferred = Int(row, 9) != 0;
  u.totp_last_step = Int(row, 10);
  u.created_at = Int(row, 11);
  return u;
}

// The column name is joined into the SQL because a placeholder can stand only for a value, not an
// identifier. Callers must pass a fixed name, as the two below do, and keep outside input in
// value. Both columns used are unique, so at most one row can match.
Result<std::optional<UserRecord>> FindUser(db::Database& db, std::string_view where,
                                           const std::string& value) {
  auto row = db.QueryOne("SELECT " + std::string(kUserColumns) + " FROM auth_users WHERE " +
                             std::string(where) + " = ?",
                         {value});
  if (!row) return row.error();
  if (!row->has_value()) return std::optional<UserRecord>();
  return std::optional<UserRecord>(UserFromRow(**row));
}

// Adds one and reads the new total back, so a row at 2 returns 3. These are two statements, and
// the caller's lock is what keeps another failure from slipping in between. Table and key are
// joined into the SQL and must be fixed names.
Result<int> IncrementFailures(db::Database& db, std::string_view table, std::string_view key,
                              const std::string& value) {
  const std::string where = " WHERE " + std::string(key) + " = ?";
  if (auto s =
          db.Exec("UPDATE " + std::string(table) + " SET failures = failures + 1" + where, {value});
      !s) {
    return s.error();
  }
  auto row = db.QueryOne("SELECT failures FROM " + std::string(table) + where, {value});
  if (!row) return row.error();
  // No row means the UPDATE changed nothing, for instance because the entry was deleted meanwhile.
  // That yields 0, below any positive limit, and not an error.
  if (!row->has_value()) return 0;
  return static_cast<int>(Int(**row, 0));
}

}  // namespace

Status MigrateUserStore(db::Database& db) { return db::Migrate(db, "auth", {{1, kSchemaV1}}); }

Status UserStore::InsertUser(const UserRecord& u) {
  auto s = db_.Exec(
      "INSERT INTO auth_users (" + std::string(kUserColumns) +
          ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {u.sub, u.username, u.email, u.password_hash, std::int64_t{u.password_temporary ? 1 : 0},
       u.temporary_expires_at, u.totp_seed_sealed, u.totp_pending_seed_sealed,
       std::int64_t{u.totp_enabled ? 1 : 0}, std::int64_t{u.totp_preferred ? 1 : 0},
       u.totp_last_step, u.created_at});
  // SQLite reports a broken constraint as "UNIQUE constraint failed", and this text is how a
  // duplicate is told from other errors. Letting the insert fail avoids a separate lookup that
  // another writer could overtake.
  if (!s && s.error().message.find("UNIQUE") != std::string::npos) {
    return Error::Conflict("a user with this e-mail address already exists");
  }
  return s;
}

// Names only the user row. Tokens, challenges and reset codes go with it through ON DELETE
// CASCADE, which SQLite applies only on connections with foreign keys switched on.
Status UserStore::DeleteUser(const std::string& sub) {
  return db_.Exec("DELETE FROM auth_users WHERE sub = ?", {sub});
}

Result<std::optional<UserRecord>> UserStore::FindByUsername(const std::string& username) {
  return FindUser(db_, "username", username);
}

Result<std::optional<UserRecord>> UserStore::FindBySub(const std::string& sub) {
  return FindUser(db_, "sub", sub);
}

// Replaces the hash and both temporary fields together, so a chosen password cannot inherit an old
// expiry; ConfirmForgotPassword passes false and 0 for that. Existing refresh tokens are
// untouched, and a caller that wants them ended must also call RevokeAllForUser.
Status UserStore::SetPassword(const std::string& sub, const std::string& hash, bool temporary,
                              std::int64_t temporary_expires_at) {
  return db_.Exec(
      "UPDATE auth_users SET password_hash = ?, password_temporary = ?, temporary_expires_at = ? "
      "WHERE sub = ?",
      {hash, std::int64_t{temporary ? 1 : 0}, temporary_expires_at, sub});
}

Status UserStore::SetPendingTotpSeed(const std::string& sub, const std::string& sealed) {
  return db_.Exec("UPDATE auth_users SET totp_pending_seed = ? WHERE sub = ?", {sealed, sub});
}

// Moves the pending seed into the active column in one statement. SQL evaluates the right-hand
// sides against the old row, so totp_seed receives the pending value before it is blanked. With
// totp_last_step at 100, step 100 changes no row and returns false, while 101 returns true. A
// repeat finds the pending column empty and returns false as well.
Result<bool> UserStore::ConfirmPendingTotp(const std::string& sub, std::int64_t step) {
  auto s = db_.Exec(
      "UPDATE auth_users SET totp_seed = totp_pending_seed, totp_pending_seed = '', "
      "totp_last_step = ? WHERE sub = ? AND totp_pending_seed <> '' AND totp_last_step < ?",
      {step, sub, step});
  if (!s) return s.error();
  // The count refers to the latest statement on the connection, so no other statement may run
  // between the UPDATE and this line.
  return db_.Changes() == 1;
}

// Makes each authenticator code usable once. The comparison and the write are one statement, so if
// two sign-ins present step 101 while 100 is stored, the first gets true and the second false.
// False also covers an unknown sub.
Result<bool> UserStore::ConsumeTotpStep(const std::string& sub, std::int64_t step) {
  auto s = db_.Exec("UPDATE auth_users SET totp_last_step = ? WHERE sub = ? AND totp_last_step < ?",
                    {step, sub, step});
  if (!s) return s.error();
  return db_.Changes() == 1;
}

// Stores the two flags as given. The rules that a preferred factor must be enabled, and that
// enabling needs a confirmed seed, are kept by SetSoftwareTokenPreference.
Status UserStore::SetMfaPreference(const std::string& sub, bool enabled, bool preferred) {
  return db_.Exec("UPDATE auth_users SET totp_enabled = ?, totp_preferred = ? WHERE sub = ?",
                  {std::int64_t{enabled ? 1 : 0}, std::int64_t{preferred ? 1 : 0}, sub});
}

Status UserStore::InsertRefreshToken(const std::string& token_hash, const RefreshTokenRecord& r,
                                     std::int64_t issued_at) {
  return db_.Exec(
      "INSERT INTO auth_refresh_tokens (token_hash, origin_jti, sub, client_id, issued_at, "
      "expires_at) VALUES (?, ?, ?, ?, ?, ?)",
      {token_hash, r.origin_jti, r.sub, r.client_id, issued_at, r.expires_at});
}

// Revoked and expired tokens are returned too, with the revoked flag and expiry filled in, so the
// caller must check both before accepting one.
Result<std::optional<RefreshTokenRecord>> UserStore::FindRefreshToken(
    const std::string& token_hash) {
  auto row = db_.QueryOne(
      "SELECT origin_jti, sub, client_id, expires_at, revoked_at IS NOT NULL "
      "FROM auth_refresh_tokens WHERE token_hash = ?",
      {token_hash});
  if (!row) return row.error();
  if (!row->has_value()) return std::optional<RefreshTokenRecord>();
  const db::Row& r = **row;
  // Filled by position: the SELECT order has to follow the field order of RefreshTokenRecord. The
  // last column is 1 or 0 from IS NOT NULL, not the revocation time.
  return std::optional<RefreshTokenRecord>(
      RefreshTokenRecord{Str(r, 0), Str(r, 1), Str(r, 2), Int(r, 3), Int(r, 4) != 0});
}

// Active means not revoked and with expires_at strictly later than now, so a token expiring at 500
// is already inactive at 500. An unknown origin gives false.
Result<bool> UserStore::IsOriginActive(const std::string& origin_jti, std::int64_t now) {
  auto row = db_.QueryOne(
      "SELECT 1 FROM auth_refresh_tokens WHERE origin_jti = ? AND revoked_at IS NULL AND "
      "expires_at > ?",
      {origin_jti, now});
  if (!row) return row.error();
  return row->has_value();
}

// The NULL test keeps the first revocation time when the same origin is revoked again. A repeat,
// or an origin that does not exist, still returns success.
Status UserStore::RevokeOrigin(const std::string& origin_jti, std::int64_t now) {
  return db_.Exec(
      "UPDATE auth_refresh_tokens SET revoked_at = ? WHERE origin_jti = ? AND revoked_at IS NULL",
      {now, origin_jti});
}

Status UserStore::RevokeAllForUser(const std::string& sub, std::int64_t now) {
  return db_.Exec(
      "UPDATE auth_refresh_tokens SET revoked_at = ? WHERE sub = ? AND revoked_at IS NULL",
      {now, sub});
}

// A challenge starts with zero failures whatever r.failures holds.
Status UserStore::InsertChallenge(const std::string& session_hash, const ChallengeRecord& r) {
  return db_.Exec(
      "INSERT INTO auth_challenges (session_hash, sub, challenge, client_id, expires_at, "
      "failures) VALUES (?, ?, ?, ?, ?, 0)",
      {session_hash, r.sub, r.challenge, r.client_id, r.expires_at});
}

// Expired challenges are still found until PurgeExpired removes them, so the caller has to compare
// expires_at itself.
Result<std::optional<ChallengeRecord>> UserStore::FindChallenge(const std::string& session_hash) {
  auto row = db_.QueryOne(
      "SELECT sub, challenge, client_id, expires_at, failures FROM auth_challenges "
      "WHERE session_hash = ?",
      {session_hash});
  if (!row) return row.error();
  if (!row->has_value()) return std::optional<ChallengeRecord>();
  const db::Row& r = **row;
  return std::optional<ChallengeRecord>(
      ChallengeRecord{Str(r, 0), Str(r, 1), Str(r, 2), Int(r, 3), static_cast<int>(Int(r, 4))});
}

Result<int> UserStore::AddChallengeFailure(const std::string& session_hash) {
  return IncrementFailures(db_, "auth_challenges", "session_hash", session_hash);
}

Status UserStore::DeleteChallenge(const std::string& session_hash) {
  return db_.Exec("DELETE FROM auth_challenges WHERE session_hash = ?", {session_hash});
}

// sub is the primary key, so a user has at most one code. A second request overwrites the hash and
// expiry and zeroes the counter: a code with 3 failures is replaced by one with 0. The failures
// field of the record passed in is ignored.
Status UserStore::PutResetCode(const std::string& sub, const ResetCodeRecord& r) {
  return db_.Exec(
      "INSERT INTO auth_reset_codes (sub, code_hash, expires_at, failures) VALUES (?, ?, ?, 0) "
      "ON CONFLICT(sub) DO UPDATE SET code_hash = excluded.code_hash, "
      "expires_at = excluded.expires_at, failures = 0",
      {sub, r.code_hash, r.expires_at});
}

Result<std::optional<ResetCodeRecord>> UserStore::FindResetCode(const std::string& sub) {
  auto row = db_.QueryOne(
      "SELECT code_hash, expires_at, failures FROM auth_reset_codes WHERE sub = ?", {sub});
  if (!row) return row.error();
  if (!row->has_value()) return std::optional<ResetCodeRecord>();
  const db::Row& r = **row;
  return std::optional<ResetCodeRecord>(
      ResetCodeRecord{Str(r, 0), Int(r, 1), static_cast<int>(Int(r, 2))});
}

Result<int> UserStore::AddResetCodeFailure(const std::string& sub) {
  return IncrementFailures(db_, "auth_reset_codes", "sub", sub);
}

Status UserStore::DeleteResetCode(const std::string& sub) {
  return db_.Exec("DELETE FROM auth_reset_codes WHERE sub = ?", {sub});
}

// Uses <= so that it removes exactly what the "expires_at > now" checks already treat as dead.
// Revoked tokens stay until their own expiry. The three deletes are separate statements: an error
// stops the later ones but does not itself undo the earlier, and a later run picks up the rest.
Status UserStore::PurgeExpired(std::int64_t now) {
  if (auto s = db_.Exec("DELETE FROM auth_challenges WHERE expires_at <= ?", {now}); !s) return s;
  if (auto s = db_.Exec("DELETE FROM auth_reset_codes WHERE expires_at <= ?", {now}); !s) return s;
  return db_.Exec("DELETE FROM auth_refresh_tokens WHERE expires_at <= ?", {now});
}

}  // namespace tavrimo::auth
