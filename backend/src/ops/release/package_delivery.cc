/*
 * Decides whether a package record counts as delivered and builds the list of files that delivered
 * packages may hand out. The list starts from FrozenFilesNow, which checks each frozen file again,
 * and ends with a fresh read address per file. DeliverablePackageFiles does not look at package
 * status, so callers test that with PackageDeliveredNow first.
 */
#include "ops/release/package_delivery.h"

#include <set>

#include "ops/files/file_read_url.h"
#include "ops/release/release_ops.h"
#include "ops/shared/op_helpers.h"

namespace tavrimo::ops {

using json = nlohmann::json;

bool PackageDeliveredNow(const json& package, const std::string& now) {
  const std::string status = TextArg(package, "status");
  if (status != "sent" && status != "downloaded") return false;
  if (!package.value("revokedAt", json(nullptr)).is_null()) return false;
  const json expires = package.value("expiresAt", json(nullptr));
  // ISO instants in one format sort as text in time order. A package that expires exactly at `now`
  // is already over, and one without an expiry stays open.
  return !expires.is_string() || expires.get<std::string>() > now;
}

Result<json> DeliverablePackageFiles(OpEnv& env, const std::vector<std::string>& release_ids,
                                     std::chrono::seconds lifetime) {
  json files = json::array();
  std::set<std::string> seen;
  for (const auto& release_id : release_ids) {
    auto frozen = FrozenFilesNow(env, release_id);
    // A store failure ends the whole answer; only single files are skipped.
    if (!frozen) return frozen.error();
    for (const auto& item : *frozen) {
      if (!item.reason.empty()) continue;  // changed or sent back since assembly
      if (TextArg(item.node, "channel") == "external") continue;            // no bytes are stored
      if (!item.node.value("purgedAt", json(nullptr)).is_null()) continue;  // bytes removed
      // Files are marked seen only after the checks above, so one that changed since the first
      // package froze it can still go out through a later package that froze its present content.
      if (!seen.insert(item.file_id).second) continue;
      auto url = IssueFileReadUrl(env, item.file_id, ReadUrlUse::kDownload, lifetime);
      if (!url) continue;  // quarantined or unreadable now
      const std::string type = TextArg(item.node, "contentType");
      files.push_back({{"fileId", item.file_id},
                       {"name", item.name},
                       {"contentType", type.empty() ? json(nullptr) : json(type)},
                       {"url", *url},
                       {"external", false}});
    }
  }
  return files;
}

}  // namespace tavrimo::ops
