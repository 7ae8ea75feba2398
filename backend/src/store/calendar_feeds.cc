/*
 * Keeps the link between a member and the hash of their feed secret. Members are looked up by
 * tenant and user to show, replace or remove a feed; an incoming feed request goes the other way,
 * from hash to owner. Callers pass hashes, as nothing here computes one.
 */
#include "store/calendar_feeds.h"

#include <vector>

namespace tavrimo::store {

Status MigrateCalendarFeedTables(db::Database& db) {
  // The primary key gives a member one feed, and UNIQUE on token_hash gives a hash one owner as
  // well as an index for the lookup.
  static const std::vector<db::Migration> kMigrations = {
      {1,
       "CREATE TABLE calendar_feeds (tenant_id TEXT NOT NULL, user_id TEXT NOT NULL,"
       " token_hash TEXT NOT NULL UNIQUE, created_ms BIGINT NOT NULL,"
       " PRIMARY KEY (tenant_id, user_id));"},
  };
  return db::Migrate(db, "calendar_feeds", kMigrations);
}

Result<bool> CalendarFeedEnabled(db::Database& db, const std::string& tenant_id,
                                 const std::string& user_id) {
  auto row = db.QueryOne("SELECT 1 FROM calendar_feeds WHERE tenant_id = ? AND user_id = ?",
                         {tenant_id, user_id});
  if (!row) return row.error();
  return row->has_value();
}

Status ReplaceCalendarFeed(db::Database& db, const std::string& tenant_id,
                           const std::string& user_id, const std::string& token_hash,
                           std::int64_t created_ms) {
  // A single statement, so there is no moment without a feed between old and new. A hash already
  // held by another member breaks the other UNIQUE rule, which this ON CONFLICT does not cover,
  // and returns an error.
  return db.Exec(
      "INSERT INTO calendar_feeds (tenant_id, user_id, token_hash, created_ms) VALUES (?, ?, ?, ?)"
      " ON CONFLICT (tenant_id, user_id) DO UPDATE SET token_hash = excluded.token_hash,"
      " created_ms = excluded.created_ms",
      {tenant_id, user_id, token_hash, created_ms});
}

Status RemoveCalendarFeed(db::Database& db, const std::string& tenant_id,
                          const std::string& user_id) {
  return db.Exec("DELETE FROM calendar_feeds WHERE tenant_id = ? AND user_id = ?",
                 {tenant_id, user_id});
}

Result<std::optional<CalendarFeedOwner>> FindCalendarFeed(db::Database& db,
                                                          const std::string& token_hash) {
  // Not limited to a tenant, because the tenant is part of the answer. An unknown hash gives
  // nullopt, not an error.
  auto row = db.QueryOne("SELECT tenant_id, user_id FROM calendar_feeds WHERE token_hash = ?",
                         {token_hash});
  if (!row) return row.error();
  if (!row->has_value()) return std::optional<CalendarFeedOwner>();
  const auto& r = **row;
  return std::optional<CalendarFeedOwner>(
      CalendarFeedOwner{std::get<std::string>(r[0]), std::get<std::string>(r[1])});
}

}  // namespace tavrimo::store
