#pragma once
// Personal deadline calendar feeds: one per member at most. The feed address carries a secret;
// only its SHA-256 hash is stored, so a lost database copy cannot be turned into live addresses.
// Replacing the secret or turning the feed off makes the old address unknown at once.

#include <optional>
#include <string>

#include "core/result.h"
#include "db/sqlite.h"

namespace tavrimo::store {

Status MigrateCalendarFeedTables(db::Database& db);

struct CalendarFeedOwner {
  std::string tenant_id;
  std::string user_id;
};

/// Whether the member has a feed.
Result<bool> CalendarFeedEnabled(db::Database& db, const std::string& tenant_id,
                                 const std::string& user_id);
/// Stores `token_hash` as the member's one feed, replacing any earlier one.
Status ReplaceCalendarFeed(db::Database& db, const std::string& tenant_id,
                           const std::string& user_id, const std::string& token_hash,
                           std::int64_t created_ms);
/// Forgets the member's feed (none is fine).
Status RemoveCalendarFeed(db::Database& db, const std::string& tenant_id,
                          const std::string& user_id);
/// The member a feed hash belongs to, if any.
Result<std::optional<CalendarFeedOwner>> FindCalendarFeed(db::Database& db,
                                                          const std::string& token_hash);

}  // namespace tavrimo::store
