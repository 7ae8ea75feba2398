/*
 * Reads and writes the guest access rows in guest_links, guest_devices, guest_sessions and
 * guest_codes, which are tied together by session_id. Lookups keep three outcomes apart: a
 * database error, an empty optional (or false) when no row matches, and the record found. Expiry
 * times, the revoked flag and the counters come back as stored; no function here tests them
 * against the clock or the header's limits, so callers must. SaveLink comes first, because the
 * counter updates only touch a row that exists.
 */
#include "store/guest_link_store.h"

#include "store/row_values.h"

namespace tavrimo::store::guest {

// Leaves out revoked, failed_tries and codes_sent, so a new row takes the table's own defaults and
// whatever `link` holds in those members is ignored.
Status SaveLink(db::Database& db, const GuestLink& link) {
  return db.Exec(
      "INSERT INTO guest_links (session_id, tenant_id, appeal_id, email, secret_hash, "
      "expires_at) VALUES (?, ?, ?, ?, ?, ?)",
      {link.session_id, link.tenant, link.appeal_id, link.email, link.secret_hash,
       link.expires_at});
}

Result<std::optional<GuestLink>> FindLink(db::Database& db, const std::string& session_id) {
  auto row = db.QueryOne(
      "SELECT session_id, tenant_id, appeal_id, email, secret_hash, expires_at, revoked, "
      "failed_tries, codes_sent FROM guest_links WHERE session_id = ?",
      {session_id});
  if (!row) return row.error();
  // An unknown id is not an error: the outer Result tells whether the query ran, the inner
  // optional whether a row matched.
  if (!row->has_value()) return std::optional<GuestLink>();
  const auto& r = **row;
  // Values are taken by position, so the SELECT list, these indexes and the member order of
  // GuestLink must change together. For revoked, any nonzero number reads as true.
  return std::optional<GuestLink>(
      GuestLink{TextOf(r[0]), TextOf(r[1]), TextOf(r[2]), TextOf(r[3]), TextOf(r[4]), IntOf(r[5]),
                IntOf(r[6]) != 0, static_cast<int>(IntOf(r[7])), static_cast<int>(IntOf(r[8]))});
}

// Stops at the first statement that fails. The flag goes first, so a failed delete comes after the
// link is already marked. No transaction is opened here; a caller that needs all three or none
// must hold one. Rows in guest_devices stay. Calling it again does no harm.
Status RevokeLink(db::Database& db, const std::string& session_id) {
  if (auto s = db.Exec("UPDATE guest_links SET revoked = 1 WHERE session_id = ?", {session_id}); !s)
    return s;
  if (auto s = db.Exec("DELETE FROM guest_sessions WHERE session_id = ?", {session_id}); !s)
    return s;
  return db.Exec("DELETE FROM guest_codes WHERE session_id = ?", {session_id});
}

// The addition happens inside the UPDATE, so no count is read and written back: two calls on a
// count of 3 leave 5. An unknown id matches no row, which SQL does not treat as an error.
Status CountFailure(db::Database& db, const std::string& session_id) {
  return db.Exec("UPDATE guest_links SET failed_tries = failed_tries + 1 WHERE session_id = ?",
                 {session_id});
}

Status CountCodeSent(db::Database& db, const std::string& session_id) {
  return db.Exec("UPDATE guest_links SET codes_sent = codes_sent + 1 WHERE session_id = ?",
                 {session_id});
}

// Only the row's existence matters, hence SELECT 1. This asks whether the link is bound to some
// device, HasDevice whether it is bound to this one.
Result<bool> HasAnyDevice(db::Database& db, const std::string& session_id) {
  auto row = db.QueryOne("SELECT 1 FROM guest_devices WHERE session_id = ?", {session_id});
  if (!row) return row.error();
  return row->has_value();
}

Result<bool> HasDevice(db::Database& db, const std::string& session_id,
                       const std::string& device_hash) {
  auto row = db.QueryOne("SELECT 1 FROM guest_devices WHERE session_id = ? AND device_hash = ?",
                         {session_id, device_hash});
  if (!row) return row.error();
  return row->has_value();
}

// OR IGNORE skips a row that would break a uniqueness rule of the table, so adding a known device
// again is no failure where the pair is unique.
Status AddDevice(db::Database& db, const std::string& session_id, const std::string& device_hash) {
  return db.Exec("INSERT OR IGNORE INTO guest_devices (session_id, device_hash) VALUES (?, ?)",
                 {session_id, device_hash});
}

Status SaveSession(db::Database& db, const std::string& token_hash, const std::string& session_id,
                   const std::string& device_hash, std::int64_t expires_at) {
  return db.Exec(
      "INSERT INTO guest_sessions (token_hash, session_id, device_hash, expires_at) VALUES (?, "
      "?, ?, ?)",
      {token_hash, session_id, device_hash, expires_at});
}

Result<std::optional<GuestSession>> FindSession(db::Database& db, const std::string& token_hash) {
  auto row = db.QueryOne(
      "SELECT session_id, device_hash, expires_at FROM guest_sessions WHERE token_hash = ?",
      {token_hash});
  if (!row) return row.error();
  if (!row->has_value()) return std::optional<GuestSession>();
  const auto& r = **row;
  return std::optional<GuestSession>(GuestSession{TextOf(r[0]), TextOf(r[1]), IntOf(r[2])});
}

// A row that clashes on the table's unique key is replaced whole. The new row starts with tries at
// 0, so tries counted by CountCodeTry against the earlier code do not carry over.
Status SaveCode(db::Database& db, const std::string& session_id, const std::string& purpose,
                const std::string& device_hash, const std::string& code_hash,
                std::int64_t expires_at) {
  return db.Exec(
      "INSERT OR REPLACE INTO guest_codes (session_id, purpose, device_hash, code_hash, "
      "expires_at, tries) VALUES (?, ?, ?, ?, ?, 0)",
      {session_id, purpose, device_hash, code_hash, expires_at});
}

Result<std::optional<GuestCode>> FindCode(db::Database& db, const std::string& session_id,
                                          const std::string& purpose,
                                          const std::string& device_hash) {
  auto row = db.QueryOne(
      "SELECT code_hash, expires_at, tries FROM guest_codes WHERE session_id = ? AND purpose = ? "
      "AND device_hash = ?",
      {session_id, purpose, device_hash});
  if (!row) return row.error();
  if (!row->has_value()) return std::optional<GuestCode>();
  const auto& r = **row;
  return std::optional<GuestCode>(
      GuestCode{TextOf(r[0]), IntOf(r[1]), static_cast<int>(IntOf(r[2]))});
}

Status CountCodeTry(db::Database& db, const std::string& session_id, const std::string& purpose,
                    const std::string& device_hash) {
  return db.Exec(
      "UPDATE guest_codes SET tries = tries + 1 WHERE session_id = ? AND purpose = ? AND "
      "device_hash = ?",
      {session_id, purpose, device_hash});
}

Status DropCode(db::Database& db, const std::string& session_id, const std::string& purpose,
                const std::string& device_hash) {
  return db.Exec("DELETE FROM guest_codes WHERE session_id = ? AND purpose = ? AND device_hash = ?",
                 {session_id, purpose, device_hash});
}

}  // namespace tavrimo::store::guest
