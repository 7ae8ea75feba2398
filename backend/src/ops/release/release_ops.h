#pragma once
// Release packages, the links that deliver them, appeals' requeue and guest access for outside
// appeals officers. Registered from ops/registrations.cc.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/result.h"
#include "ops/shared/op_registry.h"

namespace tavrimo::ops {

/// Asked about every redacted copy before it enters a release package: Ok when the stored copy
/// may go to the requester (its blacked-out areas really are gone), the reason otherwise.
/// Assembly calls it again at every assembly, so a copy that fails a later check never leaves.
/// `stored` reads stored bytes (null where no object store is configured).
using RedactedCopyCheck = std::function<Status(OpEnv& env, StoredObjectReader* stored,
                                               const nlohmann::json& redacted_copy)>;

/// The check used until a deeper verifier of redacted copies is plugged in: the copy must name
/// the original it was made from and have stored bytes.
Status CheckRedactedCopyRecord(OpEnv& env, StoredObjectReader* stored,
                               const nlohmann::json& redacted_copy);

/// Whether a FileNode may be released at all: cleared or redacted, and not an original that a
/// redacted copy stands in for.
bool IsReleasableState(const nlohmann::json& file_node);

/// One file of a package as it stands now: `reason` is empty when it may still be delivered
/// (releasable, and its content hash is the one frozen at assembly).
struct FrozenFileNow {
  std::string file_id;
  std::string name;
  std::string reason;
  nlohmann::json node;  // the FileNode, null when it is gone
};

/// The files frozen in package `release_id` of the caller's agency, each checked again.
Result<std::vector<FrozenFileNow>> FrozenFilesNow(OpEnv& env, const std::string& release_id);

void RegisterReleasePackageOps(OpRegistry& registry, RedactedCopyCheck check_redacted_copy);
/// Revokes a package of the caller's agency and every link to it (idempotent).
Result<nlohmann::json> RevokeReleasePackage(OpEnv& env, const std::string& release_id);

/// Whether an appeal sends files back to review: decided `reversed` or `partial`, or remanded.
bool AppealReopensFiles(const nlohmann::json& appeal);
/// Sends one decided file of the appeal's request back to review, tagged with the appeal;
/// Ok without change when this appeal reopened it already.
Status RequeueFileForAppeal(OpEnv& env, const nlohmann::json& appeal, const std::string& file_id);

}  // namespace tavrimo::ops
