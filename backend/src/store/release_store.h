#pragma once
// What a release package and its links keep beside the ReleasePackage record: the files frozen
// at assembly (id, name, content hash) and the package's ties (fee line, correcting appeal).
// These tables are the server's own (made when the store opens, store/feature_tables.h): no
// GraphQL field reaches them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "db/sqlite.h"

namespace tavrimo::store::release {

struct FrozenFile {
  std::string file_id;
  std::string name;
  std::string content_hash;  // empty for an outside link
};

struct PackageTies {
  std::string fee_id;
  std::string correcting_appeal_id;
  std::string corrected_release_of;
};

Status SaveFrozenFiles(db::Database& db, const std::string& tenant, const std::string& release_id,
                       const std::vector<FrozenFile>& files);
Result<std::vector<FrozenFile>> LoadFrozenFiles(db::Database& db, const std::string& tenant,
                                                const std::string& release_id);
Status SaveTies(db::Database& db, const std::string& tenant, const std::string& release_id,
                const PackageTies& ties);
Result<std::optional<PackageTies>> LoadTies(db::Database& db, const std::string& tenant,
                                            const std::string& release_id);

/// A requester's link to one package. Only hashes of the token and the redeem secret are kept.
struct ReleaseLink {
  std::string id;
  std::string tenant;
  std::string release_id;
  std::string secret_hash;
  std::int64_t expires_at = 0;  // seconds since the epoch
  bool revoked = false;
};

Status SaveLink(db::Database& db, const ReleaseLink& link, const std::string& token_hash,
                const std::string& email);
/// The link whose token hashes to `token_hash`, in any agency (the requester has no agency).
Result<std::optional<ReleaseLink>> FindLinkByTokenHash(db::Database& db,
                                                       const std::string& token_hash);
Status RevokeLink(db::Database& db, const std::string& tenant, const std::string& link_id);
/// Turns off every link of a package (when the package is revoked).
Status RevokeLinksOf(db::Database& db, const std::string& tenant, const std::string& release_id);

std::int64_t NowSeconds();

}  // namespace tavrimo::store::release
