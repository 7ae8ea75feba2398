#pragma once
// Files whose deletion has been recorded but whose bytes may still be on disk. The purge job
// records a file's deletion (its `purgedAt`, its audit event and a row here) in one transaction
// and only then removes the bytes, dropping the row afterwards; a crash between the two leaves
// the row, and the next run removes the bytes without recording anything again.

#include <string>
#include <vector>

#include "core/result.h"
#include "db/sqlite.h"

namespace tavrimo::store {

Status MigratePurgeTables(db::Database& db);

struct PendingPurge {
  std::string tenant_id;
  std::string file_id;
  std::string object_key;
};

Status AddPendingPurge(db::Database& db, const PendingPurge& purge);
Result<std::vector<PendingPurge>> ListPendingPurges(db::Database& db);
Status RemovePendingPurge(db::Database& db, const std::string& tenant_id,
                          const std::string& file_id);

}  // namespace tavrimo::store
