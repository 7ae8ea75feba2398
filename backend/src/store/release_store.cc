/*
 * Reads and writes release_files, release_ties and release_links with one statement per call, or
 * one per file for the frozen files. Rows are written under a tenant and read back under the same
 * one, except that a link is found by its token hash alone. No function opens a transaction, so a
 * caller that needs a package's files, ties and link to appear together has to supply one.
 */
#include "store/release_store.h"

#include <chrono>

#include "store/row_values.h"

namespace tavrimo::store::release {

// Wall-clock time in whole seconds, the unit of ReleaseLink::expires_at, so the two can be
// compared directly.
std::int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

Status SaveFrozenFiles(db::Database& db, const std::string& tenant, const std::string& release_id,
                       const std::vector<FrozenFile>& files) {
  // Numbers the files 0, 1, 2 in vector order; LoadFrozenFiles sorts by this column to give the
  // same order back.
  std::int64_t position = 0;
  for (const auto& file : files) {
    if (auto s =
            db.Exec("INSERT INTO release_files (tenant_id, release_id, position, file_id, name, "
                    "content_hash) VALUES (?, ?, ?, ?, ?, ?)",
                    {tenant, release_id, position++, file.file_id, file.name, file.content_hash});
        !s) {
      // The first failure ends the loop. Rows inserted before it stay unless the caller's
      // transaction is rolled back.
      return s;
    }
  }
  return Status::Ok();
}

Result<std::vector<FrozenFile>> LoadFrozenFiles(db::Database& db, const std::string& tenant,
                                                const std::string& release_id) {
  auto rows = db.Query(
      "SELECT file_id, name, content_hash FROM release_files WHERE tenant_id = ? AND release_id "
      "= ? ORDER BY position",
      {tenant, release_id});
  if (!rows) return rows.error();
  std::vector<FrozenFile> files;
  for (const auto& row : *rows) files.push_back({TextOf(row[0]), TextOf(row[1]), TextOf(row[2])});
  return files;
}

Status SaveTies(db::Database& db, const std::string& tenant, const std::string& release_id,
                const PackageTies& ties) {
  return db.Exec(
      "INSERT INTO release_ties (tenant_id, release_id, fee_id, correcting_appeal_id, "
      "corrected_release_of) VALUES (?, ?, ?, ?, ?)",
      {tenant, release_id, ties.fee_id, ties.correcting_appeal_id, ties.corrected_release_of});
}

// Tells three outcomes apart: an error when the query fails, an empty optional when the package
// has no row, and otherwise the ties, with a NULL column read as empty text.
Result<std::optional<PackageTies>> LoadTies(db::Database& db, const std::string& tenant,
                                            const std::string& release_id) {
  auto row = db.QueryOne(
      "SELECT fee_id, correcting_appeal_id, corrected_release_of FROM release_ties WHERE "
      "tenant_id = ? AND release_id = ?",
      {tenant, release_id});
  if (!row) return row.error();
  if (!row->has_value()) return std::optional<PackageTies>();
  const auto& r = **row;
  return std::optional<PackageTies>(PackageTies{TextOf(r[0]), TextOf(r[1]), TextOf(r[2])});
}

// The token hash and email come as separate arguments because ReleaseLink does not carry them. The
// creation time is taken here, at the moment of the insert.
Status SaveLink(db::Database& db, const ReleaseLink& link, const std::string& token_hash,
                const std::string& email) {
  return db.Exec(
      "INSERT INTO release_links (id, tenant_id, release_id, token_hash, secret_hash, email, "
      "created_at, expires_at, revoked) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {link.id, link.tenant, link.release_id, token_hash, link.secret_hash, email, NowSeconds(),
       link.expires_at, std::int64_t{link.revoked ? 1 : 0}});
}

// Filters on the hash only, so a revoked or expired link is returned as well; the caller has to
// look at `revoked` and `expires_at`. The tenant is learned from the row.
Result<std::optional<ReleaseLink>> FindLinkByTokenHash(db::Database& db,
                                                       const std::string& token_hash) {
  auto row = db.QueryOne(
      "SELECT id, tenant_id, release_id, secret_hash, expires_at, revoked FROM release_links "
      "WHERE token_hash = ?",
      {token_hash});
  if (!row) return row.error();
  if (!row->has_value()) return std::optional<ReleaseLink>();
  const auto& r = **row;
  return std::optional<ReleaseLink>(ReleaseLink{TextOf(r[0]), TextOf(r[1]), TextOf(r[2]),
                                                TextOf(r[3]), IntOf(r[4]), IntOf(r[5]) != 0});
}

// The row is kept and only flagged. An id that belongs to another tenant matches nothing, so
// nothing changes.
Status RevokeLink(db::Database& db, const std::string& tenant, const std::string& link_id) {
  return db.Exec("UPDATE release_links SET revoked = 1 WHERE tenant_id = ? AND id = ?",
                 {tenant, link_id});
}

Status RevokeLinksOf(db::Database& db, const std::string& tenant, const std::string& release_id) {
  return db.Exec("UPDATE release_links SET revoked = 1 WHERE tenant_id = ? AND release_id = ?",
                 {tenant, release_id});
}

}  // namespace tavrimo::store::release
