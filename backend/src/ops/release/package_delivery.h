#pragma once
// What a delivered release package hands out on the public pages (the status page's download
// and the reading room): the files frozen in the package at assembly, never simply whatever the
// request holds as cleared now. A file cleared after assembly, or one of another package, does
// not leave through a package that did not freeze it.

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/result.h"
#include "ops/shared/op_registry.h"

namespace tavrimo::ops {

/// The package record counts as delivered now: sent or downloaded, not revoked, not expired.
/// `now` is an ISO instant as the store writes them.
bool PackageDeliveredNow(const nlohmann::json& package, const std::string& now);

/// The files of packages `release_ids` of the caller's agency that may still go out (frozen at
/// assembly, still releasable, bytes unchanged, readable now), each once, in package order,
/// each as {fileId, name, contentType, url, external: false} with a fresh address living
/// `lifetime`. Files kept outside (no stored bytes) and files that cannot be read now are left
/// out rather than failing the whole answer.
Result<nlohmann::json> DeliverablePackageFiles(OpEnv& env,
                                               const std::vector<std::string>& release_ids,
                                               std::chrono::seconds lifetime);

}  // namespace tavrimo::ops
