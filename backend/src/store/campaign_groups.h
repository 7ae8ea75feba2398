#pragma once
// Confirmed campaigns, kept beside the requests that belong to them: each group's main request,
// how many requests it holds, and the detected group it was confirmed from. The detected group's
// reference is unique within an agency, so two officers confirming the same detected group at
// once end in the group confirmed first. A group whose last request leaves is forgotten.

#include <cstdint>
#include <optional>
#include <string>

#include "core/result.h"
#include "db/sqlite.h"

namespace tavrimo::store {

Status MigrateCampaignTables(db::Database& db);

struct CampaignGroupRow {
  std::string group_id;
  std::string master_request_id;
  std::string detector_ref;  // empty when confirmed without one
  std::int64_t members = 0;
};

Result<std::optional<CampaignGroupRow>> FindCampaignGroup(db::Database& db,
                                                          const std::string& tenant,
                                                          const std::string& group_id);

/// The group confirmed from the detected group `detector_ref`, if any.
Result<std::optional<CampaignGroupRow>> FindCampaignGroupByDetector(
    db::Database& db, const std::string& tenant, const std::string& detector_ref);

/// Records a new group with its main request and no members yet.
Status CreateCampaignGroup(db::Database& db, const std::string& tenant,
                           const CampaignGroupRow& group);

/// Adds `delta` to the group's member count; the group is forgotten when none are left.
Status CountCampaignMembers(db::Database& db, const std::string& tenant,
                            const std::string& group_id, std::int64_t delta);

}  // namespace tavrimo::store
