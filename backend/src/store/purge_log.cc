/*
 * Plain SQL over one table, purge_pending, where tenant and file id together name a row. No
 * function here opens a transaction, so the caller decides what commits along with a row.
 */
#include "store/purge_log.h"

namespace tavrimo::store {

Status MigratePurgeTables(db::Database& db) {
  static const std::vector<db::Migration> kMigrations = {
      {1,
       "CREATE TABLE purge_pending (tenant_id TEXT NOT NULL, file_id TEXT NOT NULL,"
       " object_key TEXT NOT NULL, PRIMARY KEY (tenant_id, file_id));"},
  };
  return db::Migrate(db, "purge", kMigrations);
}

// A second add for the same tenant and file changes nothing, so the object_key stored first stays.
Status AddPendingPurge(db::Database& db, const PendingPurge& purge) {
  return db.Exec(
      "INSERT INTO purge_pending (tenant_id, file_id, object_key) VALUES (?, ?, ?)"
      " ON CONFLICT DO NOTHING",
      {purge.tenant_id, purge.file_id, purge.object_key});
}

Result<std::vector<PendingPurge>> ListPendingPurges(db::Database& db) {
  auto rows = db.Query(
      "SELECT tenant_id, file_id, object_key FROM purge_pending ORDER BY tenant_id, file_id");
  if (!rows) return rows.error();
  std::vector<PendingPurge> out;
  for (const auto& r : *rows) {
    // std::get throws on a NULL; the NOT NULL columns rule that out.
    out.push_back(
        {std::get<std::string>(r[0]), std::get<std::string>(r[1]), std::get<std::string>(r[2])});
  }
  return out;
}

Status RemovePendingPurge(db::Database& db, const std::string& tenant_id,
                          const std::string& file_id) {
  return db.Exec("DELETE FROM purge_pending WHERE tenant_id = ? AND file_id = ?",
                 {tenant_id, file_id});
}

}  // namespace tavrimo::store
