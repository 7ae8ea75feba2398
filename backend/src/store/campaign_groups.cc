/*
 * Stores campaign groups, each with a master request, an optional detector reference and a member
 * count. Both lookups share ReadGroup and differ only in the key column. A group lives as long as
 * its count is positive: CountCampaignMembers adjusts the number and deletes the row once it
 * reaches zero.
 */
#include "store/campaign_groups.h"

#include <variant>

namespace tavrimo::store {
namespace {

// A NULL detector_ref reads back as an empty string, the same form CreateCampaignGroup accepts for
// "none".
std::string CampaignText(const db::Value& v) {
  const auto* text = std::get_if<std::string>(&v);
  return text != nullptr ? *text : std::string();
}

std::int64_t CampaignCount(const db::Value& v) {
  const auto* number = std::get_if<std::int64_t>(&v);
  return number != nullptr ? *number : 0;
}

// `sql` must take the tenant and then the key, and select the four columns in the order of
// CampaignGroupRow's fields, since they are read by position.
Result<std::optional<CampaignGroupRow>> ReadGroup(db::Database& db, std::string_view sql,
                                                  const std::string& tenant,
                                                  const std::string& key) {
  auto row = db.QueryOne(sql, {tenant, key});
  if (!row) return row.error();
  if (!row->has_value()) return std::optional<CampaignGroupRow>();
  const auto& r = **row;
  return std::optional<CampaignGroupRow>(CampaignGroupRow{CampaignText(r[0]), CampaignText(r[1]),
                                                          CampaignText(r[2]), CampaignCount(r[3])});
}

}  // namespace

Status MigrateCampaignTables(db::Database& db) {
  // detector_ref is NULL for a group confirmed without one; NULLs never collide in UNIQUE.
  static const std::vector<db::Migration> kCampaigns = {
      {1,
       "CREATE TABLE campaign_groups (tenant_id TEXT NOT NULL, group_id TEXT NOT NULL, "
       "master_request_id TEXT NOT NULL, detector_ref TEXT, members INTEGER NOT NULL, "
       "PRIMARY KEY (tenant_id, group_id), UNIQUE (tenant_id, detector_ref));"},
  };
  return db::Migrate(db, "campaigns", kCampaigns);
}

Result<std::optional<CampaignGroupRow>> FindCampaignGroup(db::Database& db,
                                                          const std::string& tenant,
                                                          const std::string& group_id) {
  return ReadGroup(db,
                   "SELECT group_id, master_request_id, detector_ref, members FROM "
                   "campaign_groups WHERE tenant_id = ? AND group_id = ?",
                   tenant, group_id);
}

Result<std::optional<CampaignGroupRow>> FindCampaignGroupByDetector(
    db::Database& db, const std::string& tenant, const std::string& detector_ref) {
  // An empty reference finds nothing: such groups hold NULL, which no equality test matches.
  return ReadGroup(db,
                   "SELECT group_id, master_request_id, detector_ref, members FROM "
                   "campaign_groups WHERE tenant_id = ? AND detector_ref = ?",
                   tenant, detector_ref);
}

Status CreateCampaignGroup(db::Database& db, const std::string& tenant,
                           const CampaignGroupRow& group) {
  // Left unset, the value is stored as NULL. Storing an empty string instead would make a tenant's
  // second group without a detector collide in UNIQUE.
  db::Value detector;
  if (!group.detector_ref.empty()) detector = group.detector_ref;
  return db.Exec(
      "INSERT INTO campaign_groups (tenant_id, group_id, master_request_id, detector_ref, "
      "members) VALUES (?, ?, ?, ?, ?)",
      {tenant, group.group_id, group.master_request_id, detector, group.members});
}

Status CountCampaignMembers(db::Database& db, const std::string& tenant,
                            const std::string& group_id, std::int64_t delta) {
  // The addition happens inside SQL, so no count read earlier can be written back. `delta` may be
  // negative: 3 with -1 leaves 2, and 1 with -1 gives 0.
  if (auto s = db.Exec(
          "UPDATE campaign_groups SET members = members + ? WHERE tenant_id = ? AND group_id = ?",
          {delta, tenant, group_id});
      !s) {
    return s;
  }
  // Must run after the update to see the new count. For an unknown group both statements touch no
  // row and the result is still Ok.
  return db.Exec(
      "DELETE FROM campaign_groups WHERE tenant_id = ? AND group_id = ? AND members <= 0",
      {tenant, group_id});
}

}  // namespace tavrimo::store
