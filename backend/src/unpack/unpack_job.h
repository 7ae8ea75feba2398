#pragma once
// The background unpacking of one container FileNode into child FileNodes.

#include <memory>

#include "jobs/file_pipeline.h"

namespace tavrimo::unpack {

/// Each item becomes a child FileNode (channel `container`, `parentFileId`, its own object and
/// `contentHash`, scan `pending` with its scan queued). Children have ids derived from the
/// container and the item's position, so running again — after a crash, or on request — never
/// makes a second copy and keeps decisions already made on the first. A hostile or broken
/// container ends `failed` with the reason in `containerError`.
std::shared_ptr<jobs::JobHandler> MakeUnpackJob(jobs::FileJobServices& services);

/// The id of the child at `locator` inside container `parent_id` (UUID-shaped, stable).
std::string ChildId(const std::string& parent_id, const std::string& locator);

}  // namespace tavrimo::unpack
